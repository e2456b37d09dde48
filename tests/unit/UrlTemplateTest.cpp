// A site's address written whole with "%s" or "{searchTerms}" where the
// query goes, as browsers write search sites.
#include <gtest/gtest.h>

#include <string>

#include "search/UrlTemplate.h"

using namespace kestrova;

TEST(UrlTemplate, EveryPlaceholderTakesTheQueryAndTheRestStaysAsWritten)
{
  const struct {
    const char* Template;
    std::size_t Placeholders;
    std::size_t FixedLength; // UTF-16 units without the placeholders
    const char* Start;
    const char* Expanded; // with the query "Q%20q"
  } Cases[] = {
      {"https://s.test/?q=%s", 1, 18, "https://s.test/?q=", "https://s.test/?q=Q%20q"},
      {"https://www.deepl.com/translator#ja/en/%s", 1, 39,
       "https://www.deepl.com/translator#ja/en/", "https://www.deepl.com/translator#ja/en/Q%20q"},
      {"https://s.test/search?q=%s&type=code", 1, 34,
       "https://s.test/search?q=", "https://s.test/search?q=Q%20q&type=code"},
      {"https://s.test/%s?q=%s", 2, 18, "https://s.test/", "https://s.test/Q%20q?q=Q%20q"},
      {"https://s.test/?q={searchTerms}&x", 1, 20,
       "https://s.test/?q=", "https://s.test/?q=Q%20q&x"},
      {"https://s.test/{searchTerms}/%s", 2, 16, "https://s.test/", "https://s.test/Q%20q/Q%20q"},
      // Only "%s" as browsers write it: not "%S", nor an escape that
      // starts with "%", nor another name in braces.
      {"https://s.test/%S%20%53{SearchTerms}{terms}", 0, 43,
       "https://s.test/%S%20%53{SearchTerms}{terms}",
       "https://s.test/%S%20%53{SearchTerms}{terms}"},
      // Read from left to right: "%%s" is "%" and a placeholder, "%ss" a
      // placeholder and "s".
      {"a%%sb%ss", 2, 4, "a%", "a%Q%20qbQ%20qs"},
      // Characters outside the BMP count two units, as the shell counts.
      {"https://\xF0\xA0\xAE\xB7.test/%s", 1, 16, "https://\xF0\xA0\xAE\xB7.test/",
       "https://\xF0\xA0\xAE\xB7.test/Q%20q"},
      {"%s", 1, 0, "", "Q%20q"},
      {"", 0, 0, "", ""},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(QueryPlaceholders(Case.Template), Case.Placeholders) << Case.Template;
    EXPECT_EQ(TemplateFixedLength(Case.Template), Case.FixedLength) << Case.Template;
    EXPECT_EQ(TemplateStart(Case.Template), Case.Start) << Case.Template;
    EXPECT_EQ(ExpandUrlTemplate(Case.Template, "Q%20q"), Case.Expanded) << Case.Template;
  }
}

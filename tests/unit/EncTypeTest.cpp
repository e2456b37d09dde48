#include <gtest/gtest.h>

#include "text/EncType.h"

using namespace kestrova;

TEST(StrToEncType, MapsTheOwnNamesInAnyAsciiCase)
{
  // ASCII white space at both ends is dropped, as from a label.
  const struct {
    const char* Value;
    TEncType Kind;
  } Cases[] = {
      {"etSJIS", etSJIS}, {"SJIS", etSJIS},   {"etJIS", etJIS},   {"JIS", etJIS},
      {"etEUC", etEUC},   {"EUC", etEUC},     {"etUTF8", etUTF8}, {"UTF8", etUTF8},
      {"jis", etJIS},     {"Jis", etJIS},     {"ETjis", etJIS},   {"euc", etEUC},
      {"utf8", etUTF8},   {"Utf8", etUTF8},   {"ETUTF8", etUTF8}, {"eteuc", etEUC},
      {" JIS\t", etJIS},  {"\fEUC\r", etEUC},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(StrToEncType(Case.Value), Case.Kind) << '"' << Case.Value << '"';
}

TEST(StrToEncType, MapsTheWhatwgLabelsOfTheFourEncodings)
{
  const struct {
    const char* Value;
    TEncType Kind;
  } Cases[] = {
      {"utf-8", etUTF8},
      {"unicode-1-1-utf-8", etUTF8},
      {"unicode11utf8", etUTF8},
      {"unicode20utf8", etUTF8},
      {"x-unicode20utf8", etUTF8},
      {"UTF-8", etUTF8},
      {"Unicode-1-1-UTF-8", etUTF8},
      {"euc-jp", etEUC},
      {"x-euc-jp", etEUC},
      {"cseucpkdfmtjapanese", etEUC},
      {"EUC-JP", etEUC},
      {"csEUCPkdFmtJapanese", etEUC},
      {"iso-2022-jp", etJIS},
      {"csiso2022jp", etJIS},
      {"ISO-2022-JP", etJIS},
      {"csISO2022JP", etJIS},
      // Shift_JIS is also what any unknown value gives; these rows only show
      // that the labels are known.
      {"shift_jis", etSJIS},
      {"Shift_JIS", etSJIS},
      {"shift-jis", etSJIS},
      {"ms932", etSJIS},
      {"ms_kanji", etSJIS},
      {"csshiftjis", etSJIS},
      {"windows-31j", etSJIS},
      {"x-sjis", etSJIS},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(StrToEncType(Case.Value), Case.Kind) << '"' << Case.Value << '"';
}

TEST(StrToEncType, GivesShiftJisForAnythingElse)
{
  const std::string_view Values[] = {"", "Unknown", "\vJIS", "JIS\xC2\xA0", "utf 8", "UTF_8",
                                     "utf-16", "euc-kr", "iso-2022-jp-2", "unicode",
                                     // Only ASCII letters fold: a control byte is no digit or
                                     // hyphen (as setting bit 5 would make 0x18 an "8" and 0x0D a
                                     // "-"), a non-ASCII byte is itself.
                                     "utf\x18",
                                     "UTF\x0D"
                                     "8",
                                     "\x82\x74\x82\x73\x82\x65\x82\x57", "JI\xD3",
                                     // An embedded zero byte is part of the value, not its end.
                                     std::string_view("JIS\0x", 5), std::string_view("UTF8\0", 5)};
  for (const std::string_view Value : Values)
    EXPECT_EQ(StrToEncType(Value), etSJIS) << '"' << Value << '"';
}

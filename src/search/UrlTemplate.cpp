/*
 * Finds the query placeholders of a URL template and uses them to count them, measure the template
 * without them, take the part before the first one, and replace them all with a query. Every
 * function scans through NextPlaceholder, which tries both spellings at each offset and resumes
 * just past the last match, so no result counts overlapping matches.
 */
#include "search/UrlTemplate.h"

#include "text/Utf8Text.h"

namespace kestrova {

namespace {

constexpr std::string_view Placeholders[] = {"%s", "{searchTerms}"};

struct TPlaceholder {
  std::size_t Offset; // Template.size() when there is none
  std::size_t Length;
};

// The first placeholder of Template at or after From.
TPlaceholder NextPlaceholder(std::string_view Template, std::size_t From) noexcept
{
  for (std::size_t Offset = From; Offset < Template.size(); ++Offset)
    for (const std::string_view Placeholder : Placeholders)
      if (Template.substr(Offset, Placeholder.size()) == Placeholder)
        return {Offset, Placeholder.size()};
  // A zero Length marks that nothing was found; every loop below stops on it.
  return {Template.size(), 0};
}

} // namespace

std::size_t QueryPlaceholders(std::string_view Template) noexcept
{
  std::size_t Count = 0;
  for (TPlaceholder Found = NextPlaceholder(Template, 0); Found.Length > 0;
       Found = NextPlaceholder(Template, Found.Offset + Found.Length))
    ++Count;
  return Count;
}

std::size_t TemplateFixedLength(std::string_view Template) noexcept
{
  // Placeholders are ASCII: each byte of one is one unit of the whole.
  std::size_t Placed = 0;
  for (TPlaceholder Found = NextPlaceholder(Template, 0); Found.Length > 0;
       Found = NextPlaceholder(Template, Found.Offset + Found.Length))
    Placed += Found.Length;
  return Utf16Length(Template) - Placed;
}

std::string_view TemplateStart(std::string_view Template) noexcept
{
  return Template.substr(0, NextPlaceholder(Template, 0).Offset);
}

std::string ExpandUrlTemplate(std::string_view Template, std::string_view Query)
{
  std::string Url;
  std::size_t From = 0;
  while (true) {
    const TPlaceholder Found = NextPlaceholder(Template, From);
    Url += Template.substr(From, Found.Offset - From);
    if (Found.Length == 0)
      return Url;
    Url += Query;
    // Resuming in Template past the placeholder means that a query which itself holds "%s" is
    // never expanded again.
    From = Found.Offset + Found.Length;
  }
}

} // namespace kestrova

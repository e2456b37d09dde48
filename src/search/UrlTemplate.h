// A site's address written whole, as browsers write a search site: "%s"
// (Chrome's and Edge's site search, Firefox's keywords) or "{searchTerms}"
// (OpenSearch) where the query goes, as in
// "https://www.deepl.com/translator#ja/en/%s".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrova {

// The number of places in Template (UTF-8) where the query goes: each "%s"
// (lower case only, as browsers write it) and each "{searchTerms}", read
// from left to right, none overlapping another.
std::size_t QueryPlaceholders(std::string_view Template) noexcept;

// The length of Template without its placeholders, in the UTF-16 code units
// the shell counts: what the address takes before any query.
std::size_t TemplateFixedLength(std::string_view Template) noexcept;

// Template up to its first placeholder (whole when it has none): the part
// the address starts with whatever the query.
std::string_view TemplateStart(std::string_view Template) noexcept;

// Template with every placeholder replaced by Query; the rest as written.
std::string ExpandUrlTemplate(std::string_view Template, std::string_view Query);

} // namespace kestrova

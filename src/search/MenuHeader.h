// The query that the menu of sites shows at its top, so that the user sees
// what a search will use: the selection as the search tidies and cuts it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "search/EngineSettings.h"

namespace kestrova {

// The most characters of the query the menu shows.
inline constexpr std::size_t ShownQueryCharacters = 24;

// What a search of Text (UTF-16 ended by a zero unit, or null) on the
// Engines will use, in UTF-8: the selection tidied (see TidySelection) and
// cut to the URL's limit as the search cuts it (see FittedPart), where the
// engines cut it differently the shortest of their cuts, so that every one
// of them searches at least what is shown (an engine that searches nothing,
// turned off by an empty Prefix or opening nothing for a setting it cannot
// search with, is left out); of that, the first ShownQueryCharacters
// characters (a surrogate pair is one), without a space at their end,
// followed by "…" when the tidied selection holds more than is shown. Empty
// when the tidied selection is. Reads no more of Text than one character
// past what can be shown. A conversion that the system fails throws
// EPlatformError, as the search's does.
std::string MenuQueryText(const TPlatform& Platform, const std::vector<TEngineSettings>& Engines,
                          const char16_t* Text);

// A selection that is one web address, which the menu offers to open.
struct TMenuAddress {
  std::string Address; // UTF-8, as selected but for the white space at its ends
  std::string Shown;   // as the menu shows it, cut as the query is
};

// When Text (as for MenuQueryText), tidied, is one web address within the
// URL's limit (see IsWebAddress), that address, and its first
// ShownQueryCharacters characters followed by "…" when it holds more; else
// nothing. Reads no more of Text than one character past the limit.
std::optional<TMenuAddress> MenuAddress(const TPlatform& Platform, const char16_t* Text);

} // namespace kestrova

// A title cut to a width a menu can show: a long Title would make the menu
// of sites wider than the screen.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrova {

// The most characters of a title the menu of sites shows.
inline constexpr std::size_t MaxTitleCharacters = 40;

// Title (well-formed UTF-8) as the menu shows it: whole when it has at most
// MaxTitleCharacters characters, else its first MaxTitleCharacters
// characters (one character being one code point, so a character beyond
// U+FFFF, a surrogate pair once the menu has it, stays whole), without
// spaces at their end, followed by "…". The cut comes before the menu
// doubles each "&" (see WithoutAccessKeys), so that it never leaves a lone
// "&", which would make "…" an access key.
std::string CutTitle(std::string_view Title);

} // namespace kestrova

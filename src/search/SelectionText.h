// The selection as a search reads it. A browser's search for the selected
// text trims it and turns every run of white space into one space; so does
// the plug-in, so that a line selected whole, or words set apart by
// ideographic spaces, tabs or line breaks, search as the words they are.
#pragma once

#include <cstddef>
#include <string>

namespace kestrova {

// White space as ECMAScript's \s has it, the set a browser trims and
// collapses: U+0009 to U+000D, U+0020, U+00A0, U+1680, U+2000 to U+200A,
// U+2028, U+2029, U+202F, U+205F, U+3000 and U+FEFF. Other characters,
// U+200B and U+0085 among them, are no white space.
bool IsWhiteSpace(char16_t Unit) noexcept;

// Text (UTF-16 ended by a zero unit, or null) with the white space at both
// ends dropped and each run inside it made one U+0020, cut after
// MaxCharacters characters (a surrogate pair is one character, and so is a
// lone surrogate). Reads Text no further than those characters and the
// white space before and between them, so a huge selection costs what its
// beginning does. The result may end with a space where it was cut.
std::u16string TidySelection(const char16_t* Text, std::size_t MaxCharacters);

} // namespace kestrova

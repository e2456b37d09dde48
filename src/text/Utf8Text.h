// UTF-8 text as the settings file, the search URL and the system's messages
// hold it: whether bytes are UTF-8 at all, well-formed UTF-8 made from bytes
// that may not be, how many UTF-16 code units a text takes once the shell
// has it, and those units themselves.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrova {

// True when Bytes are well-formed UTF-8: no stray continuation byte, no
// sequence cut short, no overlong form, no surrogate, nothing past U+10FFFF.
bool IsUtf8(std::string_view Bytes) noexcept;

// Bytes as well-formed UTF-8: each maximal ill-formed subpart (a byte that
// starts no sequence, or the start of one that breaks off) becomes U+FFFD,
// as a browser's decoder reads it; well-formed text comes back unchanged.
std::string RepairUtf8(std::string_view Bytes);

// The number of UTF-16 code units of well-formed UTF-8 text: one per
// character, two for a character past U+FFFF.
std::size_t Utf16Length(std::string_view Utf8) noexcept;

// The bytes of the first Characters characters (code points) of well-formed
// UTF-8 text, the whole text when it holds no more, so that a cut there
// never splits a character.
std::size_t Utf8PrefixBytes(std::string_view Utf8, std::size_t Characters) noexcept;

// Utf8 as UTF-16 at Out, at most Room units, allocating nothing (for a text
// composed where no allocation may fail): each character as its unit, or
// past U+FFFF as its surrogate pair; each maximal ill-formed subpart (see
// RepairUtf8) as U+FFFD. Stops before the first character that does not fit
// whole, so a pair is never cut between its halves. Returns the units
// written.
std::size_t Utf8ToUtf16(std::string_view Utf8, char16_t* Out, std::size_t Room) noexcept;

} // namespace kestrova

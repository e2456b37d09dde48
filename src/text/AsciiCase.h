// Names with their ASCII letters in either case: the Encode values, the
// engine name "General", and the names in a settings file written in UTF-8.
// Only A to Z and a to z fold; every other byte, 0x80 and above included,
// stays as it is.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestrova {

inline unsigned char AsciiLower(unsigned char Byte) noexcept
{
  return Byte >= 'A' && Byte <= 'Z' ? static_cast<unsigned char>(Byte - 'A' + 'a') : Byte;
}

inline unsigned char AsciiUpper(unsigned char Byte) noexcept
{
  return Byte >= 'a' && Byte <= 'z' ? static_cast<unsigned char>(Byte - 'a' + 'A') : Byte;
}

inline bool EqualsIgnoringAsciiCase(std::string_view Left, std::string_view Right) noexcept
{
  if (Left.size() != Right.size())
    return false;
  for (std::size_t Index = 0; Index < Left.size(); ++Index)
    if (AsciiLower(static_cast<unsigned char>(Left[Index])) !=
        AsciiLower(static_cast<unsigned char>(Right[Index])))
      return false;
  return true;
}

} // namespace kestrova

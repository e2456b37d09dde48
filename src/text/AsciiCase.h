// Names with their ASCII letters in either case: the Encode values, the
// engine name "General", and the names in a settings file written in UTF-8.
// Only A to Z and a to z fold; every other byte, 0x80 and above included,
// stays as it is.
#pragma once

#include <cstddef>
#include <string_view>

namespace kestrova {

inline unsigned char AsciiLower(unsigned char c) noexcept
{
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

inline unsigned char AsciiUpper(unsigned char c) noexcept
{
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

inline bool EqualsIgnoringAsciiCase(std::string_view A, std::string_view B) noexcept
{
  if (A.size() != B.size())
    return false;
  for (std::size_t i = 0; i < A.size(); ++i)
    if (AsciiLower(static_cast<unsigned char>(A[i])) !=
        AsciiLower(static_cast<unsigned char>(B[i])))
      return false;
  return true;
}

} // namespace kestrova

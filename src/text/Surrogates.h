// The two halves of a UTF-16 surrogate pair, for code that counts a pair as
// one character.
#pragma once

namespace kestrova {

inline constexpr bool IsHighSurrogate(char16_t Unit) noexcept
{
  return Unit >= 0xD800 && Unit <= 0xDBFF;
}

inline constexpr bool IsLowSurrogate(char16_t Unit) noexcept
{
  return Unit >= 0xDC00 && Unit <= 0xDFFF;
}

} // namespace kestrova

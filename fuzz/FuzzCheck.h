// What the fuzz targets share: a check that stops the run with a message,
// and independent decoders for the escaped query and for UTF-8, so that a
// target can hold a result against its input instead of just running it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// Unlike assert, active in every build: a broken property is a finding.
#define FUZZ_CHECK(Condition)                                                          \
  do {                                                                                 \
    if (!(Condition)) {                                                                \
      std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #Condition); \
      std::abort();                                                                    \
    }                                                                                  \
  } while (0)

namespace kestrova::fuzz {

inline bool IsAsciiAlnum(unsigned char b)
{
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

// The bytes behind an escaped query, or false when the query holds anything
// but ASCII letters, digits and "%" with two upper-case hex digits.
inline bool PercentDecode(std::string_view Query, std::string& Bytes)
{
  const auto HexValue = [](unsigned char c) -> int {
    if (c >= '0' && c <= '9')
      return c - '0';
    if (c >= 'A' && c <= 'F')
      return c - 'A' + 10;
    return -1;
  };
  Bytes.clear();
  for (std::size_t i = 0; i < Query.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(Query[i]);
    if (IsAsciiAlnum(c)) {
      Bytes.push_back(static_cast<char>(c));
      continue;
    }
    if (c != '%' || i + 2 >= Query.size())
      return false;
    const int High = HexValue(static_cast<unsigned char>(Query[i + 1]));
    const int Low = HexValue(static_cast<unsigned char>(Query[i + 2]));
    if (High < 0 || Low < 0)
      return false;
    const unsigned char b = static_cast<unsigned char>(High * 16 + Low);
    // An escaped letter or digit is not what the escaping writes.
    if (IsAsciiAlnum(b))
      return false;
    Bytes.push_back(static_cast<char>(b));
    i += 2;
  }
  return true;
}

// Strict UTF-8 to UTF-16: no overlong forms, no encoded surrogates, nothing
// above U+10FFFF, no truncated sequence. False on any of those.
inline bool DecodeUtf8(std::string_view Text, std::u16string& Units)
{
  Units.clear();
  std::size_t i = 0;
  while (i < Text.size()) {
    const unsigned char b0 = static_cast<unsigned char>(Text[i]);
    std::uint32_t Point;
    std::size_t Length;
    std::uint32_t Min;
    if (b0 < 0x80) {
      Point = b0, Length = 1, Min = 0;
    } else if (b0 >= 0xC0 && b0 < 0xE0) {
      Point = b0 & 0x1F, Length = 2, Min = 0x80;
    } else if (b0 >= 0xE0 && b0 < 0xF0) {
      Point = b0 & 0x0F, Length = 3, Min = 0x800;
    } else if (b0 >= 0xF0 && b0 < 0xF5) {
      Point = b0 & 0x07, Length = 4, Min = 0x10000;
    } else {
      return false;
    }
    if (Text.size() - i < Length)
      return false;
    for (std::size_t k = 1; k < Length; ++k) {
      const unsigned char b = static_cast<unsigned char>(Text[i + k]);
      if ((b & 0xC0) != 0x80)
        return false;
      Point = Point << 6 | (b & 0x3F);
    }
    if (Point < Min || Point > 0x10FFFF || (Point >= 0xD800 && Point < 0xE000))
      return false;
    if (Point >= 0x10000) {
      Units.push_back(static_cast<char16_t>(0xD800 + ((Point - 0x10000) >> 10)));
      Units.push_back(static_cast<char16_t>(0xDC00 + ((Point - 0x10000) & 0x3FF)));
    } else {
      Units.push_back(static_cast<char16_t>(Point));
    }
    i += Length;
  }
  return true;
}

// The input up to its first zero byte, as the conversions read it.
inline std::string_view UpToZero(std::string_view Bytes)
{
  const std::size_t Zero = Bytes.find('\0');
  return Zero == Bytes.npos ? Bytes : Bytes.substr(0, Zero);
}

} // namespace kestrova::fuzz

// What the fuzz targets share: a check that stops the run with a message,
// an independent decoder for the escaped query, and iconv's UTF-8 of a
// UTF-16 text, so that a target can hold a result against its
// input instead of just running it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <iconv.h>

// Unlike assert, active in every build: a broken property is a finding.
#define KESTROVA_FUZZ_CHECK(Condition)                                                             \
  do {                                                                                             \
    if (!(Condition)) {                                                                            \
      std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #Condition);        \
      std::abort();                                                                                \
    }                                                                                              \
  } while (0)

namespace kestrova::fuzz {

inline bool IsAsciiAlnum(unsigned char Byte)
{
  return (Byte >= '0' && Byte <= '9') || (Byte >= 'A' && Byte <= 'Z') ||
         (Byte >= 'a' && Byte <= 'z');
}

// The bytes behind an escaped query, or false when the query holds anything
// but ASCII letters, digits and "%" with two upper-case hex digits.
inline bool PercentDecode(std::string_view Query, std::string& Bytes)
{
  const auto HexValue = [](unsigned char Digit) -> int {
    if (Digit >= '0' && Digit <= '9')
      return Digit - '0';
    if (Digit >= 'A' && Digit <= 'F')
      return Digit - 'A' + 10;
    return -1;
  };
  Bytes.clear();
  for (std::size_t Index = 0; Index < Query.size(); ++Index) {
    const unsigned char Byte = static_cast<unsigned char>(Query[Index]);
    if (IsAsciiAlnum(Byte)) {
      Bytes.push_back(static_cast<char>(Byte));
      continue;
    }
    if (Byte != '%' || Index + 2 >= Query.size())
      return false;
    const int High = HexValue(static_cast<unsigned char>(Query[Index + 1]));
    const int Low = HexValue(static_cast<unsigned char>(Query[Index + 2]));
    if (High < 0 || Low < 0)
      return false;
    const unsigned char Decoded = static_cast<unsigned char>(High * 16 + Low);
    // An escaped letter or digit is not what the escaping writes.
    if (IsAsciiAlnum(Decoded))
      return false;
    Bytes.push_back(static_cast<char>(Decoded));
    Index += 2;
  }
  return true;
}

// The UTF-8 a browser sends for UTF-16 text: each surrogate that is not half
// of a pair replaced by U+FFFD, then the whole converted by iconv.
inline std::string ReferenceUtf8(std::u16string_view Units)
{
  std::u16string Valid;
  for (std::size_t Index = 0; Index < Units.size(); ++Index) {
    const char16_t Unit = Units[Index];
    if (Unit >= 0xD800 && Unit < 0xDC00 && Index + 1 < Units.size() && Units[Index + 1] >= 0xDC00 &&
        Units[Index + 1] < 0xE000) {
      Valid += Unit;
      Valid += Units[++Index];
    } else {
      Valid += Unit >= 0xD800 && Unit < 0xE000 ? u'\uFFFD' : Unit;
    }
  }
  static const iconv_t Handle = iconv_open("UTF-8", "UTF-16LE");
  KESTROVA_FUZZ_CHECK(Handle != reinterpret_cast<iconv_t>(-1));
  std::string Out(4 * Valid.size(), '\0');
  char* In = reinterpret_cast<char*>(Valid.data());
  std::size_t InLeft = 2 * Valid.size();
  char* OutPos = Out.data();
  std::size_t OutLeft = Out.size();
  iconv(Handle, nullptr, nullptr, nullptr, nullptr);
  KESTROVA_FUZZ_CHECK(iconv(Handle, &In, &InLeft, &OutPos, &OutLeft) !=
                      static_cast<std::size_t>(-1));
  Out.resize(Out.size() - OutLeft);
  return Out;
}

// The input up to its first zero byte, as the conversions read it.
inline std::string_view UpToZero(std::string_view Bytes)
{
  const std::size_t Zero = Bytes.find('\0');
  return Zero == Bytes.npos ? Bytes : Bytes.substr(0, Zero);
}

} // namespace kestrova::fuzz

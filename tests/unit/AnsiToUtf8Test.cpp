// The UTF-16 to UTF-8 loop, and AnsiToUtf8 around the platform's decode.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "AnsiToUtf8.h"
#include "HexBytes.h"
#include "RecordingPlatform.h"
#include "SystemPlatform.h"

using namespace kestrova;
using kestrova::test::FromHex;
using kestrova::test::ToHex;

namespace {

std::string EncodeUtf16(const std::u16string& Units)
{
  // Room for 3 bytes per unit, and a sentinel byte behind that must survive.
  std::string Out(3 * Units.size() + 1, '\x5A');
  unsigned char* const Start = reinterpret_cast<unsigned char*>(&Out[0]);
  const unsigned char* const End = Utf16ToUtf8(Units.c_str(), Start);
  EXPECT_EQ(Out.back(), '\x5A');
  return ToHex(Out.substr(0, static_cast<std::size_t>(End - Start)));
}

TEST(Utf16ToUtf8, EncodesAtTheThresholdsAndJoinsSurrogatePairs)
{
  const struct {
    std::u16string Units;
    const char* Utf8;
  } Cases[] = {
      {u"", ""},
      {{0x0041, 0x007F}, "41 7F"},
      {{0x0080}, "C2 80"},
      {{0x07FF}, "DF BF"},
      {{0x0800}, "E0 A0 80"},
      {{0xD7FF}, "ED 9F BF"},
      {{0xE000}, "EE 80 80"},
      {{0xFFFF}, "EF BF BF"},
      {{0x3000, 0x0041}, "E3 80 80 41"},
      // A high surrogate followed by a low one is one code point.
      {{0xD83D, 0xDE00}, "F0 9F 98 80"},
      {{0xD800, 0xDC00}, "F0 90 80 80"},
      {{0xDBFF, 0xDFFF}, "F4 8F BF BF"},
      // Any other surrogate becomes U+FFFD, and what follows it is read on.
      {{0xD800}, "EF BF BD"},
      {{0xD800, 0x0041}, "EF BF BD 41"},
      {{0xDBFF, 0xE000}, "EF BF BD EE 80 80"},
      {{0xDC00, 0xD800}, "EF BF BD EF BF BD"},
      {{0xDC00, 0xDC00}, "EF BF BD EF BF BD"},
      {{0xDFFF}, "EF BF BD"},
      {{0xD800, 0xD800, 0xDC00}, "EF BF BD F0 90 80 80"},
      // A zero unit ends the text.
      {{0x0041, 0x0000, 0x0042}, "41"},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(EncodeUtf16(Case.Units), Case.Utf8) << Case.Utf8;
}

TEST(AnsiToUtf8, DecodesCodePage932)
{
  const struct {
    const char* Ansi;
    const char* Utf8;
  } Cases[] = {
      {"", ""},
      {"41 42 7E", "41 42 7E"},
      {"93 8C 8B 9E 20 89 77", "E6 9D B1 E4 BA AC 20 E9 A7 85"},
      {"81 40", "E3 80 80"},
      {"B1 B2 B3", "EF BD B1 EF BD B2 EF BD B3"},
      {"81 7E 81 80", "C3 97 C3 B7"},
      {"87 40", "E2 91 A0"},
      {"FB FC", "E9 AB 99"},
      // A byte the code page does not decode becomes U+30FB, one for one.
      {"41 80 42", "41 E3 83 BB 42"},
      {"41 00 42", "41"},
  };
  const TSystemPlatform Platform;
  for (const auto& Case : Cases) {
    std::string Dest = "old";
    AnsiToUtf8(Platform, FromHex(Case.Ansi), Dest);
    EXPECT_EQ(ToHex(Dest), Case.Utf8) << Case.Ansi;
  }
}

// A code page of the test's choosing: AnsiToWide writes the given units,
// returns the given count, and records how it was called.
class TFixedDecodePlatform : public test::TRecordingPlatform {
public:
  std::u16string Units;
  std::size_t Returned = 0;
  mutable std::size_t GotLength = 0;
  mutable std::size_t GotCapacity = 0;
  mutable bool BufferWasZero = false;

  std::size_t AnsiToWide(const unsigned char*, std::size_t Length, char16_t* Dest,
                         std::size_t Capacity) const override
  {
    GotLength = Length;
    GotCapacity = Capacity;
    // The terminator's unit lies behind the capacity, and must be zero too.
    BufferWasZero = std::all_of(Dest, Dest + Capacity + 1, [](char16_t u) { return u == 0; });
    std::copy(Units.begin(), Units.end(), Dest);
    return Returned;
  }
};

TEST(AnsiToUtf8, HandsThePlatformTheBytesAndAZeroedBuffer)
{
  TFixedDecodePlatform Platform;
  Platform.Units = u"AB";
  Platform.Returned = 2;
  std::string Dest;
  AnsiToUtf8(Platform, std::string("AB\0C", 4), Dest);
  EXPECT_EQ(Platform.GotLength, 4u); // every byte, embedded zero included
  EXPECT_EQ(Platform.GotCapacity, 9u);
  EXPECT_TRUE(Platform.BufferWasZero);
  EXPECT_EQ(Dest, "AB");
}

TEST(AnsiToUtf8, EndsTheTextAtTheCountThePlatformReturns)
{
  const struct {
    const char* Ansi;
    std::u16string Units;
    std::size_t Returned;
    const char* Utf8;
  } Cases[] = {
      // Units written behind the returned count are not part of the text.
      {"41 42 43", u"ABC", 2, "41 42"},
      // A failed decode returns 0: an empty result.
      {"41 42", u"AB", 0, ""},
      // Where the code page yields surrogates (UTF-8 as the ANSI code page).
      {"F0 9F 98 80", {0xD83D, 0xDE00}, 2, "F0 9F 98 80"},
      {"ED A0 80", {0xD800}, 1, "EF BF BD"},
      // A platform claiming more units than bytes is held to one per byte.
      {"41", u"ABCD", 4, "41"},
  };
  for (const auto& Case : Cases) {
    TFixedDecodePlatform Platform;
    Platform.Units = Case.Units;
    Platform.Returned = Case.Returned;
    std::string Dest = "old";
    AnsiToUtf8(Platform, FromHex(Case.Ansi), Dest);
    EXPECT_EQ(ToHex(Dest), Case.Utf8) << Case.Ansi;
  }
}

} // namespace

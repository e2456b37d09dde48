// UTF-8 well-formedness, its repair, its length in UTF-16 and its UTF-16
// units, at the edges of every byte range the encoding has.
#include <gtest/gtest.h>

#include <iconv.h>

#include <random>
#include <string>

#include "HexBytes.h"
#include "text/Utf8Text.h"

using namespace kestrova;
using kestrova::test::FromHex;
using kestrova::test::ToHex;

TEST(Utf8Text, WellFormedOrRepairedByTheTable)
{
  // Bytes, whether they are UTF-8, and their repair (U+FFFD is EF BF BD).
  const struct {
    const char* Bytes;
    bool Utf8;
    const char* Repaired;
  } Cases[] = {
      {"", true, ""},
      {"41 7F", true, "41 7F"},
      {"C2 80 DF BF", true, "C2 80 DF BF"},
      {"E0 A0 80 ED 9F BF EE 80 80 EF BF BF", true, "E0 A0 80 ED 9F BF EE 80 80 EF BF BF"},
      {"F0 90 80 80 F4 8F BF BF", true, "F0 90 80 80 F4 8F BF BF"},
      // A byte that starts no sequence: each alone is one U+FFFD.
      {"80", false, "EF BF BD"},
      {"BF 41", false, "EF BF BD 41"},
      {"C0 80", false, "EF BF BD EF BF BD"},
      {"C1 BF", false, "EF BF BD EF BF BD"},
      {"F5 80 80 80", false, "EF BF BD EF BF BD EF BF BD EF BF BD"},
      {"FF", false, "EF BF BD"},
      // Overlong forms, surrogates and code points past U+10FFFF break off
      // at their second byte.
      {"E0 9F BF", false, "EF BF BD EF BF BD EF BF BD"},
      {"ED A0 80", false, "EF BF BD EF BF BD EF BF BD"},
      {"F0 8F BF BF", false, "EF BF BD EF BF BD EF BF BD EF BF BD"},
      {"F4 90 80 80", false, "EF BF BD EF BF BD EF BF BD EF BF BD"},
      // A sequence cut short is one U+FFFD, whatever follows it.
      {"E6 9D", false, "EF BF BD"},
      {"E6 9D 41", false, "EF BF BD 41"},
      {"F0 9F 98", false, "EF BF BD"},
      {"F0 9F 98 E6 9D B1", false, "EF BF BD E6 9D B1"},
      // Past a run of ASCII, where the bytes are taken eight at a time.
      {"41 42 43 44 45 46 47 48 49 E6 9D", false, "41 42 43 44 45 46 47 48 49 EF BF BD"},
  };
  for (const auto& Case : Cases) {
    const std::string Bytes = FromHex(Case.Bytes);
    EXPECT_EQ(IsUtf8(Bytes), Case.Utf8) << Case.Bytes;
    EXPECT_EQ(ToHex(RepairUtf8(Bytes)), Case.Repaired) << Case.Bytes;
  }
}

TEST(Utf8Text, AgreesWithIconvOnRandomBytes)
{
  // glibc's iconv accepts exactly the well-formed UTF-8; bytes drawn from
  // the edges of the ranges make every kind of sequence likely.
  const unsigned char Edges[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF,
                                 0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE,
                                 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
  std::mt19937 Random(5);
  const iconv_t Check = iconv_open("UTF-16LE", "UTF-8");
  ASSERT_NE(Check, reinterpret_cast<iconv_t>(-1));
  for (int Round = 0; Round < 20000; ++Round) {
    std::string Bytes;
    for (std::size_t Left = Random() % 6; Left > 0; --Left)
      Bytes += static_cast<char>(Edges[Random() % sizeof Edges]);
    char Out[64];
    char* In = Bytes.data();
    char* OutPos = Out;
    std::size_t InLeft = Bytes.size(), OutLeft = sizeof Out;
    iconv(Check, nullptr, nullptr, nullptr, nullptr);
    const bool Accepted =
        iconv(Check, &In, &InLeft, &OutPos, &OutLeft) != static_cast<std::size_t>(-1);
    ASSERT_EQ(IsUtf8(Bytes), Accepted) << ToHex(Bytes);
    ASSERT_TRUE(IsUtf8(RepairUtf8(Bytes))) << ToHex(Bytes);
  }
  iconv_close(Check);
}

TEST(Utf8Text, Utf16LengthCountsPairsTwice)
{
  EXPECT_EQ(Utf16Length(""), 0u);
  EXPECT_EQ(Utf16Length("https://a.test/?q="), 18u);
  EXPECT_EQ(Utf16Length("特別:検索"), 5u);
  EXPECT_EQ(Utf16Length("é\U0001F600\U0010FFFFx"), 6u);
}

TEST(Utf8Text, Utf8ToUtf16AgreesWithIconvOnEveryCodePoint)
{
  // The UTF-8 of every code point, each after an ASCII letter.
  std::string Utf8;
  for (char32_t Point = 0; Point <= 0x10FFFF; ++Point) {
    if (Point >= 0xD800 && Point < 0xE000)
      continue;
    Utf8 += 'x';
    if (Point < 0x80) {
      Utf8 += static_cast<char>(Point);
    } else {
      const int Continuations = Point < 0x800 ? 1 : Point < 0x10000 ? 2 : 3;
      constexpr unsigned char Leads[] = {0, 0xC0, 0xE0, 0xF0};
      Utf8 += static_cast<char>(Leads[Continuations] | Point >> (6 * Continuations));
      for (int Shift = Continuations - 1; Shift >= 0; --Shift)
        Utf8 += static_cast<char>(0x80 | (Point >> (6 * Shift) & 0x3F));
    }
  }
  std::u16string Expected(Utf8.size(), u'\0');
  const iconv_t Handle = iconv_open("UTF-16LE", "UTF-8");
  ASSERT_NE(Handle, reinterpret_cast<iconv_t>(-1));
  char* In = Utf8.data();
  char* OutPos = reinterpret_cast<char*>(Expected.data());
  std::size_t InLeft = Utf8.size(), OutLeft = Expected.size() * 2;
  ASSERT_NE(iconv(Handle, &In, &InLeft, &OutPos, &OutLeft), static_cast<std::size_t>(-1));
  iconv_close(Handle);
  Expected.resize(Expected.size() - OutLeft / 2);

  std::u16string Got(Utf8.size(), u'\0');
  Got.resize(Utf8ToUtf16(Utf8, Got.data(), Got.size()));
  std::size_t At = 0;
  while (At < Got.size() && At < Expected.size() && Got[At] == Expected[At])
    ++At;
  EXPECT_TRUE(Got == Expected) << "first difference at unit " << At << " of " << Expected.size();
}

TEST(Utf8Text, Utf8ToUtf16ReplacesAsRepairDoesAndStopsAtItsRoom)
{
  const struct {
    const char* Bytes;
    std::size_t Room;
    std::u16string Units;
  } Cases[] = {
      {"E6 9D B1 F0 A0 AE B7", 8, u"東𠮷"},
      // Each maximal ill-formed subpart is one U+FFFD.
      {"41 E6 9D 42 FF C0 AF ED A0 80", 16, u"A\uFFFDB\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"F0 9F 98", 4, u"\uFFFD"},
      // What does not fit whole is left out, and so is all after it.
      {"E6 9D B1 F0 A0 AE B7 41", 2, u"東"},
      {"E6 9D B1 F0 A0 AE B7 41", 3, u"東𠮷"},
      {"E6 9D B1", 0, u""},
  };
  for (const auto& Case : Cases) {
    char16_t Out[16];
    std::fill(std::begin(Out), std::end(Out), u'#');
    const std::size_t Written = Utf8ToUtf16(FromHex(Case.Bytes), Out, Case.Room);
    EXPECT_EQ(std::u16string(Out, Written), Case.Units) << Case.Bytes << ", room " << Case.Room;
    EXPECT_TRUE(Written == std::size(Out) || Out[Written] == u'#')
        << Case.Bytes << ": written past its units";
  }
}

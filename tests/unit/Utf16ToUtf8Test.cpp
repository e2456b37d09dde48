// UTF-16 to UTF-8: both encoders (the one with blocks of eight units and the
// portable one) at the boundaries of each form and around surrogates, in
// every position a block can put them, and against iconv on every code point.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include <iconv.h>

#include "HexBytes.h"
#include "text/Utf16ToUtf8.h"

using namespace kestrova;
using kestrova::test::FromHex;
using kestrova::test::ToHex;

namespace {

using TEncoder = unsigned char* (*)(const char16_t*, std::size_t, unsigned char*) noexcept;

const struct {
  const char* Name;
  TEncoder Encode;
} Encoders[] = {{"Utf16ToUtf8", Utf16ToUtf8}, {"Utf16ToUtf8Portable", Utf16ToUtf8Portable}};

// The UTF-8 of Units, from a store of exactly 3 bytes per unit followed by
// guard bytes that must stay as they were.
std::string Encode(TEncoder Encoder, const std::u16string& Units)
{
  constexpr std::size_t Guard = 8;
  const std::size_t Room = 3 * Units.size();
  std::vector<unsigned char> Out(Room + Guard, 0x5A);
  const unsigned char* const End = Encoder(Units.data(), Units.size(), Out.data());
  EXPECT_TRUE(End >= Out.data() && End <= Out.data() + Room);
  for (std::size_t Index = Room; Index < Out.size(); ++Index)
    EXPECT_EQ(Out[Index], 0x5A) << "byte " << Index - Room << " past the room of " << Room;
  return std::string(Out.begin(), Out.begin() + (End - Out.data()));
}

// iconv's UTF-8 of a UTF-16 text without lone surrogates.
std::string IconvUtf8(const std::u16string& Units)
{
  const iconv_t Handle = iconv_open("UTF-8", "UTF-16LE");
  EXPECT_NE(Handle, reinterpret_cast<iconv_t>(-1));
  std::string Out(4 * Units.size(), '\0');
  char* In = reinterpret_cast<char*>(const_cast<char16_t*>(Units.data()));
  std::size_t InLeft = 2 * Units.size();
  char* OutPos = Out.data();
  std::size_t OutLeft = Out.size();
  const std::size_t Result = iconv(Handle, &In, &InLeft, &OutPos, &OutLeft);
  EXPECT_NE(Result, static_cast<std::size_t>(-1)) << "errno " << errno;
  iconv_close(Handle);
  Out.resize(Out.size() - OutLeft);
  return Out;
}

std::u16string Repeat(char16_t Unit, std::size_t Count)
{
  return std::u16string(Count, Unit);
}

} // namespace

TEST(Utf16ToUtf8, EncodesEachFormAtItsBoundsAndReplacesLoneSurrogates)
{
  const struct {
    std::u16string Units;
    const char* Utf8;
  } Cases[] = {
      {{0x0000}, "00"}, // a zero unit is a character like any other here
      {{0x007F}, "7F"},
      {{0x0080}, "C2 80"},
      {{0x07FF}, "DF BF"},
      {{0x0800}, "E0 A0 80"},
      {{0xD7FF}, "ED 9F BF"},
      {{0xE000}, "EE 80 80"},
      {{0xFFFF}, "EF BF BF"},
      {{0xD800, 0xDC00}, "F0 90 80 80"}, // U+10000
      {{0xD83D, 0xDE00}, "F0 9F 98 80"},
      {{0xDBFF, 0xDFFF}, "F4 8F BF BF"}, // U+10FFFF
      // A surrogate that is not half of a pair becomes U+FFFD, and what
      // follows it is read on as a character of its own.
      {{0xD800}, "EF BF BD"},
      {{0xDBFF}, "EF BF BD"},
      {{0xDC00}, "EF BF BD"},
      {{0xDFFF}, "EF BF BD"},
      {{0xD800, 0x0041}, "EF BF BD 41"},
      {{0xDBFF, 0xE000}, "EF BF BD EE 80 80"},
      {{0xDC00, 0xDC00}, "EF BF BD EF BF BD"},
      {{0xDC00, 0xD800, 0xDC00}, "EF BF BD F0 90 80 80"},
      {{0xD800, 0xD800, 0xDC00}, "EF BF BD F0 90 80 80"},
      {{0xD83D, 0xDE00, 0xDE00}, "F0 9F 98 80 EF BF BD"},
  };
  // Each case after 0 to 9 units of one kind and before 9 more or none (the
  // end of the text), so that it meets every lane of a block of eight: in
  // ASCII, 2-byte and 3-byte blocks, in a mixed one, and in the tail.
  const struct {
    char16_t Unit;
    const char* Utf8;
  } Fillers[] = {{u'a', "61"}, {u'é', "C3 A9"}, {u'東', "E6 9D B1"}};
  for (const auto& Encoder : Encoders)
    for (const auto& Case : Cases)
      for (const auto& Filler : Fillers)
        for (std::size_t Before = 0; Before <= 9; ++Before)
          for (const std::size_t After : {0, 9}) {
            const std::u16string Units =
                Repeat(Filler.Unit, Before) + Case.Units + Repeat(Filler.Unit, After);
            std::string Expected;
            for (std::size_t Index = 0; Index < Before; ++Index)
              Expected += FromHex(Filler.Utf8);
            Expected += FromHex(Case.Utf8);
            for (std::size_t Index = 0; Index < After; ++Index)
              Expected += FromHex(Filler.Utf8);
            EXPECT_EQ(ToHex(Encode(Encoder.Encode, Units)), ToHex(Expected))
                << Encoder.Name << ": " << Case.Utf8 << " after " << Before << " and before "
                << After << " of " << Filler.Utf8;
          }
}

TEST(Utf16ToUtf8, AgreesWithIconvOnEveryCodePoint)
{
  // Every code point, in order (long blocks of one form), and each one after
  // an ASCII letter (blocks of mixed forms).
  std::u16string InOrder, AfterLetters;
  for (char32_t Point = 0; Point <= 0x10FFFF; ++Point) {
    if (Point >= 0xD800 && Point < 0xE000)
      continue;
    std::u16string Units;
    if (Point < 0x10000)
      Units = {static_cast<char16_t>(Point)};
    else
      Units = {static_cast<char16_t>(0xD800 + ((Point - 0x10000) >> 10)),
               static_cast<char16_t>(0xDC00 + ((Point - 0x10000) & 0x3FF))};
    InOrder += Units;
    AfterLetters += u'x';
    AfterLetters += Units;
  }
  for (const auto& Encoder : Encoders)
    for (const std::u16string* Text : {&InOrder, &AfterLetters}) {
      const std::string Got = Encode(Encoder.Encode, *Text), Expected = IconvUtf8(*Text);
      std::size_t At = 0;
      while (At < Got.size() && At < Expected.size() && Got[At] == Expected[At])
        ++At;
      EXPECT_TRUE(Got == Expected)
          << Encoder.Name << (Text == &InOrder ? ", in order" : ", after letters")
          << ": first difference at byte " << At << " of " << Expected.size() << ": "
          << ToHex(Got.substr(At, 12)) << ", expected " << ToHex(Expected.substr(At, 12));
    }
}

TEST(Utf16ToUtf8, GivesAWholeTextExactlyItsBytes)
{
  const struct {
    std::u16string Text;
    const char* Utf8;
  } Cases[] = {
      {u"", ""},
      {u"東京 駅", "E6 9D B1 E4 BA AC 20 E9 A7 85"},
      {u"𠮷野家", "F0 A0 AE B7 E9 87 8E E5 AE B6"},
      {{0x0041, 0x0000, 0x0042}, "41 00 42"}, // the count, not a zero, ends it
  };
  for (const auto& Case : Cases) {
    std::string Dest = "old";
    Utf16ToUtf8(Case.Text, Dest);
    EXPECT_EQ(ToHex(Dest), Case.Utf8);
  }
}

TEST(Utf16ToUtf8, NeverReadsTheUnitAfterTheText)
{
  // A high surrogate that ends the text is alone, whatever follows it in
  // memory: here a low surrogate, which would make a pair if it were read,
  // or garbage. After 0 to 17 units of filler, so that the surrogate falls
  // at every place of a block of eight and of the tail.
  for (const char16_t Next : {u'\xDC00', u'\xDFFF', u'\x4E00'})
    for (std::size_t Filler = 0; Filler < 18; ++Filler) {
      std::u16string Buffer(Filler, u'\x6771'); // 東
      Buffer += u'\xD83D';
      const std::size_t Length = Buffer.size();
      Buffer += Next;
      std::string Tokyo;
      for (std::size_t Index = 0; Index < Filler; ++Index)
        Tokyo += "\xE6\x9D\xB1";
      for (const auto& Encoder : Encoders) {
        std::vector<unsigned char> Out(3 * Length);
        const unsigned char* const End = Encoder.Encode(Buffer.data(), Length, Out.data());
        EXPECT_EQ(ToHex(std::string(reinterpret_cast<const char*>(Out.data()),
                                    static_cast<std::size_t>(End - Out.data()))),
                  ToHex(Tokyo + "\xEF\xBF\xBD"))
            << Encoder.Name << ", " << Filler << " units before";
      }
      std::string Dest;
      Utf16ToUtf8(std::u16string_view(Buffer.data(), Length), Dest);
      EXPECT_EQ(ToHex(Dest), ToHex(Tokyo + "\xEF\xBF\xBD")) << Filler << " units before";
    }
}

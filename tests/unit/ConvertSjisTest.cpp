// The Shift_JIS reader, the conversion driver and the store bounds.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "HexBytes.h"
#include "text/ScratchStore.h"
#include "text/SjisCharWalk.h"
#include "text/SjisConversions.h"

using namespace kestrova;
using kestrova::test::FromHex;
using kestrova::test::ToHex;
using TTokens = std::vector<std::string>;

namespace {

char KindLetter(TSjisCharKind Kind)
{
  return Kind == ckSingle ? 'S' : Kind == ckDouble ? 'D' : Kind == ckKana ? 'K' : '?';
}

// "D 88 9F": the kind, First, and Second when the reader set it.
std::string Token(TSjisCharKind Kind, unsigned char First, unsigned char Second, bool WithSecond)
{
  std::string Bytes(1, static_cast<char>(First));
  if (WithSecond)
    Bytes.push_back(static_cast<char>(Second));
  return std::string(1, KindLetter(Kind)) + " " + ToHex(Bytes);
}

// Every character the reader takes off Text, up to its 0x00 end.
TTokens ReadAll(const std::string& Text)
{
  // A trail byte: a rejected Second never equals it, and a taken one is
  // shown with its ckDouble anyway.
  constexpr unsigned char Untouched = 0x40;
  TTokens Result;
  const unsigned char* Cursor = reinterpret_cast<const unsigned char*>(Text.c_str());
  while (*Cursor != 0) {
    TSjisCharKind Kind = ckDouble;
    unsigned char First = 0;
    unsigned char Second = Untouched;
    ReadSjisChar(Cursor, Kind, First, Second);
    Result.push_back(Token(Kind, First, Second, Kind == ckDouble || Second != Untouched));
  }
  return Result;
}

TEST(ReadSjisChar, ClassesEachCharacterAndMovesPastIt)
{
  const struct {
    const char* Input;
    TTokens Expected;
  } Cases[] = {
      {"41 42", {"S 41", "S 42"}},
      {"88 9F", {"D 88 9F"}},
      // Lead byte bounds and trail byte bounds.
      {"81 40", {"D 81 40"}},
      {"81 FC", {"D 81 FC"}},
      {"9F 40", {"D 9F 40"}},
      {"E0 40", {"D E0 40"}},
      {"FC 40", {"D FC 40"}},
      {"81 81", {"D 81 81"}},
      // A lead byte without a trail byte is a character of its own, and
      // Second holds the rejected byte, which is read next.
      {"81 7F", {"S 81 7F", "S 7F"}},
      {"81 3F", {"S 81 3F", "S 3F"}},
      {"81 FD", {"S 81 FD", "S FD"}},
      {"81 20", {"S 81 20", "S 20"}},
      {"81", {"S 81 00"}},
      // Not lead bytes.
      {"80 40", {"S 80", "S 40"}},
      {"A0 40", {"S A0", "S 40"}},
      {"FD 40", {"S FD", "S 40"}},
      {"DF 40", {"K DF", "S 40"}},
      {"A1 DF", {"K A1", "K DF"}},
      {"A0 80 FD FE FF", {"S A0", "S 80", "S FD", "S FE", "S FF"}},
      // After a lead byte a katakana byte is a trail byte.
      {"81 B1", {"D 81 B1"}},
      {"B1 81 B1", {"K B1", "D 81 B1"}},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(ReadAll(FromHex(Case.Input)), Case.Expected) << Case.Input;
}

// ---------------------------------------------------------------------------
// The driver, seen through a writer that records its calls.

TTokens* WriterLog = nullptr;

// Records "D 88 9F after S" (Second only where a writer may use it: for a
// two-byte character and in the closing call) and writes First, as a
// one-byte writer would.
void RecordingWriter(unsigned char*& OutPos, const TSjisCharKind& Kind, TSjisCharKind& LastKind,
                     unsigned char First, unsigned char Second)
{
  const bool UsesSecond = Kind == ckDouble || First == 0;
  WriterLog->push_back(Token(Kind, First, Second, UsesSecond) + " after " + KindLetter(LastKind));
  *OutPos++ = First;
  LastKind = Kind;
}

TEST(ConvertSjis, CallsTheWriterPerCharacterAndClosesAfterDoubleOrKana)
{
  const struct {
    const char* Input;
    TTokens Calls;
    const char* Output;
  } Cases[] = {
      {"", {}, ""},
      {"41 42", {"S 41 after S", "S 42 after S"}, "41 42"},
      {"88 9F", {"D 88 9F after S", "S 00 00 after D"}, "88"},
      {"B1", {"K B1 after S", "S 00 00 after K"}, "B1"},
      {"88 9F 41", {"D 88 9F after S", "S 41 after D"}, "88 41"},
      // The walk stops at an embedded 0x00.
      {"41 00 42", {"S 41 after S"}, "41"},
      {"88 9F 00 B1", {"D 88 9F after S", "S 00 00 after D"}, "88"},
  };
  for (const auto& Case : Cases) {
    TTokens Calls;
    WriterLog = &Calls;
    std::string Dest = "old";
    ConvertSjis(FromHex(Case.Input), ReadSjisChar, RecordingWriter, Dest);
    EXPECT_EQ(Calls, Case.Calls) << Case.Input;
    EXPECT_EQ(ToHex(Dest), Case.Output) << Case.Input;
  }
  WriterLog = nullptr;
}

int WriterCallsBeforeFailure = 0;

void FailingWriter(unsigned char*& OutPos, const TSjisCharKind& Kind, TSjisCharKind& LastKind,
                   unsigned char First, unsigned char)
{
  if (WriterCallsBeforeFailure-- == 0)
    throw std::runtime_error("writer failed");
  *OutPos++ = First;
  LastKind = Kind;
}

TEST(ConvertSjis, AWriterFailurePassesThroughWithWhatWasWritten)
{
  WriterCallsBeforeFailure = 2;
  std::string Dest = "old";
  EXPECT_THROW(ConvertSjis("ABCD", ReadSjisChar, FailingWriter, Dest), std::runtime_error);
  EXPECT_EQ(Dest, "AB");
}

// ---------------------------------------------------------------------------
// The bounds the store is sized for, checked call by call on the real
// writers. The walk through the checking writer must give what the
// conversion gives.

struct TBoundsCheck {
  TSjisCharWriter Writer;
  std::size_t PerInputByte; // the most a character may take per input byte
  std::size_t Closing;      // the most the closing call may take, its 0x00 included
  std::size_t Written;      // bytes written so far, closing call included
};
TBoundsCheck* Bounds = nullptr;

void BoundsCheckingWriter(unsigned char*& OutPos, const TSjisCharKind& Kind,
                          TSjisCharKind& LastKind, unsigned char First, unsigned char Second)
{
  const bool Closing = First == 0;
  unsigned char* const Before = OutPos;
  Bounds->Writer(OutPos, Kind, LastKind, First, Second);
  const std::size_t Count = static_cast<std::size_t>(OutPos - Before);
  Bounds->Written += Count;
  EXPECT_EQ(LastKind, Kind);
  if (Closing) {
    EXPECT_LE(Count, Bounds->Closing);
    return;
  }
  EXPECT_LE(Count, Bounds->PerInputByte * (Kind == ckDouble ? 2 : 1));
  for (const unsigned char* Written = Before; Written != OutPos; ++Written)
    EXPECT_NE(*Written, 0) << "0x00 written during the walk";
}

TEST(ConvertSjis, WritersKeepToTheStoreBounds)
{
  const char* const Inputs[] = {
      "41 42",    "B1 41 B1 41 B1", "88 9F B1 41 81 B1", "B1 F0 40 B1", "41 FB FC 41 FC FC",
      "88 9F 81", "A0 80 FD FE FF", "1B 24 42",          "DF 81 40",
  };
  const struct {
    const char* Name;
    TSjisCharWriter Writer;
    void (*Convert)(std::string, std::string&);
    std::size_t PerInputByte, Closing;
  } Writers[] = {
      {"JIS", WriteJisChar, SjisToJis, 4, 4},
      {"EUC", WriteEucChar, SjisToEuc, 2, 1},
  };
  for (const auto& Writer : Writers)
    for (const char* Input : Inputs) {
      TBoundsCheck Check{Writer.Writer, Writer.PerInputByte, Writer.Closing, 0};
      Bounds = &Check;
      std::string Checked, Converted;
      ConvertSjis(FromHex(Input), ReadSjisChar, BoundsCheckingWriter, Checked);
      Writer.Convert(FromHex(Input), Converted);
      EXPECT_EQ(ToHex(Checked), ToHex(Converted)) << Writer.Name << " " << Input;
      EXPECT_LE(Check.Written, 4 * FromHex(Input).size() + 4) << Writer.Name << " " << Input;
    }
  Bounds = nullptr;
}

TEST(ConvertSjis, TheJisWorstCaseFillsTheStoreExactly)
{
  const struct {
    const char* Input;
    std::size_t Written; // 4n + 4 bytes is the store
  } Cases[] = {
      {"B1 41 B1 41 B1", 24},
      {"B1", 8},
      {"88 9F", 9},
  };
  for (const auto& Case : Cases) {
    TBoundsCheck Check{WriteJisChar, 4, 4, 0};
    Bounds = &Check;
    std::string Dest;
    ConvertSjis(FromHex(Case.Input), ReadSjisChar, BoundsCheckingWriter, Dest);
    EXPECT_EQ(Check.Written, Case.Written) << Case.Input;
    EXPECT_EQ(Dest.size(), Case.Written - 1) << Case.Input; // all but the closing 0x00
  }
  Bounds = nullptr;
}

TEST(CheckedStoreSize, ComputesOrRefusesToWrap)
{
  constexpr std::size_t Max = std::numeric_limits<std::size_t>::max();
  const struct {
    std::size_t Count, PerByte, Extra, Expected;
  } Fits[] = {
      {0, 4, 4, 4},
      {5, 4, 4, 24},
      {(Max - 4) / 4, 4, 4, (Max - 4) / 4 * 4 + 4},
      {Max / 3, 3, 0, Max / 3 * 3},
      {Max, 1, 0, Max},
      {Max, 0, 7, 7},
  };
  for (const auto& Case : Fits)
    EXPECT_EQ(CheckedStoreSize(Case.Count, Case.PerByte, Case.Extra), Case.Expected) << Case.Count;

  const struct {
    std::size_t Count, PerByte, Extra;
  } Overflows[] = {
      {Max / 4, 4, 4}, {Max / 2, 2, 2}, {Max / 3 + 1, 3, 0}, {Max / 3, 3, 3}, {Max, 1, 1},
  };
  for (const auto& Case : Overflows)
    EXPECT_THROW(CheckedStoreSize(Case.Count, Case.PerByte, Case.Extra), std::length_error)
        << Case.Count;
}

} // namespace

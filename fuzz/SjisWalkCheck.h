// The Shift_JIS driver run with a checking reader and a checking writer
// around the plug-in's own: each character read is held against the byte
// classes, each character written against its kind and the writer's byte
// budget (4 per input byte, 4 in the closing call), and the driver's result
// against exactly what the writer wrote. The plug-in's conversion must give
// the same bytes as the checked walk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "text/SjisCharWalk.h"
#include "text/SjisConversions.h"

namespace kestrova::fuzz {

// One walk's record; the fuzz targets run one input at a time.
struct TWalkRecord {
  std::string Written;       // every byte written, the closing 0x00 left out
  std::size_t BytesRead = 0; // input bytes taken by the reader
  TSjisCharKind LastWalkKind = ckSingle;
  bool Closed = false; // the closing call came
};
inline TWalkRecord Walk;

inline bool IsLeadByte(unsigned Byte)
{
  return (Byte >= 0x81 && Byte <= 0x9F) || (Byte >= 0xE0 && Byte <= 0xFC);
}
inline bool IsTrailByte(unsigned Byte)
{
  return Byte >= 0x40 && Byte <= 0xFC && Byte != 0x7F;
}
inline bool IsKanaByte(unsigned Byte)
{
  return Byte >= 0xA1 && Byte <= 0xDF;
}

// JIS X 0208 row and cell back to the Shift_JIS pair: the inverse of the
// writers' arithmetic, used to show that a pair survives the trip.
inline void JisToSjis(unsigned Row, unsigned Cell, unsigned& Lead, unsigned& Trail)
{
  Lead = ((Row + 1) >> 1) + (Row <= 0x5E ? 0x70 : 0xB0);
  Trail = (Row & 1) ? Cell + (Cell >= 0x60 ? 0x20 : 0x1F) : Cell + 0x7E;
}

// A two-byte character's JIS X 0208 row and cell: both in 0x21..0x7E, and,
// for lead bytes up to 0xEF (0xF0 and above have no row of their own), the
// very pair they were written for.
inline void CheckJisPair(unsigned Row, unsigned Cell, unsigned char First, unsigned char Second)
{
  KESTROVA_FUZZ_CHECK(Row >= 0x21 && Row <= 0x7E && Cell >= 0x21 && Cell <= 0x7E);
  if (First <= 0xEF) {
    unsigned Lead, Trail;
    JisToSjis(Row, Cell, Lead, Trail);
    KESTROVA_FUZZ_CHECK(Lead == First && Trail == Second);
  }
}

inline void CheckedReader(const unsigned char*& Cursor, TSjisCharKind& Kind, unsigned char& First,
                          unsigned char& Second)
{
  const unsigned char* const At = Cursor;
  KESTROVA_FUZZ_CHECK(At[0] != 0);
  const unsigned char SecondBefore = Second;
  ReadSjisChar(Cursor, Kind, First, Second);
  const std::size_t Taken = static_cast<std::size_t>(Cursor - At);
  KESTROVA_FUZZ_CHECK(First == At[0]);
  if (IsLeadByte(First)) {
    KESTROVA_FUZZ_CHECK(Second == At[1]);
    if (IsTrailByte(At[1]))
      KESTROVA_FUZZ_CHECK(Kind == ckDouble && Taken == 2);
    else
      KESTROVA_FUZZ_CHECK(Kind == ckSingle && Taken == 1);
  } else {
    KESTROVA_FUZZ_CHECK(Second == SecondBefore && Taken == 1);
    KESTROVA_FUZZ_CHECK(Kind == (IsKanaByte(First) ? ckKana : ckSingle));
  }
  Walk.BytesRead += Taken;
}

// Checks what one writer call wrote (Out) for its character.
using TCharCheck = void (*)(std::string_view Out, TSjisCharKind Kind, TSjisCharKind Before,
                            unsigned char First, unsigned char Second);

template <TSjisCharWriter Writer, TCharCheck CheckChar>
void CheckedWriter(unsigned char*& OutPos, const TSjisCharKind& Kind, TSjisCharKind& LastKind,
                   unsigned char First, unsigned char Second)
{
  KESTROVA_FUZZ_CHECK(!Walk.Closed);
  unsigned char* const Begin = OutPos;
  const TSjisCharKind Before = LastKind;
  Writer(OutPos, Kind, LastKind, First, Second);
  KESTROVA_FUZZ_CHECK(OutPos >= Begin);
  const std::string_view Out(reinterpret_cast<const char*>(Begin),
                             static_cast<std::size_t>(OutPos - Begin));
  KESTROVA_FUZZ_CHECK(LastKind == Kind);
  if (First == 0) {
    // The closing call: only after a character of another kind, and its
    // last byte, the one 0x00 it writes, ends the result.
    KESTROVA_FUZZ_CHECK(Kind == ckSingle && Before != ckSingle);
    KESTROVA_FUZZ_CHECK(!Out.empty() && Out.size() <= 4 && Out.find('\0') == Out.size() - 1);
    Walk.Closed = true;
    Walk.Written.append(Out.substr(0, Out.size() - 1));
  } else {
    KESTROVA_FUZZ_CHECK(Out.size() <= 4 * (Kind == ckDouble ? 2u : 1u));
    KESTROVA_FUZZ_CHECK(Out.find('\0') == Out.npos);
    Walk.Written.append(Out);
    Walk.LastWalkKind = Kind;
  }
  CheckChar(Out, Kind, Before, First, Second);
}

// The whole walk over Src: Convert is the plug-in's conversion, Checked the
// checking writer around its writer; the result holds at most
// PerByte * n + Extra bytes for n input bytes. Returns the result.
inline std::string CheckWalk(const std::string& Src, TSjisCharWriter Checked,
                             void (*Convert)(std::string, std::string&), std::size_t PerByte,
                             std::size_t Extra)
{
  Walk = TWalkRecord();
  std::string Dest = "stale";
  ConvertSjis(Src, CheckedReader, Checked, Dest);
  KESTROVA_FUZZ_CHECK(Walk.BytesRead == UpToZero(Src).size());
  KESTROVA_FUZZ_CHECK(Walk.Closed == (Walk.LastWalkKind != ckSingle));
  KESTROVA_FUZZ_CHECK(Dest == Walk.Written);
  KESTROVA_FUZZ_CHECK(Dest.size() <= PerByte * Src.size() + Extra);

  std::string Direct = "stale";
  Convert(Src, Direct);
  KESTROVA_FUZZ_CHECK(Direct == Dest);
  return Dest;
}

} // namespace kestrova::fuzz

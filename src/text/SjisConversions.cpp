#include "text/SjisConversions.h"
#include "text/SjisCharWalk.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "text/ScratchStore.h"

namespace kestrova {

namespace {

// ---------------------------------------------------------------------------
// Shift_JIS byte classes

enum : unsigned char {
  bcLead = 1,  // 0x81..0x9F, 0xE0..0xFC
  bcTrail = 2, // 0x40..0xFC without 0x7F
  bcKana = 4,  // 0xA1..0xDF, a half-width katakana when not a trail byte
};

constexpr std::array<unsigned char, 256> MakeByteClasses()
{
  std::array<unsigned char, 256> Classes{};
  for (unsigned Byte = 0; Byte < 256; ++Byte) {
    unsigned char Class = 0;
    if ((Byte >= 0x81 && Byte <= 0x9F) || (Byte >= 0xE0 && Byte <= 0xFC))
      Class |= bcLead;
    if (Byte >= 0x40 && Byte <= 0xFC && Byte != 0x7F)
      Class |= bcTrail;
    if (Byte >= 0xA1 && Byte <= 0xDF)
      Class |= bcKana;
    Classes[Byte] = Class;
  }
  return Classes;
}

constexpr std::array<unsigned char, 256> ByteClasses = MakeByteClasses();

inline void ReadChar(const unsigned char*& Cursor, TSjisCharKind& Kind, unsigned char& First,
                     unsigned char& Second) noexcept
{
  Kind = ckSingle;
  First = *Cursor++;
  const unsigned char Class = ByteClasses[First];
  if (Class & bcLead) {
    // The byte after a lead byte is read even when it is the input's
    // closing 0x00; it is taken only when it is a trail byte.
    Second = *Cursor;
    if (ByteClasses[Second] & bcTrail) {
      ++Cursor;
      Kind = ckDouble;
    }
  } else if (Class & bcKana) {
    Kind = ckKana;
  }
}

// ---------------------------------------------------------------------------
// Shift_JIS pairs to JIS X 0208 row and cell

// The standard arithmetic, as two tables so that the walk looks the bytes up
// instead of branching on their ranges. Each lead byte covers two rows: the
// odd one (RowOfLead) for trail bytes below 0x9F and the even one after it
// from 0x9F on. Entries outside the lead and trail ranges are never used.
constexpr std::array<unsigned char, 256> MakeRowOfLead()
{
  std::array<unsigned char, 256> Rows{};
  for (unsigned Lead = 0; Lead < 256; ++Lead)
    Rows[Lead] = static_cast<unsigned char>(2 * Lead - (Lead <= 0x9F ? 0xE1 : 0x161));
  return Rows;
}

constexpr std::array<unsigned char, 256> MakeCellOfTrail()
{
  std::array<unsigned char, 256> Cells{};
  for (unsigned Trail = 0; Trail < 256; ++Trail)
    Cells[Trail] = static_cast<unsigned char>(Trail - (Trail <= 0x7E   ? 0x1F
                                                       : Trail <= 0x9E ? 0x20
                                                                       : 0x7E));
  return Cells;
}

constexpr std::array<unsigned char, 256> RowOfLead = MakeRowOfLead();
constexpr std::array<unsigned char, 256> CellOfTrail = MakeCellOfTrail();

// For the IBM extensions of code page 932 (0xFA40..0xFCFC), the lowest code in
// the lead-byte ranges 0x81..0x9F/0xE0..0xEF that holds the same character,
// or 0; indexed by (lead - 0xFA) * 189 + (trail - 0x40).
constexpr unsigned TwinFirstLead = 0xFA;
constexpr unsigned TwinLastLead = 0xFC;
constexpr unsigned TwinFirstTrail = 0x40;
constexpr unsigned TwinLastTrail = 0xFC;
constexpr unsigned TwinTrailsPerLead = TwinLastTrail - TwinFirstTrail + 1;

constexpr std::uint16_t Cp932Twins[(TwinLastLead - TwinFirstLead + 1) * TwinTrailsPerLead] = {
#include "text/cp932-twins/Cp932IbmTwins.inc"
};

// 〓, the geta mark (JIS 22 2E), written where a character has no JIS code.
constexpr std::uint16_t SjisGetaMark = 0x81AC;

// The pair's code in lead-byte ranges 0x81..0x9F/0xE0..0xEF: lead bytes
// 0xF0..0xFC have no JIS X 0208 row, so an IBM extension is written as its
// twin elsewhere in the code page, and the user-defined area (0xF0..0xF9)
// and any code without a twin as the geta mark.
inline std::uint16_t ExtendedPairSubstitute(unsigned Lead, unsigned Trail) noexcept
{
  if (Lead >= TwinFirstLead && Lead <= TwinLastLead && Trail >= TwinFirstTrail &&
      Trail <= TwinLastTrail) {
    const std::uint16_t Twin =
        Cp932Twins[(Lead - TwinFirstLead) * TwinTrailsPerLead + (Trail - TwinFirstTrail)];
    if (Twin != 0)
      return Twin;
  }
  return SjisGetaMark;
}

struct TJisCode {
  unsigned char Row;
  unsigned char Cell;
};

// A Shift_JIS pair (lead and trail byte) as JIS X 0208 row and cell bytes,
// each 0x21..0x7E.
inline TJisCode SjisPairToJis(unsigned Lead, unsigned Trail) noexcept
{
  if (Lead >= 0xF0) {
    const std::uint16_t Code = ExtendedPairSubstitute(Lead, Trail);
    Lead = Code >> 8;
    Trail = Code & 0xFF;
  }
  return {static_cast<unsigned char>(RowOfLead[Lead] + (Trail >= 0x9F ? 1 : 0)),
          CellOfTrail[Trail]};
}

// ---------------------------------------------------------------------------
// Writers

inline void WriteJis(unsigned char*& OutPos, TSjisCharKind Kind, TSjisCharKind& LastKind,
                     unsigned char First, unsigned char Second) noexcept
{
  unsigned char* Out = OutPos;
  if (Kind != LastKind) {
    // ESC $ B: JIS X 0208; ESC ( I: JIS X 0201 katakana; ESC ( J: JIS X 0201 Roman.
    Out[0] = 0x1B;
    Out[1] = Kind == ckDouble ? '$' : '(';
    Out[2] = Kind == ckDouble ? 'B' : Kind == ckKana ? 'I' : 'J';
    Out += 3;
  }
  switch (Kind) {
  case ckDouble: {
    const TJisCode Code = SjisPairToJis(First, Second);
    Out[0] = Code.Row;
    Out[1] = Code.Cell;
    Out += 2;
    break;
  }
  case ckKana:
    *Out++ = First & 0x7F;
    break;
  default:
    // Any byte, unchanged; 0x00 only in the closing call.
    *Out++ = First;
    break;
  }
  LastKind = Kind;
  OutPos = Out;
}

inline void WriteEuc(unsigned char*& OutPos, TSjisCharKind Kind, TSjisCharKind& LastKind,
                     unsigned char First, unsigned char Second) noexcept
{
  unsigned char* Out = OutPos;
  switch (Kind) {
  case ckDouble: {
    const TJisCode Code = SjisPairToJis(First, Second);
    Out[0] = Code.Row | 0x80;
    Out[1] = Code.Cell | 0x80;
    Out += 2;
    break;
  }
  case ckKana:
    Out[0] = 0x8E; // SS2: JIS X 0201 katakana follows
    Out[1] = First;
    Out += 2;
    break;
  default:
    *Out++ = First;
    break;
  }
  LastKind = Kind;
  OutPos = Out;
}

// ---------------------------------------------------------------------------
// The walk

// The first 0x00 in [Begin, End), or End.
inline const unsigned char* FirstZeroOrEnd(const unsigned char* Begin,
                                           const unsigned char* End) noexcept
{
  const void* const Zero = std::memchr(Begin, 0, static_cast<std::size_t>(End - Begin));
  return Zero ? static_cast<const unsigned char*>(Zero) : End;
}

} // namespace

void ReadSjisChar(const unsigned char*& Cursor, TSjisCharKind& Kind, unsigned char& First,
                  unsigned char& Second)
{
  ReadChar(Cursor, Kind, First, Second);
}

void WriteJisChar(unsigned char*& OutPos, const TSjisCharKind& Kind, TSjisCharKind& LastKind,
                  unsigned char First, unsigned char Second)
{
  WriteJis(OutPos, Kind, LastKind, First, Second);
}

void WriteEucChar(unsigned char*& OutPos, const TSjisCharKind& Kind, TSjisCharKind& LastKind,
                  unsigned char First, unsigned char Second)
{
  WriteEuc(OutPos, Kind, LastKind, First, Second);
}

// One zero-filled string of 4n+4 bytes, which then becomes Dest, cut at its
// end.
void ConvertSjis(std::string Src, TSjisCharReader Read, TSjisCharWriter Write, std::string& Dest)
{
  const std::size_t Size = CheckedStoreSize(Src.size(), 4, 4);
  std::string Store(Size, '\0');
  unsigned char* const Start = reinterpret_cast<unsigned char*>(Store.data());
  unsigned char* OutPos = Start;
  const unsigned char* End = Start;
  const unsigned char* Cursor = reinterpret_cast<const unsigned char*>(Src.c_str());
  TSjisCharKind Kind = ckSingle;
  TSjisCharKind LastKind = ckSingle;
  unsigned char First = 0;
  unsigned char Second = 0;
  try {
    while (*Cursor != 0) {
      Read(Cursor, Kind, First, Second);
      Write(OutPos, Kind, LastKind, First, Second);
    }
    // Writers write no 0x00 during the walk, so everything so far is result.
    End = OutPos;
    if (LastKind != ckSingle) {
      // The closing call returns the writer to one-byte mode; the 0x00 it
      // writes as its character ends the result.
      Kind = ckSingle;
      Write(OutPos, Kind, LastKind, 0, 0);
      End = FirstZeroOrEnd(End, OutPos);
    }
  } catch (...) {
    // A reader or writer that fails still leaves Dest with what the store
    // holds up to its first 0x00.
    End = FirstZeroOrEnd(Start, Start + Size);
    Store.resize(static_cast<std::size_t>(End - Start));
    Dest = std::move(Store);
    throw;
  }
  Store.resize(static_cast<std::size_t>(End - Start));
  Dest = std::move(Store);
}

void SjisToJis(std::string Src, std::string& Dest)
{
  ConvertSjis(std::move(Src), ReadSjisChar, WriteJisChar, Dest);
}

void SjisToEuc(std::string Src, std::string& Dest)
{
  ConvertSjis(std::move(Src), ReadSjisChar, WriteEucChar, Dest);
}

} // namespace kestrova

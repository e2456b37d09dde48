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
  for (unsigned b = 0; b < 256; ++b) {
    unsigned char Class = 0;
    if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC))
      Class |= bcLead;
    if (b >= 0x40 && b <= 0xFC && b != 0x7F)
      Class |= bcTrail;
    if (b >= 0xA1 && b <= 0xDF)
      Class |= bcKana;
    Classes[b] = Class;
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

constexpr std::uint16_t SjisTwins[(TwinLastLead - TwinFirstLead + 1) * TwinTrailsPerLead] = {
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
        SjisTwins[(Lead - TwinFirstLead) * TwinTrailsPerLead + (Trail - TwinFirstTrail)];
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

// Copies whole 8-byte blocks of bytes 0x01..0x7F from Cursor to OutPos while
// they lie before Limit; stops at the first block holding any other byte (a
// lead byte, a katakana, a byte from 0x80 up, or the 0x00 that ends the text).
inline void CopyAsciiBlocks(const unsigned char*& Cursor, const unsigned char* Limit,
                            unsigned char*& OutPos) noexcept
{
  constexpr std::uint64_t Ones = 0x0101010101010101;
  constexpr std::uint64_t HighBits = 0x8080808080808080;
  while (Limit - Cursor >= 8) {
    std::uint64_t Block;
    std::memcpy(&Block, Cursor, 8);
    // A byte from 0x80 up shows in Block's high bits; once there is none, a
    // zero byte is the only one that borrows into its high bit below.
    if ((Block | (Block - Ones)) & HighBits)
      break;
    std::memcpy(OutPos, &Block, 8);
    Cursor += 8;
    OutPos += 8;
  }
}

// Runs Read and Write over Src into one zero-filled store of 4n+4 bytes. With
// the plug-in's own reader and writers passed as function objects the
// compiler inlines them into the loop; plain procedure pointers serve any
// other pair.
//
// AsciiRuns is true only for the plug-in's own writers: its reader classes
// every byte 0x01..0x7F as ckSingle, and both writers write such a character
// unchanged, with nothing before it, when LastKind is already ckSingle, and
// leave LastKind ckSingle. So after a one-byte character the walk copies the
// ASCII that follows in blocks.
//
// Src is the driver's own copy of the input: it is released as soon as the
// walk is done, before Dest is built, so that input, store and result are
// never all held at once.
template <bool AsciiRuns, class TRead, class TWrite>
void ConvertWith(std::string& Src, TRead Read, TWrite Write, std::string& Dest)
{
  const std::size_t Size = CheckedStoreSize(Src.size(), 4, 4);
  const TStore<unsigned char> Store = AllocateZeroedStore<unsigned char>(Size);
  unsigned char* const Start = Store.get();
  unsigned char* OutPos = Start;
  const unsigned char* End = Start;
  const unsigned char* Cursor = reinterpret_cast<const unsigned char*>(Src.c_str());
  TSjisCharKind Kind = ckSingle;
  TSjisCharKind LastKind = ckSingle;
  unsigned char First = 0;
  unsigned char Second = 0;
  try {
    const unsigned char* const Limit = Cursor + Src.size();
    while (*Cursor != 0) {
      Read(Cursor, Kind, First, Second);
      Write(OutPos, Kind, LastKind, First, Second);
      if constexpr (AsciiRuns) {
        if (LastKind == ckSingle)
          CopyAsciiBlocks(Cursor, Limit, OutPos);
      }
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
    Dest.assign(reinterpret_cast<const char*>(Start),
                static_cast<std::size_t>(FirstZeroOrEnd(Start, Start + Size) - Start));
    throw;
  }
  std::string().swap(Src);
  Dest.assign(reinterpret_cast<const char*>(Start), static_cast<std::size_t>(End - Start));
}

constexpr auto InlineReader = [](const unsigned char*& Cursor, TSjisCharKind& Kind,
                                 unsigned char& First, unsigned char& Second) noexcept {
  ReadChar(Cursor, Kind, First, Second);
};
constexpr auto InlineJisWriter =
    [](unsigned char*& OutPos, TSjisCharKind Kind, TSjisCharKind& LastKind, unsigned char First,
       unsigned char Second) noexcept { WriteJis(OutPos, Kind, LastKind, First, Second); };
constexpr auto InlineEucWriter =
    [](unsigned char*& OutPos, TSjisCharKind Kind, TSjisCharKind& LastKind, unsigned char First,
       unsigned char Second) noexcept { WriteEuc(OutPos, Kind, LastKind, First, Second); };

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

void ConvertSjis(std::string Src, TSjisCharReader Reader, TSjisCharWriter Writer, std::string& Dest)
{
  if (Reader == &ReadSjisChar && Writer == &WriteJisChar)
    ConvertWith<true>(Src, InlineReader, InlineJisWriter, Dest);
  else if (Reader == &ReadSjisChar && Writer == &WriteEucChar)
    ConvertWith<true>(Src, InlineReader, InlineEucWriter, Dest);
  else
    ConvertWith<false>(Src, Reader, Writer, Dest);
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

// The walk under the Shift_JIS conversions (SjisConversions.h): one reader
// that takes a character off the input and classes it, one writer per target
// encoding, and the driver that walks the text with them. Only the
// conversions and their tests (unit tests, fuzzers) use these pieces.
#pragma once

#include <cstdint>
#include <string>

namespace kestrova {

// The class of one Shift_JIS character, held in a 32-bit integer.
enum TSjisCharKind : std::int32_t {
  ckSingle = 0, // one byte: ASCII and every byte not classed otherwise
  ckDouble = 1, // a lead byte and a trail byte
  ckKana = 2,   // half-width katakana 0xA1..0xDF
};

// Takes one character off the input at Cursor (never on its 0x00 end) and
// classes it. Second is set only when First is a lead byte.
using TSjisCharReader = void (*)(const unsigned char*& Cursor, TSjisCharKind& Kind,
                                 unsigned char& First, unsigned char& Second);

// Writes one character at OutPos and advances it; sets LastKind to Kind.
// Writes at most 4 bytes per input byte of the character, no 0x00 during the
// walk, and at most 4 bytes in the closing call (Kind ckSingle, bytes 0x00).
using TSjisCharWriter = void (*)(unsigned char*& OutPos, const TSjisCharKind& Kind,
                                 TSjisCharKind& LastKind, unsigned char First,
                                 unsigned char Second);

void ReadSjisChar(const unsigned char*& Cursor, TSjisCharKind& Kind, unsigned char& First,
                  unsigned char& Second);
void WriteJisChar(unsigned char*& OutPos, const TSjisCharKind& Kind, TSjisCharKind& LastKind,
                  unsigned char First, unsigned char Second);
void WriteEucChar(unsigned char*& OutPos, const TSjisCharKind& Kind, TSjisCharKind& LastKind,
                  unsigned char First, unsigned char Second);

// Walks Src (up to its first 0x00) with Reader and Writer into one zero-filled
// store of 4n+4 bytes, then gives Dest the store up to its first 0x00.
void ConvertSjis(std::string Src, TSjisCharReader Reader, TSjisCharWriter Writer,
                 std::string& Dest);

} // namespace kestrova

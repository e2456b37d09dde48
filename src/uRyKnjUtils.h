// Conversions of Shift_JIS / ANSI code page bytes into UTF-8, JIS
// (ISO-2022-JP style) and EUC-JP, and the percent-escaping of a query.
// Byte strings are std::string holding raw bytes; every conversion takes its
// input by value and replaces its output parameter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrova {

class TPlatform;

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

void SjisToJis(std::string Src, std::string& Dest);
void SjisToEuc(std::string Src, std::string& Dest);

// ANSI code page bytes to UTF-8, decoding through the platform's code-page
// conversion. Src is read up to its first 0x00.
void AnsiToUtf8(const TPlatform& Platform, std::string Src, std::string& Dest);

// UTF-16 code units up to the first zero unit to UTF-8 at Out, which must have
// room for 3 bytes per code unit. A valid surrogate pair becomes one 4-byte
// sequence, a lone surrogate U+FFFD. Returns the end of what was written.
unsigned char* Utf16ToUtf8(const char16_t* Src, unsigned char* Out) noexcept;

// Every byte but the 62 ASCII letters and digits becomes "%XX" (upper-case hex).
void PercentEncode(std::string Src, std::string& Dest);

// n * PerByte + Extra, or std::length_error when that does not fit a size_t.
std::size_t CheckedStoreSize(std::size_t n, std::size_t PerByte, std::size_t Extra);

} // namespace kestrova

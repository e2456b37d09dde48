#include "text/Utf8Text.h"

#include <cstdint>
#include <cstring>

namespace kestrova {

namespace {

bool IsContinuation(unsigned char Byte)
{
  return (Byte & 0xC0) == 0x80;
}

// The length of the UTF-8 sequence at Pos (before End) when it is
// well-formed, or else, as a negative number, the length of its maximal
// ill-formed subpart: the lead byte and the continuation bytes that could
// still have begun a well-formed sequence (at least 1).
std::ptrdiff_t SequenceAt(const unsigned char* Pos, const unsigned char* End) noexcept
{
  const unsigned char Lead = Pos[0];
  if (Lead < 0x80)
    return 1;
  // The length a lead byte announces and the range its second byte must lie
  // in (narrower after E0, ED, F0 and F4, which would otherwise start an
  // overlong form, a surrogate or a code point past U+10FFFF).
  std::ptrdiff_t Length;
  unsigned char Low = 0x80, High = 0xBF;
  if (Lead >= 0xC2 && Lead <= 0xDF) {
    Length = 2;
  } else if (Lead >= 0xE0 && Lead <= 0xEF) {
    Length = 3;
    if (Lead == 0xE0)
      Low = 0xA0;
    else if (Lead == 0xED)
      High = 0x9F;
  } else if (Lead >= 0xF0 && Lead <= 0xF4) {
    Length = 4;
    if (Lead == 0xF0)
      Low = 0x90;
    else if (Lead == 0xF4)
      High = 0x8F;
  } else {
    return -1; // 80..C1 and F5..FF start no sequence
  }
  std::ptrdiff_t Taken = 1;
  for (; Taken < Length; ++Taken) {
    if (Pos + Taken == End)
      return -Taken;
    const unsigned char Byte = Pos[Taken];
    if (Taken == 1 ? Byte < Low || Byte > High : !IsContinuation(Byte))
      return -Taken;
  }
  return Length;
}

// Whether the 8 bytes at Pos are all ASCII.
bool EightAscii(const unsigned char* Pos) noexcept
{
  std::uint64_t Eight;
  std::memcpy(&Eight, Pos, sizeof Eight);
  return (Eight & 0x8080808080808080u) == 0;
}

} // namespace

bool IsUtf8(std::string_view Bytes) noexcept
{
  const unsigned char* Pos = reinterpret_cast<const unsigned char*>(Bytes.data());
  const unsigned char* const End = Pos + Bytes.size();
  while (Pos != End) {
    if (End - Pos >= 8 && EightAscii(Pos)) {
      Pos += 8;
      continue;
    }
    const std::ptrdiff_t Length = SequenceAt(Pos, End);
    if (Length < 0)
      return false;
    Pos += Length;
  }
  return true;
}

std::string RepairUtf8(std::string_view Bytes)
{
  if (IsUtf8(Bytes))
    return std::string(Bytes);
  std::string Repaired;
  Repaired.reserve(Bytes.size());
  const unsigned char* Pos = reinterpret_cast<const unsigned char*>(Bytes.data());
  const unsigned char* const End = Pos + Bytes.size();
  while (Pos != End) {
    const std::ptrdiff_t Length = SequenceAt(Pos, End);
    if (Length > 0) {
      Repaired.append(reinterpret_cast<const char*>(Pos), static_cast<std::size_t>(Length));
      Pos += Length;
    } else {
      Repaired += "\xEF\xBF\xBD";
      Pos -= Length;
    }
  }
  return Repaired;
}

std::size_t Utf16Length(std::string_view Utf8) noexcept
{
  std::size_t Units = 0;
  for (const char Character : Utf8) {
    const unsigned char Byte = static_cast<unsigned char>(Character);
    // A lead or ASCII byte starts a character; a 4-byte one takes a pair.
    Units += !IsContinuation(Byte) + (Byte >= 0xF0);
  }
  return Units;
}

std::size_t Utf8PrefixBytes(std::string_view Utf8, std::size_t Characters) noexcept
{
  // A character ends where the next one starts: at any byte but a
  // continuation byte (10xxxxxx).
  std::size_t Counted = 0;
  for (std::size_t Index = 0; Index < Utf8.size(); ++Index)
    if ((static_cast<unsigned char>(Utf8[Index]) & 0xC0) != 0x80 && Counted++ == Characters)
      return Index;
  return Utf8.size();
}

std::size_t Utf8ToUtf16(std::string_view Utf8, char16_t* Out, std::size_t Room) noexcept
{
  const unsigned char* Pos = reinterpret_cast<const unsigned char*>(Utf8.data());
  const unsigned char* const End = Pos + Utf8.size();
  std::size_t Written = 0;
  while (Pos != End) {
    const std::ptrdiff_t Length = SequenceAt(Pos, End);
    char32_t Point = 0xFFFD;
    if (Length > 0) {
      // The lead byte's bits below its length marker, then six bits of
      // each continuation byte.
      Point = Length == 1 ? Pos[0] : Pos[0] & (0x7F >> Length);
      for (std::ptrdiff_t Index = 1; Index < Length; ++Index)
        Point = Point << 6 | (Pos[Index] & 0x3F);
    }
    const std::size_t Units = Point >= 0x10000 ? 2 : 1;
    if (Room - Written < Units)
      break;
    if (Units == 2) {
      Out[Written++] = static_cast<char16_t>(0xD800 + ((Point - 0x10000) >> 10));
      Out[Written++] = static_cast<char16_t>(0xDC00 + (Point & 0x3FF));
    } else {
      Out[Written++] = static_cast<char16_t>(Point);
    }
    Pos += Length > 0 ? Length : -Length;
  }
  return Written;
}

} // namespace kestrova

#include "text/Utf16ToUtf8.h"

#include <cstdint>
#include <cstring>

#include "text/ScratchStore.h"

// SSE2 is part of every x86-64 processor; a 32-bit x86 build gets it only
// when the compiler is told to use it, and goes without it otherwise.
#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define KESTROVA_UTF16_TO_UTF8_SSE2 1
#endif

namespace kestrova {

namespace {

bool IsSurrogate(std::uint32_t Unit)
{
  return Unit - 0xD800 < 0x800;
}

// One character at Src, which is not End: a code unit, or a high and a low
// surrogate together. Advances Src past it and returns the end of its UTF-8.
unsigned char* EncodeCharacter(const char16_t*& Src, const char16_t* End,
                               unsigned char* Out) noexcept
{
  const std::uint32_t Unit = *Src++;
  if (Unit < 0x80) {
    Out[0] = static_cast<unsigned char>(Unit);
    return Out + 1;
  }
  if (Unit < 0x800) {
    Out[0] = static_cast<unsigned char>(0xC0 | Unit >> 6);
    Out[1] = static_cast<unsigned char>(0x80 | (Unit & 0x3F));
    return Out + 2;
  }
  if (!IsSurrogate(Unit)) {
    Out[0] = static_cast<unsigned char>(0xE0 | Unit >> 12);
    Out[1] = static_cast<unsigned char>(0x80 | (Unit >> 6 & 0x3F));
    Out[2] = static_cast<unsigned char>(0x80 | (Unit & 0x3F));
    return Out + 3;
  }
  // A high surrogate followed by a low one is one code point, 4 bytes for 2
  // units; any other surrogate is replaced by U+FFFD, 3 bytes for 1.
  const std::uint32_t Low = Src != End ? *Src : 0;
  if (Unit < 0xDC00 && Low - 0xDC00 < 0x400) {
    ++Src;
    const std::uint32_t Point = 0x10000 + ((Unit - 0xD800) << 10) + (Low - 0xDC00);
    Out[0] = static_cast<unsigned char>(0xF0 | Point >> 18);
    Out[1] = static_cast<unsigned char>(0x80 | (Point >> 12 & 0x3F));
    Out[2] = static_cast<unsigned char>(0x80 | (Point >> 6 & 0x3F));
    Out[3] = static_cast<unsigned char>(0x80 | (Point & 0x3F));
    return Out + 4;
  }
  Out[0] = 0xEF;
  Out[1] = 0xBF;
  Out[2] = 0xBD;
  return Out + 3;
}

#ifdef KESTROVA_UTF16_TO_UTF8_SSE2

// Eight units a step while more than eight are left. A block of ASCII is
// packed into 8 bytes; a block of 3-byte units (kana, kanji) is written as
// four 8-byte stores of which each keeps 6 bytes; any other block without a
// surrogate gets one 4-byte store per unit, of which the unit keeps its 1 to
// 3 bytes; a block with a surrogate goes character by character. No store
// passes the room of 3 bytes per unit: a block's stores end at most 2 bytes
// past its own room, and at least one more unit, 3 more bytes, follows it.
// Returns where the units left to encode begin; Out moves past what it wrote.
const char16_t* EncodeBlocks(const char16_t* Src, const char16_t* End, unsigned char*& Out) noexcept
{
  const __m128i Zero = _mm_setzero_si128();
  const __m128i AsciiTop = _mm_set1_epi16(static_cast<short>(0xFF80));
  const __m128i ShortTop = _mm_set1_epi16(static_cast<short>(0xF800));
  const __m128i SurrogateTop = _mm_set1_epi16(static_cast<short>(0xD800));
  const __m128i Low6 = _mm_set1_epi16(0x3F);
  const __m128i Continuation = _mm_set1_epi16(0x80);
  const __m128i Lead2 = _mm_set1_epi16(0xC0);
  const __m128i Lead3 = _mm_set1_epi16(0xE0);
  // In each 64-bit half of two 32-bit words [a0 a1 a2 0][b0 b1 b2 0]: the
  // first word's 3 bytes, and the second's moved down next to them.
  const __m128i FirstThree = _mm_set_epi32(0, 0xFFFFFF, 0, 0xFFFFFF);
  const __m128i NextThree =
      _mm_set_epi32(0xFFFF, static_cast<int>(0xFF000000), 0xFFFF, static_cast<int>(0xFF000000));
  unsigned char* Pos = Out;
  while (End - Src > 8) {
    const __m128i Units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Src));
    const __m128i Ascii = _mm_cmpeq_epi16(_mm_and_si128(Units, AsciiTop), Zero);
    if (_mm_movemask_epi8(Ascii) == 0xFFFF) {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(Pos), _mm_packus_epi16(Units, Units));
      Src += 8;
      Pos += 8;
      continue;
    }
    const __m128i Top = _mm_and_si128(Units, ShortTop);
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(Top, SurrogateTop)) != 0) {
      for (const char16_t* const Stop = Src + 8; Src < Stop;)
        Pos = EncodeCharacter(Src, End, Pos);
      continue;
    }
    const __m128i Short = _mm_cmpeq_epi16(Top, Zero); // below U+0800
    // The bytes of each unit as its 3-byte form: lead, middle, last.
    const __m128i Lead = _mm_or_si128(_mm_srli_epi16(Units, 12), Lead3);
    const __m128i Middle =
        _mm_or_si128(_mm_and_si128(_mm_srli_epi16(Units, 6), Low6), Continuation);
    const __m128i Last = _mm_or_si128(_mm_and_si128(Units, Low6), Continuation);
    const __m128i LeadMiddle = _mm_or_si128(Lead, _mm_slli_epi16(Middle, 8));
    if (_mm_movemask_epi8(Short) == 0) {
      // Units 0 to 3 and 4 to 7 as 32-bit words, then packed to 6 bytes in
      // each 64-bit half.
      const __m128i FirstFour = _mm_unpacklo_epi16(LeadMiddle, Last);
      const __m128i LastFour = _mm_unpackhi_epi16(LeadMiddle, Last);
      const __m128i FirstPacked =
          _mm_or_si128(_mm_and_si128(FirstFour, FirstThree),
                       _mm_and_si128(_mm_srli_epi64(FirstFour, 8), NextThree));
      const __m128i LastPacked =
          _mm_or_si128(_mm_and_si128(LastFour, FirstThree),
                       _mm_and_si128(_mm_srli_epi64(LastFour, 8), NextThree));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(Pos), FirstPacked);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(Pos + 6),
                       _mm_unpackhi_epi64(FirstPacked, FirstPacked));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(Pos + 12), LastPacked);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(Pos + 18),
                       _mm_unpackhi_epi64(LastPacked, LastPacked));
      Src += 8;
      Pos += 24;
      continue;
    }
    // A mixed block: each unit's first two bytes (ASCII: the unit itself;
    // 2-byte form: lead and last; 3-byte form: lead and middle) and its third
    // (3-byte form only), joined into one 32-bit word per unit.
    const __m128i TwoBytes =
        _mm_or_si128(_mm_or_si128(_mm_srli_epi16(Units, 6), Lead2), _mm_slli_epi16(Last, 8));
    const __m128i FirstTwo =
        _mm_or_si128(_mm_and_si128(Ascii, Units),
                     _mm_andnot_si128(Ascii, _mm_or_si128(_mm_and_si128(Short, TwoBytes),
                                                          _mm_andnot_si128(Short, LeadMiddle))));
    const __m128i Third = _mm_andnot_si128(Short, Last);
    // Each unit's length, 3 less 1 for ASCII and 1 for below U+0800 (the
    // masks are -1 where they hold), one byte per unit: byte k, the k-th
    // lowest on x86, is unit k's.
    const __m128i Lengths = _mm_add_epi16(_mm_set1_epi16(3), _mm_add_epi16(Ascii, Short));
    std::uint64_t LengthBytes;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&LengthBytes), _mm_packus_epi16(Lengths, Lengths));
    __m128i Words = _mm_unpacklo_epi16(FirstTwo, Third);
    for (int Lane = 0; Lane < 8; ++Lane) {
      if (Lane == 4)
        Words = _mm_unpackhi_epi16(FirstTwo, Third);
      const std::uint32_t Word = static_cast<std::uint32_t>(_mm_cvtsi128_si32(Words));
      std::memcpy(Pos, &Word, sizeof Word);
      Pos += LengthBytes >> (8 * Lane) & 0xFF;
      Words = _mm_srli_si128(Words, 4);
    }
    Src += 8;
  }
  Out = Pos;
  return Src;
}

#endif

} // namespace

unsigned char* Utf16ToUtf8Portable(const char16_t* Src, std::size_t Length,
                                   unsigned char* Out) noexcept
{
  const char16_t* const End = Src + Length;
  while (Src != End)
    Out = EncodeCharacter(Src, End, Out);
  return Out;
}

unsigned char* Utf16ToUtf8(const char16_t* Src, std::size_t Length, unsigned char* Out) noexcept
{
#ifdef KESTROVA_UTF16_TO_UTF8_SSE2
  const char16_t* const End = Src + Length;
  Src = EncodeBlocks(Src, End, Out);
  Length = static_cast<std::size_t>(End - Src);
#endif
  return Utf16ToUtf8Portable(Src, Length, Out);
}

void Utf16ToUtf8(std::u16string_view Src, std::string& Dest)
{
  std::string Utf8(CheckedStoreSize(Src.size(), 3, 0), '\0');
  unsigned char* const Start = reinterpret_cast<unsigned char*>(Utf8.data());
  const unsigned char* const End = Utf16ToUtf8(Src.data(), Src.size(), Start);
  Utf8.resize(static_cast<std::size_t>(End - Start));
  Dest = std::move(Utf8);
}

} // namespace kestrova

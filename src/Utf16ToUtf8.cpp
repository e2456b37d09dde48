#include "Utf16ToUtf8.h"

#include <cstdint>
#include <cstring>

#include "ScratchStore.h"

namespace kestrova {

namespace {

bool IsSurrogate(std::uint32_t Unit)
{
  return Unit - 0xD800 < 0x800;
}

// One character at Src, which is not End: a code unit, or a high and a low
// surrogate together. Advances Src past it and returns the end of its UTF-8.
unsigned char* EncodeCharacter(const char16_t*& Src, const char16_t* End, unsigned char* Out) noexcept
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

// True when the four units at Src are all ASCII. Each unit is tested whole,
// so the byte order of the machine does not matter.
bool FourAscii(const char16_t* Src) noexcept
{
  std::uint64_t Four;
  std::memcpy(&Four, Src, sizeof Four);
  return (Four & 0xFF80FF80FF80FF80u) == 0;
}

} // namespace

unsigned char* Utf16ToUtf8(const char16_t* Src, std::size_t Length, unsigned char* Out) noexcept
{
  const char16_t* const End = Src + Length;
  while (Src != End) {
    if (End - Src >= 4 && FourAscii(Src)) {
      Out[0] = static_cast<unsigned char>(Src[0]);
      Out[1] = static_cast<unsigned char>(Src[1]);
      Out[2] = static_cast<unsigned char>(Src[2]);
      Out[3] = static_cast<unsigned char>(Src[3]);
      Out += 4;
      Src += 4;
      continue;
    }
    Out = EncodeCharacter(Src, End, Out);
  }
  return Out;
}

void Utf16ToUtf8(std::u16string_view Src, std::string& Dest)
{
  const std::size_t Size = CheckedStoreSize(Src.size(), 3, 0);
  if (Size == 0) {
    Dest.clear();
    return;
  }
  const TStore<unsigned char> Utf8 = AllocateZeroedStore<unsigned char>(Size);
  const unsigned char* const End = Utf16ToUtf8(Src.data(), Src.size(), Utf8.get());
  Dest.assign(reinterpret_cast<const char*>(Utf8.get()), static_cast<std::size_t>(End - Utf8.get()));
}

} // namespace kestrova

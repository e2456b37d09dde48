#include "AnsiToUtf8.h"

#include <cstdint>

#include "Platform.h"
#include "ScratchStore.h"

namespace kestrova {

unsigned char* Utf16ToUtf8(const char16_t* Src, unsigned char* Out) noexcept
{
  for (;;) {
    const std::uint32_t Unit = *Src++;
    if (Unit < 0x80) {
      if (Unit == 0)
        break;
      *Out++ = static_cast<unsigned char>(Unit);
    } else if (Unit < 0x800) {
      Out[0] = static_cast<unsigned char>(0xC0 | Unit >> 6);
      Out[1] = static_cast<unsigned char>(0x80 | (Unit & 0x3F));
      Out += 2;
    } else if (Unit - 0xD800 < 0x800) {
      // A surrogate: a high one followed by a low one is one code point
      // (4 bytes for 2 units); any other is replaced by U+FFFD (3 bytes).
      const std::uint32_t Low = *Src;
      if (Unit < 0xDC00 && Low - 0xDC00 < 0x400) {
        ++Src;
        const std::uint32_t Point = 0x10000 + ((Unit - 0xD800) << 10) + (Low - 0xDC00);
        Out[0] = static_cast<unsigned char>(0xF0 | Point >> 18);
        Out[1] = static_cast<unsigned char>(0x80 | (Point >> 12 & 0x3F));
        Out[2] = static_cast<unsigned char>(0x80 | (Point >> 6 & 0x3F));
        Out[3] = static_cast<unsigned char>(0x80 | (Point & 0x3F));
        Out += 4;
      } else {
        Out[0] = 0xEF;
        Out[1] = 0xBF;
        Out[2] = 0xBD;
        Out += 3;
      }
    } else {
      Out[0] = static_cast<unsigned char>(0xE0 | Unit >> 12);
      Out[1] = static_cast<unsigned char>(0x80 | (Unit >> 6 & 0x3F));
      Out[2] = static_cast<unsigned char>(0x80 | (Unit & 0x3F));
      Out += 3;
    }
  }
  return Out;
}

void AnsiToUtf8(const TPlatform& Platform, std::string Src, std::string& Dest)
{
  Dest.clear();
  const std::size_t n = Src.size();
  const std::size_t WideUnits = CheckedStoreSize(n, 2, 2);
  CheckedStoreSize(WideUnits, sizeof(char16_t), 0);
  const std::size_t Utf8Size = CheckedStoreSize(n, 3, 3);

  // Both buffers exist before anything is decoded; each goes as soon as the
  // next step has what it needs: the input once decoded, the UTF-16 text
  // once encoded.
  TStore<char16_t> Wide = AllocateZeroedStore<char16_t>(WideUnits);
  const TStore<unsigned char> Utf8 = AllocateZeroedStore<unsigned char>(Utf8Size);
  std::size_t Written = Platform.AnsiToWide(reinterpret_cast<const unsigned char*>(Src.data()), n,
                                            Wide.get(), WideUnits - 1);
  // A code page decodes every character into no more code units than it has
  // bytes. Holding a platform to that keeps the encoding loop, which writes
  // up to 3 bytes per unit, inside its 3n+3 bytes.
  if (Written > n)
    Written = n;
  Wide[Written] = 0;
  std::string().swap(Src);

  const unsigned char* const End = Utf16ToUtf8(Wide.get(), Utf8.get());
  Wide.reset();
  Dest.assign(reinterpret_cast<const char*>(Utf8.get()),
              static_cast<std::size_t>(End - Utf8.get()));
}

} // namespace kestrova

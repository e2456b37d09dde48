#include "text/PercentEncode.h"

#include <array>
#include <cstring>

#include "text/ScratchStore.h"

namespace kestrova {

namespace {

// A byte's escape as one 4-byte unit, so that the loop writes it with a
// single store: the byte itself or "%" and two hex digits, then the length
// (1 or 3) in the fourth byte, which the next escape overwrites.
struct TEscape {
  unsigned char Bytes[4];
};

constexpr std::array<TEscape, 256> MakeEscapes()
{
  constexpr char Hex[] = "0123456789ABCDEF";
  std::array<TEscape, 256> Escapes{};
  for (unsigned Byte = 0; Byte < 256; ++Byte) {
    const bool Passes = (Byte >= '0' && Byte <= '9') || (Byte >= 'A' && Byte <= 'Z') ||
                        (Byte >= 'a' && Byte <= 'z');
    if (Passes)
      Escapes[Byte] = {{static_cast<unsigned char>(Byte), 0, 0, 1}};
    else
      Escapes[Byte] = {{'%', static_cast<unsigned char>(Hex[Byte >> 4]),
                        static_cast<unsigned char>(Hex[Byte & 0xF]), 3}};
  }
  return Escapes;
}

constexpr std::array<TEscape, 256> Escapes = MakeEscapes();

} // namespace

void PercentEncode(std::string Src, std::string& Dest)
{
  const std::size_t Count = Src.size();
  std::string Out;
  // 3 bytes per input byte, and one more: each escape is written as 4 bytes.
  Out.resize(CheckedStoreSize(Count, 3, 1));
  unsigned char* const Start = reinterpret_cast<unsigned char*>(&Out[0]);
  unsigned char* Pos = Start;
  const unsigned char* In = reinterpret_cast<const unsigned char*>(Src.data());
  // Byte Index's escape starts at most at 3 * Index, so its 4 bytes stay
  // inside 3 * Count + 1; the position moves by the escape's length.
  for (std::size_t Index = 0; Index < Count; ++Index) {
    const TEscape& Escape = Escapes[In[Index]];
    std::memcpy(Pos, Escape.Bytes, 4);
    Pos += Escape.Bytes[3];
  }
  Out.resize(static_cast<std::size_t>(Pos - Start));
  Dest = std::move(Out);
}

std::size_t PercentEncodedLength(std::string_view Src) noexcept
{
  std::size_t Length = 0;
  for (const char Byte : Src)
    Length += Escapes[static_cast<unsigned char>(Byte)].Bytes[3];
  return Length;
}

} // namespace kestrova

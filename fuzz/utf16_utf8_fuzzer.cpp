// UTF-16 to UTF-8 on arbitrary code units, surrogates of every kind
// included: both encoders, in a store of exactly 3 bytes per unit, write
// exactly what iconv writes for the same text once each surrogate that is
// not half of a pair is replaced by U+FFFD; the whole-text form agrees. The
// text lies in a block followed by one more unit, never a zero: a low
// surrogate (chosen by the input's last byte when its length is odd), which
// would make a pair with a high surrogate at the end if it were read.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "text/Utf16ToUtf8.h"

using namespace kestrova;
using namespace kestrova::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
  const std::size_t Length = Size / 2;
  const std::unique_ptr<char16_t[]> Block(new char16_t[Length + 1]);
  std::memcpy(Block.get(), Data, Length * 2);
  Block[Length] = Size % 2 ? static_cast<char16_t>(0xDC00 | Data[Size - 1]) : u'\xDC00';
  const std::u16string_view Units(Block.get(), Length);
  const std::string Expected = ReferenceUtf8(Units);

  using TEncoder = unsigned char* (*)(const char16_t*, std::size_t, unsigned char*) noexcept;
  for (const TEncoder Encode : {static_cast<TEncoder>(Utf16ToUtf8), Utf16ToUtf8Portable}) {
    // Exactly the room the encoder may use, so that a byte too many is caught.
    const std::unique_ptr<unsigned char[]> Out(new unsigned char[3 * Units.size()]);
    const unsigned char* const End = Encode(Units.data(), Units.size(), Out.get());
    KESTROVA_FUZZ_CHECK(End >= Out.get() && End <= Out.get() + 3 * Units.size());
    KESTROVA_FUZZ_CHECK(std::string(reinterpret_cast<const char*>(Out.get()),
                                    static_cast<std::size_t>(End - Out.get())) == Expected);
  }

  std::string Dest = "stale";
  Utf16ToUtf8(Units, Dest);
  KESTROVA_FUZZ_CHECK(Dest == Expected);
  return 0;
}

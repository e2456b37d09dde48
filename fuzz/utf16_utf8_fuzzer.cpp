// UTF-16 to UTF-8 on arbitrary code units, surrogates of every kind
// included: both encoders, in a store of exactly 3 bytes per unit, write
// exactly what iconv writes for the same text once each surrogate that is
// not half of a pair is replaced by U+FFFD; the whole-text form agrees.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "FuzzCheck.h"
#include "text/Utf16ToUtf8.h"

using namespace kestrova;
using namespace kestrova::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
  std::u16string Units(Size / 2, u'\0');
  std::memcpy(Units.data(), Data, Units.size() * 2);
  const std::string Expected = ReferenceUtf8(Units);

  using TEncoder = unsigned char* (*)(const char16_t*, std::size_t, unsigned char*) noexcept;
  for (const TEncoder Encode : {static_cast<TEncoder>(Utf16ToUtf8), Utf16ToUtf8Portable}) {
    // Exactly the room the encoder may use, so that a byte too many is caught.
    const std::unique_ptr<unsigned char[]> Out(new unsigned char[3 * Units.size()]);
    const unsigned char* const End = Encode(Units.data(), Units.size(), Out.get());
    FUZZ_CHECK(End >= Out.get() && End <= Out.get() + 3 * Units.size());
    FUZZ_CHECK(std::string(reinterpret_cast<const char*>(Out.get()),
                           static_cast<std::size_t>(End - Out.get())) == Expected);
  }

  std::string Dest = "stale";
  Utf16ToUtf8(Units, Dest);
  FUZZ_CHECK(Dest == Expected);
  return 0;
}

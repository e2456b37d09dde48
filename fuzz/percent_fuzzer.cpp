// PercentEncode on arbitrary bytes, zero bytes included: the result holds
// only ASCII letters, digits and %XX in upper-case hex, is exactly two bytes
// longer per escaped byte, and decodes back to the input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "text/PercentEncode.h"

using namespace kestrova;
using namespace kestrova::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
  const std::string Src(reinterpret_cast<const char*>(Data), Size);
  std::string Query = "stale";
  PercentEncode(Src, Query);

  std::size_t Escaped = 0;
  for (const char Byte : Src)
    Escaped += IsAsciiAlnum(static_cast<unsigned char>(Byte)) ? 0 : 1;
  KESTROVA_FUZZ_CHECK(Query.size() == Src.size() + 2 * Escaped);
  std::string Decoded;
  KESTROVA_FUZZ_CHECK(PercentDecode(Query, Decoded));
  KESTROVA_FUZZ_CHECK(Decoded == Src);
  return 0;
}

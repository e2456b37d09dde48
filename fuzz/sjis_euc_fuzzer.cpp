// Shift_JIS to EUC-JP on arbitrary bytes: one-byte characters unchanged,
// half-width katakana behind SS2, pairs in 0xA1..0xFE that map back to the
// input, and at most 2n+1 bytes of store used.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "SjisWalkCheck.h"

using namespace kestrova;
using namespace kestrova::fuzz;

namespace {

void CheckEucChar(std::string_view Out, TSjisCharKind Kind, TSjisCharKind /*Before*/,
                  unsigned char First, unsigned char Second)
{
  // Two bytes per input byte at most, one in the closing call.
  KESTROVA_FUZZ_CHECK(Out.size() <= (First == 0 ? 1u : Kind == ckDouble ? 4u : 2u));
  switch (Kind) {
  case ckSingle:
    KESTROVA_FUZZ_CHECK(Out.size() == 1 && static_cast<unsigned char>(Out[0]) == First);
    break;
  case ckKana:
    KESTROVA_FUZZ_CHECK(IsKanaByte(First));
    KESTROVA_FUZZ_CHECK(Out == std::string({'\x8E', static_cast<char>(First)}));
    break;
  case ckDouble: {
    KESTROVA_FUZZ_CHECK(Out.size() == 2);
    const unsigned High = static_cast<unsigned char>(Out[0]);
    const unsigned Low = static_cast<unsigned char>(Out[1]);
    // Both bytes in 0xA1..0xFE: the row and cell with the top bit set.
    KESTROVA_FUZZ_CHECK((High & 0x80) && (Low & 0x80));
    CheckJisPair(High & 0x7F, Low & 0x7F, First, Second);
    break;
  }
  default:
    KESTROVA_FUZZ_CHECK(false && "unknown kind");
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
  const std::string Src(reinterpret_cast<const char*>(Data), Size);
  CheckWalk(Src, CheckedWriter<WriteEucChar, CheckEucChar>, SjisToEuc, 2, 0);
  return 0;
}

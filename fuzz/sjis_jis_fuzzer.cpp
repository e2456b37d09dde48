// Shift_JIS to JIS on arbitrary bytes: escape sequences exactly where the
// kind changes, each character in its set, pairs that map back to the input,
// at most 4n+4 bytes of store used, and the text always left in one-byte
// mode (JIS X 0201 Roman) at its end.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "SjisWalkCheck.h"

using namespace kestrova;
using namespace kestrova::fuzz;

namespace {

std::string_view EscapeOf(TSjisCharKind Kind)
{
  switch (Kind) {
  case ckDouble:
    return "\x1B$B";
  case ckKana:
    return "\x1B(I";
  default:
    return "\x1B(J";
  }
}

void CheckJisChar(std::string_view Out, TSjisCharKind Kind, TSjisCharKind Before,
                  unsigned char First, unsigned char Second)
{
  std::string_view Body = Out;
  if (Kind != Before) {
    KESTROVA_FUZZ_CHECK(Body.substr(0, 3) == EscapeOf(Kind));
    Body.remove_prefix(3);
  }
  switch (Kind) {
  case ckSingle:
    KESTROVA_FUZZ_CHECK(Body.size() == 1 && static_cast<unsigned char>(Body[0]) == First);
    break;
  case ckKana:
    KESTROVA_FUZZ_CHECK(IsKanaByte(First));
    KESTROVA_FUZZ_CHECK(Body.size() == 1 && static_cast<unsigned char>(Body[0]) == (First & 0x7F));
    break;
  case ckDouble: {
    KESTROVA_FUZZ_CHECK(Body.size() == 2);
    CheckJisPair(static_cast<unsigned char>(Body[0]), static_cast<unsigned char>(Body[1]), First,
                 Second);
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
  const std::string Jis =
      CheckWalk(Src, CheckedWriter<WriteJisChar, CheckJisChar>, SjisToJis, 4, 3);

  // Seen from the bytes alone: when the input itself holds no ESC byte, every
  // ESC in the result is one of the three sequences, and the last one returns
  // to JIS X 0201 Roman.
  if (UpToZero(Src).find('\x1B') == std::string_view::npos) {
    std::size_t LastEscape = std::string::npos;
    for (std::size_t Escape = Jis.find('\x1B'); Escape != std::string::npos;
         Escape = Jis.find('\x1B', Escape + 1)) {
      const std::string_view Sequence = std::string_view(Jis).substr(Escape, 3);
      KESTROVA_FUZZ_CHECK(Sequence == "\x1B$B" || Sequence == "\x1B(I" || Sequence == "\x1B(J");
      LastEscape = Escape;
    }
    if (LastEscape != std::string::npos)
      KESTROVA_FUZZ_CHECK(Jis.compare(LastEscape, 3, "\x1B(J") == 0);
  }
  return 0;
}

#include "search/SelectionText.h"

#include "text/Surrogates.h"

namespace kestrova {

bool IsWhiteSpace(char16_t Unit) noexcept
{
  if (Unit < 0x80)
    return Unit == 0x20 || (Unit >= 0x09 && Unit <= 0x0D);
  switch (Unit) {
  case 0x00A0:
  case 0x1680:
  case 0x2028:
  case 0x2029:
  case 0x202F:
  case 0x205F:
  case 0x3000:
  case 0xFEFF:
    return true;
  default:
    return Unit >= 0x2000 && Unit <= 0x200A;
  }
}

std::u16string TidySelection(const char16_t* Text, std::size_t MaxCharacters)
{
  std::u16string Tidied;
  if (!Text)
    return Tidied;
  std::size_t Characters = 0;
  // White space met since the last character kept, after the first one.
  bool Space = false;
  const char16_t* Pos = Text;
  while (Characters < MaxCharacters && *Pos != 0) {
    if (IsWhiteSpace(*Pos)) {
      Space = !Tidied.empty();
      ++Pos;
      continue;
    }
    if (Space) {
      Tidied += u' ';
      Space = false;
      if (++Characters == MaxCharacters)
        break;
    }
    // A high surrogate and the low one after it are one character; the unit
    // after a high one is at worst the terminator.
    const std::size_t Units = IsHighSurrogate(Pos[0]) && IsLowSurrogate(Pos[1]) ? 2 : 1;
    Tidied.append(Pos, Units);
    Pos += Units;
    ++Characters;
  }
  return Tidied;
}

} // namespace kestrova

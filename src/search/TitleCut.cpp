#include "search/TitleCut.h"

namespace kestrova {

namespace {

// Whether Byte begins a character of UTF-8 text: any byte but a
// continuation byte (10xxxxxx).
bool StartsCharacter(unsigned char Byte)
{
  return (Byte & 0xC0) != 0x80;
}

} // namespace

std::string CutTitle(std::string_view Title)
{
  std::size_t Characters = 0;
  std::size_t Cut = 0;
  for (; Cut < Title.size(); ++Cut) {
    if (!StartsCharacter(static_cast<unsigned char>(Title[Cut])))
      continue;
    if (Characters == MaxTitleCharacters)
      break;
    ++Characters;
  }
  if (Cut == Title.size())
    return std::string(Title);
  while (Cut > 0 && Title[Cut - 1] == ' ')
    --Cut;
  return std::string(Title.substr(0, Cut)) + "\u2026";
}

} // namespace kestrova

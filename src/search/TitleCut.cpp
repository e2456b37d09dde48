/*
 * Cuts a title to MaxTitleCharacters characters and drops trailing spaces before the "…".
 */
#include "search/TitleCut.h"

#include "text/Utf8Text.h"

namespace kestrova {

std::string CutTitle(std::string_view Title)
{
  std::size_t Cut = Utf8PrefixBytes(Title, MaxTitleCharacters);
  if (Cut == Title.size())
    return std::string(Title);
  // Only ASCII spaces are trimmed.
  while (Cut > 0 && Title[Cut - 1] == ' ')
    --Cut;
  return std::string(Title.substr(0, Cut)) + "\u2026";
}

} // namespace kestrova

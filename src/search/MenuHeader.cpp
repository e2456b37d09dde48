#include "search/MenuHeader.h"

#include <string_view>

#include "search/SearchQuery.h"
#include "search/SearchUrl.h"
#include "search/SelectionText.h"
#include "search/SiteFault.h"
#include "text/Surrogates.h"
#include "text/Utf16ToUtf8.h"

namespace kestrova {

namespace {

// The first MaxCharacters characters of Text, without a space at their end.
std::u16string_view FirstCharacters(std::u16string_view Text, std::size_t MaxCharacters)
{
  std::size_t Units = 0;
  for (std::size_t Characters = 0; Characters < MaxCharacters && Units < Text.size(); ++Characters)
    Units +=
        Units + 1 < Text.size() && IsHighSurrogate(Text[Units]) && IsLowSurrogate(Text[Units + 1])
            ? 2
            : 1;
  if (Units > 0 && Text[Units - 1] == u' ')
    --Units;
  return Text.substr(0, Units);
}

} // namespace

std::string MenuQueryText(const TPlatform& Platform, const std::vector<TEngineSettings>& Engines,
                          const char16_t* Text)
{
  // One character more than is shown tells whether there is more.
  const std::u16string Tidied = TidySelection(Text, ShownQueryCharacters + 1);
  if (Tidied.empty())
    return {};
  // Each engine's cut is a leading part of the same text, so the shortest
  // is the one that every engine searches.
  std::u16string_view Used = Tidied;
  for (const TEngineSettings& Engine : Engines) {
    if (SearchesNothing(Platform, Engine))
      continue;
    const std::size_t Room = QueryRoom(Platform, Engine);
    const std::u16string_view Part =
        Room > 0 ? FittedPart(Platform, Engine.Kind, Tidied, Room) : std::u16string_view();
    if (Part.size() < Used.size())
      Used = Part;
  }
  const std::u16string_view Shown = FirstCharacters(Used, ShownQueryCharacters);
  std::string Header;
  Utf16ToUtf8(Shown, Header);
  if (Shown.size() < Tidied.size())
    Header += "\u2026";
  return Header;
}

} // namespace kestrova

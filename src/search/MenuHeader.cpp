#include "search/MenuHeader.h"

#include <string_view>

#include "search/SearchQuery.h"
#include "search/SearchUrl.h"
#include "search/SelectionText.h"
#include "search/SiteFault.h"
#include "search/UrlLimit.h"
#include "search/WebAddress.h"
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

// The first ShownQueryCharacters characters of Text in UTF-8, followed by
// "…" when they are fewer units than Whole, the text they are cut from.
std::string ShownText(std::u16string_view Text, std::size_t Whole)
{
  const std::u16string_view Shown = FirstCharacters(Text, ShownQueryCharacters);
  std::string Utf8;
  Utf16ToUtf8(Shown, Utf8);
  if (Shown.size() < Whole)
    Utf8 += "\u2026";
  return Utf8;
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
  return ShownText(Used, Tidied.size());
}

std::optional<TMenuAddress> MenuAddress(const TPlatform& Platform, const char16_t* Text)
{
  // One character past the limit tells an address too long for it.
  const std::size_t Limit = UrlLimit(Platform);
  const std::u16string Tidied = TidySelection(Text, Limit + 1);
  if (!IsWebAddress(Tidied, Limit))
    return std::nullopt;
  TMenuAddress Found;
  // A web address holds no white space: tidied, it is the selection as it
  // stands, but for the white space at its ends.
  Utf16ToUtf8(Tidied, Found.Address);
  Found.Shown = ShownText(Tidied, Tidied.size());
  return Found;
}

} // namespace kestrova

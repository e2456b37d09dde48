#include "search/EngineMenu.h"

#include "search/EngineSettings.h"
#include "search/SiteGroups.h"
#include "search/SiteTitle.h"
#include "search/TitleCut.h"
#include "search/UserMessages.h"
#include "settings/MemIniFile.h"

namespace kestrova {

namespace {

constexpr std::string_view AccessKeys = "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ";

} // namespace

std::vector<TMenuEngine> MenuEngines(const TMemIniFile& Settings, std::string_view Language)
{
  std::vector<TMenuEngine> Engines;
  for (const std::string_view Name : Settings.SectionNames()) {
    const bool Group = IsSiteGroup(Settings, Name);
    if (NamesGeneralEngine(Name) || (!Group && !Settings.FindString(Name, "Prefix")))
      continue;
    Engines.push_back({std::string(Name), ReadSiteTitle(Settings, Name, Language)});
    if (Group)
      Engines.back().GroupSites = GroupMembers(Settings, Name).size();
  }
  return Engines;
}

std::string MenuItemText(std::size_t Index, std::string_view Title)
{
  std::string Text;
  if (Index < AccessKeys.size()) {
    Text += '&';
    Text += AccessKeys[Index];
    Text += ' ';
  }
  return Text + WithoutAccessKeys(Title);
}

std::string WithoutAccessKeys(std::string_view Text)
{
  std::string Shown;
  for (const char Character : Text) {
    if (Character == '&')
      Shown += '&';
    Shown += Character;
  }
  return Shown;
}

namespace {

// The title of an engine's item, cut for the menu; a group's says how many
// sites it lists.
std::string ItemTitle(const TMenuEngine& Engine, bool Japanese)
{
  if (!Engine.GroupSites)
    return CutTitle(Engine.Title);
  return GroupItemTitle(CutTitle(Engine.Title), *Engine.GroupSites, Japanese);
}

} // namespace

std::vector<TSitesMenuItem> SitesMenu(const std::vector<TMenuEngine>& Engines,
                                      std::string_view Query, bool Japanese)
{
  const TSitesMenuItem Separator{{pkSeparator, {}}};
  std::vector<TSitesMenuItem> Menu;
  if (Query.empty()) {
    Menu.push_back({{pkGrayed, FormatMenuText(mtNothingSelected, Japanese)}});
  } else {
    const std::string Shown = WithoutAccessKeys(Query);
    TMessageSlots Slots;
    Slots.Query = Shown;
    Menu.push_back({{pkGrayed, FormatMenuText(mtQueryHeader, Japanese, Slots)}});
  }
  Menu.push_back(Separator);
  if (Engines.empty())
    Menu.push_back({{pkGrayed, FormatMenuText(mtNoSites, Japanese)}});
  for (std::size_t Index = 0; Index < Engines.size(); ++Index)
    Menu.push_back(
        {{pkString, MenuItemText(Index, ItemTitle(Engines[Index], Japanese))}, maSearch, Index});
  Menu.push_back(Separator);
  Menu.push_back({{pkString, FormatMenuText(mtEditSites, Japanese)}, maEditSites});
  return Menu;
}

} // namespace kestrova

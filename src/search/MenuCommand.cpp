#include "search/MenuCommand.h"

#include <optional>
#include <vector>

#include "search/CallSettings.h"
#include "search/EditSitesCommand.h"
#include "search/EngineMenu.h"
#include "search/MenuHeader.h"
#include "search/SearchCommand.h"
#include "search/Sites.h"

namespace kestrova {

void MenuCommand(const TPlatform& Platform, const char16_t* Text, std::intptr_t Owner)
{
  const std::optional<TCallSettings> Call = ReadCallSettings(Platform, Owner);
  if (!Call)
    return;
  // Read once: the menu, its header and the search chosen all use these.
  const std::vector<TSite> Sites = ReadSites(Platform, Call->Settings);
  const std::optional<TMenuAddress> Address = MenuAddress(Platform, Text);
  std::vector<TSitesMenuItem> Menu;
  {
    std::vector<TEngineSettings> Searches;
    for (const TSite& Site : Sites)
      Searches.insert(Searches.end(), Site.Searches.begin(), Site.Searches.end());
    Menu = SitesMenu(Sites, MenuQueryText(Platform, Searches, Text),
                     Address ? std::string_view(Address->Shown) : std::string_view(),
                     Platform.UserLanguageIsJapanese());
  }
  std::vector<TPopupItem> Items;
  Items.reserve(Menu.size());
  for (const TSitesMenuItem& Entry : Menu)
    Items.push_back(Entry.Item);
  const std::optional<std::size_t> Chosen = Platform.ChooseFromMenu(Owner, Items);
  // Only an item of the menu: whatever else the platform answers does
  // nothing.
  if (!Chosen || *Chosen >= Menu.size())
    return;
  const TSitesMenuItem& Entry = Menu.at(*Chosen);
  switch (Entry.Action) {
  case maSearch:
    SearchSite(Platform, *Call, Sites.at(Entry.Site), Text, Owner);
    return;
  case maEditSites:
    EditSitesCommand(Platform, Owner);
    return;
  case maOpenAddress:
    // The menu has this item only for a selection that is an address.
    if (Address)
      OpenAddress(Platform, Address->Address, Owner);
    return;
  case maNothing:
  default:
    return;
  }
}

} // namespace kestrova

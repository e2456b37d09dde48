#include "search/EngineMenu.h"

#include "search/TitleCut.h"
#include "search/UserMessages.h"

namespace kestrova {

namespace {

constexpr std::string_view AccessKeys = "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// The key of the item that opens a selected address: no site's, a key of
// its own on Japanese and US keyboards alike, and a mark addresses are
// full of.
constexpr std::string_view AddressAccessKey = "&/ ";

} // namespace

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

// The title of a site's item, cut for the menu; a group's says how many
// sites it lists.
std::string ItemTitle(const TSite& Site, bool Japanese)
{
  if (!Site.GroupSites)
    return CutTitle(Site.Title);
  return GroupItemTitle(CutTitle(Site.Title), *Site.GroupSites, Japanese);
}

} // namespace

std::vector<TSitesMenuItem> SitesMenu(const std::vector<TSite>& Sites, std::string_view Query,
                                      std::string_view Address, bool Japanese)
{
  const TSitesMenuItem Separator{{pkSeparator, {}}};
  std::vector<TSitesMenuItem> Menu;
  if (Query.empty()) {
    Menu.push_back({{pkGrayed, FormatMenuText(mtNothingSelected, Japanese)}});
  } else {
    const std::string Shown = WithoutAccessKeys(Query);
    Menu.push_back({{pkGrayed, FormatMenuText(mtQueryHeader, Japanese, {{msQuery, Shown}})}});
    if (!Address.empty()) {
      const std::string ShownAddress = WithoutAccessKeys(Address);
      Menu.push_back(
          {{pkString, std::string(AddressAccessKey) +
                          FormatMenuText(mtOpenAddress, Japanese, {{msQuery, ShownAddress}})},
           maOpenAddress});
    }
  }
  Menu.push_back(Separator);
  if (Sites.empty())
    Menu.push_back({{pkGrayed, FormatMenuText(mtNoSites, Japanese)}});
  for (std::size_t Index = 0; Index < Sites.size(); ++Index)
    Menu.push_back(
        {{pkString, MenuItemText(Index, ItemTitle(Sites[Index], Japanese))}, maSearch, Index});
  Menu.push_back(Separator);
  Menu.push_back({{pkString, FormatMenuText(mtEditSites, Japanese)}, maEditSites});
  return Menu;
}

} // namespace kestrova

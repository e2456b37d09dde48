// The menu of sites that the plug-in's second filter shows: every named
// engine of the settings file, under its title, so that a user finds them
// all without writing a macro for each.
#pragma once

#include <cstddef>
#include <optional>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"
#include "search/Sites.h"

namespace kestrova {

// The text of the menu item at Index (from 0) for Title: "&K Title", with
// the access key K 1 to 9, then 0, then A to Z for the first 36 items, and
// the title alone for the rest. An "&" in the title is doubled, so that the
// menu shows it as written.
std::string MenuItemText(std::size_t Index, std::string_view Title);

// Text with each "&" doubled, so that a menu shows it as written.
std::string WithoutAccessKeys(std::string_view Text);

// What choosing an item of the menu of sites does.
enum TMenuAction : std::uint8_t {
  maNothing,     // an item that says something and does nothing
  maSearch,      // the search of the site Sites[Site]
  maEditSites,   // the user's own sites opened to edit (see EditSitesCommand)
  maOpenAddress, // the selection opened as the web address it is (see MenuAddress)
};

struct TSitesMenuItem {
  TPopupItem Item;
  TMenuAction Action = maNothing;
  std::size_t Site = 0; // for maSearch, into the sites the menu was made of
  bool operator==(const TSitesMenuItem& Other) const
  {
    return Item == Other.Item && Action == Other.Action && Site == Other.Site;
  }
};

// The menu of sites, item by item, from top to bottom:
// - a grayed item that says that the search is for Query (UTF-8, see
//   MenuQueryText), or, when Query is empty, that nothing is selected and a
//   site's page opens; under it, when Address (UTF-8, the selection as a
//   web address, shown as MenuAddress cuts it) is not empty, the item that
//   opens that address, with the access key "/", which no site's item has;
//   and a separator;
// - the Sites, each under its title cut for the menu (see CutTitle and
//   MenuItemText), a group's with the count of its sites (see
//   GroupItemTitle), or, when there are none,
//   one grayed item that says so;
// - a separator and the item that opens the user's own sites to edit,
//   without an access key, so that Up from the menu's start reaches it.
// Every item of the menu is made here, in the user's language.
std::vector<TSitesMenuItem> SitesMenu(const std::vector<TSite>& Sites, std::string_view Query,
                                      std::string_view Address, bool Japanese);

} // namespace kestrova

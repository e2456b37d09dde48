// What the plug-in's second filter does: a menu of every site to choose one
// from.
#pragma once

#include <cstdint>

#include "platform/Platform.h"

namespace kestrova {

// The menu of sites: reads the settings file as the search does and shows a
// menu (see SitesMenu) of what the search of Text will use and of the named
// sites (see ReadSites), owned by the window Owner; the site chosen runs
// exactly the search that naming it in the filter's parameter runs, and the
// last item opens the user's own sites to edit (see EditSitesCommand). When
// the selection is one web address (see MenuAddress), an item under the
// query opens it as selected, without a search.
// Cancelling opens and shows nothing. A settings file with no named site
// shows the menu with an item that says so.
void MenuCommand(const TPlatform& Platform, const char16_t* Text, std::intptr_t Owner);

} // namespace kestrova

// What the plug-in's two filters do: a search on the engine the filter's
// parameter names, and a menu of every engine to choose one from.
#pragma once

#include <cstdint>
#include <string_view>

namespace kestrova {

class TPlatform;

// The search: reads the settings file, or the built-in settings when there
// is none (see ReadCallSettings), takes the
// engine that Engine names (bytes in the ANSI code page; empty, as from the
// editor's menu, or "General": [General]; see ReadEngineSettings) and asks
// the platform to open the URL of its search for Text (see SearchUrl). An
// engine with an empty Prefix does nothing. When the settings (the file,
// or the built-in ones without one) define no engine of that name, or the
// file cannot be read, or the engine's Encode names
// an encoding the plug-in does not send, or its Prefix and Suffix alone
// pass the URL's limit, it opens nothing and tells the user in a message
// owned by the window Owner; so it tells the shell's refusal, with the
// system's reason. An engine that is a group of sites (see SiteGroups.h)
// searches each of its sites so, in the order listed, once every name and
// every site of it has been checked; the first site the shell refuses
// stops the rest. Other failures (memory, a code-page conversion)
// propagate as exceptions with nothing opened (in a group, with the sites
// before it opened).
void SearchCommand(const TPlatform& Platform, const char16_t* Text, std::string_view Engine,
                   std::intptr_t Owner);

// The menu of sites: reads the settings file as the search does and shows a
// menu (see SitesMenu) of what the search of Text will use and of the named
// engines (see MenuEngines), owned by the window Owner; the engine chosen
// runs exactly the search that naming it in the filter's parameter runs,
// and the last item opens the user's own sites to edit (see
// EditSitesCommand). Cancelling opens and shows nothing. A settings file
// with no named engine shows the menu with an item that says so.
void MenuCommand(const TPlatform& Platform, const char16_t* Text, std::intptr_t Owner);

} // namespace kestrova

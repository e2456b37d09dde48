// What the plug-in's first filter does: a search on the engine the filter's
// parameter names.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Platform.h"
#include "search/CallSettings.h"
#include "search/Sites.h"

namespace kestrova {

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

// The search of Site, read from Call's settings, for Text: a site at fault
// opens nothing and tells the user why, in a message owned by the window
// Owner; otherwise each of its searches that is not turned off opens, in
// order, until the shell refuses one, which the user is told of.
void SearchSite(const TPlatform& Platform, const TCallSettings& Call, const TSite& Site,
                const char16_t* Text, std::intptr_t Owner);

} // namespace kestrova

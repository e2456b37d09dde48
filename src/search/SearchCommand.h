// What the plug-in's first filter does: a search on the engine the filter's
// parameter names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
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
// engine turned off (see IsTurnedOff) does nothing. When the settings (the
// file, or the built-in ones without one) define no engine of that name, or
// the file cannot be read, or the engine is at fault (see SiteFault.h: its
// address is none the shell is given, its Encode names an encoding the
// plug-in does not send, its address alone passes the URL's limit), it
// opens nothing and tells the user in a message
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

// Where an address comes from, for a message: the settings file (its path
// as messages show it) and the section, both UTF-8.
struct TAddressSource {
  std::string_view File;
  std::string_view Section;
};

// Asks the shell to open Url (UTF-8) as it stands; false when the shell
// refuses it, having told the user in a message owned by the window Owner
// the site and the system's reason, and what to check: the default browser
// when no program opens such an address, else the Prefix of the section of
// Source, or, for an address without one (the selection), the address.
bool OpenAddress(const TPlatform& Platform, const std::string& Url, std::intptr_t Owner,
                 const std::optional<TAddressSource>& Source = std::nullopt);

} // namespace kestrova

// What keeps a site or a group of sites from searching as the user meant
// it. Every check lives here, so that the menu's header, which leaves out
// what searches nothing, and the search, which says why instead of opening
// it, agree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Platform.h"
#include "search/EngineSettings.h"
#include "search/UserMessages.h"

namespace kestrova {

enum TSiteFaultKind : std::uint8_t {
  sfNone,
  sfUnsentEncoding, // Encode names an encoding the plug-in does not send,
                    // which Shift_JIS would garble
  sfAddressTooLong, // Prefix and Suffix alone pass the longest URL the shell
                    // opens (which Wine's shell would not survive)
  sfNoPlaceholder,  // a Url with no place for the query
  sfNotAnAddress,   // the address starts with no scheme, or with file: or
                    // shell:, so the shell would open a path, a file or a
                    // program (see OpensAsAddress)
  sfUrlTooLong,     // a Url alone passes the longest URL the shell opens
  sfEmptyGroup,     // a group lists no name
  sfGroupNoSite,    // a group lists a name that is no section with a Prefix
  sfGroupInGroup,   // a group lists another group
  sfGroupTooLarge,  // a group lists more than MaxGroupSites names
};

// A fault and what its message names, in UTF-8.
struct TSiteFault {
  TSiteFaultKind Kind = sfNone;
  std::string Section = {}; // the site or group at fault
  std::string Member = {};  // a group's name at fault, as written
  std::string Value = {};   // the setting at fault, as written
  std::size_t Length = 0;   // a length that passes Limit
  std::size_t Limit = 0;    // a limit: of the URL, or of the sites a group opens
  std::size_t Position = 0; // where Member stands in its group's list, from 1
};

// What keeps the search Engine (not turned off, see IsTurnedOff) from
// opening as the user meant it; sfNone when nothing does.
TSiteFaultKind SearchFaultKind(const TPlatform& Platform, const TEngineSettings& Engine);

// The fault of the search Engine (not turned off), with what its message
// names: for an address that is none, its first ShownQueryCharacters
// characters (and "…" when it holds more) as the Value.
TSiteFault SearchFault(const TPlatform& Platform, const TEngineSettings& Engine);

// Whether a search on Engine opens nothing: turned off (see IsTurnedOff),
// or at fault, which the search tells the user instead of opening it.
bool SearchesNothing(const TPlatform& Platform, const TEngineSettings& Engine);

// Tells the user of Fault (not sfNone) in a message owned by the window
// Owner; File is the settings file's path, as messages show it.
void ShowSiteFault(const TPlatform& Platform, std::intptr_t Owner, std::string_view File,
                   const TSiteFault& Fault);

} // namespace kestrova

// The last item of the menu of sites: the user's own settings file, opened
// in the editor to add and edit sites, made first from what the user
// searches with today when there is none.
#pragma once

#include <cstdint>

namespace kestrova {

class TPlatform;

// Opens the user's own settings file (Kestrova\Kestrova.ini under the
// roaming application-data folder) in the editor, the host's own
// executable, or else with the program the shell has for it. When no file
// stands there, it makes the folder and the file first, never replacing
// anything: the file holds the bytes of the file beside the editor when
// there is one, else the built-in sample, and is made whole or not at all;
// a file made meanwhile by another program is opened instead. It searches
// nothing. What fails (no roaming folder, a machine file that cannot be
// read or is too large, a folder that cannot be made or a file standing in
// its place, a file that cannot be made or opened, an unfinished copy left
// behind) is told to the user in one message owned by the window Owner
// that names the file or folder and the system's reason; other failures
// (memory) propagate.
void EditSitesCommand(const TPlatform& Platform, std::intptr_t Owner);

} // namespace kestrova

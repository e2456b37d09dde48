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
// there is one, else the built-in sample. It searches nothing. What fails
// (no roaming folder, a file that cannot be read, made or opened) is told
// to the user in one message owned by the window Owner that names the file
// and the system's reason; other failures (memory) propagate.
void EditSitesCommand(const TPlatform& Platform, std::intptr_t Owner);

} // namespace kestrova

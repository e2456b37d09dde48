// The last item of the menu of sites: the user's own settings file, made
// when there is none, opened for editing.
#pragma once

#include <cstdint>

namespace kestrova {

class TPlatform;

// Opens the user's own settings file for editing, any message owned by the
// window Owner.
void EditSitesCommand(const TPlatform& Platform, std::intptr_t Owner);

} // namespace kestrova

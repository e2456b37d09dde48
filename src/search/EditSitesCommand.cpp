#include "search/EditSitesCommand.h"

namespace kestrova {

// Does nothing yet: the menu's item that calls it is in place first.
void EditSitesCommand(const TPlatform&, std::intptr_t) {}

} // namespace kestrova

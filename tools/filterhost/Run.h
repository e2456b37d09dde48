// A run of the host: the plug-in loaded, its filter applied --calls times to
// the text, and the lines of what it did.
#pragma once

#include "Options.h"

namespace filterhost {

int Run(const TOptions& Options);

} // namespace filterhost

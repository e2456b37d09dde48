// The plug-in's imports that the host points at its stand-ins.
#pragma once

#include "Image.h"
#include "Options.h"

namespace filterhost {

// Points the loaded plug-in's imports at the stand-ins that the options ask
// for, and sets the stand-ins' state from the options. A run that needs an
// import the plug-in does not have stops here, saying so.
void PatchImports(const TImage& Image, const TOptions& Options);

} // namespace filterhost

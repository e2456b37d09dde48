// Loading the plug-in as the editor does: LoadLibrary, the exports by name,
// the table, the filter named by the table; with the host's import patches.
#pragma once

#include <windows.h>

#include "FilterInterface.h"
#include "Options.h"

namespace filterhost {

// The plug-in as one loading of it left it: the module and, when a text is
// to be filtered, the filter, with the host's import patches in place.
struct TLoaded {
  HMODULE Module;
  TFilterFunc Filter;
};

// Loads the plug-in and calls what the options say a load calls: the table
// under --table, the one export under --only.
TLoaded Load(const TOptions& Options);

} // namespace filterhost

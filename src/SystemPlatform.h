// The platform the exported filter binds the search command to.
#pragma once

#ifdef _WIN32
#include "PlatformWin32.h"
namespace kestrova {
using TSystemPlatform = TWin32Platform;
}
#else
#include "PlatformPosix.h"
namespace kestrova {
using TSystemPlatform = TPosixPlatform;
}
#endif

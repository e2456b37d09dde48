// The calling thread's ANSI code page, which CP_THREAD_ACP means.
#pragma once

#include <windows.h>

namespace filterhost {

// Gives the calling thread a locale whose ANSI code page is CodePage (any
// one: they share the code page, which is all a conversion through
// CP_THREAD_ACP looks at). The system's code page, CP_ACP, does not move.
void SetThreadCodePage(UINT CodePage);

} // namespace filterhost

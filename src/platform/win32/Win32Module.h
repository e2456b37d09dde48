// What the files of the Win32 side share about the module and its host.
#pragma once

#include <string>

namespace kestrova::win32 {

// The full path of the host process's executable, whatever its length.
// Throws EPlatformError when the system cannot give it.
std::wstring HostExecutable();

// Whether the process runs under Wine rather than Windows. Never fails.
bool UnderWine();

} // namespace kestrova::win32

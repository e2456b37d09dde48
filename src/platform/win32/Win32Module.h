// What the files of the Win32 side share about the module and its host.
#pragma once

#include <string>

namespace kestrova::win32 {

// The full path of the host process's executable, whatever its length.
// Throws EPlatformError when the system cannot give it.
std::wstring HostExecutable();

} // namespace kestrova::win32

// The longest URL the plug-in hands the shell, counted in the UTF-16 code
// units that the shell works with. A longer selection searches its
// beginning instead (see SearchUrl.h).
#pragma once

#include <cstddef>

#include "platform/Platform.h"

namespace kestrova {

// Windows' shell copies a URL into a buffer of INTERNET_MAX_URL_LENGTH,
// 2,084 units with the terminator, and opening a longer one fails.
inline constexpr std::size_t WindowsUrlLimit = 2083;

// Wine's shell (up to 8.16) overruns its stack for a URL of 997 units or
// more and ends the process, the editor with every unsaved document in it;
// 960 keeps a margin below that, whatever the version.
inline constexpr std::size_t WineUrlLimit = 960;

inline std::size_t UrlLimit(const TPlatform& Platform)
{
  return Platform.RunsUnderWine() ? WineUrlLimit : WindowsUrlLimit;
}

} // namespace kestrova

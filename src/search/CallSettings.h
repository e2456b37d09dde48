// The settings of one filter call: the file that LocateSettings chooses,
// read once and decoded; with no file there, the built-in settings (the
// shipped sample, see BuiltInSettings), read as if they were that file.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/Platform.h"
#include "settings/MemIniFile.h"
#include "settings/SettingsLocation.h"

namespace kestrova {

struct TCallSettings {
  TSettingsLocation Location;
  TMemIniFile Settings;
};

// The settings this call reads. A file that stands at its path but cannot
// be read is not taken for a missing one, whose defaults the user did not
// mean: the user is told, in a message owned by the window Owner that names
// the file and the system's reason (for a file too large to be read, its
// size), and the result is nothing, so that nothing is searched. Any other
// failure propagates.
std::optional<TCallSettings> ReadCallSettings(const TPlatform& Platform, std::intptr_t Owner);

// Tells the user, in a message owned by Owner, that the settings file Path
// was not read: it holds more than ReadableFileLimit bytes (its size and the
// limit), or it cannot be read (the system's reason).
void ShowUnreadableSettings(const TPlatform& Platform, std::intptr_t Owner, const TPath& Path,
                            const EFileReadError& Error);

} // namespace kestrova

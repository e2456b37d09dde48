/*
 * Builds one call's settings. LocateSettings chooses the file, and its bytes (or the built-in
 * sample when none was found) are decoded into a TMemIniFile. The location is kept with them so
 * that later messages can name the file.
 */
#include "search/CallSettings.h"

#include <string>
#include <utility>

#include "search/UserMessages.h"
#include "settings/BuiltInSettings.h"
#include "settings/SettingsText.h"

namespace kestrova {

std::optional<TCallSettings> ReadCallSettings(const TPlatform& Platform, std::intptr_t Owner)
{
  TSettingsLocation Location = LocateSettings(Platform);
  // Without a settings file, the built-in sample is read as if it were one.
  std::string File(Location.Found ? std::string_view() : BuiltInSettingsText());
  if (Location.Found) {
    try {
      File = Platform.ReadWholeFile(Location.Path);
    } catch (const EFileReadError& Error) {
      const std::string Path = PathForMessage(Location.Path);
      ShowUserMessage(Platform, Owner, umUnreadableSettings,
                      {{msFile, Path}, {msReason, Error.Reason()}});
      // No settings are returned, so the caller searches nothing rather than falling back to the
      // built-in defaults.
      return std::nullopt;
    }
  }
  TMemIniFile Settings(Platform, DecodeSettingsFile(std::move(File)));
  return TCallSettings{std::move(Location), std::move(Settings)};
}

} // namespace kestrova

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
      ShowUnreadableSettings(Platform, Owner, Location.Path, Error);
      return std::nullopt;
    }
  }
  TMemIniFile Settings(Platform, DecodeSettingsFile(std::move(File)));
  return TCallSettings{std::move(Location), std::move(Settings)};
}

void ShowUnreadableSettings(const TPlatform& Platform, std::intptr_t Owner, const TPath& Path,
                            const EFileReadError& Error)
{
  const std::string File = PathForMessage(Path);
  if (const auto* TooLarge = dynamic_cast<const EFileTooLargeError*>(&Error)) {
    ShowUserMessage(Platform, Owner, umSettingsTooLarge,
                    {{msFile, File},
                     {msLength, std::to_string(TooLarge->Size())},
                     {msLimit, std::to_string(ReadableFileLimit)}});
    return;
  }
  ShowUserMessage(Platform, Owner, umUnreadableSettings,
                  {{msFile, File}, {msReason, Error.Reason()}});
}

} // namespace kestrova

#include "settings/SettingsLocation.h"

#include <utility>

namespace kestrova {

TUserSettingsPath UserSettingsPath(const TPath& Roaming)
{
  TPath Folder = JoinPath(Roaming, UserSettingsFolderName);
  TPath File = JoinPath(Folder + PathSeparator, SettingsFileName);
  return {std::move(Folder), std::move(File)};
}

TSettingsLocation LocateSettings(const TPlatform& Platform)
{
  // No roaming folder (no profile, or the system cannot say) means no file
  // of the user's own: the machine's file is read.
  const TPath Roaming = Platform.RoamingDataDirectory();
  TPath UserFile;
  if (!Roaming.empty()) {
    UserFile = UserSettingsPath(Roaming).File;
    if (Platform.IsRegularFile(UserFile))
      return {UserFile, true};
  }
  TPath MachineFile = JoinPath(Platform.HostDirectory(), SettingsFileName);
  if (Platform.IsRegularFile(MachineFile))
    return {MachineFile, true};
  return {UserFile.empty() ? MachineFile : UserFile, false};
}

} // namespace kestrova

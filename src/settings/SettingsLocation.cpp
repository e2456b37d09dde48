#include "settings/SettingsLocation.h"

namespace kestrova {

TSettingsLocation LocateSettings(const TPlatform& Platform)
{
  // No roaming folder (no profile, or the system cannot say) means no file
  // of the user's own: the machine's file is read.
  TPath UserFile = Platform.RoamingDataDirectory();
  if (!UserFile.empty()) {
    UserFile =
        JoinPath(JoinPath(UserFile, UserSettingsFolderName) + PathSeparator, SettingsFileName);
    if (Platform.IsRegularFile(UserFile))
      return {UserFile, true};
  }
  TPath MachineFile = JoinPath(Platform.HostDirectory(), SettingsFileName);
  if (Platform.IsRegularFile(MachineFile))
    return {MachineFile, true};
  return {UserFile.empty() ? MachineFile : UserFile, false};
}

} // namespace kestrova

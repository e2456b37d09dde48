#include "settings/SettingsLocation.h"

namespace kestrova {

TPath SettingsPath(const TPlatform& Platform)
{
  // No roaming folder (no profile, or the system cannot say) means no file
  // of the user's own: the machine's file is read, as it always was.
  TPath UserFile = Platform.RoamingDataDirectory();
  if (!UserFile.empty()) {
    UserFile =
        JoinPath(JoinPath(UserFile, UserSettingsFolderName) + PathSeparator, SettingsFileName);
    if (Platform.IsRegularFile(UserFile))
      return UserFile;
  }
  TPath MachineFile = JoinPath(Platform.HostDirectory(), SettingsFileName);
  if (UserFile.empty() || Platform.IsRegularFile(MachineFile))
    return MachineFile;
  return UserFile;
}

} // namespace kestrova

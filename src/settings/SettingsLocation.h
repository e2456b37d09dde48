// Where the settings file is: the user's own, in a folder of the plug-in's
// under the user's roaming application data, which the user can change
// without administrator rights; otherwise the one beside the editor's
// executable, which serves every user of the machine.
#pragma once

#include "platform/Platform.h"

namespace kestrova {

inline constexpr char SettingsFileName[] = "Kestrova.ini";
// The plug-in's folder under the roaming application-data folder.
inline constexpr char UserSettingsFolderName[] = "Kestrova";

// The user's own settings file and the folder of the plug-in's that holds
// it, under Roaming, the user's roaming folder as the platform gives it (with
// its trailing separator, not empty).
struct TUserSettingsPath {
  TPath Folder; // without a trailing separator, as the system makes it
  TPath File;
};
TUserSettingsPath UserSettingsPath(const TPath& Roaming);

struct TSettingsLocation {
  TPath Path; // the file to read, or where a message says a user would put one
  bool Found; // whether a regular file stands there
};

// The settings file a search reads, looked up afresh at every call:
// - the user's own file, when a regular file stands there (a folder of that
//   name is no settings file); it is then the settings whole, whether or not
//   it can be read, so that a search never runs on settings the user did not
//   mean;
// - else the file beside the editor's executable, when one stands there;
// - else, with no settings file at all, the user's own file's path (where a
//   user would put one), or the one beside the executable when the roaming
//   folder is not known; nothing is read then and the defaults apply.
TSettingsLocation LocateSettings(const TPlatform& Platform);

} // namespace kestrova

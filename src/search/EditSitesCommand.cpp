#include "search/EditSitesCommand.h"

#include <string>

#include "platform/Platform.h"
#include "search/UserMessages.h"
#include "settings/BuiltInSettings.h"
#include "settings/SettingsLocation.h"

namespace kestrova {

namespace {

// Opens File in the editor, else with the shell; when neither can, the user
// is told why.
void OpenForEditing(const TPlatform& Platform, const TPath& File, std::intptr_t Owner)
{
  try {
    Platform.OpenInHost(File);
    return;
  } catch (const EFileError&) {
  }
  try {
    Platform.OpenWithShell(File, Owner);
  } catch (const EFileError& Error) {
    ShowUserMessage(Platform, Owner, umSettingsNotOpened,
                    {{msFile, PathForMessage(File)}, {msReason, Error.Reason()}});
  }
}

} // namespace

void EditSitesCommand(const TPlatform& Platform, std::intptr_t Owner)
{
  const TPath Roaming = Platform.RoamingDataDirectory();
  if (Roaming.empty()) {
    ShowUserMessage(Platform, Owner, umNoRoamingFolder, {});
    return;
  }
  const TPath Folder = JoinPath(Roaming, UserSettingsFolderName);
  const TPath File = JoinPath(Folder + PathSeparator, SettingsFileName);
  if (!Platform.IsRegularFile(File)) {
    // The new file starts with what the user searches with until then: the
    // machine's settings byte for byte, else the built-in sample. Read
    // before anything is made, so that a failure leaves nothing behind.
    const TPath MachineFile = JoinPath(Platform.HostDirectory(), SettingsFileName);
    std::string Content;
    try {
      Content = Platform.IsRegularFile(MachineFile) ? Platform.ReadWholeFile(MachineFile)
                                                    : std::string(BuiltInSettingsText());
    } catch (const EFileReadError& Error) {
      ShowUserMessage(Platform, Owner, umUnreadableSettings,
                      {{msFile, PathForMessage(MachineFile)}, {msReason, Error.Reason()}});
      return;
    }
    try {
      Platform.MakeFolder(Folder);
      Platform.WriteNewFile(File, Content);
    } catch (const EFileError& Error) {
      ShowUserMessage(Platform, Owner, umSettingsNotMade,
                      {{msFile, PathForMessage(File)}, {msReason, Error.Reason()}});
      return;
    }
  }
  OpenForEditing(Platform, File, Owner);
}

} // namespace kestrova

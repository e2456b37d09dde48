#include "search/EditSitesCommand.h"

#include <string>

#include "platform/Platform.h"
#include "search/CallSettings.h"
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
  const auto [Folder, File] = UserSettingsPath(Roaming);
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
      ShowUnreadableSettings(Platform, Owner, MachineFile, Error);
      return;
    }
    try {
      Platform.MakeFolder(Folder);
    } catch (const EFileError& Error) {
      const std::string FolderText = PathForMessage(Folder);
      if (Platform.IsRegularFile(Folder))
        ShowUserMessage(Platform, Owner, umFileInFolderPlace, {{msFile, FolderText}});
      else
        ShowUserMessage(Platform, Owner, umFolderNotMade,
                        {{msFile, FolderText}, {msReason, Error.Reason()}});
      return;
    }
    // The file is made whole or not at all. One that another program made
    // since the look above is the user's file now, and is opened as it is.
    try {
      Platform.WriteNewFile(File, Content);
    } catch (const EFileLeftBehindError& Error) {
      ShowUserMessage(Platform, Owner, umUnfinishedFileLeft,
                      {{msFile, Error.LeftPath()}, {msReason, Error.Reason()}});
      return;
    } catch (const EFileError& Error) {
      ShowUserMessage(Platform, Owner, umSettingsNotMade,
                      {{msFile, PathForMessage(File)}, {msReason, Error.Reason()}});
      return;
    }
  }
  OpenForEditing(Platform, File, Owner);
}

} // namespace kestrova

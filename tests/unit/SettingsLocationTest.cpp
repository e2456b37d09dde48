// Which settings file a search reads: the user's own under the roaming
// folder when it is a file, else the machine's beside the editor.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "RecordingPlatform.h"
#include "settings/SettingsLocation.h"

using namespace kestrova;
using kestrova::test::TRecordingPlatform;

TEST(SettingsLocation, TheUsersFileWinsWheneverItIsAFile)
{
  using TFile = TRecordingPlatform::TFile;
  const std::string User = "/home/u/.roaming/Kestrova/Kestrova.ini";
  const std::string Machine = "/host/Kestrova.ini";
  const std::optional<TFile> None, File = TFile{TFile::fkRegular, ""},
                                   Unreadable = TFile{TFile::fkUnreadable, ""},
                                   Folder = TFile{TFile::fkDirectory, ""};
  const struct {
    const char* Name;
    const char* Roaming;
    std::optional<TFile> UserFile, MachineFile;
    std::string Read;
  } Cases[] = {
      {"user's file only", "/home/u/.roaming/", File, None, User},
      {"machine's file only", "/home/u/.roaming/", None, File, Machine},
      {"both", "/home/u/.roaming/", File, File, User},
      // A file there that cannot be read is still the user's settings.
      {"user's file unreadable", "/home/u/.roaming/", Unreadable, File, User},
      {"a folder at the user's path", "/home/u/.roaming/", Folder, File, Machine},
      // No file anywhere: the path a message names is where the user can
      // put one without administrator rights.
      {"no file", "/home/u/.roaming/", None, None, User},
      {"no roaming folder", "", File, File, Machine},
      {"no roaming folder, no file", "", None, None, Machine},
  };
  for (const auto& Case : Cases) {
    TRecordingPlatform Platform;
    Platform.Roaming = Case.Roaming;
    if (Case.UserFile)
      Platform.Files[User] = *Case.UserFile;
    if (Case.MachineFile)
      Platform.Files[Machine] = *Case.MachineFile;
    const TSettingsLocation Location = LocateSettings(Platform);
    EXPECT_EQ(Location.Path, Case.Read) << Case.Name;
    // A file there, readable or not, is to be read; a folder or nothing
    // means the defaults.
    const auto Found = Platform.Files.find(Case.Read);
    EXPECT_EQ(Location.Found,
              Found != Platform.Files.end() && Found->second.Kind != TFile::fkDirectory)
        << Case.Name;
  }
}

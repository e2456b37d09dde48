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
  const std::optional<TFile> None, File = TFile{TFile::Regular, ""},
                                   Unreadable = TFile{TFile::Unreadable, ""},
                                   Folder = TFile{TFile::Directory, ""};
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
  for (const auto& c : Cases) {
    TRecordingPlatform Platform;
    Platform.Roaming = c.Roaming;
    if (c.UserFile)
      Platform.Files[User] = *c.UserFile;
    if (c.MachineFile)
      Platform.Files[Machine] = *c.MachineFile;
    const TSettingsLocation Location = LocateSettings(Platform);
    EXPECT_EQ(Location.Path, c.Read) << c.Name;
    // A file there, readable or not, is to be read; a folder or nothing
    // means the defaults.
    const auto Found = Platform.Files.find(c.Read);
    EXPECT_EQ(Location.Found,
              Found != Platform.Files.end() && Found->second.Kind != TFile::Directory)
        << c.Name;
  }
}

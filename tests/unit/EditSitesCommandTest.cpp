// The menu's last item: the user's own settings file made when missing and
// opened for editing.
#include <gtest/gtest.h>

#include "RecordingPlatform.h"
#include "search/EditSitesCommand.h"
#include "settings/BuiltInSettings.h"

using namespace kestrova;
using kestrova::test::TRecordingPlatform;

namespace {

using TFile = TRecordingPlatform::TFile;

// The expected messages and call records below embed these paths verbatim, so UserFile must stay
// Folder plus "/Kestrova.ini". Folder is Roaming plus "Kestrova", which gives
// "/home/u/.roaming/Kestrova".
const TPath Roaming = "/home/u/.roaming/";
const TPath Folder = Roaming + "Kestrova";
const TPath UserFile = Folder + "/Kestrova.ini";
const TPath MachineFile = "/host/Kestrova.ini";

// The calls that make or open files.
const auto MakesOrOpens = {test::caMakeFolder, test::caWriteNewFile, test::caOpenInHost,
                           test::caOpenWithShell, test::caOpenUrl};

} // namespace

// A table-driven test: each row describes what already stands on disk and how the platform
// behaves. It then checks the file-making and file-opening calls, the user's file afterwards, and
// any message the command shows.
TEST(EditSitesCommand, MakesTheUsersFileWhenMissingAndOpensIt)
{
  // The expected output for rows where a user's file already exists or appears meanwhile; it must
  // come back unchanged.
  const std::string Mine = "[mine]\r\nPrefix=M:\r\n";
  const std::string Machine = "[General]\r\nPrefix=\x93\x8C:\r\n"; // code page 932, as it stands
  // The text expected in the new user's file when no regular machine file exists to copy.
  const std::string BuiltIn(BuiltInSettingsText());
  const struct {
    const char* Name;
    std::optional<TFile> User, Machine; // what stands there; nothing: no file
    // When set, the host or the shell refuses to open the file with this reason. The last row
    // shows the shell's reason ending up in the message.
    std::optional<std::string> HostRefused, ShellRefused;
    std::vector<std::string> Calls;     // those that make or open files, in order
    std::optional<std::string> Written; // the user's file afterwards; nothing: none
    std::string Message;                // empty: none
    std::optional<TFile> Appears = {};  // made by another program before the move
    bool LeftBehind = false;            // the write fails and its copy cannot be removed
    std::optional<TFile> AtFolder = {}; // what stands where the folder must be
  } Cases[] = {
      {"the user's file: opened as it is, even with a machine file",
       TFile{TFile::fkRegular, Mine},
       TFile{TFile::fkRegular, Machine},
       {},
       {},
       {"OpenInHost " + UserFile},
       Mine,
       ""},
      {"a machine file only: copied byte for byte",
       {},
       TFile{TFile::fkRegular, Machine},
       {},
       {},
       {"MakeFolder " + Folder, "WriteNewFile " + UserFile, "OpenInHost " + UserFile},
       Machine,
       ""},
      {"no file: the built-in sample",
       {},
       {},
       {},
       {},
       {"MakeFolder " + Folder, "WriteNewFile " + UserFile, "OpenInHost " + UserFile},
       BuiltIn,
       ""},
      {"a folder beside the editor is no machine file",
       {},
       TFile{TFile::fkDirectory, ""},
       {},
       {},
       {"MakeFolder " + Folder, "WriteNewFile " + UserFile, "OpenInHost " + UserFile},
       BuiltIn,
       ""},
      {"a machine file that cannot be read: nothing is made",
       {},
       TFile{TFile::fkUnreadable, ""},
       {},
       {},
       {},
       {},
       "設定ファイル「/host/Kestrova.ini」を読み込めません: Access denied"
       "ファイルを開いているほかのプログラムを閉じるか、ファイルのアクセス許可を確かめてください"
       "。"},
      {"a folder where the user's file would be: it cannot be made",
       TFile{TFile::fkDirectory, ""},
       {},
       {},
       {},
       {"MakeFolder " + Folder, "WriteNewFile " + UserFile},
       {},
       "自分用の設定ファイル「" + UserFile +
           "」を作れません: The file exists."
           "そのフォルダーに書き込めるか、ドライブに空きがあるかを確かめてください。"},
      {"a file made between the look and the move: opened as it is",
       {},
       TFile{TFile::fkRegular, Machine},
       {},
       {},
       {"MakeFolder " + Folder, "WriteNewFile " + UserFile, "OpenInHost " + UserFile},
       Mine,
       "",
       TFile{TFile::fkRegular, Mine}},
      {"a folder made there meanwhile: it cannot be made",
       {},
       {},
       {},
       {},
       {"MakeFolder " + Folder, "WriteNewFile " + UserFile},
       {},
       "自分用の設定ファイル「" + UserFile +
           "」を作れません: The file exists."
           "そのフォルダーに書き込めるか、ドライブに空きがあるかを確かめてください。",
       TFile{TFile::fkDirectory, ""}},
      {"the write fails and its copy stays: the copy is named",
       {},
       {},
       {},
       {},
       {"MakeFolder " + Folder, "WriteNewFile " + UserFile},
       {},
       "自分用の設定ファイルを作れません: Disk full.作りかけのファイル「" + UserFile +
           ".1.tmp」も消せなかったので、削除してください。",
       {},
       true},
      {"a file where the folder must be: the folder is named, and the file",
       {},
       {},
       {},
       {},
       {"MakeFolder " + Folder},
       {},
       "自分用の設定ファイルのフォルダー「" + Folder +
           "」を作れません。同じ名前のファイルがあるので、そのファイルの名前を変えるか削除してくだ"
           "さい。",
       {},
       false,
       TFile{TFile::fkRegular, "x"}},
      {"a machine file past the size limit: nothing is made",
       {},
       TFile{TFile::fkRegular, std::string(ReadableFileLimit + 1, ';')},
       {},
       {},
       {},
       {},
       "設定ファイル「/host/Kestrova.ini」は " + std::to_string(ReadableFileLimit + 1) +
           " バイトあり、読める " + std::to_string(ReadableFileLimit) +
           " バイトを超えるので読みません。正しいファイルか確かめ、小さくしてください。"},
      {"the editor cannot be started: the shell opens it",
       TFile{TFile::fkRegular, Mine},
       {},
       "Not found.",
       {},
       {"OpenInHost " + UserFile, "OpenWithShell " + UserFile + " 119"},
       Mine,
       ""},
      {"neither can open it: the shell's reason",
       {},
       {},
       "Not found.",
       "No association.",
       {"MakeFolder " + Folder, "WriteNewFile " + UserFile, "OpenInHost " + UserFile,
        "OpenWithShell " + UserFile + " 119"},
       BuiltIn,
       "設定ファイル「" + UserFile +
           "」を開けません: No association.秀丸エディタの「ファイル」メニューから開いてください。"},
  };
  // A fresh platform for each row keeps files, recorded calls and messages from one row out of the
  // next.
  for (const auto& Case : Cases) {
    TRecordingPlatform Platform;
    Platform.Roaming = Roaming;
    // Only the entries a row supplies are placed; an absent optional means that path holds
    // nothing.
    if (Case.User)
      Platform.Files[UserFile] = *Case.User;
    if (Case.Machine)
      Platform.Files[MachineFile] = *Case.Machine;
    // An entry at Folder itself stands where the command needs to make its folder.
    if (Case.AtFolder)
      Platform.Files[Folder] = *Case.AtFolder;
    Platform.AppearsMeanwhile = Case.Appears;
    Platform.LeftBehind = Case.LeftBehind;
    Platform.HostRefused = Case.HostRefused;
    Platform.ShellRefused = Case.ShellRefused;
    // 0x77 is 119 in decimal, the number that follows the path in the expected OpenWithShell
    // calls.
    EditSitesCommand(Platform, 0x77);
    // CallsOf keeps only the calls in MakesOrOpens, so reads and other calls never affect the
    // comparison.
    EXPECT_EQ(Platform.CallsOf(MakesOrOpens), Case.Calls) << Case.Name;
    const auto Found = Platform.Files.find(UserFile);
    // A directory at the user's path counts as no file, so rows that put a folder there expect
    // Written to be empty.
    const bool IsFile = Found != Platform.Files.end() && Found->second.Kind == TFile::fkRegular;
    EXPECT_EQ(IsFile ? std::optional<std::string>(Found->second.Bytes) : std::nullopt, Case.Written)
        << Case.Name;
    std::vector<TRecordingPlatform::TMessage> Messages;
    // An empty Message in a row means exactly no messages. Otherwise exactly one is expected,
    // carrying the same owner value passed to the command.
    if (!Case.Message.empty())
      Messages.push_back({0x77, Case.Message});
    EXPECT_EQ(Platform.Messages, Messages) << Case.Name;
    // No row ever opens a URL.
    EXPECT_TRUE(Platform.OpenedUrls.empty()) << Case.Name;
  }
}

// Roaming is left unset here, so the command has nowhere to place the user's file.
TEST(EditSitesCommand, WithoutARoamingFolderNothingIsMadeAndTheUserIsTold)
{
  // In both languages the message must name the file in its %APPDATA% form, since no real folder
  // path is known to show.
  for (const bool Japanese : {true, false}) {
    TRecordingPlatform Platform;
    Platform.Language = Japanese ? "ja" : "en";
    EditSitesCommand(Platform, 0x77);
    EXPECT_EQ(Platform.CallsOf(MakesOrOpens), std::vector<std::string>{});
    // ASSERT rather than EXPECT stops the loop body before Messages[0] is read when there is no
    // message.
    ASSERT_EQ(Platform.Messages.size(), 1u);
    EXPECT_NE(Platform.Messages[0].Text.find("%APPDATA%\\Kestrova\\Kestrova.ini"),
              std::string::npos)
        << Platform.Messages[0].Text;
  }
}

// Here the folder cannot be made, unlike the table row where a file already stands at its path.
// The English message must quote the folder and append the system's reason word for word.
TEST(EditSitesCommand, AFolderThatCannotBeMadeIsNamedWithTheSystemsReason)
{
  TRecordingPlatform Platform;
  Platform.Roaming = Roaming;
  Platform.Language = "en";
  Platform.MakeRefused = "Access is denied.";
  EditSitesCommand(Platform, 0x77);
  EXPECT_EQ(Platform.Messages,
            (std::vector<TRecordingPlatform::TMessage>{
                {0x77, "The folder \"" + Folder +
                           "\" for your own settings file cannot be made: Access is denied. Check "
                           "that you may make a folder there."}}));
  // A refused folder must leave no user's file behind.
  EXPECT_EQ(Platform.Files.count(UserFile), 0u);
}

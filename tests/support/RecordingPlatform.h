// A platform for tests: settings files live in memory, code-page conversions
// go to the POSIX platform (code page 932), whether it is Wine, the user's
// language and the choice in a menu are the test's, and every call that
// matters to the search command's order of steps is recorded instead of
// done.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "StandInPlatform.h"

namespace kestrova::test {

class TRecordingPlatform : public TStandInPlatform {
public:
  // What stands at a path in the fake file system.
  struct TFile {
    enum { Regular, Directory, Unreadable } Kind = Regular;
    std::string Bytes;
  };

  TPath Directory = "/host/";
  TPath Roaming;                          // empty: the system knows no roaming folder
  mutable std::map<TPath, TFile> Files;   // what the plug-in makes goes here too
  mutable std::vector<std::string> Calls; // in order, e.g. "ReadWholeFile /host/Kestrova.ini"
  mutable std::vector<std::string> OpenedUrls;
  mutable std::vector<std::intptr_t> OpenOwners; // the window each URL was opened for
  TShellResult ShellAnswer;                      // what the shell answers every request
  std::size_t ShellAnswerFrom = 1; // the first request (from 1) it answers so; before, it opens
  // The messages shown, each with the window that owns it.
  struct TMessage {
    std::intptr_t Owner;
    std::string Text;
    bool operator==(const TMessage& o) const { return Owner == o.Owner && Text == o.Text; }
  };
  mutable std::vector<TMessage> Messages;
  // The menus shown, each with the window that owns it and its items.
  struct TMenu {
    std::intptr_t Owner;
    std::vector<TPopupItem> Items;
    bool operator==(const TMenu& o) const { return Owner == o.Owner && Items == o.Items; }
  };
  mutable std::vector<TMenu> Menus;
  std::optional<std::size_t> MenuChoice; // nothing: the user cancels
  // Why the system refuses to make a folder or file, to start the editor
  // and to open a file with the shell; nothing: it does them.
  std::optional<std::string> MakeRefused, HostRefused, ShellRefused;
  std::string Language = "ja"; // the user's interface language
  bool Wine = false;

  void AddSettings(std::string Bytes)
  {
    Files[Directory + "Kestrova.ini"] = {TFile::Regular, std::move(Bytes)};
  }

  std::string WideToShiftJis(const char16_t* Text, std::size_t Length) const override
  {
    Calls.push_back("WideToShiftJis");
    return TStandInPlatform::WideToShiftJis(Text, Length);
  }
  TPath HostDirectory() const override
  {
    Calls.push_back("HostDirectory");
    return Directory;
  }
  TPath RoamingDataDirectory() const override
  {
    Calls.push_back("RoamingDataDirectory");
    return Roaming;
  }
  bool IsRegularFile(const TPath& Path) const override
  {
    Calls.push_back("IsRegularFile " + Path);
    const auto Found = Files.find(Path);
    return Found != Files.end() && Found->second.Kind != TFile::Directory;
  }
  std::string ReadWholeFile(const TPath& Path) const override
  {
    Calls.push_back("ReadWholeFile " + Path);
    const auto Found = Files.find(Path);
    if (Found == Files.end() || Found->second.Kind != TFile::Regular)
      throw EFileReadError(Path, "Access denied");
    return Found->second.Bytes;
  }
  TShellResult OpenUrl(std::intptr_t Owner, const std::string& Url) const override
  {
    Calls.push_back("OpenUrl");
    OpenedUrls.push_back(Url);
    OpenOwners.push_back(Owner);
    return OpenedUrls.size() < ShellAnswerFrom ? TShellResult{} : ShellAnswer;
  }
  bool RunsUnderWine() const override
  {
    Calls.push_back("RunsUnderWine");
    return Wine;
  }
  std::string UserLanguage() const override
  {
    Calls.push_back("UserLanguage");
    return Language;
  }
  void ShowMessage(std::intptr_t Owner, const std::string& Text) const override
  {
    Calls.push_back("ShowMessage");
    Messages.push_back({Owner, Text});
  }
  void MakeFolder(const TPath& Path) const override
  {
    Calls.push_back("MakeFolder " + Path);
    const auto Found = Files.find(Path);
    if (MakeRefused || (Found != Files.end() && Found->second.Kind != TFile::Directory))
      throw EFileError(Path,
                       MakeRefused.value_or("Cannot create a file when that file already exists."));
    Files[Path] = {TFile::Directory, {}};
  }
  void WriteNewFile(const TPath& Path, std::string_view Bytes) const override
  {
    Calls.push_back("WriteNewFile " + Path);
    if (MakeRefused || Files.count(Path))
      throw EFileError(Path, MakeRefused.value_or("The file exists."));
    Files[Path] = {TFile::Regular, std::string(Bytes)};
  }
  void OpenInHost(const TPath& File) const override
  {
    Calls.push_back("OpenInHost " + File);
    if (HostRefused)
      throw EFileError(File, *HostRefused);
  }
  void OpenWithShell(const TPath& File, std::intptr_t Owner) const override
  {
    Calls.push_back("OpenWithShell " + File + " " + std::to_string(Owner));
    if (ShellRefused)
      throw EFileError(File, *ShellRefused);
  }
  std::optional<std::size_t> ChooseFromMenu(std::intptr_t Owner,
                                            const std::vector<TPopupItem>& Items) const override
  {
    Calls.push_back("ChooseFromMenu");
    Menus.push_back({Owner, Items});
    return MenuChoice;
  }
};

} // namespace kestrova::test

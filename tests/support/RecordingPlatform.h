// A platform for tests: settings files live in memory, code-page conversions
// go to the POSIX platform (code page 932), whether it is Wine, the user's
// language and the choice in a menu are the test's, and every call that
// matters to the search command's order of steps is recorded instead of
// done.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "StandInPlatform.h"

namespace kestrova {

// A menu's item as a failing test shows it.
inline void PrintTo(const TPopupItem& Item, std::ostream* Out)
{
  *Out << (Item.Kind == pkGrayed      ? "grayed "
           : Item.Kind == pkSeparator ? "separator "
                                      : "")
       << '"' << Item.Text << '"';
}

} // namespace kestrova

namespace kestrova::test {

// The calls the recording platform records, for a test to count or look
// for: a call is named by one of these, so a name that is no call (one
// misspelt, or the name of a call since renamed) does not compile, where a
// count of a string that never matches would always be 0.
enum TCall {
  caWideToShiftJis,
  caHostDirectory,
  caRoamingDataDirectory,
  caIsRegularFile,
  caReadWholeFile,
  caOpenUrl,
  caRunsUnderWine,
  caUserLanguage,
  caShowMessage,
  caMakeFolder,
  caWriteNewFile,
  caOpenInHost,
  caOpenWithShell,
  caChooseFromMenu,
};

// Each call's name as Calls records it, in the order of TCall.
inline constexpr std::string_view CallNames[] = {
    "WideToShiftJis", "HostDirectory", "RoamingDataDirectory", "IsRegularFile",  "ReadWholeFile",
    "OpenUrl",        "RunsUnderWine", "UserLanguage",         "ShowMessage",    "MakeFolder",
    "WriteNewFile",   "OpenInHost",    "OpenWithShell",        "ChooseFromMenu",
};

class TRecordingPlatform : public TStandInPlatform {
public:
  // What stands at a path in the fake file system.
  struct TFile {
    enum { fkRegular, fkDirectory, fkUnreadable } Kind = fkRegular;
    std::string Bytes;
  };

  TPath Directory = "/host/";
  TPath Roaming;                          // empty: the system knows no roaming folder
  mutable std::map<TPath, TFile> Files;   // what the plug-in makes goes here too
  mutable std::vector<std::string> Calls; // in order, e.g. "ReadWholeFile /host/Kestrova.ini"
  mutable std::vector<std::string> OpenedUrls;
  mutable std::vector<std::intptr_t> OpenOwners; // the window each URL was opened for
  // What the shell answers every request: it opens, or refuses for Reason.
  struct TShellAnswer {
    bool Opened = true;
    std::string Reason;
    bool NoProgram = false; // no program is registered for what was to be opened
  } ShellAnswer;
  std::size_t ShellAnswerFrom = 1; // the first request (from 1) it answers so; before, it opens
  // The messages shown, each with the window that owns it.
  struct TMessage {
    std::intptr_t Owner;
    std::string Text;
    bool operator==(const TMessage& Other) const
    {
      return Owner == Other.Owner && Text == Other.Text;
    }
  };
  friend void PrintTo(const TMessage& Message, std::ostream* Out)
  {
    *Out << "owner " << Message.Owner << ": \"" << Message.Text << '"';
  }
  mutable std::vector<TMessage> Messages;
  // The menus shown, each with the window that owns it and its items.
  struct TMenu {
    std::intptr_t Owner;
    std::vector<TPopupItem> Items;
    bool operator==(const TMenu& Other) const
    {
      return Owner == Other.Owner && Items == Other.Items;
    }
  };
  mutable std::vector<TMenu> Menus;
  std::optional<std::size_t> MenuChoice; // nothing: the user cancels
  // Why the system refuses to make a folder or file, to start the editor
  // and to open a file with the shell; nothing: it does them.
  std::optional<std::string> MakeRefused, HostRefused, ShellRefused;
  // What another program makes at the user's file's path after the look
  // and before the move; nothing: none.
  std::optional<TFile> AppearsMeanwhile;
  // The write fails ("Disk full.") and its temporary file, Path.1.tmp, is
  // left behind.
  bool LeftBehind = false;
  std::string Language = "ja"; // the user's interface language
  bool Wine = false;

  void AddSettings(std::string Bytes)
  {
    Files[Directory + "Kestrova.ini"] = {TFile::fkRegular, std::move(Bytes)};
  }

  std::string WideToShiftJis(const char16_t* Text, std::size_t Length) const override
  {
    Record(caWideToShiftJis);
    return TStandInPlatform::WideToShiftJis(Text, Length);
  }
  TPath HostDirectory() const override
  {
    Record(caHostDirectory);
    return Directory;
  }
  TPath RoamingDataDirectory() const override
  {
    Record(caRoamingDataDirectory);
    return Roaming;
  }
  bool IsRegularFile(const TPath& Path) const override
  {
    Record(caIsRegularFile, Path);
    const auto Found = Files.find(Path);
    return Found != Files.end() && Found->second.Kind != TFile::fkDirectory;
  }
  std::string ReadWholeFile(const TPath& Path) const override
  {
    Record(caReadWholeFile, Path);
    const auto Found = Files.find(Path);
    if (Found == Files.end() || Found->second.Kind != TFile::fkRegular)
      throw EFileReadError(Path, "Access denied");
    if (Found->second.Bytes.size() > ReadableFileLimit)
      throw EFileTooLargeError(Path, Found->second.Bytes.size());
    return Found->second.Bytes;
  }
  void OpenUrl(std::intptr_t Owner, const std::string& Url) const override
  {
    Record(caOpenUrl);
    OpenedUrls.push_back(Url);
    OpenOwners.push_back(Owner);
    if (OpenedUrls.size() >= ShellAnswerFrom && !ShellAnswer.Opened)
      throw EShellError(Url, ShellAnswer.Reason, ShellAnswer.NoProgram);
  }
  bool RunsUnderWine() const override
  {
    Record(caRunsUnderWine);
    return Wine;
  }
  std::string UserLanguage() const override
  {
    Record(caUserLanguage);
    return Language;
  }
  void ShowMessage(std::intptr_t Owner, const std::string& Text) const override
  {
    Record(caShowMessage);
    Messages.push_back({Owner, Text});
  }
  void MakeFolder(const TPath& Path) const override
  {
    Record(caMakeFolder, Path);
    const auto Found = Files.find(Path);
    if (MakeRefused || (Found != Files.end() && Found->second.Kind != TFile::fkDirectory))
      throw EFileError(Path,
                       MakeRefused.value_or("Cannot create a file when that file already exists."));
    Files[Path] = {TFile::fkDirectory, {}};
  }
  bool WriteNewFile(const TPath& Path, std::string_view Bytes) const override
  {
    Record(caWriteNewFile, Path);
    if (MakeRefused)
      throw EFileError(Path, *MakeRefused);
    if (LeftBehind)
      throw EFileLeftBehindError(Path, "Disk full.", Path + ".1.tmp");
    if (AppearsMeanwhile)
      Files[Path] = *AppearsMeanwhile;
    const auto Found = Files.find(Path);
    if (Found != Files.end() && Found->second.Kind != TFile::fkDirectory)
      return false;
    if (Found != Files.end())
      throw EFileError(Path, "The file exists.");
    Files[Path] = {TFile::fkRegular, std::string(Bytes)};
    return true;
  }
  void OpenInHost(const TPath& File) const override
  {
    Record(caOpenInHost, File);
    if (HostRefused)
      throw EFileError(File, *HostRefused);
  }
  void OpenWithShell(const TPath& File, std::intptr_t Owner) const override
  {
    Record(caOpenWithShell, File + " " + std::to_string(Owner));
    if (ShellRefused)
      throw EFileError(File, *ShellRefused);
  }
  // The calls of the given kinds, in order, as Calls records them.
  std::vector<std::string> CallsOf(std::initializer_list<TCall> Kinds) const
  {
    std::vector<std::string> Found;
    for (const std::string& Call : Calls)
      for (const TCall Kind : Kinds)
        if (IsCall(Call, Kind))
          Found.push_back(Call);
    return Found;
  }
  // How many calls of Kind were made (with Argument, when one is given).
  std::size_t CountCalls(TCall Kind, std::optional<std::string_view> Argument = {}) const
  {
    const std::string_view Name = CallNames[Kind];
    return static_cast<std::size_t>(
        std::count_if(Calls.begin(), Calls.end(), [&](const std::string& Call) {
          return IsCall(Call, Kind) &&
                 (!Argument || (Call.size() > Name.size() &&
                                std::string_view(Call).substr(Name.size() + 1) == *Argument));
        }));
  }

  std::optional<std::size_t> ChooseFromMenu(std::intptr_t Owner,
                                            const std::vector<TPopupItem>& Items) const override
  {
    Record(caChooseFromMenu);
    Menus.push_back({Owner, Items});
    return MenuChoice;
  }

private:
  void Record(TCall Kind) const { Calls.emplace_back(CallNames[Kind]); }
  void Record(TCall Kind, const std::string& Argument) const
  {
    Calls.push_back(std::string(CallNames[Kind]) + " " + Argument);
  }
  static bool IsCall(std::string_view Call, TCall Kind)
  {
    const std::string_view Name = CallNames[Kind];
    return Call.substr(0, Name.size()) == Name &&
           (Call.size() == Name.size() || Call[Name.size()] == ' ');
  }
};

} // namespace kestrova::test

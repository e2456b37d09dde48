// The few operating-system services the search command needs, behind one
// interface, so that the command's logic is portable and testable natively.
// The Win32 side (PlatformWin32) calls the real Windows functions; the POSIX
// stand-in for native builds and tests lives with the tests' support
// (tests/support/PlatformPosix.cpp).
// No Win32 type appears here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrova {

// File-system paths in the platform's native character type: UTF-16 on
// Windows (so that any folder name works), bytes elsewhere.
#ifdef _WIN32
using TPathChar = wchar_t;
inline constexpr TPathChar PathSeparator = L'\\';
#else
using TPathChar = char;
inline constexpr TPathChar PathSeparator = '/';
#endif
using TPath = std::basic_string<TPathChar>;

// The one error type of the platform layer: what failed, with the system's
// own text for the error code.
class EPlatformError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A file the system would not let the plug-in read, make or open, with the
// system's own text for why, in UTF-8, for a message to the user.
class EFileError : public EPlatformError {
public:
  EFileError(const std::string& What, std::string Reason)
      : EPlatformError(What + ": " + Reason), Why(std::move(Reason))
  {
  }
  const std::string& Reason() const noexcept { return Why; }

private:
  std::string Why;
};

// A file that stands at its path but cannot be read (held open for writing
// by another program, access denied, a read error).
class EFileReadError : public EFileError {
public:
  EFileReadError(const std::string& PathText, std::string Reason)
      : EFileError("cannot read file " + PathText, std::move(Reason))
  {
  }
};

// The kinds of a popup menu's items.
enum TPopupKind : std::uint8_t {
  pkString,    // an item the user can choose
  pkGrayed,    // an item shown grayed, which the user cannot choose
  pkSeparator, // a line between items, without text
};

// One item of a popup menu: its kind and its text, UTF-8, "&" marking an
// access key and "&&" an ampersand (empty for a separator).
struct TPopupItem {
  TPopupKind Kind = pkString;
  std::string Text;
  bool operator==(const TPopupItem& o) const { return Kind == o.Kind && Text == o.Text; }
};

// What the shell made of a request to open something: opened, or not, with
// the system's own text for why (UTF-8, in the language of the plug-in's
// messages). True when it opened.
struct TShellResult {
  bool Opened = true;
  std::string Reason;
  explicit operator bool() const noexcept { return Opened; }
};

class TPlatform {
public:
  virtual ~TPlatform() = default;

  // UTF-16 text (Length code units, no terminator needed) to Shift_JIS, the
  // bytes of code page 932 whatever the thread's ANSI code page, flags 0:
  // unrepresentable characters become the code page's best fit or default
  // character. Throws EPlatformError when the system conversion fails, so
  // that no search opens without the text the user selected.
  virtual std::string WideToShiftJis(const char16_t* Text, std::size_t Length) const = 0;

  // Directory of the host process's executable, with its trailing separator,
  // ready for a file name to be appended. Empty when the path has none.
  virtual TPath HostDirectory() const = 0;

  // The user's roaming application-data folder (on Windows usually
  // C:\Users\NAME\AppData\Roaming), with its trailing separator. Empty when
  // the system cannot say, as for an account without a profile.
  virtual TPath RoamingDataDirectory() const = 0;

  // True when a regular file (not a directory) stands at Path.
  virtual bool IsRegularFile(const TPath& Path) const = 0;

  // The whole file, opened for reading with read sharing only. Throws
  // EFileReadError when the file cannot be opened or is not read in full.
  virtual std::string ReadWholeFile(const TPath& Path) const = 0;

  // Upper-cases Length bytes of a name in place, as the system folds names in
  // the ANSI code page.
  virtual void UpperCase(char* Name, std::size_t Length) const = 0;

  // Asks the system shell to open Url, UTF-8 text that the shell gets as
  // UTF-16, for the window Owner (the editor's): the default verb, no
  // parameters, no directory, shown normally, without the shell's own
  // dialogs. Says whether the shell opened it, and if not, the system's
  // reason.
  virtual TShellResult OpenUrl(std::intptr_t Owner, const std::string& Url) const = 0;

  // Whether the plug-in runs under Wine rather than Windows, whose shell
  // opens shorter URLs than Windows' does.
  virtual bool RunsUnderWine() const = 0;

  // Whether the user's interface language is Japanese, so that a message to
  // the user is worded in Japanese rather than in English.
  virtual bool UserLanguageIsJapanese() const = 0;

  // Bytes in the calling thread's ANSI code page, as the settings file and
  // the filter's parameter hold them, decoded to UTF-8 for a message. A byte
  // the code page does not decode becomes the page's default character.
  virtual std::string DecodeAnsiToUtf8(std::string_view Bytes) const = 0;

  // Shows Text (UTF-8) to the user in a warning message box owned by the
  // window Owner, the editor's, with an OK button; returns once the user
  // has closed it. The outcome is not reported.
  virtual void ShowMessage(std::intptr_t Owner, const std::string& Text) const = 0;

  // Makes the folder Path, whose parent stands; a folder already standing
  // there is fine. Throws EFileError when it cannot be made.
  virtual void MakeFolder(const TPath& Path) const = 0;

  // Makes the file Path holding Bytes, never replacing anything that stands
  // there: a file or folder of that name makes it fail. Throws EFileError
  // when the file cannot be made or written; a file it made but could not
  // fill is removed, so that no part of one is left to be taken for the
  // whole.
  virtual void WriteNewFile(const TPath& Path, std::string_view Bytes) const = 0;

  // Starts the host's own executable (the editor) on File, as if the user
  // had opened File with it, and returns without waiting for it. Throws
  // EFileError when the system cannot start it.
  virtual void OpenInHost(const TPath& File) const = 0;

  // Has the shell open File with the program registered for its type.
  // Throws EFileError when the shell cannot.
  virtual void OpenWithShell(const TPath& File, std::intptr_t Owner) const = 0;

  // Shows a popup menu of Items owned by the window Owner, next to the text
  // (see PlaceMenu in platform/MenuPlacement.h: below the caret of the
  // calling thread when it lies in its window's client area, else at the
  // mouse pointer when it lies in the editor's window, else at the top-left
  // corner of the client area), and waits for the user's choice. Returns the
  // index of the item chosen; nothing when the user cancels or the menu
  // cannot be shown. The menu is gone when it returns.
  virtual std::optional<std::size_t> ChooseFromMenu(std::intptr_t Owner,
                                                    const std::vector<TPopupItem>& Items) const = 0;
};

// The directory part of a full path: everything up to and including its last
// separator (on Windows "\\" or ":", on POSIX "/"). Empty when there is none.
template <class TChar>
std::basic_string<TChar> DirectoryPart(std::basic_string_view<TChar> Path,
                                       std::basic_string_view<TChar> Separators)
{
  for (std::size_t i = Path.size(); i > 0; --i)
    if (Separators.find(Path[i - 1]) != Separators.npos)
      return std::basic_string<TChar>(Path.substr(0, i));
  return {};
}

// Appends an ASCII file name to a directory path of either character type.
inline TPath JoinPath(const TPath& Directory, std::string_view AsciiName)
{
  TPath Result = Directory;
  Result.append(AsciiName.begin(), AsciiName.end());
  return Result;
}

// A path in UTF-8, for messages.
std::string PathForMessage(const TPath& Path);

} // namespace kestrova

// The few operating-system services the search command needs, behind one
// interface, so that the command's logic is portable and testable natively.
// The plug-in binds it to the Win32 side (TSystemPlatform, SystemPlatform.h;
// platform/win32/, one file per job); the native tests, fuzzers and
// benchmarks bind it to stand-ins of their own (tests/support). One table
// of tests (tests/platform) holds the Win32 side, under Wine, and the
// native stand-in to what each call below says.
//
// How a call fails, the same for every call: a call that can fail throws
// EPlatformError, or the subclass its comment names, carrying the system's
// own text for why (Reason()); what it returns is always a real answer,
// never a mark of failure. A call whose comment says "Never fails" reports
// nothing and returns an answer whatever the system does. Any call may also
// throw std::bad_alloc, and one that takes a length std::length_error for a
// text longer than one system call takes. No Win32 type appears here.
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
// own text for why, in UTF-8 (in the language of the plug-in's messages),
// for a message to the user.
class EPlatformError : public std::runtime_error {
public:
  EPlatformError(const std::string& What, std::string GivenReason)
      : std::runtime_error(What + ": " + GivenReason), KeptReason(std::move(GivenReason))
  {
  }
  const std::string& Reason() const noexcept { return KeptReason; }

private:
  std::string KeptReason;
};

// A file the system would not let the plug-in read, make or open.
class EFileError : public EPlatformError {
public:
  using EPlatformError::EPlatformError;
};

// An address the shell would not open.
class EShellError : public EPlatformError {
public:
  EShellError(const std::string& What, std::string Reason, bool GivenNoProgram = false)
      : EPlatformError(What, std::move(Reason)), KeptNoProgram(GivenNoProgram)
  {
  }
  // No program is registered for what was to be opened (for a URL, its
  // scheme), which setting a default web browser mends.
  bool NoProgram() const noexcept { return KeptNoProgram; }

private:
  bool KeptNoProgram;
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

// A file that ReadWholeFile does not read because it holds more than
// ReadableFileLimit bytes: Size is how many the system says it holds.
class EFileTooLargeError : public EFileReadError {
public:
  EFileTooLargeError(const std::string& PathText, std::uint64_t GivenSize)
      : EFileReadError(PathText, std::to_string(GivenSize) + " bytes, more than can be read"),
        KeptSize(GivenSize)
  {
  }
  std::uint64_t Size() const noexcept { return KeptSize; }

private:
  std::uint64_t KeptSize;
};

// A file that could not be made whole, whose unfinished temporary copy could
// not be removed either: it stands at LeftPath (UTF-8, for a message), and
// Reason() says why the file could not be made.
class EFileLeftBehindError : public EFileError {
public:
  EFileLeftBehindError(const std::string& What, std::string Reason, std::string GivenLeftPath)
      : EFileError(What, std::move(Reason)), KeptLeftPath(std::move(GivenLeftPath))
  {
  }
  const std::string& LeftPath() const noexcept { return KeptLeftPath; }

private:
  std::string KeptLeftPath;
};

// The most bytes ReadWholeFile reads: 1 MiB, some hundred times the settings
// file the plug-in ships, and little enough to hold in the editor's process.
inline constexpr std::uint64_t ReadableFileLimit = 1 << 20;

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
  bool operator==(const TPopupItem& Other) const
  {
    return Kind == Other.Kind && Text == Other.Text;
  }
};

class TPlatform {
public:
  virtual ~TPlatform() = default;

  // UTF-16 text (Length code units, no terminator needed, a zero unit kept)
  // to Shift_JIS, the bytes of code page 932 whatever the thread's ANSI code
  // page, flags 0: a character the page has no code for becomes the
  // system's substitute, its best fit where Windows has one (e for é) and
  // else the page's default character "?" (the native stand-in, through
  // iconv, always "?"), a lone surrogate half too. Throws EPlatformError when the
  // system conversion fails, so that no search opens without the text the
  // user selected.
  virtual std::string WideToShiftJis(const char16_t* Text, std::size_t Length) const = 0;

  // Directory of the host process's executable, absolute, with its trailing
  // separator, ready for a file name to be appended; never empty, whatever
  // the path's length. Throws EPlatformError when the system cannot give the
  // executable's path (or gives one without a directory): a relative
  // settings path would be looked for in whatever the current folder is.
  virtual TPath HostDirectory() const = 0;

  // The user's roaming application-data folder (on Windows usually
  // C:\Users\NAME\AppData\Roaming; on POSIX $XDG_CONFIG_HOME, else
  // $HOME/.config), absolute, with one trailing separator; empty, the answer
  // "no such folder", when the system cannot say, as for an account without
  // a profile. Never fails.
  virtual TPath RoamingDataDirectory() const = 0;

  // True when a file (not a directory) stands at Path, following links;
  // false for a directory, for nothing there, for an empty path and when the
  // system cannot say. Never fails.
  virtual bool IsRegularFile(const TPath& Path) const = 0;

  // The whole file's bytes, as they are. Opened for reading with read
  // sharing only where the system has share modes (Windows): a file that
  // another program holds open for writing cannot be read there; POSIX has
  // none, and reads it as it stands. Throws EFileReadError (the path as
  // PathForMessage gives it, the system's reason) when the file cannot be
  // opened (nothing there, a directory, access denied, held for writing) or
  // is not read in full, and EFileTooLargeError, reading none of it, when
  // the system says it holds more than ReadableFileLimit bytes; no more
  // than that is ever read or held.
  virtual std::string ReadWholeFile(const TPath& Path) const = 0;

  // Upper-cases Length bytes of a name in place, as the system folds names in
  // the ANSI code page: a to z become A to Z, and in code page 932 the
  // full-width Latin, the Greek and the Cyrillic letters and the small Roman
  // numerals become their capitals (the numerals those of the NEC row, 87 54
  // to 87 5D). No other byte changes, the second byte of a double-byte
  // character included. Never fails.
  virtual void UpperCase(char* Name, std::size_t Length) const = 0;

  // Asks the system shell to open Url, UTF-8 text that the shell gets as
  // UTF-16, for the window Owner (the editor's): the default verb, no
  // parameters, no directory, shown normally, without the shell's own
  // dialogs. Throws EShellError when the shell does not open it, saying
  // whether it had no program for it: Windows' ERROR_NO_ASSOCIATION, its
  // SE_ERR_NOASSOC (as the answer or as the last error), and under Wine
  // ERROR_INVALID_NAME, which Wine's shell gives for a scheme no program is
  // registered for.
  virtual void OpenUrl(std::intptr_t Owner, const std::string& Url) const = 0;

  // Whether the plug-in runs under Wine rather than Windows, whose shell
  // opens shorter URLs than Windows' does. False on POSIX. Never fails.
  virtual bool RunsUnderWine() const = 0;

  // The user's interface language as a two-letter code (ISO 639-1, lower
  // case: "ja", "en"), for the titles written per language; empty when the
  // system names none that has one. On Windows the primary language of
  // GetUserDefaultUILanguage (see LanguageCodes.h); on POSIX the language
  // of messages: of LC_ALL, LC_MESSAGES and LANG, the first set, "ja" of
  // "ja_JP.UTF-8", none of "C". Never fails.
  virtual std::string UserLanguage() const = 0;

  // Whether the user's interface language is Japanese, so that a message to
  // the user is worded in Japanese rather than in English. Never fails.
  bool UserLanguageIsJapanese() const { return UserLanguage() == "ja"; }

  // Bytes in the calling thread's ANSI code page, as the settings file and
  // the filter's parameter hold them, decoded to UTF-8 for a message. A byte
  // the code page does not decode becomes the page's default character
  // (U+30FB in code page 932). Throws EPlatformError when the system cannot
  // convert at all.
  virtual std::string DecodeAnsiToUtf8(std::string_view Bytes) const = 0;

  // Shows Text (UTF-8) to the user in a warning message box owned by the
  // window Owner, the editor's, with an OK button; returns once the user
  // has closed it (natively, a line on standard error). Never fails: a box
  // the system cannot show is not reported, as there is nobody to tell.
  virtual void ShowMessage(std::intptr_t Owner, const std::string& Text) const = 0;

  // Makes the folder Path, whose parent stands; a folder already standing
  // there is fine, a file standing there is not. Throws EFileError when it
  // cannot be made.
  virtual void MakeFolder(const TPath& Path) const = 0;

  // Makes the file Path holding Bytes, whole or not at all, never replacing
  // anything: the bytes go to a new temporary file beside it (Path with
  // ".N.tmp" appended, N from 1, the first name free), which is then moved
  // to Path by a move that fails on anything standing there. Returns true
  // when it made the file; false when a file already stands at Path (made
  // meanwhile by another program), which is left as it is. Throws
  // EFileError when the file cannot be made, written or moved, or a folder
  // stands at Path. The temporary file is removed whatever happens; when
  // that fails too, it throws EFileLeftBehindError naming it.
  virtual bool WriteNewFile(const TPath& Path, std::string_view Bytes) const = 0;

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
  // index of the item chosen; nothing when the user cancels. Never fails: a
  // menu the system cannot make or show is a choice of nothing, as Escape
  // is. The menu is gone when it returns.
  virtual std::optional<std::size_t> ChooseFromMenu(std::intptr_t Owner,
                                                    const std::vector<TPopupItem>& Items) const = 0;
};

// The directory part of a full path: everything up to and including its last
// separator (on Windows "\\" or ":", on POSIX "/"). Empty when there is none.
template <class TChar>
std::basic_string<TChar> DirectoryPart(std::basic_string_view<TChar> Path,
                                       std::basic_string_view<TChar> Separators)
{
  for (std::size_t End = Path.size(); End > 0; --End)
    if (Separators.find(Path[End - 1]) != Separators.npos)
      return std::basic_string<TChar>(Path.substr(0, End));
  return {};
}

// Appends an ASCII file name to a directory path of either character type.
inline TPath JoinPath(const TPath& Directory, std::string_view AsciiName)
{
  TPath Result = Directory;
  Result.append(AsciiName.begin(), AsciiName.end());
  return Result;
}

// A path in UTF-8, for messages: on Windows its UTF-16 converted, a lone
// surrogate half becoming U+FFFD; on POSIX its bytes as they are (file names
// there are UTF-8 by convention). Part of the platform, defined by each side.
std::string PathForMessage(const TPath& Path);

} // namespace kestrova

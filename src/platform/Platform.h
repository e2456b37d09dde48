// The few operating-system services the search command needs, behind one
// interface, so that the command's logic is portable and testable natively.
// The Win32 side (PlatformWin32) calls the real Windows functions; the POSIX
// side (PlatformPosix) is a small stand-in for native builds and tests.
// No Win32 type appears here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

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
// own text for the error code (for example a settings file that exists but
// cannot be opened).
class EPlatformError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class TPlatform {
public:
  virtual ~TPlatform() = default;

  // UTF-16 text (Length code units, no terminator needed) to bytes in the
  // calling thread's ANSI code page, flags 0: unrepresentable characters
  // become the code page's best fit or default character. Returns an empty
  // string when the system conversion fails.
  virtual std::string WideToAnsi(const char16_t* Text, std::size_t Length) const = 0;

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
  // EPlatformError carrying the path and the system's message when the file
  // cannot be opened or is not read in full.
  virtual std::string ReadWholeFile(const TPath& Path) const = 0;

  // Upper-cases Length bytes of a name in place, as the system folds names in
  // the ANSI code page.
  virtual void UpperCase(char* Name, std::size_t Length) const = 0;

  // Asks the system shell to open Url (no window, default verb, no
  // parameters, no directory, shown normally). The outcome is not reported.
  virtual void OpenUrl(const std::string& Url) const = 0;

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

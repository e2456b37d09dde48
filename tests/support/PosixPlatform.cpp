// The native stand-in of the system platform (TSystemPlatform,
// SystemPlatform.h), which the native tests, fuzzers and benchmarks link in
// place of the Win32 side; nothing ships it. It keeps the contract that
// Platform.h states, and the contract tests (tests/platform) hold it to the
// same rows as the Win32 side: code page 932 through iconv (with Windows' own
// single bytes), /proc/self/exe, the XDG configuration folder, open/fstat,
// upper-casing as code page 932 folds (the ASCII letters and the double-byte
// letters that have capitals), xdg-open with its exit status looked at, the
// host's own executable started on a file, the locale's language, and
// messages and traces on standard error. There is no window system to show a
// menu in: every menu is a choice of nothing, as Escape is.
#include "platform/SystemPlatform.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "text/Utf16ToUtf8.h"

#include <fcntl.h>
#include <iconv.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kestrova {

namespace {

// An iconv descriptor, closed on every way out; not Opened when iconv does
// not know the two encodings.
class TIconv {
public:
  TIconv(const char* To, const char* From) : Handle(iconv_open(To, From)) {}
  ~TIconv()
  {
    if (Opened())
      iconv_close(Handle);
  }
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;
  bool Opened() const { return Handle != reinterpret_cast<iconv_t>(-1); }

  // Converts as much as it can; returns false on an unconvertible or invalid
  // sequence (errno EILSEQ/EINVAL) or a full output (E2BIG).
  bool Convert(const char*& In, std::size_t& InLeft, char*& Out, std::size_t& OutLeft)
  {
    return iconv(Handle, const_cast<char**>(&In), &InLeft, &Out, &OutLeft) !=
           static_cast<std::size_t>(-1);
  }

private:
  iconv_t Handle;
};

// Closes a file descriptor on every way out.
class TFileDescriptor {
public:
  explicit TFileDescriptor(int Opened) : Fd(Opened) {}
  ~TFileDescriptor()
  {
    if (Fd >= 0)
      close(Fd);
  }
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  int Get() const { return Fd; }

private:
  int Fd;
};

[[noreturn]] void ThrowFileError(const TPath& Path, int Error)
{
  throw EFileReadError(PathForMessage(Path), std::strerror(Error));
}

// The single bytes of code page 932 that Windows decodes and iconv's "CP932"
// does not: 80 as U+0080, A0 as U+F8F0, FD to FF as U+F8F1 to U+F8F3.
struct TWindowsByte {
  unsigned char Byte;
  char16_t Unit;
  std::string_view Utf8;
};
constexpr TWindowsByte WindowsBytes[] = {
    {0x80, u'\u0080', "\xC2\x80"},     {0xA0, u'\uF8F0', "\xEF\xA3\xB0"},
    {0xFD, u'\uF8F1', "\xEF\xA3\xB1"}, {0xFE, u'\uF8F2', "\xEF\xA3\xB2"},
    {0xFF, u'\uF8F3', "\xEF\xA3\xB3"},
};

// The entry of a byte, or of a code unit, that Windows alone maps; null for
// any other.
const TWindowsByte* WindowsByteOf(unsigned char Byte)
{
  for (const TWindowsByte& Entry : WindowsBytes)
    if (Entry.Byte == Byte)
      return &Entry;
  return nullptr;
}
const TWindowsByte* WindowsByteOf(char16_t Unit)
{
  for (const TWindowsByte& Entry : WindowsBytes)
    if (Entry.Unit == Unit)
      return &Entry;
  return nullptr;
}

// The upper case of a double-byte character of code page 932 as Windows
// folds it, through Unicode: the full-width Latin, the Greek and the
// Cyrillic letters, and the small Roman numerals (both of their codes) as
// the NEC row's capitals; any other comes back as it is.
unsigned UpperDoubleByte(unsigned Code)
{
  if (Code >= 0x8281 && Code <= 0x829A) // ａ to ｚ
    return Code - 0x21;
  if (Code >= 0x83BF && Code <= 0x83D6) // α to ω
    return Code - 0x20;
  if (Code >= 0x8470 && Code <= 0x847E) // а to н
    return Code - 0x30;
  if (Code >= 0x8480 && Code <= 0x8491) // о to я, after the gap at 7F
    return Code - 0x31;
  if (Code >= 0xEEEF && Code <= 0xEEF8) // ⅰ to ⅹ, NEC-selected IBM extension
    return Code - 0xEEEF + 0x8754;
  if (Code >= 0xFA40 && Code <= 0xFA49) // ⅰ to ⅹ, IBM extension
    return Code - 0xFA40 + 0x8754;
  return Code;
}

// A folder with one separator at its end.
TPath WithSeparator(TPath Folder)
{
  if (Folder.empty() || Folder.back() != PathSeparator)
    Folder += PathSeparator;
  return Folder;
}

// The same for a file that cannot be made, written or opened.
[[noreturn]] void ThrowFileUseError(const char* What, const TPath& Path, const std::string& Reason)
{
  throw EFileError(What + PathForMessage(Path), Reason);
}
[[noreturn]] void ThrowFileUseError(const char* What, const TPath& Path, int Error)
{
  ThrowFileUseError(What, Path, std::string(std::strerror(Error)));
}

} // namespace

std::string PathForMessage(const TPath& Path)
{
  return Path;
}

std::string TSystemPlatform::WideToShiftJis(const char16_t* Text, std::size_t Length) const
{
  if (Length == 0)
    return {};
  if (Length > SIZE_MAX / 2 / sizeof(char16_t))
    throw std::length_error("text too large");
  // Code page 932 needs at most two bytes per UTF-16 code unit.
  std::string Result(Length * 2, '\0');
  TIconv Converter("CP932", "UTF-16LE");
  if (!Converter.Opened())
    throw EPlatformError("cannot convert the text to code page 932", std::strerror(errno));
  const char* In = reinterpret_cast<const char*>(Text);
  std::size_t InLeft = Length * sizeof(char16_t);
  char* Out = Result.data();
  std::size_t OutLeft = Result.size();
  while (InLeft > 0 && !Converter.Convert(In, InLeft, Out, OutLeft)) {
    if (errno == E2BIG)
      throw EPlatformError("cannot convert the text to code page 932", std::strerror(errno));
    // A character the code page cannot hold becomes its default character,
    // "?", as Windows writes it; a lone surrogate counts as one such unit.
    // The code points of Windows' own single bytes go to those bytes.
    const std::size_t Skip = InLeft >= 2 ? 2 : InLeft;
    char16_t Unit = 0;
    std::memcpy(&Unit, In, Skip);
    const TWindowsByte* const Own = WindowsByteOf(Unit);
    *Out++ = Own ? static_cast<char>(Own->Byte) : '?';
    --OutLeft;
    In += Skip;
    InLeft -= Skip;
  }
  Result.resize(Result.size() - OutLeft);
  return Result;
}

namespace {

// The full path of the running executable.
std::string HostExecutable()
{
  std::string Path(PATH_MAX, '\0');
  for (;;) {
    const ssize_t Length = readlink("/proc/self/exe", Path.data(), Path.size());
    if (Length < 0)
      throw EPlatformError("cannot find the host executable", std::strerror(errno));
    if (static_cast<std::size_t>(Length) < Path.size()) {
      Path.resize(static_cast<std::size_t>(Length));
      return Path;
    }
    Path.resize(Path.size() * 2);
  }
}

} // namespace

TPath TSystemPlatform::HostDirectory() const
{
  const std::string Executable = HostExecutable();
  TPath Directory = DirectoryPart<char>(Executable, "/");
  if (Directory.empty())
    throw EPlatformError("the host executable's path has no directory", Executable);
  return Directory;
}

TPath TSystemPlatform::RoamingDataDirectory() const
{
  // The per-user settings folder of the XDG convention: $XDG_CONFIG_HOME,
  // else ~/.config; a relative value is to be ignored.
  const char* const Config = std::getenv("XDG_CONFIG_HOME");
  if (Config && Config[0] == '/')
    return WithSeparator(Config);
  const char* const Home = std::getenv("HOME");
  if (Home && Home[0] == '/')
    return WithSeparator(Home) + ".config/";
  return {};
}

bool TSystemPlatform::IsRegularFile(const TPath& Path) const
{
  struct stat Info;
  return stat(Path.c_str(), &Info) == 0 && S_ISREG(Info.st_mode);
}

std::string TSystemPlatform::ReadWholeFile(const TPath& Path) const
{
  const TFileDescriptor File(open(Path.c_str(), O_RDONLY | O_CLOEXEC));
  if (File.Get() < 0)
    ThrowFileError(Path, errno);
  struct stat Info;
  if (fstat(File.Get(), &Info) != 0)
    ThrowFileError(Path, errno);
  if (Info.st_size < 0)
    ThrowFileError(Path, EINVAL);
  // Nothing of a file past the limit is read or held.
  if (static_cast<std::uint64_t>(Info.st_size) > ReadableFileLimit)
    throw EFileTooLargeError(PathForMessage(Path), static_cast<std::uint64_t>(Info.st_size));
  std::string Bytes(static_cast<std::size_t>(Info.st_size), '\0');
  std::size_t Done = 0;
  while (Done < Bytes.size()) {
    const ssize_t Read = read(File.Get(), Bytes.data() + Done, Bytes.size() - Done);
    if (Read < 0 && errno == EINTR)
      continue;
    if (Read < 0)
      ThrowFileError(Path, errno);
    if (Read == 0) // the file shrank under us: a short read is a failure
      ThrowFileError(Path, EIO);
    Done += static_cast<std::size_t>(Read);
  }
  return Bytes;
}

void TSystemPlatform::UpperCase(char* Name, std::size_t Length) const
{
  // The ASCII letters, the only one-byte letters of code page 932, and the
  // double-byte characters that have an upper case; the second byte of a
  // double-byte character (after a lead byte, 81 to 9F or E0 to FC) is no
  // letter, whatever its value.
  for (std::size_t Index = 0; Index < Length; ++Index) {
    const unsigned char Byte = static_cast<unsigned char>(Name[Index]);
    if (Byte >= 'a' && Byte <= 'z') {
      Name[Index] = static_cast<char>(Byte - ('a' - 'A'));
    } else if (((Byte >= 0x81 && Byte <= 0x9F) || (Byte >= 0xE0 && Byte <= 0xFC)) &&
               Index + 1 < Length) {
      const unsigned Upper =
          UpperDoubleByte(Byte << 8 | static_cast<unsigned char>(Name[Index + 1]));
      Name[Index] = static_cast<char>(Upper >> 8);
      Name[++Index] = static_cast<char>(Upper & 0xFF);
    }
  }
}

std::string TSystemPlatform::UserLanguage() const
{
  // The language of messages, as the C library chooses it: the first of
  // these that is set and not empty, a locale name such as "ja_JP.UTF-8"
  // whose language is the lower-case letters before its territory, code
  // set or modifier.
  for (const char* Name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* Value = std::getenv(Name);
    if (!Value || !*Value)
      continue;
    const std::string_view Locale = Value;
    const std::size_t End = std::min(Locale.find_first_of("_.@"), Locale.size());
    const std::string_view Language = Locale.substr(0, End);
    const bool TwoLetters = Language.size() == 2 &&
                            std::all_of(Language.begin(), Language.end(),
                                        [](char Letter) { return Letter >= 'a' && Letter <= 'z'; });
    return TwoLetters ? std::string(Language) : std::string();
  }
  return {};
}

std::string TSystemPlatform::DecodeAnsiToUtf8(std::string_view Bytes) const
{
  if (Bytes.empty())
    return {};
  if (Bytes.size() > SIZE_MAX / 3)
    throw std::length_error("text too large");
  // Three UTF-8 bytes at most for each byte of code page 932, the
  // substitute below included.
  std::string Result(Bytes.size() * 3, '\0');
  TIconv Converter("UTF-8", "CP932");
  if (!Converter.Opened())
    throw EPlatformError("cannot decode the text from code page 932", std::strerror(errno));
  const char* In = Bytes.data();
  std::size_t InLeft = Bytes.size();
  char* Out = Result.data();
  std::size_t OutLeft = Result.size();
  while (InLeft > 0 && !Converter.Convert(In, InLeft, Out, OutLeft)) {
    if (errno == E2BIG)
      throw EPlatformError("cannot decode the text from code page 932", std::strerror(errno));
    // A byte that does not decode becomes U+30FB, the default character
    // that Windows gives for code page 932, but for Windows' own single
    // bytes.
    const TWindowsByte* const Own = WindowsByteOf(static_cast<unsigned char>(*In));
    const std::string_view Decoded = Own ? Own->Utf8 : "\xE3\x83\xBB";
    std::memcpy(Out, Decoded.data(), Decoded.size());
    Out += Decoded.size();
    OutLeft -= Decoded.size();
    ++In;
    --InLeft;
  }
  Result.resize(Result.size() - OutLeft);
  return Result;
}

namespace {

// As much of the Length bytes at Line as standard error takes.
void WriteToStandardError(const char* Line, std::size_t Length) noexcept
{
  for (std::size_t Done = 0; Done < Length;) {
    const ssize_t Written = write(STDERR_FILENO, Line + Done, Length - Done);
    if (Written < 0 && errno == EINTR)
      continue;
    if (Written <= 0)
      return;
    Done += static_cast<std::size_t>(Written);
  }
}

} // namespace

void TSystemPlatform::ShowMessage(std::intptr_t, const std::string& Text) const
{
  // No window to own a message box: the message goes to standard error.
  const std::string Line = "Kestrova: " + Text + "\n";
  WriteToStandardError(Line.data(), Line.size());
}

void KeepModuleLoaded() noexcept {}

void TraceToDebugger(const char16_t* Text) noexcept
{
  // In UTF-8 (a lone surrogate as U+FFFD), on a line of its own; a long
  // trace is cut, as nothing here may allocate.
  constexpr std::size_t MaxUnits = 1024;
  std::size_t Length = 0;
  while (Length < MaxUnits && Text[Length] != 0)
    ++Length;
  unsigned char Line[MaxUnits * 3 + 1];
  unsigned char* Out = Utf16ToUtf8(Text, Length, Line);
  *Out++ = '\n';
  WriteToStandardError(reinterpret_cast<const char*>(Line), static_cast<std::size_t>(Out - Line));
}

namespace {

// Runs Program with the one argument Argument (no shell ever parses it) and
// waits for it, so that no finished child is left behind. Returns 0 when it
// ran and exited with status 0; else the error that kept it from starting,
// or EIO for any other end, with the exit status or signal in Ended.
int RunToItsEnd(const char* Program, const std::string& Argument, std::string& Ended)
{
  std::string ProgramName = Program;
  std::string Copy = Argument;
  char* Arguments[] = {ProgramName.data(), Copy.data(), nullptr};
  pid_t Child;
  if (const int Error = posix_spawnp(&Child, Program, nullptr, nullptr, Arguments, environ))
    return Error;
  int Status = 0;
  while (waitpid(Child, &Status, 0) < 0) {
    if (errno != EINTR)
      return errno;
  }
  if (WIFEXITED(Status) && WEXITSTATUS(Status) == 0)
    return 0;
  Ended = WIFEXITED(Status)
              ? std::string(Program) + " exited with status " + std::to_string(WEXITSTATUS(Status))
              : std::string(Program) + " ended by signal " + std::to_string(WTERMSIG(Status));
  return EIO;
}

// The reason for a failure of RunToItsEnd.
std::string RunFailure(int Error, const std::string& Ended)
{
  return Ended.empty() ? std::strerror(Error) : Ended;
}

} // namespace

void TSystemPlatform::OpenUrl(std::intptr_t, const std::string& Url) const
{
  // xdg-open hands the URL to the desktop's browser and ends; its status
  // says whether it could (3: no program for it, 4: the program failed).
  std::string Ended;
  if (const int Error = RunToItsEnd("xdg-open", Url, Ended))
    throw EShellError("the shell cannot open " + Url, RunFailure(Error, Ended));
}

void TSystemPlatform::MakeFolder(const TPath& Path) const
{
  if (mkdir(Path.c_str(), 0777) == 0)
    return;
  // Something stands there: fine when it is a folder, not when it is a file.
  const int Error = errno;
  struct stat Info;
  if (Error == EEXIST && stat(Path.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode))
    return;
  ThrowFileUseError("cannot make folder ", Path, Error);
}

bool TSystemPlatform::WriteNewFile(const TPath& Path, std::string_view Bytes) const
{
  // The bytes go to a new temporary file beside Path, the first of
  // Path.1.tmp, Path.2.tmp, ... that is free; O_EXCL makes taking a name
  // and making the file one step.
  constexpr unsigned MostTemporaryNames = 99;
  TPath Temporary;
  int Made = -1;
  for (unsigned Number = 1; Made < 0; ++Number) {
    Temporary = Path + '.' + std::to_string(Number) + ".tmp";
    Made = open(Temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (Made < 0 && (errno != EEXIST || Number == MostTemporaryNames))
      ThrowFileUseError("cannot make file ", Path, errno);
  }
  int Error = 0;
  for (std::size_t Done = 0; Done < Bytes.size() && Error == 0;) {
    const ssize_t Written = write(Made, Bytes.data() + Done, Bytes.size() - Done);
    if (Written < 0 && errno == EINTR)
      continue;
    if (Written <= 0)
      Error = Written < 0 ? errno : ENOSPC;
    else
      Done += static_cast<std::size_t>(Written);
  }
  // A failure to close may be a write that failed late.
  if (close(Made) != 0 && Error == 0 && errno != EINTR)
    Error = errno;
  // The move never replaces: with RENAME_NOREPLACE a name that is taken
  // fails it, whatever took it meanwhile.
  if (Error == 0 &&
      renameat2(AT_FDCWD, Temporary.c_str(), AT_FDCWD, Path.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  const bool Moving = Error == 0;
  if (Moving)
    Error = errno;
  if (unlink(Temporary.c_str()) != 0)
    throw EFileLeftBehindError("cannot make file " + PathForMessage(Path), std::strerror(Error),
                               PathForMessage(Temporary));
  // A file made at Path meanwhile is the user's file now.
  if (Moving && Error == EEXIST && IsRegularFile(Path))
    return false;
  ThrowFileUseError(Moving ? "cannot make file " : "cannot write file ", Path, Error);
}

void TSystemPlatform::OpenInHost(const TPath& File) const
{
  // The host's own executable, started on the file as its one argument.
  // Unlike the Win32 side it is waited for, so that a test leaves no child
  // behind.
  const std::string Executable = HostExecutable();
  std::string Ended;
  if (const int Error = RunToItsEnd(Executable.c_str(), File, Ended))
    ThrowFileUseError("cannot start the editor on ", File, RunFailure(Error, Ended));
}

void TSystemPlatform::OpenWithShell(const TPath& File, std::intptr_t) const
{
  // The desktop's stand-in for the shell, as for a URL.
  std::string Ended;
  if (const int Error = RunToItsEnd("xdg-open", File, Ended))
    throw EFileError("the shell cannot open " + File, RunFailure(Error, Ended));
}

bool TSystemPlatform::RunsUnderWine() const
{
  return false;
}

std::optional<std::size_t> TSystemPlatform::ChooseFromMenu(std::intptr_t,
                                                           const std::vector<TPopupItem>&) const
{
  // No window system to show a menu in: a choice of nothing.
  return std::nullopt;
}

} // namespace kestrova

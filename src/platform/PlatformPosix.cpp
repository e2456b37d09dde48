// The POSIX stand-in for the platform (TSystemPlatform, declared in
// src/platform/SystemPlatform.h), for native builds and tests; the plug-in
// itself binds to the Win32 side, src/platform/PlatformWin32.cpp.
#include "platform/SystemPlatform.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include <fcntl.h>
#include <iconv.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kestrova {

namespace {

// An iconv descriptor, closed on every way out.
class TIconv {
public:
  TIconv(const char* To, const char* From) : Handle(iconv_open(To, From))
  {
    if (Handle == reinterpret_cast<iconv_t>(-1))
      throw EPlatformError(std::string("iconv cannot convert from ") + From + " to " + To);
  }
  ~TIconv() { iconv_close(Handle); }
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;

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

// The same for a file that cannot be made, written or opened.
[[noreturn]] void ThrowFileUseError(const char* What, const TPath& Path, int Error)
{
  throw EFileError(What + PathForMessage(Path), std::strerror(Error));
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
  const char* In = reinterpret_cast<const char*>(Text);
  std::size_t InLeft = Length * sizeof(char16_t);
  char* Out = Result.data();
  std::size_t OutLeft = Result.size();
  while (InLeft > 0 && !Converter.Convert(In, InLeft, Out, OutLeft)) {
    if (errno == E2BIG)
      throw EPlatformError("cannot convert the text to code page 932");
    // A character the code page cannot hold becomes its default character,
    // "?", as Windows writes it; a lone surrogate counts as one such unit.
    *Out++ = '?';
    --OutLeft;
    const std::size_t Skip = InLeft >= 2 ? 2 : InLeft;
    In += Skip;
    InLeft -= Skip;
  }
  Result.resize(Result.size() - OutLeft);
  return Result;
}

TPath TSystemPlatform::HostDirectory() const
{
  std::string Path(PATH_MAX, '\0');
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", Path.data(), Path.size());
    if (n < 0)
      return {};
    if (static_cast<std::size_t>(n) < Path.size()) {
      Path.resize(static_cast<std::size_t>(n));
      return DirectoryPart<char>(Path, "/");
    }
    Path.resize(Path.size() * 2);
  }
}

TPath TSystemPlatform::RoamingDataDirectory() const
{
  // The per-user settings folder of the XDG convention: $XDG_CONFIG_HOME,
  // else ~/.config; a relative value is to be ignored.
  const char* const Config = std::getenv("XDG_CONFIG_HOME");
  if (Config && Config[0] == '/')
    return std::string(Config) + '/';
  const char* const Home = std::getenv("HOME");
  if (Home && Home[0] == '/')
    return std::string(Home) + "/.config/";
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
  if (static_cast<unsigned long long>(Info.st_size) > std::string().max_size())
    ThrowFileError(Path, EFBIG);
  std::string Bytes(static_cast<std::size_t>(Info.st_size), '\0');
  std::size_t Done = 0;
  while (Done < Bytes.size()) {
    const ssize_t n = read(File.Get(), Bytes.data() + Done, Bytes.size() - Done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      ThrowFileError(Path, errno);
    if (n == 0) // the file shrank under us: a short read is a failure
      ThrowFileError(Path, EIO);
    Done += static_cast<std::size_t>(n);
  }
  return Bytes;
}

void TSystemPlatform::UpperCase(char* Name, std::size_t Length) const
{
  for (std::size_t i = 0; i < Length; ++i) {
    const unsigned char c = static_cast<unsigned char>(Name[i]);
    if (c >= 'a' && c <= 'z')
      Name[i] = static_cast<char>(c - ('a' - 'A'));
  }
}

bool TSystemPlatform::UserLanguageIsJapanese() const
{
  // The language of messages, as the C library chooses it: the first of
  // these that is set and not empty.
  for (const char* Name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* Value = std::getenv(Name);
    if (Value && *Value)
      return std::strncmp(Value, "ja", 2) == 0;
  }
  return false;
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
  const char* In = Bytes.data();
  std::size_t InLeft = Bytes.size();
  char* Out = Result.data();
  std::size_t OutLeft = Result.size();
  while (InLeft > 0 && !Converter.Convert(In, InLeft, Out, OutLeft)) {
    if (errno == E2BIG)
      throw EPlatformError("cannot convert the text to code page 932");
    // A byte that does not decode becomes U+30FB, the default character
    // that Windows gives for code page 932.
    std::memcpy(Out, "\xE3\x83\xBB", 3);
    Out += 3;
    OutLeft -= 3;
    ++In;
    --InLeft;
  }
  Result.resize(Result.size() - OutLeft);
  return Result;
}

void TSystemPlatform::ShowMessage(std::intptr_t, const std::string& Text) const
{
  // No window to own a message box: the message goes to standard error.
  const std::string Line = "Kestrova: " + Text + "\n";
  for (std::size_t Done = 0; Done < Line.size();) {
    const ssize_t n = write(STDERR_FILENO, Line.data() + Done, Line.size() - Done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return;
    Done += static_cast<std::size_t>(n);
  }
}

void KeepModuleLoaded() noexcept {}

TShellResult TSystemPlatform::OpenUrl(std::intptr_t, const std::string& Url) const
{
  // The URL goes to xdg-open as one argument; no shell ever parses it.
  // xdg-open hands it to the browser and ends; it is waited for, so that no
  // finished child is left behind.
  char Program[] = "xdg-open";
  std::string Argument = Url;
  char* Arguments[] = {Program, Argument.data(), nullptr};
  pid_t Child;
  if (const int Error = posix_spawnp(&Child, Program, nullptr, nullptr, Arguments, environ))
    return TShellResult{false, std::strerror(Error)};
  while (waitpid(Child, nullptr, 0) < 0 && errno == EINTR) {
  }
  return {};
}

void TSystemPlatform::MakeFolder(const TPath& Path) const
{
  if (mkdir(Path.c_str(), 0777) != 0 && errno != EEXIST)
    ThrowFileUseError("cannot make folder ", Path, errno);
}

void TSystemPlatform::WriteNewFile(const TPath& Path, std::string_view Bytes) const
{
  int Error = 0;
  {
    const TFileDescriptor File(open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (File.Get() < 0)
      ThrowFileUseError("cannot make file ", Path, errno);
    for (std::size_t Done = 0; Done < Bytes.size() && Error == 0;) {
      const ssize_t n = write(File.Get(), Bytes.data() + Done, Bytes.size() - Done);
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0)
        Error = n < 0 ? errno : ENOSPC;
      else
        Done += static_cast<std::size_t>(n);
    }
  }
  if (Error == 0)
    return;
  unlink(Path.c_str());
  ThrowFileUseError("cannot write file ", Path, Error);
}

void TSystemPlatform::OpenInHost(const TPath& File) const
{
  // A native program is no editor that could open the file.
  ThrowFileUseError("no editor to open ", File, ENOSYS);
}

void TSystemPlatform::OpenWithShell(const TPath& File, std::intptr_t Owner) const
{
  // The desktop's stand-in for the shell, as for a URL.
  const TShellResult Opened = OpenUrl(Owner, File);
  if (!Opened)
    throw EFileError("the shell cannot open " + File, Opened.Reason);
}

bool TSystemPlatform::RunsUnderWine() const
{
  return false;
}

std::optional<std::size_t> TSystemPlatform::ChooseFromMenu(std::intptr_t,
                                                           const std::vector<TPopupItem>&) const
{
  // No window system to show a menu in: the choice is cancelled.
  return std::nullopt;
}

} // namespace kestrova

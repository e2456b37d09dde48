// The stand-in browser of the end-to-end tests that let Wine's own shell
// open the URL (tests/endtoend/real_shell_test.py). Registered as the
// program that opens a URL scheme, it appends the command line it was
// started with, in UTF-8, as one line to the file that the environment
// variable KESTROVA_BROWSER_LOG names (a Windows path), and ends with exit
// code 0; without the variable, or when the file cannot be written, with
// exit code 2. When KESTROVA_BROWSER_STAMP is set too, the line starts with
// the time its process was created (100 ns units since 1601, 20 decimal
// digits) and a space: browsers started one after another may log in any
// order, but were created in the order the shell was asked. A Windows (GUI)
// program, so that the shell starts it without a console of its own.
#include <windows.h>

#include <string>

namespace {

// The most an environment variable's value can take, its terminator included.
const DWORD MaxValue = 32768;

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
  std::wstring Log(MaxValue, L'\0');
  const DWORD Length = GetEnvironmentVariableW(L"KESTROVA_BROWSER_LOG", &Log[0], MaxValue);
  if (Length == 0 || Length >= MaxValue)
    return 2;
  Log.resize(Length);
  // The whole command line as the shell passed it, quotes and all.
  const wchar_t* const CommandLine = GetCommandLineW();
  const int Size = WideCharToMultiByte(CP_UTF8, 0, CommandLine, -1, nullptr, 0, nullptr, nullptr);
  if (Size <= 0)
    return 2;
  std::string Line(static_cast<std::size_t>(Size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, CommandLine, -1, &Line[0], Size, nullptr, nullptr);
  Line.back() = '\n'; // in place of the terminator
  if (GetEnvironmentVariableW(L"KESTROVA_BROWSER_STAMP", nullptr, 0) != 0) {
    FILETIME Created, Exited, Kernel, User;
    if (!GetProcessTimes(GetCurrentProcess(), &Created, &Exited, &Kernel, &User))
      return 2;
    const unsigned long long Time =
        (static_cast<unsigned long long>(Created.dwHighDateTime) << 32) | Created.dwLowDateTime;
    std::string Stamp = std::to_string(Time);
    Line.insert(0, std::string(20 - Stamp.size(), '0') + Stamp + ' ');
  }
  // The shell may start two browsers at once: each opens the log for itself
  // alone, and one that finds another's line under way waits for it, so that
  // no two lines mix.
  HANDLE File;
  while ((File = CreateFileW(Log.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr)) == INVALID_HANDLE_VALUE) {
    if (GetLastError() != ERROR_SHARING_VIOLATION)
      return 2;
    Sleep(10);
  }
  DWORD Written = 0;
  const bool Whole =
      WriteFile(File, Line.data(), static_cast<DWORD>(Line.size()), &Written, nullptr) &&
      Written == Line.size();
  CloseHandle(File);
  return Whole ? 0 : 2;
}

// The Win32 side's shell and processes: a URL or a file opened by the
// program the shell has for it, and the editor started on a file.
#include "platform/SystemPlatform.h"
#include "platform/win32/Win32Module.h"
#include "platform/win32/Win32Text.h"

#include <windows.h>
#include <shellapi.h>

namespace kestrova {

using win32::BytesToWide;
using win32::SystemMessage;

namespace {

// Has the shell open File (a URL or a path) with the program registered for
// it, the editor's window Owner owning what it shows. Returns 0 when it
// did, else the system's error code; NoAssociation tells whether the shell
// answered that no program is registered for it (SE_ERR_NOASSOC).
DWORD ShellOpen(std::intptr_t Owner, const std::wstring& File, bool& NoAssociation)
{
  SHELLEXECUTEINFOW Info{};
  Info.cbSize = sizeof Info;
  // The shell's own dialogs stay shut: what went wrong is told by the
  // plug-in's one message, in the user's language.
  Info.fMask = SEE_MASK_FLAG_NO_UI;
  Info.hwnd = reinterpret_cast<HWND>(Owner);
  Info.lpFile = File.c_str();
  Info.nShow = SW_SHOWNORMAL;
  if (ShellExecuteExW(&Info))
    return ERROR_SUCCESS;
  const DWORD Code = GetLastError();
  NoAssociation = reinterpret_cast<INT_PTR>(Info.hInstApp) == SE_ERR_NOASSOC;
  return Code;
}

} // namespace

void TSystemPlatform::OpenUrl(std::intptr_t Owner, const std::string& Url) const
{
  bool NoAssociation = false;
  const DWORD Code = ShellOpen(Owner, BytesToWide(CP_UTF8, Url.data(), Url.size()), NoAssociation);
  if (Code == ERROR_SUCCESS)
    return;
  // No program for it: Windows says so with ERROR_NO_ASSOCIATION, or with
  // SE_ERR_NOASSOC in hInstApp, which some versions also leave as the last
  // error; Wine's shell refuses a scheme without one as an invalid name.
  const bool NoProgram = NoAssociation || Code == ERROR_NO_ASSOCIATION || Code == SE_ERR_NOASSOC ||
                         (Code == ERROR_INVALID_NAME && win32::UnderWine());
  throw EShellError("the shell cannot open " + Url, SystemMessage(Code), NoProgram);
}

void TSystemPlatform::OpenInHost(const TPath& File) const
{
  // The editor opens the file named on its command line; its own path,
  // quoted, is the command line's first word, as a program expects.
  const std::wstring Executable = win32::HostExecutable();
  std::wstring CommandLine = L"\"" + Executable + L"\" \"" + File + L"\"";
  STARTUPINFOW Startup{};
  Startup.cb = sizeof Startup;
  PROCESS_INFORMATION Started{};
  if (!CreateProcessW(Executable.c_str(), &CommandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &Startup, &Started))
    throw EFileError("cannot start the editor on " + PathForMessage(File),
                     SystemMessage(GetLastError()));
  // Nothing waits for it.
  CloseHandle(Started.hThread);
  CloseHandle(Started.hProcess);
}

void TSystemPlatform::OpenWithShell(const TPath& File, std::intptr_t Owner) const
{
  bool NoAssociation = false;
  if (const DWORD Code = ShellOpen(Owner, File, NoAssociation))
    throw EFileError("the shell cannot open " + PathForMessage(File), SystemMessage(Code));
}

} // namespace kestrova

// The host's stand-ins for Windows functions that the plug-in imports, one
// file for each family of them (ShellStandIns.cpp, UserStandIns.cpp,
// KernelStandIns.cpp), with the state the options set for them. Each has the
// Windows function's type, so that the plug-in's import slot can point at
// it; ImportPatches.cpp lists which imports point at which stand-in, and
// under which options.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <string>

namespace filterhost {

// The filter call under way, from 1 (0 before the first), which the lines
// that the stand-ins print name.
extern int CurrentCall;

using TShellExecuteA = HINSTANCE(WINAPI*)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
using TShellExecuteW = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
using TSHGetFolderPathEx = HRESULT(WINAPI*)(REFKNOWNFOLDERID, DWORD, HANDLE, LPWSTR, UINT);
using TReadFile = BOOL(WINAPI*)(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED);

// --- The shell (ShellStandIns.cpp) ---------------------------------------------

// Records what the plug-in asks the shell to open, as a shell line, and lets
// it through to the real ShellExecuteA or ShellExecuteW only when the test
// says so.
struct TRecorder {
  bool PassThrough = false;
  TShellExecuteA RealA = nullptr;
  TShellExecuteW RealW = nullptr;
  std::wstring UrlFile; // empty: the URL goes onto the shell line
};
extern TRecorder Recorder;

HINSTANCE WINAPI RecordShellExecuteA(HWND Window, LPCSTR Verb, LPCSTR File, LPCSTR Params,
                                     LPCSTR Directory, INT Show);
HINSTANCE WINAPI RecordShellExecuteW(HWND Window, LPCWSTR Verb, LPCWSTR File, LPCWSTR Params,
                                     LPCWSTR Directory, INT Show);

// Stands in for the plug-in's import of SHGetFolderPathEx when a test says
// where the roaming folder is, or that there is none. Other folders, which
// the plug-in does not ask for, are the system's.
struct TRoamingFolder {
  bool Fails = false;
  std::wstring Path;
  TSHGetFolderPathEx Real = nullptr;
};
extern TRoamingFolder RoamingFolder;

HRESULT WINAPI ServeRoamingFolder(REFKNOWNFOLDERID Folder, DWORD Flags, HANDLE Token, LPWSTR Path,
                                  UINT Size);

// --- The user interface (UserStandIns.cpp) --------------------------------------

// Records a message box instead of showing it, and answers as if the user
// had pressed its first button.
int WINAPI RecordMessageBox(HWND Owner, LPCWSTR Message, LPCWSTR Caption, UINT Type);

// --- The system (KernelStandIns.cpp) ----------------------------------------------

// The user's interface language the plug-in is told, when the test chooses.
extern LANGID ChosenUiLanguage;

LANGID WINAPI ReportUiLanguage();

// Stands in for the plug-in's ReadFile: during the chosen call, it asks the
// system for half the bytes the plug-in asked for, so that the read succeeds
// with fewer bytes than asked, as that of a file that reads back shorter than
// the size it reports (such as one under /sys) does.
struct TShortRead {
  int Call = 0; // 0: every read is whole
  TReadFile Real = nullptr;
};
extern TShortRead ShortRead;

BOOL WINAPI ReadShort(HANDLE File, LPVOID Buffer, DWORD Wanted, LPDWORD Read,
                      LPOVERLAPPED Overlapped);

} // namespace filterhost

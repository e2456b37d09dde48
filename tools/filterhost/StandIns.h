// The host's stand-ins for Windows functions that the plug-in imports, one
// file for each family of them (ShellStandIns.cpp, UserStandIns.cpp,
// KernelStandIns.cpp), with the state the options set for them. Each has the
// Windows function's type, so that the plug-in's import slot can point at
// it; ImportPatches.cpp lists which imports point at which stand-in, and
// under which options.
#pragma once

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string>
#include <vector>

namespace filterhost {

// The filter call under way, from 1 (0 before the first), which the lines
// that the stand-ins print name.
extern int CurrentCall;

using TShellExecuteA = HINSTANCE(WINAPI*)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
using TShellExecuteW = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
using TShellExecuteExW = BOOL(WINAPI*)(SHELLEXECUTEINFOW*);
using TSHGetFolderPathEx = HRESULT(WINAPI*)(REFKNOWNFOLDERID, DWORD, HANDLE, LPWSTR, UINT);
using TReadFile = BOOL(WINAPI*)(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED);
using TFormatMessageW = DWORD(WINAPI*)(DWORD, LPCVOID, DWORD, DWORD, LPWSTR, DWORD, va_list*);
using TWideCharToMultiByte = int(WINAPI*)(UINT, DWORD, LPCWCH, int, LPSTR, int, LPCCH, LPBOOL);
using TMultiByteToWideChar = int(WINAPI*)(UINT, DWORD, LPCCH, int, LPWSTR, int);
using TCreateFileW = HANDLE(WINAPI*)(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD,
                                     HANDLE);
using TMoveFileExW = BOOL(WINAPI*)(LPCWSTR, LPCWSTR, DWORD);

// --- The shell (ShellStandIns.cpp) ---------------------------------------------

// Records what the plug-in asks the shell to open, as a shell line, and lets
// it through to the real ShellExecuteA, ShellExecuteW or ShellExecuteExW only
// when the test says so. ShellExecuteExW fails with FailCode, instead of
// opening, at its FailAt-th call of the run (from 1; 0: at every call).
struct TRecorder {
  bool PassThrough = false;
  TShellExecuteA RealA = nullptr;
  TShellExecuteW RealW = nullptr;
  TShellExecuteExW RealExW = nullptr;
  std::wstring UrlFile; // empty: the URL goes onto the shell line
  DWORD FailCode = 0;   // 0: the shell never fails
  int FailAt = 0;
  int ExCalls = 0; // the calls of ShellExecuteExW so far
};
extern TRecorder Recorder;

HINSTANCE WINAPI RecordShellExecuteA(HWND Window, LPCSTR Verb, LPCSTR File, LPCSTR Params,
                                     LPCSTR Directory, INT Show);
HINSTANCE WINAPI RecordShellExecuteW(HWND Window, LPCWSTR Verb, LPCWSTR File, LPCWSTR Params,
                                     LPCWSTR Directory, INT Show);
// Checks the structure's size as Windows does (another size fails with
// ERROR_ACCESS_DENIED), records the request with its mask, and sets hInstApp
// as Windows does, whether it opens or fails. A null structure, or a mask
// asking for what the host does not serve (a process handle, a class, an
// item list, a hot key, an icon or monitor), stops the run with exit code 4.
BOOL WINAPI RecordShellExecuteExW(SHELLEXECUTEINFOW* Info);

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

// The height of the task bar below the monitor's work area.
constexpr LONG TaskBarHeight = 40;

// The editor's windows as the plug-in meets them, none of them one of
// Wine's: the editor's own, passed to the filter, and its edit window, which
// has the caret when the test gives one. Each is the address of memory that
// faults when touched, so that the plug-in may only pass them on. Where the
// editor's window lies on the screen, the mouse pointer and the work area
// of the one monitor are here too, in screen coordinates; the two client
// areas follow from the window (see EditorClientArea and EditClientArea).
struct TDesktop {
  HWND Editor = nullptr;
  HWND Edit = nullptr;
  bool HasCaret = false;
  RECT Caret{}; // in the edit window's client coordinates
  POINT Cursor{640, 480};
  RECT Window{280, 120, 1240, 840};
  RECT WorkArea{0, 0, 1920, 1040};
  // The foreground thread is another program's, which has no caret.
  bool ForegroundElsewhere = false;
  // The functions of the placement that fail, by name (--fail-call).
  std::vector<std::string> Failing;
};
extern TDesktop Desktop;

// The client areas on the screen, from the editor's window: the editor's
// own inside its frame, caption and menu bar, and the edit window's inside
// that, below the toolbar. With the window where the host keeps it by
// default, the edit window's client area starts at (300, 200).
RECT EditorClientArea(const RECT& Window);
RECT EditClientArea(const RECT& Window);

// The position of a popup menu: the calling thread's caret, the places of
// the windows and their client areas on the screen, the mouse pointer, the
// monitor's work area and the menu's metrics, from the desktop above. A
// call that the host does not serve (another thread, a null pointer, flags
// the plug-in does not use) stops the run with exit code 4.
BOOL WINAPI ServeGuiThreadInfo(DWORD Thread, PGUITHREADINFO Info);
BOOL WINAPI ServeClientToScreen(HWND Window, LPPOINT Point);
BOOL WINAPI ServeClientRect(HWND Window, LPRECT Rect);
BOOL WINAPI ServeWindowRect(HWND Window, LPRECT Rect);
BOOL WINAPI ServeCursorPos(LPPOINT Point);
HMONITOR WINAPI ServeMonitorFromPoint(POINT Point, DWORD Flags);
BOOL WINAPI ServeMonitorInfo(HMONITOR Monitor, LPMONITORINFO Info);
int WINAPI ServeSystemMetrics(int Index);

// Popup menus in the host's own book, since the owner they are tracked for
// is the editor's window, which Wine does not know, and a real menu would
// wait for a user. A menu is tracked by printing it and answering with the
// item MenuChoice (0: none, the menu is cancelled). A handle that is no live
// menu and a wrong owner fail as in Windows; flags or arguments that the
// plug-in does not use stop the run with exit code 4. The FailAppendMenu-th
// AppendMenuW of the run (from 1; 0: none) fails as when the system has no
// memory for the item.
extern UINT MenuChoice;
extern int FailAppendMenu;

HMENU WINAPI CreateBookedMenu();
BOOL WINAPI AppendBookedMenu(HMENU Menu, UINT Flags, UINT_PTR Id, LPCWSTR Text);
BOOL WINAPI TrackBookedMenu(HMENU Menu, UINT Flags, int PointX, int PointY, HWND Owner,
                            LPTPMPARAMS Params);
BOOL WINAPI DestroyBookedMenu(HMENU Menu);

// How many of the menus created during filter call Call are still alive.
int MenusLeft(int Call);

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

// Stands in for the plug-in's OutputDebugStringW: the text is printed as a
// debug line (Wine's own would pass it to a debugger, which no test has).
void WINAPI RecordDebugString(LPCWSTR Text);

// Stands in for the plug-in's CreateProcessW, always, so that nothing is
// started: prints the process line and answers as Windows does when the
// process has started, with handles of its own (events) that the plug-in
// must close before the filter call returns; or, under --fail-process,
// fails with that code. Arguments the plug-in does not pass (security
// attributes, an environment, no STARTUPINFOW of its size, no
// PROCESS_INFORMATION) stop the run with exit code 4.
extern DWORD FailProcessCode;

BOOL WINAPI RecordCreateProcess(LPCWSTR Application, LPWSTR CommandLine,
                                LPSECURITY_ATTRIBUTES ProcessAttributes,
                                LPSECURITY_ATTRIBUTES ThreadAttributes, BOOL Inherit, DWORD Flags,
                                LPVOID Environment, LPCWSTR Directory, LPSTARTUPINFOW Startup,
                                LPPROCESS_INFORMATION Started);

// How many of the handles that CreateProcessW gave during filter call Call
// are still open.
int ProcessHandlesLeft(int Call);

// Under --fail-create: the plug-in's CreateDirectoryW, and its CreateFileW
// when it asks for a new file (CREATE_NEW), fail with that code; other
// CreateFileW calls go to the system's. Under --fail-write: its WriteFile
// fails with that code.
struct TFailedFiles {
  DWORD CreateCode = 0;
  DWORD WriteCode = 0;
  TCreateFileW RealCreateFile = nullptr;
};
extern TFailedFiles FailedFiles;

BOOL WINAPI FailCreateDirectory(LPCWSTR Path, LPSECURITY_ATTRIBUTES Security);
HANDLE WINAPI FailCreateNewFile(LPCWSTR Path, DWORD Access, DWORD Share,
                                LPSECURITY_ATTRIBUTES Security, DWORD Disposition, DWORD Flags,
                                HANDLE Template);
BOOL WINAPI FailWriteFile(HANDLE File, LPCVOID Buffer, DWORD Count, LPDWORD Written,
                          LPOVERLAPPED Overlapped);

// Under --made-meanwhile or --fail-move: before the plug-in's MoveFileExW,
// the given file is copied to its destination unless something stands
// there (CopyFileW, failing if it exists), as another program would make
// it meanwhile; then the move fails with --fail-move's code, or is Wine's
// own, which meets that file. Under --fail-delete: its DeleteFileW fails
// with that code, deleting nothing.
struct TMovedFiles {
  DWORD MoveCode = 0;
  DWORD DeleteCode = 0;
  std::wstring MadeMeanwhile;
  TMoveFileExW RealMove = nullptr;
};
extern TMovedFiles MovedFiles;

BOOL WINAPI ServeMoveFile(LPCWSTR Existing, LPCWSTR New, DWORD Flags);
BOOL WINAPI FailDeleteFile(LPCWSTR Path);

// Stands in for the plug-in's FormatMessageW as a system whose texts exist
// in German only: a system text asked for in another language than German
// (0407) fails with ERROR_RESOURCE_LANG_NOT_FOUND, language 0 gives the
// German one (the host's own table of them), an error without one fails
// with ERROR_MR_MID_NOT_FOUND. Other requests go to the real function.
struct TGermanTexts {
  TFormatMessageW Real = nullptr;
};
extern TGermanTexts GermanTexts;

DWORD WINAPI FormatGermanMessage(DWORD Flags, LPCVOID Source, DWORD Code, DWORD Language,
                                 LPWSTR Buffer, DWORD Size, va_list* Arguments);

// Stands in for the plug-in's code-page conversions as a system without the
// code page Page: a conversion that names it by its number fails with
// ERROR_INVALID_PARAMETER, as Windows' does for a code page it does not
// have; others go to the real functions.
struct TMissingCodePage {
  UINT Page = 0;
  TWideCharToMultiByte RealToBytes = nullptr;
  TMultiByteToWideChar RealToWide = nullptr;
};
extern TMissingCodePage MissingCodePage;

int WINAPI ConvertWithoutCodePage(UINT CodePage, DWORD Flags, LPCWCH Text, int Units, LPSTR Bytes,
                                  int Size, LPCCH Default, LPBOOL UsedDefault);
int WINAPI DecodeWithoutCodePage(UINT CodePage, DWORD Flags, LPCCH Bytes, int Count, LPWSTR Text,
                                 int Size);

} // namespace filterhost

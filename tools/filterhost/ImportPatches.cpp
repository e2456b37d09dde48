// The one list of the plug-in's imports that the host patches, and under
// which options. A new stand-in is written in the file of its family,
// declared in StandIns.h, and patched here.
#include "ImportPatches.h"

#include <cstddef>
#include <string>

#include "HeapBooks.h"
#include "Output.h"
#include "StandIns.h"

namespace filterhost {

int CurrentCall = 0;

namespace {

// Points the plug-in's imports of Dll!Name at StandIn, which has the Windows
// function's own type, keeping the function they pointed at in Real for a
// stand-in that passes calls on (a slot that already points at the stand-in,
// in a module that stayed loaded, leaves Real as it was). When the plug-in
// does not import the function and Without says what the run cannot do
// without it, the run stops; with Without null, it goes on. Returns whether
// the plug-in imports it.
template <class TFunc>
bool Patch(const TImage& Image, const char* Dll, const char* Name, TFunc StandIn, TFunc& Real,
           const char* Without)
{
  void* Original = reinterpret_cast<void*>(Real);
  const bool Imported =
      Image.PatchImport(Dll, Name, reinterpret_cast<void*>(StandIn), Original) > 0;
  Real = reinterpret_cast<TFunc>(Original);
  if (!Imported && Without) {
    const std::string File = Dll;
    Fail("the plug-in does not import " + File.substr(0, File.find('.')) + "!" + Name + "; " +
         Without);
  }
  return Imported;
}

// The same for a stand-in that never calls the Windows function.
template <class TFunc>
bool Patch(const TImage& Image, const char* Dll, const char* Name, TFunc StandIn,
           const char* Without)
{
  TFunc Real = nullptr;
  return Patch(Image, Dll, Name, StandIn, Real, Without);
}

} // namespace

void PatchImports(const TImage& Image, const TOptions& Options)
{
  // The shell: the URL is recorded, and let through only under --open, which
  // can do without the recording; under --real-shell, Wine's shell opens it
  // unseen. The plug-in opens it with ShellExecuteExW, its older builds with
  // ShellExecuteW or ShellExecuteA.
  if (!Options.RealShell) {
    Recorder.PassThrough = Options.Open;
    Recorder.UrlFile = Options.UrlFile;
    Recorder.FailCode = Options.FailShellCode;
    Recorder.FailAt = Options.FailShellAt;
    const bool Ansi =
        Patch(Image, "SHELL32.dll", "ShellExecuteA", &RecordShellExecuteA, Recorder.RealA, nullptr);
    const bool Wide =
        Patch(Image, "SHELL32.dll", "ShellExecuteW", &RecordShellExecuteW, Recorder.RealW, nullptr);
    const bool Ex =
        Patch(Image, "SHELL32.dll", "ShellExecuteExW", &RecordShellExecuteExW, Recorder.RealExW,
              Options.FailShellCode ? "cannot make it fail" : nullptr);
    if (!Ansi && !Wide && !Ex && !Options.Open)
      Fail("the plug-in imports none of SHELL32!ShellExecuteA, SHELL32!ShellExecuteW and "
           "SHELL32!ShellExecuteExW; not calling it");
  }
  // What the plug-in leaves for a debugger is printed, where a test sees it.
  Patch(Image, "KERNEL32.dll", "OutputDebugStringW", &RecordDebugString, nullptr);
  // A message box is never shown: it would wait for a user.
  Patch(Image, "USER32.dll", "MessageBoxW", &RecordMessageBox, "not calling it");
  // Nor is a popup menu, whose owner, the editor's window, is none of Wine's.
  MenuChoice = Options.MenuChoice;
  FailAppendMenu = Options.FailAppendMenu;
  Patch(Image, "USER32.dll", "CreatePopupMenu", &CreateBookedMenu, nullptr);
  Patch(Image, "USER32.dll", "AppendMenuW", &AppendBookedMenu, nullptr);
  Patch(Image, "USER32.dll", "TrackPopupMenuEx", &TrackBookedMenu, nullptr);
  Patch(Image, "USER32.dll", "DestroyMenu", &DestroyBookedMenu, nullptr);
  // Where a menu opens: the caret and the mouse pointer are the test's, not
  // those of whatever Wine's desktop holds.
  Desktop.HasCaret = Options.Caret;
  Desktop.Caret = Options.CaretRect;
  Desktop.Cursor = Options.Cursor;
  Desktop.Window = Options.Window;
  Desktop.WorkArea = Options.WorkArea;
  Desktop.ForegroundElsewhere = Options.ForegroundElsewhere;
  Desktop.Failing = Options.FailingCalls;
  Patch(Image, "USER32.dll", "GetGUIThreadInfo", &ServeGuiThreadInfo, nullptr);
  Patch(Image, "USER32.dll", "ClientToScreen", &ServeClientToScreen, nullptr);
  Patch(Image, "USER32.dll", "GetClientRect", &ServeClientRect, nullptr);
  Patch(Image, "USER32.dll", "GetWindowRect", &ServeWindowRect, nullptr);
  Patch(Image, "USER32.dll", "GetCursorPos", &ServeCursorPos, nullptr);
  Patch(Image, "USER32.dll", "MonitorFromPoint", &ServeMonitorFromPoint, nullptr);
  Patch(Image, "USER32.dll", "GetMonitorInfoW", &ServeMonitorInfo, nullptr);
  // The menu's metrics are Windows' own, not those of Wine's desktop.
  Patch(Image, "USER32.dll", "GetSystemMetrics", &ServeSystemMetrics, nullptr);
  if (Options.UiLanguage != 0) {
    ChosenUiLanguage = Options.UiLanguage;
    Patch(Image, "KERNEL32.dll", "GetUserDefaultUILanguage", &ReportUiLanguage,
          "cannot choose the language");
  }
  if (Options.RoamingFolder || Options.NoRoamingFolder) {
    RoamingFolder.Fails = Options.NoRoamingFolder;
    RoamingFolder.Path = Options.RoamingFolderPath;
    Patch(Image, "SHELL32.dll", "SHGetFolderPathEx", &ServeRoamingFolder, RoamingFolder.Real,
          "cannot move its roaming folder");
  }
  // Nothing is started: the process is recorded.
  FailProcessCode = Options.FailProcessCode;
  Patch(Image, "KERNEL32.dll", "CreateProcessW", &RecordCreateProcess,
        Options.FailProcessCode ? "cannot make it fail" : nullptr);
  if (Options.FailCreateCode) {
    FailedFiles.CreateCode = Options.FailCreateCode;
    Patch(Image, "KERNEL32.dll", "CreateDirectoryW", &FailCreateDirectory, "cannot make it fail");
    Patch(Image, "KERNEL32.dll", "CreateFileW", &FailCreateNewFile, FailedFiles.RealCreateFile,
          "cannot make it fail");
  }
  if (Options.FailWriteCode) {
    FailedFiles.WriteCode = Options.FailWriteCode;
    Patch(Image, "KERNEL32.dll", "WriteFile", &FailWriteFile, "cannot make it fail");
  }
  if (Options.FailMoveCode || !Options.MadeMeanwhile.empty()) {
    MovedFiles.MoveCode = Options.FailMoveCode;
    MovedFiles.MadeMeanwhile = Options.MadeMeanwhile;
    Patch(Image, "KERNEL32.dll", "MoveFileExW", &ServeMoveFile, MovedFiles.RealMove,
          "cannot make a file at its destination or make it fail");
  }
  if (Options.FailDeleteCode) {
    MovedFiles.DeleteCode = Options.FailDeleteCode;
    Patch(Image, "KERNEL32.dll", "DeleteFileW", &FailDeleteFile, "cannot make it fail");
  }
  if (Options.GermanTexts)
    Patch(Image, "KERNEL32.dll", "FormatMessageW", &FormatGermanMessage, GermanTexts.Real,
          "cannot give it German texts");
  if (Options.NoCodePage != 0) {
    MissingCodePage.Page = Options.NoCodePage;
    Patch(Image, "KERNEL32.dll", "WideCharToMultiByte", &ConvertWithoutCodePage,
          MissingCodePage.RealToBytes, nullptr);
    Patch(Image, "KERNEL32.dll", "MultiByteToWideChar", &DecodeWithoutCodePage,
          MissingCodePage.RealToWide, nullptr);
  }
  if (Options.ShortRead > 0) {
    ShortRead.Call = Options.ShortRead;
    Patch(Image, "KERNEL32.dll", "ReadFile", &ReadShort, ShortRead.Real,
          "no read of it can be made short");
  }
  if (Options.Memory || Options.FailAlloc > 0 || Options.CountAlloc) {
    // An allocation function that the plug-in does not import is one it
    // never calls; but without malloc and free from one of these run-times
    // it allocates somewhere the counts cannot see.
    for (const char* Runtime : {"msvcrt.dll", "ucrtbase.dll", "api-ms-win-crt-heap-l1-1-0.dll"}) {
      Patch(Image, Runtime, "malloc", &TrackMalloc, Heap.Malloc, nullptr);
      Patch(Image, Runtime, "calloc", &TrackCalloc, Heap.Calloc, nullptr);
      Patch(Image, Runtime, "realloc", &TrackRealloc, Heap.Realloc, nullptr);
      Patch(Image, Runtime, "free", &TrackFree, Heap.Free, nullptr);
      Patch(Image, Runtime, "_strdup", &TrackStrdup, Heap.Strdup, nullptr);
    }
    if (!Heap.Malloc || !Heap.Free)
      Fail("the plug-in imports no malloc and free whose blocks could be counted");
  }
  Heap.FailAt = static_cast<std::size_t>(Options.FailAlloc);
}

} // namespace filterhost

// The host's command line (tools/README.md says what each option does).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace filterhost {

struct TOptions {
  std::wstring Plugin;
  std::wstring HoldFile;
  bool HoldForReading = false;
  bool Table = false;
  bool HasText = false;
  bool NullText = false;
  std::wstring TextValue;
  std::wstring Utf16File; // when set, the text comes from here
  std::wstring UrlFile;
  int Calls = 1;
  bool Pause = false;
  bool Open = false;
  bool Memory = false;
  bool Reload = false;
  bool Resources = false;
  UINT ThreadCodePage = 0; // 0: the thread keeps its locale
  int FailAlloc = 0;       // 0: no allocation fails
  bool CountAlloc = false;
  // The parameter buffer: its bytes (256 zero bytes, as from the editor's
  // menu, unless a --param option says otherwise), null, and its size.
  std::string ParamBytes = std::string(256, '\0');
  bool ParamNull = false;
  bool ParamGiven = false; // --param-hex or --param-null
  bool ParamSizeGiven = false;
  int ParamSize = 0;
  LANGID UiLanguage = 0;      // 0: what the system says
  bool RoamingFolder = false; // a test says where the roaming folder is
  bool NoRoamingFolder = false;
  std::wstring RoamingFolderPath;
  std::string Only;         // empty: the exports as the editor calls them
  int ShortRead = 0;        // 0: no read is short
  bool GermanTexts = false; // the system's texts exist in German only
  UINT NoCodePage = 0;      // 0: the system has every code page it has
  std::string Filter;       // the filter's function name; empty: the first record's
  int TextChunk = 0;        // 0: every call is given the whole text
  bool CallsGiven = false;
  UINT MenuChoice = 0;    // 0: every popup menu is cancelled
  int FailAppendMenu = 0; // 0: every AppendMenuW succeeds
  bool Caret = false;
  RECT CaretRect{};
  POINT Cursor{640, 480};
  RECT Window{280, 120, 1240, 840};
  RECT WorkArea{0, 0, 1920, 1040};
  bool ForegroundElsewhere = false;
  std::vector<std::string> FailingCalls; // --fail-call, by function name
  bool RealShell =
      false; // the plug-in's ShellExecuteA, ShellExecuteW and ShellExecuteExW are Wine's
  DWORD FailShellCode = 0; // 0: ShellExecuteExW never fails
  int FailShellAt = 0;     // the call of ShellExecuteExW that fails (from 1); 0: every call
  // The error codes that make the plug-in's making of a folder or a new
  // file, its writing, moving and deleting of a file and its starting of a
  // process fail; 0: they do not fail.
  DWORD FailCreateCode = 0;
  DWORD FailWriteCode = 0;
  DWORD FailProcessCode = 0;
  DWORD FailMoveCode = 0;
  DWORD FailDeleteCode = 0;
  // A file that another program copies to the destination of the plug-in's
  // MoveFileExW just before the move; empty: none.
  std::wstring MadeMeanwhile;
};

// The options of the command line; a command line the host does not take
// ends it with the usage and exit code 2.
TOptions ParseOptions(int Argc, wchar_t** Argv);

} // namespace filterhost

// The stand-in editor of the real-window tests (tests/realwindow/): a
// top-level window with an edit control holding a text, a selection and the
// caret, that applies a filter plug-in to the selection as the editor does,
// with its window as the owner, whenever F2 is pressed in the edit control.
// Nothing of the system is patched: the plug-in's menus, message boxes and
// shell are Wine's own. A second thread reads back from the real windows
// what a person sees while the filter runs (the popup menu's place and
// items, a message box's owner, modality and text) and afterwards where the
// focus is, and prints one line a fact. See tools/README.md.
//
// Started with one argument that is not an option (as an editor is started
// on a file), it appends that argument as a line to the file that the
// environment variable KESTROVA_EDITOR_LOG names and ends.
#include <windows.h>

#include <shellapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../filterhost/FilterInterface.h"

namespace {

using filterhost::TEnumFunc;
using filterhost::TFilterFunc;
using filterhost::TFilterRecord;

// How long the watcher waits for what it waits for (a child process's end);
// only a hang guard, nothing depends on it.
const DWORD HangGuardMs = 60000;
// How often the watcher looks for the filter's windows while a call runs.
const DWORD LookEveryMs = 20;
const UINT ApplyMessage = WM_APP;
const UINT CallSettledMessage = WM_APP + 1;
const int EditId = 1;

struct TOptions {
  std::wstring Plugin;
  std::string Filter;
  RECT Window{0, 0, 640, 400};
  std::wstring TextFile;
  int SelectStart = 0, SelectEnd = 0;
  int Scroll = 0;
  int Calls = 1;
};

struct TEditor {
  TOptions Options;
  TFilterFunc Filter = nullptr;
  HWND Main = nullptr;
  HWND Edit = nullptr;
  WNDPROC EditProc = nullptr;
  DWORD UiThread = 0;
  int Call = 0;
  std::atomic<bool> Busy{false};
  HANDLE CallStarted = nullptr;
  HANDLE CallSettled = nullptr;
  // The processes that ran before the call: Wine's services may be children
  // of the first process of a Wine session too.
  std::vector<DWORD> Before;
  CRITICAL_SECTION OutputLock;
};

TEditor Editor;

std::string Utf8(const wchar_t* Text, int Length = -1)
{
  const int Size = WideCharToMultiByte(CP_UTF8, 0, Text, Length, nullptr, 0, nullptr, nullptr);
  if (Size <= 0)
    return {};
  std::string Bytes(static_cast<std::size_t>(Size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, Text, Length, &Bytes[0], Size, nullptr, nullptr);
  if (Length < 0)
    Bytes.pop_back(); // the terminator
  return Bytes;
}

std::wstring Wide(const std::string& Bytes)
{
  const int Size =
      MultiByteToWideChar(CP_UTF8, 0, Bytes.data(), static_cast<int>(Bytes.size()), nullptr, 0);
  std::wstring Text(static_cast<std::size_t>(Size), L'\0');
  if (Size > 0)
    MultiByteToWideChar(CP_UTF8, 0, Bytes.data(), static_cast<int>(Bytes.size()), &Text[0], Size);
  return Text;
}

// A text for a line of output: UTF-8 with each control character as \xNN.
std::string Shown(const wchar_t* Text)
{
  std::string Line;
  for (const char Byte : Utf8(Text)) {
    if (static_cast<unsigned char>(Byte) < 0x20 || Byte == 0x7F) {
      char Escaped[8];
      std::snprintf(Escaped, sizeof Escaped, "\\x%02X", static_cast<unsigned char>(Byte));
      Line += Escaped;
    } else {
      Line += Byte;
    }
  }
  return Line;
}

// One line on standard output, whole, whichever thread prints it.
void Print(const std::string& Line)
{
  EnterCriticalSection(&Editor.OutputLock);
  const std::string Whole = Line + "\n";
  DWORD Written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), Whole.data(), static_cast<DWORD>(Whole.size()),
            &Written, nullptr);
  LeaveCriticalSection(&Editor.OutputLock);
}

[[noreturn]] void Fail(const std::string& Why)
{
  const std::string Line = "standin-editor: " + Why + "\n";
  DWORD Written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), Line.data(), static_cast<DWORD>(Line.size()), &Written,
            nullptr);
  ExitProcess(3);
}

std::string RectText(const RECT& Rect)
{
  return std::to_string(Rect.left) + "," + std::to_string(Rect.top) + "," +
         std::to_string(Rect.right) + "," + std::to_string(Rect.bottom);
}

std::string Hex(unsigned Value)
{
  char Text[16];
  std::snprintf(Text, sizeof Text, "%X", Value);
  return Text;
}

// Parses "A,B,..." into exactly Count ints.
bool Ints(const std::wstring& Text, int* Values, int Count)
{
  const wchar_t* Position = Text.c_str();
  for (int Index = 0; Index < Count; ++Index) {
    wchar_t* End = nullptr;
    Values[Index] = static_cast<int>(std::wcstol(Position, &End, 10));
    if (End == Position || *End != (Index + 1 < Count ? L',' : L'\0'))
      return false;
    Position = End + 1;
  }
  return true;
}

TOptions ReadOptions(int Count, wchar_t** Args)
{
  TOptions Options;
  for (int Index = 1; Index < Count; ++Index) {
    const std::wstring Name = Args[Index];
    if (Index + 1 >= Count)
      Fail("option " + Utf8(Name.c_str()) + " needs a value");
    const std::wstring Value = Args[++Index];
    int Numbers[4];
    if (Name == L"--plugin")
      Options.Plugin = Value;
    else if (Name == L"--filter")
      Options.Filter = Utf8(Value.c_str());
    else if (Name == L"--window" && Ints(Value, Numbers, 4))
      Options.Window = {Numbers[0], Numbers[1], Numbers[0] + Numbers[2], Numbers[1] + Numbers[3]};
    else if (Name == L"--text-file")
      Options.TextFile = Value;
    else if (Name == L"--select" && Ints(Value, Numbers, 2))
      Options.SelectStart = Numbers[0], Options.SelectEnd = Numbers[1];
    else if (Name == L"--scroll" && Ints(Value, Numbers, 1))
      Options.Scroll = Numbers[0];
    else if (Name == L"--calls" && Ints(Value, Numbers, 1) && Numbers[0] > 0)
      Options.Calls = Numbers[0];
    else
      Fail("cannot take option " + Utf8(Name.c_str()) + " " + Utf8(Value.c_str()));
  }
  if (Options.Plugin.empty() || Options.Filter.empty())
    Fail("usage: standin-editor --plugin PATH --filter NAME [--window X,Y,W,H] "
         "[--text-file FILE] [--select START,END] [--scroll LINES] [--calls N] | FILE");
  return Options;
}

// The UTF-8 file's text with each line break as CRLF, as the edit control
// shows lines.
std::wstring ReadText(const std::wstring& Path)
{
  if (Path.empty())
    return {};
  const HANDLE File = CreateFileW(Path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (File == INVALID_HANDLE_VALUE)
    Fail("cannot open the text file " + Utf8(Path.c_str()));
  std::string Bytes;
  char Chunk[4096];
  DWORD Read = 0;
  while (ReadFile(File, Chunk, sizeof Chunk, &Read, nullptr) && Read > 0)
    Bytes.append(Chunk, Read);
  CloseHandle(File);
  std::wstring Text;
  for (const wchar_t Unit : Wide(Bytes)) {
    if (Unit == L'\n' && (Text.empty() || Text.back() != L'\r'))
      Text += L'\r';
    Text += Unit;
  }
  return Text;
}

// The filter the editor applies: the table's record of that function name,
// then the export of that name.
TFilterFunc LoadFilter(const TOptions& Options)
{
  const HMODULE Module = LoadLibraryW(Options.Plugin.c_str());
  if (!Module)
    Fail("cannot load the plug-in (error " + std::to_string(GetLastError()) + ")");
  const auto Enum = reinterpret_cast<TEnumFunc>(
      reinterpret_cast<void*>(GetProcAddress(Module, filterhost::EnumName)));
  if (!Enum)
    Fail("the plug-in does not export EnumHidemaruFilter");
  const TFilterRecord* Table = Enum();
  for (int Index = 0; Table && Index < filterhost::MaxRecords && Table[Index].RecordSize != 0;
       ++Index)
    if (Table[Index].FunctionName && Options.Filter == Table[Index].FunctionName) {
      const auto Filter = reinterpret_cast<TFilterFunc>(
          reinterpret_cast<void*>(GetProcAddress(Module, Table[Index].FunctionName)));
      if (!Filter)
        Fail("the plug-in does not export " + Options.Filter);
      return Filter;
    }
  Fail("the filter table has no record of the filter " + Options.Filter);
}

// The ids of the processes this one started that are running now.
std::vector<DWORD> Children()
{
  std::vector<DWORD> Ids;
  const HANDLE Snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (Snapshot == INVALID_HANDLE_VALUE)
    return Ids;
  PROCESSENTRY32W Entry{};
  Entry.dwSize = sizeof Entry;
  for (BOOL More = Process32FirstW(Snapshot, &Entry); More; More = Process32NextW(Snapshot, &Entry))
    if (Entry.th32ParentProcessID == GetCurrentProcessId())
      Ids.push_back(Entry.th32ProcessID);
  CloseHandle(Snapshot);
  return Ids;
}

// Applies the filter to the selection, as the editor does when its user
// chooses the filter: the main window owns what the plug-in shows.
void Apply()
{
  DWORD Start = 0, End = 0;
  SendMessageW(Editor.Edit, EM_GETSEL, reinterpret_cast<WPARAM>(&Start),
               reinterpret_cast<LPARAM>(&End));
  const int Length = GetWindowTextLengthW(Editor.Edit);
  std::wstring Text(static_cast<std::size_t>(Length) + 1, L'\0');
  GetWindowTextW(Editor.Edit, &Text[0], Length + 1);
  Text.resize(static_cast<std::size_t>(Length));
  std::wstring Selection = Text.substr(Start, End - Start);
  std::vector<char> Param(256, '\0');
  ++Editor.Call;
  Editor.Busy = true;
  Editor.Before = Children();
  Print("call " + std::to_string(Editor.Call) + " text=" + Shown(Selection.c_str()));
  SetEvent(Editor.CallStarted);
  const INT_PTR Result = Editor.Filter(Editor.Main, Selection.c_str(), Param.data(),
                                       static_cast<INT_PTR>(Param.size()));
  Print("result " + std::to_string(Editor.Call) + " " + std::to_string(Result));
  // The window messages that the filter's windows left (activation, focus)
  // are handled before the call counts as settled.
  PostMessageW(Editor.Main, CallSettledMessage, 0, 0);
}

LRESULT CALLBACK EditProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
  if (Message == WM_KEYDOWN && WParam == VK_F2) {
    if (!Editor.Busy && Editor.Call < Editor.Options.Calls)
      PostMessageW(Editor.Main, ApplyMessage, 0, 0);
    return 0;
  }
  return CallWindowProcW(Editor.EditProc, Window, Message, WParam, LParam);
}

LRESULT CALLBACK MainProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam)
{
  switch (Message) {
  case WM_SIZE:
    if (Editor.Edit)
      MoveWindow(Editor.Edit, 0, 0, LOWORD(LParam), HIWORD(LParam), TRUE);
    return 0;
  // As an editor does, the focus goes back to the text whenever the window
  // is activated again (after a message box, say).
  case WM_ACTIVATE:
    if (LOWORD(WParam) != WA_INACTIVE && Editor.Edit)
      SetFocus(Editor.Edit);
    return 0;
  case WM_SETFOCUS:
    if (Editor.Edit)
      SetFocus(Editor.Edit);
    return 0;
  case ApplyMessage:
    Apply();
    return 0;
  case CallSettledMessage:
    SetEvent(Editor.CallSettled);
    return 0;
  case WM_DESTROY:
    PostQuitMessage(0);
    return 0;
  default:
    return DefWindowProcW(Window, Message, WParam, LParam);
  }
}

std::wstring ClassName(HWND Window)
{
  wchar_t Name[64] = L"";
  GetClassNameW(Window, Name, 64);
  return Name;
}

std::wstring WindowText(HWND Window)
{
  const int Length = GetWindowTextLengthW(Window);
  std::wstring Text(static_cast<std::size_t>(Length) + 1, L'\0');
  const int Got = GetWindowTextW(Window, &Text[0], Length + 1);
  Text.resize(static_cast<std::size_t>(Got > 0 ? Got : 0));
  return Text;
}

// What a window is to the editor, by name.
std::string Role(HWND Window)
{
  if (!Window)
    return "none";
  if (Window == Editor.Edit)
    return "edit";
  if (Window == Editor.Main)
    return "editor";
  return "other";
}

// The popup menu as it shows: its window's place and, through MN_GETHMENU,
// its items with their types, states and texts.
void ReportMenu(HWND Popup)
{
  const std::string Call = std::to_string(Editor.Call);
  const auto Menu = reinterpret_cast<HMENU>(SendMessageW(Popup, MN_GETHMENU, 0, 0));
  const int Count = Menu ? GetMenuItemCount(Menu) : -1;
  RECT Rect{};
  GetWindowRect(Popup, &Rect);
  Print("menu " + Call + " rect=" + RectText(Rect) + " items=" + std::to_string(Count));
  for (int Index = 0; Index < Count; ++Index) {
    wchar_t Text[512] = L"";
    MENUITEMINFOW Item{};
    Item.cbSize = sizeof Item;
    Item.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_STRING;
    Item.dwTypeData = Text;
    Item.cch = 511;
    if (!GetMenuItemInfoW(Menu, static_cast<UINT>(Index), TRUE, &Item))
      Print("item " + Call + " " + std::to_string(Index + 1) + " unreadable");
    else
      Print("item " + Call + " " + std::to_string(Index + 1) + " id=" + std::to_string(Item.wID) +
            " type=" + Hex(Item.fType) + " state=" + Hex(Item.fState) + " text=" + Shown(Text));
  }
  Print("shown menu " + Call);
}

BOOL CALLBACK CollectStatic(HWND Child, LPARAM Texts)
{
  if (ClassName(Child) == L"Static") {
    const std::wstring Text = WindowText(Child);
    if (!Text.empty())
      reinterpret_cast<std::vector<std::wstring>*>(Texts)->push_back(Text);
  }
  return TRUE;
}

// A dialog (a message box) as it shows: its owner, whether the owner takes
// input meanwhile, its caption and the texts of its static controls.
void ReportDialog(HWND Box)
{
  const std::string Call = std::to_string(Editor.Call);
  std::vector<std::wstring> Texts;
  EnumChildWindows(Box, CollectStatic, reinterpret_cast<LPARAM>(&Texts));
  std::string Text;
  for (const std::wstring& Part : Texts)
    Text += (Text.empty() ? "" : " | ") + Shown(Part.c_str());
  RECT Rect{};
  GetWindowRect(Box, &Rect);
  Print("message " + Call + " owner=" + Role(GetWindow(Box, GW_OWNER)) +
        " modal=" + (IsWindowEnabled(Editor.Main) ? "no" : "yes") + " rect=" + RectText(Rect) +
        " caption=" + Shown(WindowText(Box).c_str()) + " text=" + Text);
  Print("shown message " + Call);
}

struct TSeen {
  std::vector<HWND> Windows;
  bool Has(HWND Window) const
  {
    for (const HWND Known : Windows)
      if (Known == Window)
        return true;
    return false;
  }
};

BOOL CALLBACK LookAtWindow(HWND Window, LPARAM SeenWindows)
{
  auto& Seen = *reinterpret_cast<TSeen*>(SeenWindows);
  if (!IsWindowVisible(Window) || Seen.Has(Window) ||
      GetWindowThreadProcessId(Window, nullptr) != Editor.UiThread)
    return TRUE;
  const std::wstring Class = ClassName(Window);
  if (Class == L"#32768") {
    Seen.Windows.push_back(Window);
    ReportMenu(Window);
  } else if (Class == L"#32770") {
    Seen.Windows.push_back(Window);
    ReportDialog(Window);
  }
  return TRUE;
}

// The processes this one started during the call (what a search opened),
// as they end; one that ended already has done what it does.
void WaitForChildren()
{
  const std::string Call = std::to_string(Editor.Call);
  const HANDLE Snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (Snapshot == INVALID_HANDLE_VALUE)
    return;
  PROCESSENTRY32W Entry{};
  Entry.dwSize = sizeof Entry;
  for (BOOL More = Process32FirstW(Snapshot, &Entry); More;
       More = Process32NextW(Snapshot, &Entry)) {
    if (Entry.th32ParentProcessID != GetCurrentProcessId() ||
        std::find(Editor.Before.begin(), Editor.Before.end(), Entry.th32ProcessID) !=
            Editor.Before.end())
      continue;
    const HANDLE Child =
        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, Entry.th32ProcessID);
    if (!Child)
      continue; // ended meanwhile
    DWORD Code = STILL_ACTIVE;
    if (WaitForSingleObject(Child, HangGuardMs) == WAIT_OBJECT_0)
      GetExitCodeProcess(Child, &Code);
    CloseHandle(Child);
    Print("child " + Call + " exe=" + Utf8(Entry.szExeFile) +
          (Code == STILL_ACTIVE ? std::string(" running") : " code=" + std::to_string(Code)));
  }
  CloseHandle(Snapshot);
}

// The second thread: reads the filter's windows while a call runs, and
// where the focus is once it has settled.
DWORD WINAPI Watch(void*)
{
  // Ready once the edit control has the focus and the caret.
  for (;;) {
    GUITHREADINFO Info{};
    Info.cbSize = sizeof Info;
    if (GetGUIThreadInfo(Editor.UiThread, &Info) && Info.hwndFocus == Editor.Edit &&
        Info.hwndCaret == Editor.Edit)
      break;
    Sleep(LookEveryMs);
  }
  {
    RECT Window{}, Client{}, Caret{}, Screen{};
    GetWindowRect(Editor.Main, &Window);
    GetClientRect(Editor.Edit, &Client);
    MapWindowPoints(Editor.Edit, nullptr, reinterpret_cast<POINT*>(&Client), 2);
    GUITHREADINFO Info{};
    Info.cbSize = sizeof Info;
    GetGUIThreadInfo(Editor.UiThread, &Info);
    Caret = Info.rcCaret;
    MapWindowPoints(Editor.Edit, nullptr, reinterpret_cast<POINT*>(&Caret), 2);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &Screen, 0);
    Print("ready window=" + RectText(Window) + " client=" + RectText(Client) +
          " caret=" + RectText(Caret) + " screen=" + RectText(Screen));
  }
  for (int Call = 1; Call <= Editor.Options.Calls; ++Call) {
    WaitForSingleObject(Editor.CallStarted, INFINITE);
    TSeen Seen;
    while (WaitForSingleObject(Editor.CallSettled, LookEveryMs) == WAIT_TIMEOUT)
      EnumWindows(LookAtWindow, reinterpret_cast<LPARAM>(&Seen));
    GUITHREADINFO Info{};
    Info.cbSize = sizeof Info;
    GetGUIThreadInfo(Editor.UiThread, &Info);
    Print("focus " + std::to_string(Call) + " focus=" + Role(Info.hwndFocus) +
          " active=" + Role(Info.hwndActive) + " caret=" + Role(Info.hwndCaret));
    WaitForChildren();
    Print("ended " + std::to_string(Call));
    Editor.Busy = false;
  }
  PostMessageW(Editor.Main, WM_CLOSE, 0, 0);
  return 0;
}

// Started on a file, as the plug-in starts the editor it runs in on the
// user's settings file: the file's name goes to the log.
int RecordOpenedFile(const wchar_t* File)
{
  wchar_t Log[MAX_PATH * 4];
  const DWORD Length = GetEnvironmentVariableW(L"KESTROVA_EDITOR_LOG", Log, MAX_PATH * 4);
  if (Length == 0 || Length >= MAX_PATH * 4)
    return 2;
  const HANDLE Out =
      CreateFileW(Log, FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (Out == INVALID_HANDLE_VALUE)
    return 2;
  const std::string Line = "opened " + Utf8(File) + "\n";
  DWORD Written = 0;
  const bool Whole =
      WriteFile(Out, Line.data(), static_cast<DWORD>(Line.size()), &Written, nullptr) &&
      Written == Line.size();
  CloseHandle(Out);
  return Whole ? 0 : 2;
}

} // namespace

int WINAPI wWinMain(HINSTANCE Instance, HINSTANCE, PWSTR, int)
{
  int Count = 0;
  wchar_t** Args = CommandLineToArgvW(GetCommandLineW(), &Count);
  if (!Args)
    return 3;
  if (Count == 2 && std::wstring(Args[1]).rfind(L"--", 0) != 0)
    return RecordOpenedFile(Args[1]);

  InitializeCriticalSection(&Editor.OutputLock);
  Editor.Options = ReadOptions(Count, Args);
  Editor.Filter = LoadFilter(Editor.Options);
  Editor.UiThread = GetCurrentThreadId();
  Editor.CallStarted = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  Editor.CallSettled = CreateEventW(nullptr, FALSE, FALSE, nullptr);

  WNDCLASSW Class{};
  Class.lpfnWndProc = MainProc;
  Class.hInstance = Instance;
  Class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  Class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  Class.lpszClassName = L"KestrovaStandInEditor";
  if (!RegisterClassW(&Class))
    Fail("cannot register the window class");
  const RECT& At = Editor.Options.Window;
  Editor.Main = CreateWindowExW(0, Class.lpszClassName, L"Stand-in editor", WS_OVERLAPPEDWINDOW,
                                At.left, At.top, At.right - At.left, At.bottom - At.top, nullptr,
                                nullptr, Instance, nullptr);
  if (!Editor.Main)
    Fail("cannot create the editor's window");
  RECT Client{};
  GetClientRect(Editor.Main, &Client);
  Editor.Edit = CreateWindowExW(
      0, L"EDIT", nullptr,
      WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL, 0, 0,
      Client.right, Client.bottom, Editor.Main, reinterpret_cast<HMENU>(EditId), Instance, nullptr);
  if (!Editor.Edit)
    Fail("cannot create the edit control");
  SendMessageW(Editor.Edit, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
               FALSE);
  Editor.EditProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(Editor.Edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditProc)));
  const std::wstring Text = ReadText(Editor.Options.TextFile);
  SetWindowTextW(Editor.Edit, Text.c_str());
  ShowWindow(Editor.Main, SW_SHOWNORMAL);
  SetForegroundWindow(Editor.Main);
  SetFocus(Editor.Edit);
  SendMessageW(Editor.Edit, EM_SETSEL, static_cast<WPARAM>(Editor.Options.SelectStart),
               static_cast<LPARAM>(Editor.Options.SelectEnd));
  SendMessageW(Editor.Edit, EM_SCROLLCARET, 0, 0);
  if (Editor.Options.Scroll)
    SendMessageW(Editor.Edit, EM_LINESCROLL, 0, Editor.Options.Scroll);
  UpdateWindow(Editor.Main);

  const HANDLE Watcher = CreateThread(nullptr, 0, Watch, nullptr, 0, nullptr);
  if (!Watcher)
    Fail("cannot start the watching thread");
  MSG Message;
  while (GetMessageW(&Message, nullptr, 0, 0) > 0) {
    TranslateMessage(&Message);
    DispatchMessageW(&Message);
  }
  WaitForSingleObject(Watcher, INFINITE);
  CloseHandle(Watcher);
  Print("exit");
  return 0;
}

// A filter plug-in that misbehaves on request, for the tests of the emulated
// 32-bit host: each text names one fault that a plug-in could have, and the
// host must stop the run and say what happened (see emulated_host_test.py).
// Some texts name a call that Windows fails, and the filter returns the last
// error it left (-1 if the call succeeded). "pin" pins the module in memory
// on its first call, as a plug-in may do to keep its run-time loaded;
// "shell" and "menu" ask the shell to open a URL and the user to choose from
// a menu; "ok" behaves. A second filter, Counting, returns its text's length.
// The entry point reports each load and unload as a debug string.
#include <windows.h>
#include <shellapi.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

struct TFilterRecord {
  std::uint32_t RecordSize;
  const char* FunctionName;
  const char* JapaneseName;
  const char* EnglishName;
  std::uint8_t Letter;
  std::uint8_t ZeroFill[3];
};

constexpr char Name[] = "Misbehaving";
constexpr char CountingName[] = "Counting";
constexpr TFilterRecord Table[3] = {
    {sizeof(TFilterRecord), Name, Name, Name, 'M', {0, 0, 0}},
    {sizeof(TFilterRecord), CountingName, CountingName, CountingName, 'C', {0, 0, 0}},
    {0, nullptr, nullptr, nullptr, 0, {0, 0, 0}}};

// Data that may be read and written but not run.
unsigned char NotCode[16] = {0xC3};

bool Is(const wchar_t* Text, const wchar_t* Word)
{
  if (!Text)
    return false;
  while (*Text && *Text == *Word)
    ++Text, ++Word;
  return *Text == *Word;
}

// Keeps the compiler from seeing through a value, so that each fault stays.
template <class TValue>
TValue Opaque(TValue Value)
{
  asm volatile("" : "+r"(Value));
  return Value;
}

// What Windows makes of a call that must fail: the last error it left, or -1
// when it succeeded.
template <class TCall>
std::intptr_t ErrorOf(TCall Call)
{
  SetLastError(0);
  return Call() ? -1 : static_cast<std::intptr_t>(GetLastError());
}

constexpr UINT MenuFlags = TPM_RETURNCMD | TPM_NONOTIFY;

// A menu of one item, which the caller destroys.
HMENU OneItemMenu()
{
  const HMENU Menu = CreatePopupMenu();
  AppendMenuW(Menu, MF_STRING, 1, L"One");
  return Menu;
}

// Where the menu opens: at the top right corner of the foreground thread's
// caret (this thread's, as the editor's window is in front) when it has one,
// else at the mouse pointer.
POINT MenuPosition()
{
  GUITHREADINFO Info{};
  Info.cbSize = sizeof Info;
  POINT At{0, 0};
  if (!GetGUIThreadInfo(0, &Info) || !Info.hwndCaret) {
    GetCursorPos(&At);
    return At;
  }
  At = {Info.rcCaret.right, Info.rcCaret.top};
  ClientToScreen(Info.hwndCaret, &At);
  return At;
}

} // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD Reason, LPVOID)
{
  if (Reason == DLL_PROCESS_ATTACH)
    OutputDebugStringA("attach");
  else if (Reason == DLL_PROCESS_DETACH)
    OutputDebugStringA("detach");
  return TRUE;
}

__declspec(dllexport) const TFilterRecord* __cdecl EnumHidemaruFilter()
{
  return Table;
}

__declspec(dllexport) DWORD __cdecl HidemaruFilterGetVersion()
{
  return 0x00010001;
}

// The filter's body, cdecl. Misbehaving (below) jumps here for every text
// but the one that makes it pop its arguments.
std::intptr_t __cdecl FilterBody(HWND Window, const wchar_t* Text)
{
  if (Is(Text, L"write-rdata"))
    const_cast<TFilterRecord*>(Opaque(Table))->Letter = 'X';
  else if (Is(Text, L"read-past-text"))
    return Opaque(Text)[Opaque(std::size_t{14}) + 1];
  else if (Is(Text, L"touch-window"))
    return *reinterpret_cast<volatile int*>(Window);
  else if (Is(Text, L"execute-data"))
    reinterpret_cast<void (*)()>(Opaque(&NotCode[0]))();
  else if (Is(Text, L"divide-by-zero"))
    return Opaque(7) / Opaque(0);
  else if (Is(Text, L"leave-file-open")) {
    wchar_t Path[MAX_PATH];
    HMODULE Self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&FilterBody), &Self);
    GetModuleFileNameW(Self, Path, MAX_PATH);
    CreateFileW(Path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  } else if (Is(Text, L"set-direction-flag"))
    asm volatile("std" ::: "memory");
  else if (Is(Text, L"double-free")) {
    void* Block = Opaque(std::malloc(16));
    std::free(Block);
    std::free(Block);
  } else if (Is(Text, L"foreign-free"))
    std::free(Opaque(const_cast<TFilterRecord*>(Table)));
  else if (Is(Text, L"use-after-free")) {
    char* Block = Opaque(static_cast<char*>(std::malloc(16)));
    std::free(Block);
    return *static_cast<volatile char*>(Block);
  } else if (Is(Text, L"write-past-block")) {
    char* Block = Opaque(static_cast<char*>(std::malloc(4096)));
    Block[Opaque(4096)] = 1;
    std::free(Block);
  } else if (Is(Text, L"write-into-slack")) {
    char* Block = Opaque(static_cast<char*>(std::malloc(5)));
    Block[Opaque(5)] = 1;
    std::free(Block);
  } else if (Is(Text, L"unserved-import"))
    return static_cast<std::intptr_t>(GetTickCount());
  else if (Is(Text, L"pin")) {
    HMODULE Self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                       reinterpret_cast<LPCWSTR>(&FilterBody), &Self);
  } else if (Is(Text, L"leave-menu"))
    OneItemMenu();
  else if (Is(Text, L"menu-item-flags")) {
    const HMENU Menu = CreatePopupMenu();
    AppendMenuW(Menu, MF_STRING | MF_CHECKED, 1, L"Checked");
    DestroyMenu(Menu);
  } else if (Is(Text, L"separator-with-text")) {
    const HMENU Menu = CreatePopupMenu();
    AppendMenuW(Menu, MF_SEPARATOR, 0, L"Line");
    DestroyMenu(Menu);
  } else if (Is(Text, L"menu-track-flags")) {
    const HMENU Menu = OneItemMenu();
    TrackPopupMenuEx(Menu, TPM_RETURNCMD, 0, 0, Window, nullptr);
    DestroyMenu(Menu);
  } else if (Is(Text, L"menu-track-params")) {
    const HMENU Menu = OneItemMenu();
    TPMPARAMS Params{sizeof Params - 4, {0, 0, 10, 10}};
    TrackPopupMenuEx(Menu, MenuFlags, 0, 0, Window, &Params);
    DestroyMenu(Menu);
  } else if (Is(Text, L"monitor-flags"))
    MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTONULL);
  else if (Is(Text, L"other-system-metric"))
    return GetSystemMetrics(SM_CXSCREEN);
  else if (Is(Text, L"gui-info-other-thread")) {
    GUITHREADINFO Info{};
    Info.cbSize = sizeof Info;
    GetGUIThreadInfo(GetCurrentThreadId() + 4, &Info);
  } else if (Is(Text, L"destroy-window-as-menu"))
    return ErrorOf([&] { return DestroyMenu(reinterpret_cast<HMENU>(Window)); });
  else if (Is(Text, L"destroy-menu-twice")) {
    const HMENU Menu = OneItemMenu();
    DestroyMenu(Menu);
    return ErrorOf([&] { return DestroyMenu(Menu); });
  } else if (Is(Text, L"append-to-destroyed-menu")) {
    const HMENU Menu = OneItemMenu();
    DestroyMenu(Menu);
    return ErrorOf([&] { return AppendMenuW(Menu, MF_STRING, 2, L"Two"); });
  } else if (Is(Text, L"track-destroyed-menu")) {
    const HMENU Menu = OneItemMenu();
    DestroyMenu(Menu);
    return ErrorOf([&] { return TrackPopupMenuEx(Menu, MenuFlags, 0, 0, Window, nullptr); });
  } else if (Is(Text, L"track-with-menu-as-owner") || Is(Text, L"track-without-owner")) {
    const HMENU Menu = OneItemMenu();
    const HWND Owner = Is(Text, L"track-without-owner") ? nullptr : reinterpret_cast<HWND>(Menu);
    const std::intptr_t Error =
        ErrorOf([&] { return TrackPopupMenuEx(Menu, MenuFlags, 0, 0, Owner, nullptr); });
    DestroyMenu(Menu);
    return Error;
  } else if (Is(Text, L"gui-info-size")) {
    GUITHREADINFO Info{};
    Info.cbSize = sizeof Info - 4;
    return ErrorOf([&] { return GetGUIThreadInfo(GetCurrentThreadId(), &Info); });
  } else if (Is(Text, L"client-to-screen-without-window")) {
    POINT At{0, 0};
    return ErrorOf([&] { return ClientToScreen(nullptr, &At); });
  } else if (Is(Text, L"client-rect-of-a-menu")) {
    const HMENU Menu = OneItemMenu();
    RECT Rect;
    const std::intptr_t Error =
        ErrorOf([&] { return GetClientRect(reinterpret_cast<HWND>(Menu), &Rect); });
    DestroyMenu(Menu);
    return Error;
  } else if (Is(Text, L"window-rect-without-window")) {
    RECT Rect;
    return ErrorOf([&] { return GetWindowRect(nullptr, &Rect); });
  } else if (Is(Text, L"monitor-info-of-a-window")) {
    MONITORINFO Info{};
    Info.cbSize = sizeof Info;
    return ErrorOf([&] { return GetMonitorInfoW(reinterpret_cast<HMONITOR>(Window), &Info); });
  } else if (Is(Text, L"shell"))
    // A lone surrogate in the URL, which UTF-16 text may hold.
    ShellExecuteW(nullptr, L"open", L"x\xD800y", nullptr, nullptr, SW_SHOWNORMAL);
  else if (Is(Text, L"menu")) {
    const HMENU Menu = CreatePopupMenu();
    AppendMenuW(Menu, MF_STRING, 1, L"&1 A&&B");
    AppendMenuW(Menu, MF_STRING, 2, L"&2 \x65E5\x672C");
    const POINT At = MenuPosition();
    const BOOL Chosen = TrackPopupMenuEx(Menu, MenuFlags, At.x, At.y, Window, nullptr);
    DestroyMenu(Menu);
    return Chosen;
  }
  return 0;
}

// The second filter: the length of the text it is given, in code units.
__declspec(dllexport) std::intptr_t __cdecl Counting(HWND, const wchar_t* Text)
{
  std::intptr_t Length = 0;
  while (Text && Text[Length])
    ++Length;
  return Length;
}

// The first filter, Misbehaving: a text that starts with "!" makes it
// return as stdcall would, popping its four arguments; "#" makes it return
// with EBX changed; any other text goes to FilterBody.
std::intptr_t __cdecl Misbehaving(HWND Window, const wchar_t* Text);
asm(".globl _Misbehaving\n"
    "_Misbehaving:\n"
    "  movl 8(%esp), %eax\n"
    "  testl %eax, %eax\n"
    "  jz 1f\n"
    "  cmpw $0x21, (%eax)\n"
    "  jne 2f\n"
    "  xorl %eax, %eax\n"
    "  ret $16\n"
    "2:\n"
    "  cmpw $0x23, (%eax)\n"
    "  jne 1f\n"
    "  movl $0x12345678, %ebx\n"
    "  xorl %eax, %eax\n"
    "  ret\n"
    "1:\n"
    "  jmp _FilterBody\n");

} // extern "C"

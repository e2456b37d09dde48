// The stand-ins for the user interface's functions: a message box, recorded
// and never shown, as it would wait for a user; the popup menus, kept in a
// book of the host's own, printed when tracked and answered as the test
// chooses; and where a menu opens, from the caret and the mouse pointer that
// the test gives.
#include "StandIns.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Output.h"

namespace filterhost {

TDesktop Desktop;
UINT MenuChoice = 0;
int FailAppendMenu = 0;

namespace {

std::string Hex8(UINT Value)
{
  char Digits[16];
  std::snprintf(Digits, sizeof Digits, "%08X", Value);
  return Digits;
}

// Stops the run at a call that the host does not serve, rather than guess
// what Windows would make of it.
[[noreturn]] void Unserved(const std::string& What)
{
  Fail("call " + std::to_string(CurrentCall) + ": " + What + ", which the host does not serve", 4);
}

BOOL Failed(DWORD Error)
{
  SetLastError(Error);
  return FALSE;
}

struct TMenuItem {
  UINT Flags;
  UINT Id;
  std::string Text; // UTF-8 (WTF-8)
};

struct TMenu {
  int Call; // the filter call that created it (0: outside any)
  std::vector<TMenuItem> Items;
};

// The live menus by handle. Handles are never reused, so that one that has
// been destroyed stays no menu.
std::map<HMENU, TMenu> Menus;
UINT_PTR MenusMade = 0;
int ItemsAppended = 0; // the AppendMenuW calls of the run, for --fail-append-menu

// The menu handles count up from here. The plug-in has them from
// CreatePopupMenu alone, and only these stand-ins take them.
const UINT_PTR MenuHandleBase = 0x4D450000;

} // namespace

int WINAPI RecordMessageBox(HWND Owner, LPCWSTR Message, LPCWSTR Caption, UINT Type)
{
  Emit("message " + std::to_string(CurrentCall) + " owner=" + Hex(&Owner, sizeof Owner) +
       " flags=" + Hex8(Type) + " caption=" + (Caption ? Text(ToUtf8(Caption).c_str()) : "null") +
       " text=" + (Message ? ToUtf8(Message) : std::string()));
  return IDOK;
}

RECT EditorClientArea(const RECT& Window)
{
  return {Window.left + 10, Window.top + 50, Window.right - 10, Window.bottom - 10};
}

RECT EditClientArea(const RECT& Window)
{
  return {Window.left + 20, Window.top + 80, Window.right - 20, Window.bottom - 40};
}

namespace {

// Whether the test makes the function Name fail (--fail-call).
bool Failing(const char* Name)
{
  for (const std::string& Failed : Desktop.Failing)
    if (Failed == Name)
      return true;
  return false;
}

// The client area of Window on the screen; null for a window that is not
// the editor's or its edit window.
const RECT* ClientArea(HWND Window, RECT& Area)
{
  if (Window == Desktop.Editor)
    Area = EditorClientArea(Desktop.Window);
  else if (Window == Desktop.Edit)
    Area = EditClientArea(Desktop.Window);
  else
    return nullptr;
  return &Area;
}

// The client area of Window on the screen, for the function Name, which the
// plug-in asked to write into Out: the run stops at a null Out; for a handle
// that is no window, or when the test makes Name fail, the last error is
// set and the result is null.
const RECT* WindowArea(const char* Name, HWND Window, const void* Out, RECT& Area)
{
  if (!Out)
    Unserved(std::string(Name) + " into a null pointer");
  if (!ClientArea(Window, Area) || Failing(Name)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return &Area;
}

// The one monitor's handle, which only these stand-ins take.
const HMONITOR Monitor = reinterpret_cast<HMONITOR>(static_cast<UINT_PTR>(0x4D4F0001));

} // namespace

BOOL WINAPI ServeGuiThreadInfo(DWORD Thread, PGUITHREADINFO Info)
{
  if (!Info)
    Unserved("GetGUIThreadInfo into a null pointer");
  if (Info->cbSize != sizeof *Info)
    return Failed(ERROR_INVALID_PARAMETER);
  // The calling thread is the editor's, which has the focus: it is also the
  // foreground thread, which 0 asks for, unless another program is in the
  // foreground.
  if (Thread != 0 && Thread != GetCurrentThreadId())
    Unserved("GetGUIThreadInfo of thread " + std::to_string(Thread) + ", not the calling one");
  if (Failing("GetGUIThreadInfo"))
    return Failed(ERROR_ACCESS_DENIED);
  *Info = GUITHREADINFO{};
  Info->cbSize = sizeof *Info;
  if (Desktop.HasCaret && !(Thread == 0 && Desktop.ForegroundElsewhere)) {
    Info->hwndCaret = Desktop.Edit;
    Info->rcCaret = Desktop.Caret;
  }
  return TRUE;
}

BOOL WINAPI ServeClientToScreen(HWND Window, LPPOINT Point)
{
  RECT Area;
  if (!WindowArea("ClientToScreen", Window, Point, Area))
    return FALSE;
  Point->x += Area.left;
  Point->y += Area.top;
  return TRUE;
}

BOOL WINAPI ServeClientRect(HWND Window, LPRECT Rect)
{
  RECT Area;
  if (!WindowArea("GetClientRect", Window, Rect, Area))
    return FALSE;
  *Rect = RECT{0, 0, Area.right - Area.left, Area.bottom - Area.top};
  return TRUE;
}

BOOL WINAPI ServeWindowRect(HWND Window, LPRECT Rect)
{
  // The edit window has no border: its window is its client area.
  RECT Area;
  if (!WindowArea("GetWindowRect", Window, Rect, Area))
    return FALSE;
  *Rect = Window == Desktop.Editor ? Desktop.Window : Area;
  return TRUE;
}

BOOL WINAPI ServeCursorPos(LPPOINT Point)
{
  if (!Point)
    Unserved("GetCursorPos into a null pointer");
  // As when the input desktop is not the thread's (a locked workstation).
  if (Failing("GetCursorPos"))
    return Failed(ERROR_ACCESS_DENIED);
  *Point = Desktop.Cursor;
  return TRUE;
}

HMONITOR WINAPI ServeMonitorFromPoint(POINT, DWORD Flags)
{
  // The one monitor is the nearest to any point.
  if (Flags != MONITOR_DEFAULTTONEAREST)
    Unserved("MonitorFromPoint with flags " + Hex8(Flags) + ", not MONITOR_DEFAULTTONEAREST");
  return Failing("MonitorFromPoint") ? nullptr : Monitor;
}

BOOL WINAPI ServeMonitorInfo(HMONITOR Handle, LPMONITORINFO Info)
{
  if (!Info)
    Unserved("GetMonitorInfoW into a null pointer");
  if (Info->cbSize != sizeof(MONITORINFO))
    Unserved("GetMonitorInfoW of size " + std::to_string(Info->cbSize) + ", not MONITORINFO's");
  if (Handle != Monitor || Failing("GetMonitorInfoW"))
    return Failed(ERROR_INVALID_MONITOR_HANDLE);
  // The task bar, TaskBarHeight pixels tall, lies below the work area, as
  // Windows has it by default: the monitor's rectangle holds both.
  Info->rcMonitor = Desktop.WorkArea;
  Info->rcMonitor.bottom += TaskBarHeight;
  Info->rcWork = Desktop.WorkArea;
  Info->dwFlags = MONITORINFOF_PRIMARY;
  return TRUE;
}

int WINAPI ServeSystemMetrics(int Index)
{
  // Windows' at 96 dots per inch, whatever Wine's desktop says.
  switch (Index) {
  case SM_CYMENU:
    return 20;
  case SM_CYMENUSIZE:
    return 19;
  case SM_CYEDGE:
    return 2;
  default:
    Unserved("GetSystemMetrics(" + std::to_string(Index) + ")");
  }
}

HMENU WINAPI CreateBookedMenu()
{
  const HMENU Menu = reinterpret_cast<HMENU>(MenuHandleBase + ++MenusMade);
  Menus[Menu] = TMenu{CurrentCall, {}};
  return Menu;
}

BOOL WINAPI AppendBookedMenu(HMENU Menu, UINT Flags, UINT_PTR Id, LPCWSTR Text)
{
  // A string item, enabled (MF_STRING, whose value is 0) or grayed, with
  // its string; or a separator, whose id and text Windows ignores (the
  // plug-in passes none).
  const bool Separator = Flags == MF_SEPARATOR;
  if (Flags != MF_STRING && Flags != (MF_STRING | MF_GRAYED) && !Separator)
    Unserved("AppendMenuW with flags " + Hex8(Flags) +
             ", not MF_STRING, MF_STRING | MF_GRAYED or MF_SEPARATOR");
  if (Separator && Text)
    Unserved("AppendMenuW of a separator with a string");
  if (!Separator && !Text)
    Unserved("AppendMenuW of a string item without its string");
  if (Id > MAXUINT)
    Unserved("AppendMenuW with an item id above 32 bits");
  const auto Found = Menus.find(Menu);
  if (Found == Menus.end())
    return Failed(ERROR_INVALID_MENU_HANDLE);
  // The system running out of memory for the item, as USER's heap can.
  if (++ItemsAppended == FailAppendMenu)
    return Failed(ERROR_NOT_ENOUGH_MEMORY);
  Found->second.Items.push_back({Flags, static_cast<UINT>(Id), Text ? ToWtf8(Text) : ""});
  return TRUE;
}

BOOL WINAPI TrackBookedMenu(HMENU Menu, UINT Flags, int PointX, int PointY, HWND Owner,
                            LPTPMPARAMS Params)
{
  // The chosen item's id as the result, and no message to the owner; the
  // menu's bottom at the point or its top, with or without a rectangle to
  // keep clear.
  const UINT Served = TPM_RETURNCMD | TPM_NONOTIFY;
  if ((Flags & ~(TPM_VERTICAL | TPM_BOTTOMALIGN)) != Served)
    Unserved("TrackPopupMenuEx with flags " + Hex8(Flags) +
             ", not TPM_RETURNCMD | TPM_NONOTIFY with TPM_VERTICAL or TPM_BOTTOMALIGN");
  if (Params && Params->cbSize != sizeof *Params)
    Unserved("TrackPopupMenuEx with a TPMPARAMS of size " + std::to_string(Params->cbSize));
  const auto Found = Menus.find(Menu);
  if (Found == Menus.end())
    return Failed(ERROR_INVALID_MENU_HANDLE);
  const std::vector<TMenuItem>& Items = Found->second.Items;
  if (Items.empty())
    Unserved("TrackPopupMenuEx of a menu without items");
  // The user sees the menu only in the editor's window; one for any other
  // owner is printed all the same, so that a test sees whose it was. Only
  // an enabled string item can be chosen.
  const bool Shown = Owner == Desktop.Editor;
  UINT Chosen = 0;
  for (const TMenuItem& Item : Items)
    if (Shown && MenuChoice != 0 && Item.Id == MenuChoice && Item.Flags == MF_STRING)
      Chosen = MenuChoice;
  const std::string Call = std::to_string(CurrentCall);
  std::string Exclude = "none";
  if (Params) {
    const RECT& Rect = Params->rcExclude;
    Exclude = std::to_string(Rect.left) + "," + std::to_string(Rect.top) + "," +
              std::to_string(Rect.right) + "," + std::to_string(Rect.bottom);
  }
  Emit("menu " + Call + " owner=" + Hex(&Owner, sizeof Owner) + " flags=" + Hex8(Flags) +
       " x=" + std::to_string(PointX) + " y=" + std::to_string(PointY) + " exclude=" + Exclude +
       " items=" + std::to_string(Items.size()) + " chosen=" + std::to_string(Chosen));
  for (std::size_t Index = 0; Index < Items.size(); ++Index)
    Emit("item " + Call + " " + std::to_string(Index + 1) +
         " id=" + std::to_string(Items[Index].Id) + " flags=" + Hex8(Items[Index].Flags) +
         " text=" + Items[Index].Text);
  if (!Shown)
    return Failed(ERROR_INVALID_WINDOW_HANDLE);
  return static_cast<BOOL>(Chosen);
}

BOOL WINAPI DestroyBookedMenu(HMENU Menu)
{
  if (Menus.erase(Menu) == 0)
    return Failed(ERROR_INVALID_MENU_HANDLE);
  return TRUE;
}

int MenusLeft(int Call)
{
  int Left = 0;
  for (const auto& Entry : Menus)
    Left += Entry.second.Call == Call;
  return Left;
}

} // namespace filterhost

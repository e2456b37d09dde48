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

BOOL WINAPI ServeGuiThreadInfo(DWORD Thread, PGUITHREADINFO Info)
{
  if (!Info)
    Unserved("GetGUIThreadInfo into a null pointer");
  if (Info->cbSize != sizeof *Info)
    return Failed(ERROR_INVALID_PARAMETER);
  // The calling thread is the editor's, which has the focus: it is also the
  // foreground thread, which 0 asks for.
  if (Thread != 0 && Thread != GetCurrentThreadId())
    Unserved("GetGUIThreadInfo of thread " + std::to_string(Thread) + ", not the calling one");
  *Info = GUITHREADINFO{};
  Info->cbSize = sizeof *Info;
  if (Desktop.HasCaret) {
    Info->hwndCaret = Desktop.Edit;
    Info->rcCaret = Desktop.Caret;
  }
  return TRUE;
}

BOOL WINAPI ServeClientToScreen(HWND Window, LPPOINT Point)
{
  if (!Point)
    Unserved("ClientToScreen of a null pointer");
  if (Window == Desktop.Editor)
    Unserved("ClientToScreen of the editor's window, whose place is not given");
  if (Window != Desktop.Edit)
    return Failed(ERROR_INVALID_WINDOW_HANDLE);
  Point->x += EditClientOrigin.x;
  Point->y += EditClientOrigin.y;
  return TRUE;
}

BOOL WINAPI ServeCursorPos(LPPOINT Point)
{
  if (!Point)
    Unserved("GetCursorPos into a null pointer");
  *Point = Desktop.Cursor;
  return TRUE;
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

BOOL WINAPI TrackBookedMenu(HMENU Menu, UINT Flags, int x, int y, HWND Owner, LPTPMPARAMS Params)
{
  // The chosen item's id as the result, and no message to the owner.
  if (Flags != (TPM_RETURNCMD | TPM_NONOTIFY))
    Unserved("TrackPopupMenuEx with flags " + Hex8(Flags) + ", not TPM_RETURNCMD | TPM_NONOTIFY");
  if (Params)
    Unserved("TrackPopupMenuEx with TPMPARAMS");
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
  Emit("menu " + Call + " owner=" + Hex(&Owner, sizeof Owner) + " flags=" + Hex8(Flags) +
       " x=" + std::to_string(x) + " y=" + std::to_string(y) +
       " items=" + std::to_string(Items.size()) + " chosen=" + std::to_string(Chosen));
  for (std::size_t i = 0; i < Items.size(); ++i)
    Emit("item " + Call + " " + std::to_string(i + 1) + " id=" + std::to_string(Items[i].Id) +
         " flags=" + Hex8(Items[i].Flags) + " text=" + Items[i].Text);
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

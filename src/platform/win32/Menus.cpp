// The Win32 side's windows: message boxes and popup menus owned by the
// editor's window, placed from what the system says about the caret, the
// windows and the monitor.
#include "platform/SystemPlatform.h"
#include "platform/win32/Win32Text.h"

#include <windows.h>

#include "platform/MenuPlacement.h"

namespace kestrova {

using win32::BytesToWide;

namespace {

// Destroys a popup menu on every way out.
class TPopupMenu {
public:
  explicit TPopupMenu(HMENU Created) : Handle(Created) {}
  ~TPopupMenu()
  {
    if (Handle)
      DestroyMenu(Handle);
  }
  TPopupMenu(const TPopupMenu&) = delete;
  TPopupMenu& operator=(const TPopupMenu&) = delete;
  HMENU Get() const { return Handle; }

private:
  HMENU Handle;
};

// A rectangle of the system's, moved by Origin (a client area's place on the
// screen).
TScreenRect OnScreen(const RECT& Rect, POINT Origin = POINT{0, 0})
{
  return {Rect.left + Origin.x, Rect.top + Origin.y, Rect.right + Origin.x, Rect.bottom + Origin.y};
}

// What PlaceMenu needs to know, from the system, for a menu of Items owned
// by Owner; each fact that the system does not give is left out. The caret
// is the calling thread's (the editor calls the filter on its own thread),
// not the foreground thread's, which may be another program's; the client
// area is that of the caret's window, or, without a caret, the editor's.
TPlacementFacts PlacementFacts(HWND Owner, const std::vector<TPopupItem>& Items)
{
  TPlacementFacts Facts;
  GUITHREADINFO Info{};
  Info.cbSize = sizeof Info;
  const bool HasCaret = GetGUIThreadInfo(GetCurrentThreadId(), &Info) && Info.hwndCaret;
  const HWND ClientWindow = HasCaret ? Info.hwndCaret : Owner;
  POINT Origin{0, 0};
  RECT Rect;
  if (ClientToScreen(ClientWindow, &Origin)) {
    if (GetClientRect(ClientWindow, &Rect))
      Facts.Client = OnScreen(Rect, Origin);
    if (HasCaret)
      Facts.Caret = OnScreen(Info.rcCaret, Origin);
  }
  if (GetWindowRect(Owner, &Rect))
    Facts.Window = OnScreen(Rect);
  POINT Pointer;
  if (GetCursorPos(&Pointer))
    Facts.Pointer = TScreenPoint{Pointer.x, Pointer.y};
  if (Facts.Caret) {
    MONITORINFO Monitor{};
    Monitor.cbSize = sizeof Monitor;
    const HMONITOR Nearest =
        MonitorFromPoint(POINT{Facts.Caret->Left, Facts.Caret->Bottom}, MONITOR_DEFAULTTONEAREST);
    if (Nearest && GetMonitorInfoW(Nearest, &Monitor))
      Facts.WorkArea = OnScreen(Monitor.rcWork);
  }
  Facts.MenuHeight = MenuHeight(
      {GetSystemMetrics(SM_CYMENU), GetSystemMetrics(SM_CYMENUSIZE), GetSystemMetrics(SM_CYEDGE)},
      Items);
  return Facts;
}

// The flags with which AppendMenuW adds an item of Kind.
UINT MenuItemFlags(TPopupKind Kind)
{
  switch (Kind) {
  case pkGrayed:
    return MF_STRING | MF_GRAYED;
  case pkSeparator:
    return MF_SEPARATOR;
  case pkString:
  default:
    return MF_STRING;
  }
}

} // namespace

void TSystemPlatform::ShowMessage(std::intptr_t Owner, const std::string& Text) const
{
  const std::wstring Wide = BytesToWide(CP_UTF8, Text.data(), Text.size());
  MessageBoxW(reinterpret_cast<HWND>(Owner), Wide.c_str(), L"Kestrova", MB_OK | MB_ICONWARNING);
}

std::optional<std::size_t>
TSystemPlatform::ChooseFromMenu(std::intptr_t Owner, const std::vector<TPopupItem>& Items) const
{
  const HWND Window = reinterpret_cast<HWND>(Owner);
  const TPopupMenu Menu(CreatePopupMenu());
  if (!Menu.Get())
    return std::nullopt;
  for (std::size_t Index = 0; Index < Items.size(); ++Index) {
    const TPopupItem& Item = Items[Index];
    const std::wstring Text = BytesToWide(CP_UTF8, Item.Text.data(), Item.Text.size());
    // Item ids count from 1: the menu answers 0 when nothing is chosen. A
    // separator has neither id nor text.
    const bool Separator = Item.Kind == pkSeparator;
    if (!AppendMenuW(Menu.Get(), MenuItemFlags(Item.Kind), Separator ? 0 : Index + 1,
                     Separator ? nullptr : Text.c_str()))
      return std::nullopt;
  }
  const TMenuPlacement Place = PlaceMenu(PlacementFacts(Window, Items));
  // The chosen item's id comes back as the result, and no message is sent
  // to the owner, whose window procedure is the editor's. At the caret, the
  // caret stays clear: Windows opens the menu above it when it does not fit
  // below.
  UINT Flags = TPM_RETURNCMD | TPM_NONOTIFY;
  TPMPARAMS Params{};
  Params.cbSize = sizeof Params;
  if (Place.Exclude) {
    Flags |= TPM_VERTICAL;
    Params.rcExclude =
        RECT{Place.Exclude->Left, Place.Exclude->Top, Place.Exclude->Right, Place.Exclude->Bottom};
  }
  if (Place.BottomAlign)
    Flags |= TPM_BOTTOMALIGN;
  const BOOL Chosen = TrackPopupMenuEx(Menu.Get(), Flags, Place.At.X, Place.At.Y, Window,
                                       Place.Exclude ? &Params : nullptr);
  if (Chosen <= 0 || static_cast<std::size_t>(Chosen) > Items.size())
    return std::nullopt;
  return static_cast<std::size_t>(Chosen) - 1;
}

} // namespace kestrova

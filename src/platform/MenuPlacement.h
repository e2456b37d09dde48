// Where a popup menu for the selection opens, decided from the facts the
// system gives (the caret, the client area, the editor's window, the mouse
// pointer, the monitor's work area, the menu's height), so that the rules
// hold the same on every system and are tested natively; the Win32 side only
// gathers the facts and passes the decision on to TrackPopupMenuEx.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Platform.h"

namespace kestrova {

// A point and a rectangle in screen coordinates, in pixels; a rectangle's
// right and bottom edges lie outside it, as Windows has them.
struct TScreenPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  bool operator==(const TScreenPoint& Other) const { return X == Other.X && Y == Other.Y; }
};

struct TScreenRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;
  bool operator==(const TScreenRect& Other) const
  {
    return Left == Other.Left && Top == Other.Top && Right == Other.Right && Bottom == Other.Bottom;
  }
};

// What the system says about the editor at the moment the menu opens, each
// fact missing when the system could not say (no caret, a call that failed).
struct TPlacementFacts {
  std::optional<TScreenRect> Caret;    // the calling thread's caret
  std::optional<TScreenRect> Client;   // the client area of the caret's window, else the editor's
  std::optional<TScreenRect> Window;   // the editor's window
  std::optional<TScreenPoint> Pointer; // the mouse pointer
  std::optional<TScreenRect> WorkArea; // of the monitor that holds the caret
  std::int32_t MenuHeight = 0;         // the menu's height, as far as it can be told beforehand
};

struct TMenuPlacement {
  TScreenPoint At;
  // The menu's bottom edge, not its top, lies at At (TPM_BOTTOMALIGN).
  bool BottomAlign = false;
  // A rectangle the menu must not cover, the caret's (TPMPARAMS' rcExclude
  // with TPM_VERTICAL): Windows then opens it above the caret when it does
  // not fit below. Nothing when the menu does not open at the caret.
  std::optional<TScreenRect> Exclude;
  bool operator==(const TMenuPlacement& Other) const
  {
    return At == Other.At && BottomAlign == Other.BottomAlign && Exclude == Other.Exclude;
  }
};

// Where the menu opens, next to the text and inside the editor:
// - below the caret (its left, its bottom), when the caret's rectangle lies
//   inside the client area, keeping the caret clear; when the menu does not
//   fit between the caret's bottom and the work area's, and there is more
//   room above the caret than below it, its bottom at the caret's top
//   instead (Wine ignores the rectangle to keep clear and would shift the
//   menu up over the caret's line);
// - else at the mouse pointer, when it lies inside the editor's window;
// - else at the top-left corner of the client area, or, when the system did
//   not say where that is, of the editor's window; else at the pointer
//   wherever it is; else at the screen's origin.
TMenuPlacement PlaceMenu(const TPlacementFacts& Facts);

// The system's menu metrics a menu's height is told from, in pixels
// (GetSystemMetrics' SM_CYMENU, SM_CYMENUSIZE and SM_CYEDGE).
struct TMenuMetrics {
  std::int32_t MenuBar = 0;    // SM_CYMENU, a line of the menu bar, which follows the menu font
  std::int32_t MenuButton = 0; // SM_CYMENUSIZE, a button of the menu bar
  std::int32_t Edge = 0;       // SM_CYEDGE, a 3-D edge
};

// The height of a popup menu of Items, told from the system's metrics
// before it is shown (the system measures a menu only once it is on the
// screen), as Wine lays a popup menu out, where the estimate decides whether
// the menu opens above the caret (Windows moves a menu that does not fit
// below the caret above it itself): each item a line of the menu bar or one
// of its buttons, whichever is taller, less an edge; a separator half a
// button; an edge's width three times for the menu's border. Under Wine at
// 96 dots per inch (19, 18 and 2) that is 17 a line, 9 a separator and 6,
// its menus' heights to the pixel.
std::int32_t MenuHeight(const TMenuMetrics& Metrics, const std::vector<TPopupItem>& Items);

} // namespace kestrova

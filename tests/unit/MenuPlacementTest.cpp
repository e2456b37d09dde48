// Where the menu of sites opens, from the facts the system gives, and how
// tall it is told to be beforehand.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

#include "platform/MenuPlacement.h"

using namespace kestrova;

namespace kestrova {

// A placement as a failing test shows it.
void PrintTo(const TMenuPlacement& Place, std::ostream* Out)
{
  *Out << "at (" << Place.At.X << ", " << Place.At.Y << ")"
       << (Place.BottomAlign ? " bottom-aligned" : "");
  if (Place.Exclude)
    *Out << " excluding (" << Place.Exclude->Left << ", " << Place.Exclude->Top << ", "
         << Place.Exclude->Right << ", " << Place.Exclude->Bottom << ")";
}

} // namespace kestrova

namespace {

// An editor on a 1920 x 1080 screen with its task bar at the bottom: the
// window, its edit window's client area, the pointer inside both, a menu
// 200 pixels tall.
TPlacementFacts Editor()
{
  TPlacementFacts Facts;
  Facts.Client = TScreenRect{300, 200, 1220, 800};
  Facts.Window = TScreenRect{280, 120, 1240, 840};
  Facts.Pointer = TScreenPoint{640, 480};
  Facts.WorkArea = TScreenRect{0, 0, 1920, 1040};
  Facts.MenuHeight = 200;
  return Facts;
}

TPlacementFacts With(TPlacementFacts Facts, std::optional<TScreenRect> Caret,
                     std::optional<TScreenPoint> Pointer = TScreenPoint{640, 480})
{
  Facts.Caret = Caret;
  Facts.Pointer = Pointer;
  return Facts;
}

// The editor moved down to the work area's bottom, its caret 44 pixels
// above it.
const TScreenRect Low{310, 980, 312, 996};

TPlacementFacts LowEditor(std::int32_t MenuHeight = 200)
{
  TPlacementFacts Facts = With(Editor(), Low);
  Facts.Window = TScreenRect{280, 300, 1240, 1040};
  Facts.Client = TScreenRect{300, 380, 1220, 1000};
  Facts.MenuHeight = MenuHeight;
  return Facts;
}

TMenuPlacement BelowCaret(const TScreenRect& Caret)
{
  return {{Caret.Left, Caret.Bottom}, false, Caret};
}

TMenuPlacement AboveCaret(const TScreenRect& Caret)
{
  return {{Caret.Left, Caret.Top}, true, Caret};
}

TMenuPlacement At(std::int32_t PointX, std::int32_t PointY)
{
  return {{PointX, PointY}, false, std::nullopt};
}

} // namespace

TEST(MenuPlacement, NextToTheTextInsideTheEditor)
{
  const TScreenRect Caret{310, 220, 312, 236};
  const TScreenPoint Outside{1500, 900};
  const TPlacementFacts Unknown{};
  const struct {
    const char* Name;
    TPlacementFacts Facts;
    TMenuPlacement Expected;
  } Cases[] = {
      {"the caret inside the client area", With(Editor(), Caret), BelowCaret(Caret)},
      {"the caret at the client area's corners", With(Editor(), TScreenRect{300, 200, 1220, 800}),
       BelowCaret({300, 200, 1220, 800})},
      // A caret scrolled out of view: at the pointer inside the editor's
      // window, else at the client area's top-left corner.
      {"the caret above the client area", With(Editor(), TScreenRect{328, -406, 330, -390}),
       At(640, 480)},
      {"the caret below it", With(Editor(), TScreenRect{310, 900, 312, 916}), At(640, 480)},
      {"the caret half above it", With(Editor(), TScreenRect{310, 190, 312, 206}), At(640, 480)},
      {"the caret half below it", With(Editor(), TScreenRect{310, 790, 312, 806}), At(640, 480)},
      {"the caret left of it", With(Editor(), TScreenRect{298, 220, 300, 236}), At(640, 480)},
      {"the caret right of it", With(Editor(), TScreenRect{1219, 220, 1221, 236}), At(640, 480)},
      {"the caret out of view, the pointer outside the window",
       With(Editor(), TScreenRect{328, -406, 330, -390}, Outside), At(300, 200)},
      {"no caret, the pointer inside the window", With(Editor(), std::nullopt), At(640, 480)},
      {"no caret, the pointer on the window's edge",
       With(Editor(), std::nullopt, TScreenPoint{280, 120}), At(280, 120)},
      {"no caret, the pointer just past the window's right edge",
       With(Editor(), std::nullopt, TScreenPoint{1240, 480}), At(300, 200)},
      {"no caret, the pointer just below the window",
       With(Editor(), std::nullopt, TScreenPoint{640, 840}), At(300, 200)},
      // What the system did not say is not guessed.
      {"no client area: the caret cannot be seen to be inside",
       [&] {
         TPlacementFacts Facts = With(Editor(), Caret);
         Facts.Client.reset();
         return Facts;
       }(),
       At(640, 480)},
      {"no client area, the pointer outside: the window's corner",
       [&] {
         TPlacementFacts Facts = With(Editor(), std::nullopt, Outside);
         Facts.Client.reset();
         return Facts;
       }(),
       At(280, 120)},
      {"no window: the pointer is not known to be inside",
       [&] {
         TPlacementFacts Facts = With(Editor(), std::nullopt);
         Facts.Window.reset();
         return Facts;
       }(),
       At(300, 200)},
      {"neither area: the pointer wherever it is",
       [&] {
         TPlacementFacts Facts = With(Editor(), std::nullopt, Outside);
         Facts.Client.reset();
         Facts.Window.reset();
         return Facts;
       }(),
       At(1500, 900)},
      {"nothing known", Unknown, At(0, 0)},
      // Near the work area's bottom, the menu opens above the caret's line
      // when it does not fit below and there is more room above.
      {"too little room below", LowEditor(), AboveCaret(Low)},
      {"just room enough below", LowEditor(44), BelowCaret(Low)},
      {"one pixel short", LowEditor(45), AboveCaret(Low)},
      {"less room above than below: below all the same",
       [&] {
         TPlacementFacts Facts = With(Editor(), Caret);
         Facts.WorkArea = TScreenRect{0, 100, 1920, 400};
         Facts.MenuHeight = 250;
         return Facts;
       }(),
       BelowCaret(Caret)},
      {"as much room above as below: below",
       [&] {
         TPlacementFacts Facts = With(Editor(), Caret);
         Facts.WorkArea = TScreenRect{0, 20, 1920, 436};
         Facts.MenuHeight = 250;
         return Facts;
       }(),
       BelowCaret(Caret)},
      {"a work area that does not start at 0",
       [&] {
         TPlacementFacts Facts = With(Editor(), Caret);
         Facts.WorkArea = TScreenRect{-1920, -200, 0, 300};
         Facts.MenuHeight = 100;
         return Facts;
       }(),
       AboveCaret(Caret)},
      {"no work area: below",
       [&] {
         TPlacementFacts Facts = LowEditor();
         Facts.WorkArea.reset();
         return Facts;
       }(),
       BelowCaret(Low)},
      {"the extremes of 32 bits",
       [&] {
         TPlacementFacts Facts;
         Facts.Client = TScreenRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
         Facts.Caret = TScreenRect{0, INT32_MAX - 16, 2, INT32_MAX};
         Facts.WorkArea = TScreenRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
         Facts.MenuHeight = INT32_MAX;
         return Facts;
       }(),
       AboveCaret({0, INT32_MAX - 16, 2, INT32_MAX})},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(PlaceMenu(Case.Facts), Case.Expected) << Case.Name;
}

TEST(MenuPlacement, TheMenusHeightFromTheSystemsMetrics)
{
  const TPopupItem Item{pkString, "&1 Google"}, Grayed{pkGrayed, "(no sites)"},
      Separator{pkSeparator, ""};
  std::vector<TPopupItem> Long(40, Item);
  Long[1] = Long[38] = Separator;
  const struct {
    const char* Name;
    TMenuMetrics Metrics;
    std::vector<TPopupItem> Items;
    std::int32_t Expected;
  } Cases[] = {
      // Wine's metrics at 96 dots per inch: its menu of the shipped sites
      // (9 items, 2 separators) is 177 pixels tall, and one of 38 items is
      // 670.
      {"Wine's menu of 11",
       {19, 18, 2},
       {Grayed, Separator, Item, Item, Item, Item, Item, Item, Item, Separator, Item},
       177},
      {"Wine's menu of 40", {19, 18, 2}, Long, 670},
      // Items of 20 - 2, separators of 19 / 2, edges of 3 * 2.
      {"items and separators",
       {20, 19, 2},
       {Grayed, Separator, Item, Item, Item, Item, Item, Separator, Item},
       6 + 7 * 18 + 2 * 9},
      {"the menu bar's button taller than its line", {18, 22, 1}, {Item, Separator}, 3 + 21 + 11},
      {"no items", {20, 19, 2}, {}, 6},
      {"no metrics", {0, 0, 0}, {Item}, 0},
      {"beyond 32 bits", {INT32_MAX, 0, INT32_MAX}, {Item, Item}, INT32_MAX},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(MenuHeight(Case.Metrics, Case.Items), Case.Expected) << Case.Name;
}

/*
 * Decides where the selection's popup menu opens and estimates its height, from the facts alone so
 * that the rules run natively. PlaceMenu tries the caret, then the pointer inside the window, then
 * corners, and calls AtCaret to choose above or below the caret using Facts.MenuHeight, which
 * MenuHeight can estimate.
 */
#include "platform/MenuPlacement.h"

#include <algorithm>

namespace kestrova {

namespace {

bool Inside(const TScreenRect& Inner, const TScreenRect& Outer)
{
  return Inner.Left >= Outer.Left && Inner.Top >= Outer.Top && Inner.Right <= Outer.Right &&
         Inner.Bottom <= Outer.Bottom;
}

bool Inside(const TScreenPoint& Point, const TScreenRect& Area)
{
  // Half-open, as screen rectangles are: a pointer on the Right or Bottom edge lies outside.
  return Point.X >= Area.Left && Point.X < Area.Right && Point.Y >= Area.Top &&
         Point.Y < Area.Bottom;
}

// Below the caret, or above it when the menu fits below it only by covering
// it and there is more room above (counted in 64 bits: the facts are any
// 32-bit numbers).
TMenuPlacement AtCaret(const TScreenRect& Caret, const std::optional<TScreenRect>& WorkArea,
                       std::int32_t MenuHeight)
{
  if (WorkArea) {
    const std::int64_t Below = std::int64_t{WorkArea->Bottom} - Caret.Bottom;
    const std::int64_t Above = std::int64_t{Caret.Top} - WorkArea->Top;
    // Example: work area top 0 and bottom 1000, caret 950..970, menu 100 high: Below is 30 and
    // Above is 950, so the menu opens above with its bottom at 950.
    if (Below < MenuHeight && Above > Below)
      return {{Caret.Left, Caret.Top}, true, Caret};
  }
  return {{Caret.Left, Caret.Bottom}, false, Caret};
}

TScreenPoint TopLeft(const TScreenRect& Rect)
{
  return {Rect.Left, Rect.Top};
}

} // namespace

TMenuPlacement PlaceMenu(const TPlacementFacts& Facts)
{
  if (Facts.Caret && Facts.Client && Inside(*Facts.Caret, *Facts.Client))
    return AtCaret(*Facts.Caret, Facts.WorkArea, Facts.MenuHeight);
  if (Facts.Pointer && Facts.Window && Inside(*Facts.Pointer, *Facts.Window))
    return {*Facts.Pointer, false, std::nullopt};
  if (Facts.Client)
    return {TopLeft(*Facts.Client), false, std::nullopt};
  if (Facts.Window)
    return {TopLeft(*Facts.Window), false, std::nullopt};
  if (Facts.Pointer)
    return {*Facts.Pointer, false, std::nullopt};
  return {};
}

std::int32_t MenuHeight(const TMenuMetrics& Metrics, const std::vector<TPopupItem>& Items)
{
  // Example with the Wine metrics 19, 18 and 2, for two items and one separator: items 17 each,
  // the separator 9, the border 6, giving 49.
  const std::int64_t Item =
      std::int64_t{std::max(Metrics.MenuBar, Metrics.MenuButton)} - Metrics.Edge;
  const std::int64_t Separator = std::int64_t{Metrics.MenuButton} / 2;
  std::int64_t Height = 3 * std::int64_t{Metrics.Edge};
  for (const TPopupItem& Entry : Items)
    Height += Entry.Kind == pkSeparator ? Separator : Item;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(Height, 0, INT32_MAX));
}

} // namespace kestrova

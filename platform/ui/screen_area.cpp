/*
 * Builds the picture of a top-level window as covered by the windows stacked over it. The window's
 * own surface is brought up to date first; then the part of the z-order above it is walked from
 * the lowest up, each visible overlapping window being drawn with its region as clip and its
 * layered mode as blend.
 */
#include "platform/ui/screen_area.h"

#include <algorithm>

#include "platform/gfx/device_context.h"
#include "platform/ui/input.h"
#include "platform/ui/queue_state.h"

namespace platform {

Surface ComposeScreenArea(Window& window) {
  if (!window.IsCreated() || window.IsChild())
    return {};
  window.UpdateNow();
  if (!window.IsCreated())
    return {};
  Surface shot = window.GetSurface();
  if (shot.IsEmpty())
    return shot;
  const Rect area = window.WindowRect();
  // Top first: the windows above this one come before it.
  std::vector<WindowHandle> order = TopLevelWindows();
  const auto self = std::find(order.begin(), order.end(), window.Handle());
  if (self == order.end())
    return shot;
  // Drops the window itself and what lies below it: of A, B, window, C only A and B stay, and the
  // reverse walk draws B before A.
  order.erase(self, order.end());
  DeviceContext dc(shot);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Window* above = detail::LookupWindow(*it);
    if (!above || !above->IsVisible() || above->InMinimizedGroup())
      continue;
    const Rect place = above->WindowRect();
    if (!place.Intersects(area))
      continue;
    // (its paint may end it: it is looked up again)
    above->UpdateNow();
    above = detail::LookupWindow(*it);
    if (!above || !above->IsVisible())
      continue;
    // A window at 130,90 over one at 100,50 is drawn at 30,40.
    const Point at = place.TopLeft() - area.TopLeft();
    dc.Save();
    // Only its shape covers what lies below it.
    if (above->HasRegion())
      dc.ClipRegion(above->GetRegion().Translated(at));
    switch (above->GetLayeredMode()) {
      case LayeredMode::kOpaque:
        dc.DrawSurface(above->GetSurface(), above->GetSurface().Bounds(), at, 255, BlitMode::kCopy);
        break;
      case LayeredMode::kConstantAlpha:
        dc.DrawSurface(above->GetSurface(), above->GetSurface().Bounds(), at,
                       above->LayeredAlpha());
        break;
      case LayeredMode::kPerPixelAlpha:
        dc.DrawSurface(above->GetSurface(), above->GetSurface().Bounds(), at);
        break;
    }
    dc.Restore();
  }
  return shot;
}

}  // namespace platform

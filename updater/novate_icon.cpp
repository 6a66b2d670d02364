/*
 * Paints a 32 by 32 surface with filled rectangles over a rounded square.
 */
#include "updater/novate_icon.h"

#include "platform/gfx/device_context.h"

platform::Surface NovateIcon() {
  constexpr int kSide = 32;
  platform::Surface icon(kSide, kSide);
  platform::DeviceContext dc(icon);
  platform::DeviceContext::RoundRectStyle style;
  style.hasFill = true;
  style.fill = 0xC86E28;  // blue
  style.frame = 0x8C4614;
  dc.RoundRect({1, 1, kSide - 1, kSide - 1}, 8, 8, style);
  constexpr platform::ColorRef kWhite = 0xFFFFFF;
  dc.FillRect({13, 6, 19, 18}, kWhite);  // the shaft
  // Row 0 spans x 8 to 24 and row 7 spans 15 to 17, losing one pixel on either side each time.
  for (int row = 0; row < 8; ++row)      // the head, one row narrower each time
    dc.FillRect({8 + row, 17 + row, 24 - row, 18 + row}, kWhite);
  return icon;
}

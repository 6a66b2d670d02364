// A picture drawn through an affine map: into the parallelogram whose corners are where
// the picture's (0, 0), (width, 0) and (0, height) land, smoothed bilinearly, with per-pixel
// alpha over what is there. The lucky wheel's pointer turns so.
#pragma once

#include <array>

#include "platform/gfx/device_context.h"
#include "platform/gfx/surface.h"

namespace platform {

struct PointF {
  double x = 0;
  double y = 0;
};

// Where the picture's corners (0, 0), (width, 0) and (0, height) land.
using Parallelogram = std::array<PointF, 3>;

// The corners of a picture of `size` that stands with the middle of its bottom edge on
// `centre` (the half width in whole pixels) and is turned `degrees` clockwise about it.
Parallelogram TurnedAbout(PointF centre, Size size, double degrees);

// Draws `picture` into `corners` (the device context's coordinates), within its clip
// bounds. Nothing for an empty picture or a flat parallelogram.
void DrawPictureAffine(DeviceContext& dc, const Surface& picture, const Parallelogram& corners);

}  // namespace platform

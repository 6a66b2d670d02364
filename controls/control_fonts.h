// The fonts the controls draw with, created once per spec and shared: the kit's view of the
// lobby's font cache. User-interface thread (the cache itself is locked, so a stray call
// from another thread is harmless).
#pragma once

#include <string_view>

#include "platform/gfx/font.h"

namespace controls {

// The cached font of a "face,height,bold[,underline[,italic]]" spec; the null font for a
// spec that makes none. The caller does not free it.
platform::Font GetFont(std::string_view spec);
// The cached 微软雅黑 font of a size in tenths of a point (96 dots per inch).
platform::Font GetPointFont(int tenthsOfPoint, std::string_view gbkFace = "微软雅黑");
// The pixel height (negative: em size) of a point size in tenths, as a point font gets it.
int PointSizeToHeight(int tenthsOfPoint);

}  // namespace controls

// The process-wide font caches: fonts by spec and point fonts, each created once and shared
// by the controls and the lobby (which frees them when its main window goes). A failed spec
// is kept as the null font and not tried again. User-interface thread (the caches are
// locked, so a stray call from another thread is harmless).
#pragma once

#include <cstddef>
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

// Drop the cached fonts (fonts already handed out stay valid).
void FreeFonts();
void FreePointFonts();
// How many specs the font cache holds (kept failures included).
size_t FontCacheSize();

}  // namespace controls

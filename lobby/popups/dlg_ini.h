// What the game windows' dialogs read from their skin's "config.ini": their rectangles are
// written left, top, right, bottom, where the shared reader takes x, y, width, height.
//
// Any thread.
#pragma once

#include <string_view>

#include "platform/geometry.h"
#include "utility/files/ini_profile.h"

namespace lobby {

// "left,top,right,bottom" as that rectangle; all zeros unless there are four numbers.
inline platform::Rect IniGetCorners(std::string_view section, std::string_view key,
                                    std::string_view path) {
  const platform::Rect r = IniGetRect(section, key, path);  // (a, b, a + c, b + d) of "a,b,c,d"
  return platform::Rect{r.left, r.top, r.Width(), r.Height()};
}

}  // namespace lobby

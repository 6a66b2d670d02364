// One drawn text line of a companion program's window, drawn only while its text is not
// empty.
#pragma once

#include <cstdint>
#include <string>

#include "platform/geometry.h"
#include "platform/gfx/font.h"

namespace companions {

struct CaptionInfo {
  std::string text;  // GBK
  platform::Font font;
  platform::ColorRef color = platform::MakeRgb(0, 0, 255);
  uint32_t format = 16;  // DrawText flags: word break
  platform::Rect rect;
};

}  // namespace companions

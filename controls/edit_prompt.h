// A positioned text: the prompt of an edit, a caption label, a text item of a tip card.
#pragma once

#include <cstdint>
#include <string>

#include "platform/geometry.h"
#include "platform/gfx/font.h"

namespace controls {

struct EditPrompt {
  std::string text;     // GBK
  platform::Font font;  // null: the device context's font
  platform::ColorRef color = 0xFF0000;
  uint32_t format = 16;  // text format flags (word break)
  platform::Rect rect;
  std::string text2;  // a tip card keeps an item's link here
};

}  // namespace controls

// The skinned edits of the bank's pages and the prop dialogs (purchase, sale, gift), and the
// rule the prop dialogs share for a typed count: digits only, kept within 1..9999.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "controls/my_edit.h"

namespace lobby {

inline constexpr int32_t kMaxPropCount = 9999;

struct PropEditLook {
  platform::ColorRef fill = 0x2D221D, background = 0x04042F, text = 0xFFFFFF;
};

struct PropEditSpec {
  uint32_t style = controls::ES_NUMBER;  // EditStyleBits
  platform::Rect inner{2, 1, 122, 21};   // the inner edit in its frame
  int limit = 10;                        // characters
  PropEditLook look;
  std::string prompt;  // the hint shown while the edit is empty
};

// A shown edit of the skin folder's "editbkg.png" at `at`; null when it cannot be made.
std::unique_ptr<controls::CMyEdit> MakePropEdit(platform::Window* parent,
                                                const std::string& skinFolder,
                                                const PropEditSpec& spec, platform::Point at);

// The edit's number as atoi reads it: leading digits, 0 for an empty or other text.
int64_t EditNumber(const std::string& text);

// A typed count kept within 1..9999: the edit's text is written back (caret at the end) when
// it was out of bounds. An empty edit is left alone and reads 0.
int32_t ClampEditCount(controls::CMyEdit& edit);

}  // namespace lobby

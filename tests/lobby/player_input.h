// The player's hand in window tests: a drag of the pointer and a key stroke, each with the
// messages it causes served.
#pragma once

#include <cstdint>

#include "platform/geometry.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"

namespace lobby_test {

// The left button pressed at the screen point `from`, moved by `by` and released there.
inline void DragBy(platform::Point from, platform::Point by) {
  const platform::Point to{from.x + by.x, from.y + by.y};
  platform::Input::MouseMove(from);
  platform::Input::ButtonDown(platform::MouseButton::kLeft, from);
  platform::Input::MouseMove(to);
  platform::Input::ButtonUp(platform::MouseButton::kLeft, to);
  platform::MessageQueue::Current().PumpPending();
}

// `key` pressed and released.
inline void Stroke(uint32_t key) {
  platform::Input::KeyDown(key);
  platform::Input::KeyUp(key);
  platform::MessageQueue::Current().PumpPending();
}

}  // namespace lobby_test

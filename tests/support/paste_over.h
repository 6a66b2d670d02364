// Pastes a text over everything a field holds as the player does it: the field takes the
// keyboard, the text goes on the clipboard, then Ctrl+A and Ctrl+V. The caller pumps the
// messages the paste posts as its fixture does.
#pragma once

#include <string>

#include "platform/ui/clipboard.h"
#include "platform/ui/input.h"
#include "platform/ui/window.h"

namespace testsupport {

inline void PressPasteOver(platform::Window& field, const std::string& text) {
  field.SetFocus();
  platform::SetClipboardText(text);
  platform::Input::SetModifiers(platform::kModControl);
  platform::Input::KeyDown('A');
  platform::Input::KeyDown('V');
  platform::Input::SetModifiers(0);
}

}  // namespace testsupport

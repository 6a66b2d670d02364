// Typing text into a test's X server as a keyboard would, through XTest. Each character of
// the text is bound to a spare key for the whole typing. (xdotool binds a key for a character
// the keyboard lacks and unbinds it a moment later: a program that reads its keys late on a
// loaded machine looks the key up once the binding is gone, and the character is lost.)
#pragma once

#include <functional>
#include <string>

namespace testsupport {

// Binds a spare key of `display` (":99") to each character of `utf8`, presses and lets go
// the keys in the text's order into the window that has the focus, and runs `served` (which
// serves the program until the text has arrived, and says whether it did) before the keys
// are unbound. False when the server cannot be reached, has too few spare keys, or `served`
// says so.
bool TypeOnSpareKeys(const std::string& display, const std::string& utf8,
                     const std::function<bool()>& served);

}  // namespace testsupport

// The title a task bar reads from a test's X server, for the display tests (kept apart
// from Xlib's headers, whose Region and macros meet the layer's names).
#pragma once

#include <string>

namespace x11_test {

// WM_NAME (read as its type says: Latin-1 or compound text) and _NET_WM_NAME (UTF-8) of the
// top-level X window whose WM_CLASS instance is `className`, both as UTF-8; empty when
// absent.
struct ShownTitle {
  std::string wmName, netWmName;
};
ShownTitle ReadTitle(const std::string& display, const std::string& className);

}  // namespace x11_test

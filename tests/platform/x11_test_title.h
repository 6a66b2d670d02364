// The title and icon a task bar reads from a test's X server, for the display tests (kept
// apart from Xlib's headers, whose Region and macros meet the layer's names).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace x11_test {

// WM_NAME (read as its type says: Latin-1 or compound text) and _NET_WM_NAME (UTF-8) of the
// top-level X window whose WM_CLASS instance is `className`, both as UTF-8; empty when
// absent.
struct ShownTitle {
  std::string wmName, netWmName;
};
ShownTitle ReadTitle(const std::string& display, const std::string& className);

// _NET_WM_ICON of that window as it stands on the server (width, height, ARGB words with
// straight alpha), and WM_HINTS' icon pixmap and mask: their sizes, 0 x 0 when the hints
// name none, and their pixels row by row as the server gives them (the pixmap's as pixel
// values of the screen's visual, the mask's as 0 or 1). All empty when the window is not
// found or carries no icon.
struct ShownIcon {
  bool found = false;  // the window exists
  std::vector<uint64_t> netWmIcon;
  int pixmapWidth = 0, pixmapHeight = 0;
  int maskWidth = 0, maskHeight = 0;
  std::vector<uint32_t> pixmapPixels, maskBits;
};
ShownIcon ReadIcon(const std::string& display, const std::string& className);

}  // namespace x11_test

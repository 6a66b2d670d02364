// Opening a web address in the desktop's browser through the desktop's own opener
// (xdg-open), which gets the address as one argument (never through a shell). The opener
// tells its terminal of every browser it tries, seventeen lines on a machine without a
// desktop: its output goes nowhere, and whether a browser came up is the desktop's to show.
//
// Any thread.
#pragma once

#include <string>

namespace platform {

// False when the desktop has no opener or it could not be started.
bool OpenWithDesktop(const std::string& utf8Url);

}  // namespace platform

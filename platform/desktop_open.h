// Opening a file with the program the desktop associates with its type (xdg-open), the
// way a double click in a file manager does. The file is handed on as one argument, its
// absolute on-disk path, never through a shell.
//
// Any thread.
#pragma once

#include <functional>
#include <string>

namespace platform {

// Hands the file to the desktop's opener; only an existing regular file, not reached
// through a symbolic link at the end of the path. False when it is no such file or no
// opener could be started. Whether and how the opened program shows the file is its own
// business.
bool OpenWithDesktop(const std::string& gbkPath);

// Receives the absolute on-disk (UTF-8) path; returns whether it was handed on.
using DesktopOpener = std::function<bool(const std::string& diskPath)>;
// Replaces the opener (null: the system's xdg-open) and returns the previous one; for
// tests, which must never start a desktop program.
DesktopOpener SetDesktopOpener(DesktopOpener opener);

}  // namespace platform

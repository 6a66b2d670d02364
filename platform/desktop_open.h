// The desktop's own opener (xdg-open): a file with the program the desktop associates with
// its type, the way a double click in a file manager does, and a web address in the
// desktop's browser. What it opens is handed on as one argument, never through a shell.
// The opener tells its terminal of every browser it tries, seventeen lines on a machine
// without a desktop: its output goes nowhere. Whether a web address opened, its exit status
// tells the caller; whether a file's program came up is the desktop's to show.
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

// How the opener of a web address ended: its exit status (0: the desktop took the address
// on; xdg-open gives 3 when it found no browser), or -1 when it did not exit by itself.
using UrlOpenerEnd = std::function<void(int status)>;

// Hands a web address (UTF-8) to the desktop's opener. False when the desktop has no opener
// or it could not be started; otherwise `ended`, when set, is called once when the opener has
// ended, on a thread of its own (the caller hands it on to its user-interface thread).
bool OpenUrlWithDesktop(const std::string& utf8Url, UrlOpenerEnd ended = {});

// The program started as the desktop's opener instead of the system's xdg-open (empty:
// xdg-open again); returns the previous one. For tests, which point it at a program that
// fails or succeeds as they need.
std::string SetDesktopOpenerProgram(std::string program);

// Receives the absolute on-disk (UTF-8) path; returns whether it was handed on.
using DesktopOpener = std::function<bool(const std::string& diskPath)>;
// Replaces the file opener (null: the system's xdg-open) and returns the previous one; for
// tests, which must never start a desktop program.
DesktopOpener SetDesktopOpener(DesktopOpener opener);

}  // namespace platform

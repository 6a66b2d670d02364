// Opening a display's connection with a bound on its setup. Xlib waits without end for the
// server's answer to the connection's first request: a socket that takes the connection and
// never writes (a stopped or hung server, something else listening on the display's name)
// would hold the program before its first window, unseen. The connection is made on a thread
// of its own; when no answer comes within the bound the caller goes on without it, and the
// thread closes the connection should the answer still come.
//
// Include after the Xlib headers.
#pragma once

#include <chrono>
#include <string>

namespace platform::x11 {

enum class OpenResult {
  kOpened,
  kRefused,  // no server there, or it refused us
  kSilent,   // the connection was taken but not answered within the bound
};

// Opens the display `name` (Xlib's names: ":0", "host:1.0", ...) into `*dpy` unless its
// setup takes longer than `bound`.
OpenResult OpenDisplayWithin(const std::string& name, std::chrono::milliseconds bound,
                             ::Display** dpy);

}  // namespace platform::x11

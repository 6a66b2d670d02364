#include <condition_variable>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// Xlib last: its macros must not meet the layer's headers.
#include <X11/Xlib.h>

#include "platform/x11/bounded_open.h"

namespace platform::x11 {

OpenResult OpenDisplayWithin(const std::string& name, std::chrono::milliseconds bound,
                             ::Display** dpy) {
  *dpy = nullptr;
  // Shared with the thread, which may outlive the wait.
  struct Attempt {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
    ::Display* dpy = nullptr;
  };
  auto attempt = std::make_shared<Attempt>();
  try {
    std::thread([attempt, name] {
      ::Display* opened = XOpenDisplay(name.c_str());
      std::lock_guard<std::mutex> lock(attempt->mutex);
      if (attempt->abandoned) {
        if (opened)
          XCloseDisplay(opened);
        return;
      }
      attempt->dpy = opened;
      attempt->finished = true;
      attempt->done.notify_one();
    }).detach();
  } catch (const std::exception& e) {
    // No thread to be had (the process is out of threads or memory): the display cannot be
    // reached, as when it refuses, and the line says why.
    std::fprintf(stderr, "cannot start a thread to open the display %s: %s\n", name.c_str(),
                 e.what());
    return OpenResult::kRefused;
  }
  std::unique_lock<std::mutex> lock(attempt->mutex);
  if (!attempt->done.wait_for(lock, bound, [&] { return attempt->finished; })) {
    attempt->abandoned = true;
    return OpenResult::kSilent;
  }
  *dpy = attempt->dpy;
  return *dpy ? OpenResult::kOpened : OpenResult::kRefused;
}

}  // namespace platform::x11

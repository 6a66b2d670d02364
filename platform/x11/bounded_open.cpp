/*
 * Runs XOpenDisplay on a detached thread and waits for its result. The mutex in Attempt settles
 * the race at the bound: either `finished` is set first and the caller gets the display, or
 * `abandoned` is and the thread closes it.
 */
#include <condition_variable>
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
  // Shared with the thread, which may outlive the wait.
  struct Attempt {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
    ::Display* dpy = nullptr;
  };
  auto attempt = std::make_shared<Attempt>();
  // The name is captured by copy, since the caller's string may be gone while the thread still
  // runs.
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
  std::unique_lock<std::mutex> lock(attempt->mutex);
  if (!attempt->done.wait_for(lock, bound, [&] { return attempt->finished; })) {
    attempt->abandoned = true;
    *dpy = nullptr;
    return OpenResult::kSilent;
  }
  *dpy = attempt->dpy;
  return *dpy ? OpenResult::kOpened : OpenResult::kRefused;
}

}  // namespace platform::x11

// A window that is never shown and only receives messages: other threads post to its
// Handle(), and the handler runs on the thread that created it, in the order of the posts.
// It has nothing to draw and takes no input, so it is no skinned window; the updater's task
// statuses and the update channel's events reach their user-interface thread through one.
//
// Open, Close and the destructor on the thread that opened it; Handle() may be posted to
// from any thread while the window is open (a post after Close fails).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui/window.h"

namespace platform {

class MessageWindow final : private Window {
 public:
  using Handler = std::function<void(uint32_t id, WParam wparam, LParam lparam)>;

  explicit MessageWindow(Handler handler) : handler_(std::move(handler)) {}
  ~MessageWindow() override { Destroy(); }

  // Opens the window of class `className` (GBK) with `title`; true also when it is open.
  bool Open(const std::string& className, const std::string& title = {});
  void Close() { Destroy(); }
  bool IsOpen() const { return IsCreated(); }
  using Window::Handle;

 private:
  LResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override;

  Handler handler_;
};

}  // namespace platform

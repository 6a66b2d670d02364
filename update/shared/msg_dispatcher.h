// Carries an update channel's events from its I/O thread to the user-interface thread, at
// both ends of the channel (the lobby's proxy and the updater's service): a hidden message
// window of class "MsgDispatcherWnd" receives the posted messages 6365 (a payload), 6366
// (the peer's hello) and 6367 (a channel error) and calls its owner there.
//
// Post* may be called from any thread; everything else on the user-interface thread that
// created the window. Payloads wait in a queue of their own, so none is lost or leaked
// when the window goes before its messages are handled.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/ui/message_queue.h"
#include "platform/ui/message_window.h"

namespace Novate {

constexpr uint32_t WM_DISPATCH_MESSAGE = 6365;
constexpr uint32_t WM_DISPATCH_CONNECTED = 6366;
constexpr uint32_t WM_DISPATCH_ERROR = 6367;

// Derived provides OnDispatchedMessage(const std::vector<uint8_t>&), OnPeerConnected(uint32_t)
// and OnPeerError(int).
template <typename Derived>
class MsgDispatcher {
 public:
  bool CreateDispatcher() { return window_.Open("MsgDispatcherWnd", "VELD.Novate"); }
  void DestroyDispatcher() {
    window_.Close();
    std::lock_guard<std::mutex> hold(lock_);
    payloads_.clear();
  }

  void PostReceived(const uint8_t* payload, size_t size) {
    std::lock_guard<std::mutex> hold(lock_);
    payloads_.emplace_back(payload, payload + size);
    if (!platform::PostMessage(window_.Handle(), WM_DISPATCH_MESSAGE, 0, platform::LParam(size)))
      payloads_.pop_back();
  }
  void PostConnected(uint32_t peerProcessId) {
    platform::PostMessage(window_.Handle(), WM_DISPATCH_CONNECTED, peerProcessId, 0);
  }
  void PostError(int error) {
    platform::PostMessage(window_.Handle(), WM_DISPATCH_ERROR, platform::WParam(error), 0);
  }
  // Runs `task` on the user-interface thread after everything posted before it.
  bool PostInOrder(std::function<void()> task) {
    return platform::PostTask(window_.Handle(), std::move(task));
  }

 protected:
  ~MsgDispatcher() = default;

 private:
  void Dispatch(uint32_t id, platform::WParam w) {
    Derived& owner = static_cast<Derived&>(*this);
    switch (id) {
      case WM_DISPATCH_MESSAGE: {
        std::vector<uint8_t> payload;
        {
          std::lock_guard<std::mutex> hold(lock_);
          if (payloads_.empty())
            return;
          payload = std::move(payloads_.front());
          payloads_.pop_front();
        }
        owner.OnDispatchedMessage(payload);
        return;
      }
      case WM_DISPATCH_CONNECTED:
        owner.OnPeerConnected(uint32_t(w));
        return;
      case WM_DISPATCH_ERROR:
        owner.OnPeerError(int(w));
        return;
    }
  }

  std::mutex lock_;
  std::deque<std::vector<uint8_t>> payloads_;
  platform::MessageWindow window_{
      [this](uint32_t id, platform::WParam w, platform::LParam) { Dispatch(id, w); }};
};

}  // namespace Novate

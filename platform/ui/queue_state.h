// Internal: the shared state of one user-interface thread's message queue, and the window
// registry that maps handles to live windows. Only the ui/ and ipc/ code includes this.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/ui/types.h"

namespace platform {

class Window;

namespace detail {

struct QueueState;

// A call waiting to run on another thread's queue (a cross-thread send).
struct SendItem {
  std::function<LResult()> call;
  LResult result = 0;
  bool done = false;                   // guarded by the sender's mutex
  std::shared_ptr<QueueState> sender;  // woken when done
};

struct PostedMessage {
  WindowHandle window = kNoWindow;
  uint32_t id = 0;
  WParam wparam = 0;
  LParam lparam = 0;
  std::function<void()> task;  // set for PostTask instead of a message
};

struct TimerEntry {
  uint64_t period = 0;
  uint64_t due = 0;
};

struct HoverEntry {
  uint64_t due = 0;
  uint32_t delay = 0;
  Point anchor;  // screen point the mouse must stay near
};

struct QueueState {
  // ---- shared with other threads, guarded by `mutex` ----
  std::mutex mutex;
  std::condition_variable cv;
  std::deque<PostedMessage> posted;
  std::deque<std::shared_ptr<SendItem>> sends;
  bool quit = false;
  int quitCode = 0;
  bool alive = true;
  std::thread::id thread;
  bool blocked = false;       // a loop waits in MessageQueue::Wait
  uint64_t blockedUntil = 0;  // its deadline
  uint64_t wakeUps = 0;       // blocking waits that ended

  // ---- the owning thread's own, no lock ----
  std::map<std::pair<WindowHandle, uint32_t>, TimerEntry> timers;
  std::map<WindowHandle, HoverEntry> hovers;
  std::set<WindowHandle> paintPending;  // top-level windows with something to paint
  int modalDepth = 0;
  std::function<bool()> idleHook;  // MessageQueue::IdleHook
};

// The calling thread's queue state (created on first use).
std::shared_ptr<QueueState> CurrentQueueState();

// Runs `call` on the thread of `target` and returns its result; the calling thread keeps
// serving calls sent to it meanwhile. Returns false (and leaves `result` 0) when the target
// thread has ended. Runs `call` at once when the target is the calling thread.
bool CallOnQueue(const std::shared_ptr<QueueState>& target, std::function<LResult()> call,
                 LResult* result);

// Waits on the calling thread's queue until `done()` is true, serving only cross-thread
// calls meanwhile. `done` is checked with the queue's mutex held; whoever makes it true
// must call WakeQueue afterwards.
void WaitServingSends(const std::function<bool()>& done);
void WakeQueue(QueueState& queue);

// ---- window registry (any thread) ----
WindowHandle RegisterWindow(Window* window, std::shared_ptr<QueueState> queue);
void UnregisterWindow(WindowHandle handle);
// Forgets every window of a queue whose thread ended (their handles die with it).
void UnregisterQueueWindows(const QueueState* queue);
// The live window of a handle. Dereference it only on the window's own thread.
Window* LookupWindow(WindowHandle handle);
std::shared_ptr<QueueState> LookupQueue(WindowHandle handle);

// Runs `action` on the window's thread (directly when that is the calling thread).
// Returns false when the window is gone.
bool RunOnWindow(WindowHandle handle, const std::function<LResult(Window&)>& action,
                 LResult* result = nullptr);

// Hooks the queue calls on the owning thread (window.cpp, input.cpp).
LResult DispatchToWindow(Window& window, uint32_t id, WParam wparam, LParam lparam);
void FireTimer(Window& window, uint32_t id);
void PaintTopLevel(Window& window);
// Tells the display that a top-level window has new pixels (after a paint pass).
void NotifyPresent(Window& topLevel);
void FireHover(WindowHandle handle);
// Modal state kept on the window.
void BeginModal(Window& window);
bool ModalEnded(Window& window, int* code);
void ResetModal(Window& window);
void SetModalEnded(Window& window, int code);

}  // namespace detail
}  // namespace platform

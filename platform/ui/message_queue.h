// The message queue of a user-interface thread, and the post / send functions.
//
// Every thread that creates windows has one queue (MessageQueue::Current()). A window
// belongs to the thread that created it; its handlers always run on that thread.
//   - PostMessage (any thread) appends to the owning queue and returns at once.
//   - SendMessage on the owning thread is a direct call of the handler. From another thread
//     it blocks until the owning thread has run the handler and returns its result; while
//     it waits, the sending thread still serves sends addressed to it, so two threads that
//     send to each other do not deadlock.
//   - Run / RunModal / PumpPending serve, in this order: sends from other threads, posted
//     messages, painting of invalid windows, timers and hover notices that fell due on
//     platform::GetClock(). A thread waiting in a modal run or in its own send still serves
//     sends from other threads.
//   - PostQuit ends every running loop of the queue with the quit code; the quit stays in
//     force, so loops entered later end at once too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ui/handles.h"

namespace platform {

class Window;
namespace detail {
struct QueueState;
}

class MessageQueue {
 public:
  // The calling thread's queue, created on first use. Lives until the thread ends.
  static MessageQueue& Current();

  ~MessageQueue();
  MessageQueue(const MessageQueue&) = delete;
  MessageQueue& operator=(const MessageQueue&) = delete;

  // Serves messages until a quit; returns the quit code. Owning thread only.
  int Run();
  // Shows `window` (activated) and serves messages until EndModal(window, code), the
  // window's destruction (-1) or a quit (the quit code). While it runs the window's owner is
  // disabled; afterwards the owner is enabled and `window` hidden, which hands the activation
  // back to the window used before it (the owner when no window takes it).
  // Runs nest. Owning thread only.
  int RunModal(Window& window);
  // Ends the modal run of `window` after the message being handled; works also when called
  // before the run starts (the run then returns at once). Owning thread only.
  static void EndModal(Window& window, int code);
  // Handles everything that is due now without waiting, including what the handlers post
  // meanwhile (a handler that always posts to itself again keeps it going); returns how many
  // items it handled. Tests call it after moving the ManualClock. Owning thread only.
  size_t PumpPending();

  // Runs `task` on this queue's thread, in order with the posted messages. False when the
  // thread has ended. Any thread (the display backend forwards its input so).
  bool PostTask(std::function<void()> task);

  // Called on the owning thread after a paint pass put new pixels into a top-level window's
  // surface (Window::TakeDamage tells where). One hook per process: the display backend.
  using PresentHook = std::function<void(Window& topLevel)>;
  static void SetPresentHook(PresentHook hook);

  // Called on the owning thread each time a loop of this queue has run out of work, just
  // before it blocks: the display backend presents what the handlers changed, and hands
  // out the input that came meanwhile. It returns whether it ran any handler: the loop then
  // looks again before it sleeps (a click it handed out may have ended a modal run). One
  // hook per queue; nullptr removes it. Owning thread only.
  using IdleHook = std::function<bool()>;
  void SetIdleHook(IdleHook hook);
  // Runs the idle hook now: what was painted reaches the screen before the thread goes on
  // with a long piece of work of its own. Owning thread only.
  void PresentNow();

  // What the loop's sleep looks like (any thread): whether a loop of this queue is blocked
  // now and until which tick (kNoDeadline: until a post, a send or a quit), and how many
  // blocking waits have ended so far. A loop blocks without a deadline unless a timer or a
  // hover notice is pending, so an idle thread costs nothing.
  static constexpr uint64_t kNoDeadline = UINT64_MAX;
  struct SleepState {
    bool blocked = false;
    uint64_t deadline = 0;
    uint64_t wakeUps = 0;
  };
  SleepState CurrentSleep() const;

  // Ends the loops of this queue (any thread).
  void PostQuit(int code);
  bool QuitPosted() const;
  int QuitCode() const;
  // Takes back a quit (test set-up; a program does not need it). Owning thread only.
  void ClearQuit();

  // Depth of the running modal runs (0 outside of any).
  int ModalDepth() const;

  const std::shared_ptr<detail::QueueState>& State() const { return state_; }

 private:
  MessageQueue();
  // Handles one item; false when nothing was due.
  bool HandleOne();
  // Waits until something may be due.
  void Wait();

  std::shared_ptr<detail::QueueState> state_;
};

// Appends a message to the queue of the window's thread. False when the window is gone.
// Any thread.
bool PostMessage(WindowHandle window, uint32_t id, WParam wparam = 0, LParam lparam = 0);
// Calls the window's handler on its thread and returns the result; 0 when the window is
// gone. Any thread.
LResult SendMessage(WindowHandle window, uint32_t id, WParam wparam = 0, LParam lparam = 0);
// Runs `task` on the window's thread, in order with the messages posted to it, unless the
// window is gone by then. False when it is gone already. Any thread: a worker hands its
// result back to the user-interface thread as a typed task.
bool PostTask(WindowHandle window, std::function<void()> task);
// True while the handle names a live window. Any thread.
bool IsWindow(WindowHandle window);
// PostQuit on the calling thread's queue.
void PostQuitMessage(int code);
// Serves every pending message of the calling thread's queue (a long job on the
// user-interface thread keeps its windows alive so).
void PumpMessages();

}  // namespace platform

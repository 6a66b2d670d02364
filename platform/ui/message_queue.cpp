/*
 * Carries work to the thread that owns a window and runs it there. Posts, sends and quits are
 * stored in a QueueState under its mutex and announced on its condition variable; Run and
 * PumpPending take the work out through HandleOne, one item at a time. A process-wide registry
 * maps handles to windows and queues, so a handle can be checked just before it is used. A sender
 * waits on its own queue, not the target's, until Complete marks its item done. Paints, timers and
 * hovers are used here without the mutex, so they belong to the owning thread alone.
 */
#include "platform/ui/message_queue.h"

#include <unistd.h>

#include <cassert>
#include <unordered_map>

#include "platform/clock.h"
#include "platform/ui/queue_state.h"

namespace platform {

namespace detail {
namespace {

// The result is written before done is set, and done is set under the sender's mutex, which
// WaitServingSends holds while it tests the flag. The sender therefore can neither miss the
// wake-up nor read an unfinished result.
void Complete(const std::shared_ptr<SendItem>& item, LResult result) {
  item->result = result;
  {
    std::lock_guard<std::mutex> guard(item->sender->mutex);
    item->done = true;
  }
  item->sender->cv.notify_all();
}

// Runs every send waiting on `state`. Returns how many ran. Owning thread only.
size_t ServeSends(QueueState& state) {
  size_t served = 0;
  for (;;) {
    std::shared_ptr<SendItem> item;
    {
      std::lock_guard<std::mutex> guard(state.mutex);
      if (state.sends.empty())
        return served;
      item = std::move(state.sends.front());
      state.sends.pop_front();
    }
    // Runs with no lock held, since the handler may itself post or send to this queue. Sends that
    // arrive meanwhile are picked up by the next turn of the loop.
    Complete(item, item->call());
    ++served;
  }
}

// Each entry shares ownership of its queue, so a queue that was looked up stays valid for the
// caller even after its thread has ended; its alive flag then refuses new work.
struct Registry {
  std::mutex mutex;
  uint32_t nextSerial = 1;
  struct Entry {
    Window* window;
    std::shared_ptr<QueueState> queue;
  };
  std::unordered_map<WindowHandle, Entry> windows;
};

Registry& GetRegistry() {
  static Registry* registry = new Registry;  // outlives every thread's windows
  return *registry;
}

}  // namespace

// Passing through the mutex holds the notice back until a thread that has just tested its
// condition is really asleep; without it the wake-up could fall between the two and be lost.
void WakeQueue(QueueState& queue) {
  { std::lock_guard<std::mutex> guard(queue.mutex); }
  queue.cv.notify_all();
}

// False means that the target is null or its thread has ended. True means that the item was
// completed, which the queue's destructor also does, with 0, for calls that it never ran.
bool CallOnQueue(const std::shared_ptr<QueueState>& target, std::function<LResult()> call,
                 LResult* result) {
  if (result)
    *result = 0;
  if (!target)
    return false;
  if (target->thread == std::this_thread::get_id()) {
    LResult r = call();
    if (result)
      *result = r;
    return true;
  }
  auto item = std::make_shared<SendItem>();
  item->call = std::move(call);
  item->sender = CurrentQueueState();
  {
    std::lock_guard<std::mutex> guard(target->mutex);
    // Tested under the mutex under which the destructor clears alive and takes the remaining
    // sends, so an item is either refused here or completed by one side or the other.
    if (!target->alive)
      return false;
    target->sends.push_back(item);
  }
  target->cv.notify_all();
  WaitServingSends([&] { return item->done; });
  if (result)
    *result = item->result;
  return true;
}

// Serves only sends while waiting; posted messages stay queued, so their handlers do not run in
// the middle of a SendMessage. The lock is dropped around each call, and done is tested again
// before the next one or a sleep.
void WaitServingSends(const std::function<bool()>& done) {
  std::shared_ptr<QueueState> self = CurrentQueueState();
  std::unique_lock<std::mutex> lock(self->mutex);
  for (;;) {
    if (done())
      return;
    if (!self->sends.empty()) {
      auto item = std::move(self->sends.front());
      self->sends.pop_front();
      lock.unlock();
      Complete(item, item->call());
      lock.lock();
      continue;
    }
    self->cv.wait(lock);
  }
}

WindowHandle RegisterWindow(Window* window, std::shared_ptr<QueueState> queue) {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> guard(registry.mutex);
  WindowHandle handle;
  // The process id fills the upper 32 bits and the serial the lower: process 5 with serial 3 gives
  // 0x500000003. When the counter wraps, serial 0 is skipped and handles still in use are passed
  // over.
  do {
    uint32_t serial = registry.nextSerial++;
    if (serial == 0)
      serial = registry.nextSerial++;
    handle = (WindowHandle(uint32_t(getpid())) << 32) | serial;
  } while (registry.windows.count(handle));
  registry.windows[handle] = {window, std::move(queue)};
  return handle;
}

void UnregisterWindow(WindowHandle handle) {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> guard(registry.mutex);
  registry.windows.erase(handle);
}

void UnregisterQueueWindows(const QueueState* queue) {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> guard(registry.mutex);
  for (auto it = registry.windows.begin(); it != registry.windows.end();)
    it = it->second.queue.get() == queue ? registry.windows.erase(it) : std::next(it);
}

// The lock ends before the pointer is returned, so nothing here keeps the window alive. The
// callers in this file that go on to use the window do so on the thread of its queue; elsewhere
// only the null test counts.
Window* LookupWindow(WindowHandle handle) {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> guard(registry.mutex);
  auto it = registry.windows.find(handle);
  return it == registry.windows.end() ? nullptr : it->second.window;
}

std::shared_ptr<QueueState> LookupQueue(WindowHandle handle) {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> guard(registry.mutex);
  auto it = registry.windows.find(handle);
  return it == registry.windows.end() ? nullptr : it->second.queue;
}

bool RunOnWindow(WindowHandle handle, const std::function<LResult(Window&)>& action,
                 LResult* result) {
  std::shared_ptr<QueueState> queue = LookupQueue(handle);
  if (!queue)
    return false;
  bool found = false;
  bool ran = CallOnQueue(
      queue,
      [&]() -> LResult {
        // Looked up again on the window's thread, because the window may have gone while the call
        // was queued. Capturing locals by reference works because CallOnQueue does not return
        // before the item is completed.
        Window* window = LookupWindow(handle);
        if (!window)
          return 0;
        found = true;
        return action(*window);
      },
      result);
  return ran && found;
}

}  // namespace detail

namespace {

thread_local std::unique_ptr<MessageQueue> t_queue;

}  // namespace

std::shared_ptr<detail::QueueState> detail::CurrentQueueState() {
  return MessageQueue::Current().State();
}

MessageQueue& MessageQueue::Current() {
  if (!t_queue)
    t_queue.reset(new MessageQueue);
  return *t_queue;
}

MessageQueue::MessageQueue() : state_(std::make_shared<detail::QueueState>()) {
  state_->thread = std::this_thread::get_id();
}

MessageQueue::~MessageQueue() {
  // The thread ends: senders still waiting get 0, later posts and sends fail.
  std::deque<std::shared_ptr<detail::SendItem>> sends;
  {
    std::lock_guard<std::mutex> guard(state_->mutex);
    state_->alive = false;
    sends.swap(state_->sends);
    state_->posted.clear();
  }
  // Done after the lock is released: Complete takes the sender's mutex, and holding two queue
  // mutexes at once could deadlock.
  for (auto& item : sends)
    detail::Complete(item, 0);
  detail::UnregisterQueueWindows(state_.get());
}

// Each call starts again from the sends, so a send that arrived meanwhile overtakes the waiting
// posts, and painting starts only when no post is left. A message whose window has gone is dropped
// but still counts as handled.
bool MessageQueue::HandleOne() {
  detail::QueueState& s = *state_;
  if (detail::ServeSends(s) > 0)
    return true;

  detail::PostedMessage message;
  bool havePosted = false;
  {
    std::lock_guard<std::mutex> guard(s.mutex);
    if (!s.posted.empty()) {
      message = s.posted.front();
      s.posted.pop_front();
      havePosted = true;
    }
  }
  if (havePosted) {
    if (message.task) {
      message.task();
      return true;
    }
    if (Window* window = detail::LookupWindow(message.window))
      detail::DispatchToWindow(*window, message.id, message.wparam, message.lparam);
    return true;
  }

  while (!s.paintPending.empty()) {
    WindowHandle handle = *s.paintPending.begin();
    // Removed before painting, so a handle that is added again during the paint is kept for
    // another pass. Handles of vanished windows are dropped and the loop goes on to the next.
    s.paintPending.erase(s.paintPending.begin());
    if (Window* window = detail::LookupWindow(handle)) {
      detail::PaintTopLevel(*window);
      return true;
    }
  }

  uint64_t now = GetClock().TickMs();
  // The timer that has waited longest goes first.
  auto due = s.timers.end();
  for (auto it = s.timers.begin(); it != s.timers.end(); ++it)
    if (it->second.due <= now && (due == s.timers.end() || it->second.due < due->second.due))
      due = it;
  if (due != s.timers.end()) {
    // The key is copied and the next due time set before FireTimer, as the handler may remove the
    // timer. With period 100, a timer due at 1000 but served at 1350 next falls due at 1450.
    auto [handle, id] = due->first;
    // Like the system's timer: one notice however late, the next one a period from now.
    due->second.due = now + due->second.period;
    if (Window* window = detail::LookupWindow(handle)) {
      detail::FireTimer(*window, id);
    } else {
      s.timers.erase(std::make_pair(handle, id));
    }
    return true;
  }

  for (auto it = s.hovers.begin(); it != s.hovers.end(); ++it) {
    if (it->second.due <= now) {
      WindowHandle handle = it->first;
      // Erased first, so each hover fires once and a new one set by its handler is not lost.
      s.hovers.erase(it);
      detail::FireHover(handle);
      return true;
    }
  }
  return false;
}

void MessageQueue::Wait() {
  detail::QueueState& s = *state_;
  if (s.idleHook && s.idleHook())
    return;  // its handlers may have ended what the caller's loop waits for
  // Only what this thread set up itself can fall due without a post: timers and hovers.
  // Without them the loop sleeps until another thread (or the display's watcher) wakes it.
  uint64_t deadline = kNoDeadline;
  for (auto& [key, timer] : s.timers)
    deadline = std::min(deadline, timer.due);
  for (auto& [key, hover] : s.hovers)
    deadline = std::min(deadline, hover.due);
  if (!s.paintPending.empty() || deadline <= GetClock().TickMs())
    return;
  // Posts, sends and quits change under this mutex, so the condition also covers what arrived
  // after HandleOne found nothing.
  std::unique_lock<std::mutex> lock(s.mutex);
  s.blocked = true;
  s.blockedUntil = deadline;
  GetClock().WaitUntil(lock, s.cv, deadline,
                       [&] { return !s.posted.empty() || !s.sends.empty() || s.quit; });
  s.blocked = false;
  ++s.wakeUps;
}

void MessageQueue::SetIdleHook(IdleHook hook) {
  assert(state_->thread == std::this_thread::get_id());
  state_->idleHook = std::move(hook);
}

void MessageQueue::PresentNow() {
  assert(state_->thread == std::this_thread::get_id());
  if (state_->idleHook)
    state_->idleHook();
}

MessageQueue::SleepState MessageQueue::CurrentSleep() const {
  std::lock_guard<std::mutex> guard(state_->mutex);
  return {state_->blocked, state_->blockedUntil, state_->wakeUps};
}

int MessageQueue::Run() {
  assert(state_->thread == std::this_thread::get_id());
  for (;;) {
    // Tested before each item, so work still queued when a quit is posted is left unhandled by
    // this loop.
    if (QuitPosted())
      return QuitCode();
    if (!HandleOne())
      Wait();
  }
}

void MessageQueue::EndModal(Window& window, int code) {
  detail::SetModalEnded(window, code);
}

size_t MessageQueue::PumpPending() {
  assert(state_->thread == std::this_thread::get_id());
  size_t handled = 0;
  while (HandleOne())
    ++handled;
  return handled;
}

bool MessageQueue::PostTask(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> guard(state_->mutex);
    if (!state_->alive)
      return false;
    detail::PostedMessage message;
    message.task = std::move(task);
    state_->posted.push_back(std::move(message));
  }
  state_->cv.notify_all();
  return true;
}

namespace {

std::mutex g_presentMutex;
MessageQueue::PresentHook g_presentHook;

}  // namespace

void MessageQueue::SetPresentHook(PresentHook hook) {
  std::lock_guard<std::mutex> guard(g_presentMutex);
  g_presentHook = std::move(hook);
}

void detail::NotifyPresent(Window& topLevel) {
  MessageQueue::PresentHook hook;
  {
    std::lock_guard<std::mutex> guard(g_presentMutex);
    // Called through a copy with the mutex released, so the hook may itself call SetPresentHook.
    hook = g_presentHook;
  }
  if (hook)
    hook(topLevel);
}

void MessageQueue::PostQuit(int code) {
  {
    std::lock_guard<std::mutex> guard(state_->mutex);
    // The first code wins: PostQuit(1) followed by PostQuit(2) ends the loops with 1.
    if (!state_->quit)
      state_->quitCode = code;
    state_->quit = true;
  }
  state_->cv.notify_all();
}

bool MessageQueue::QuitPosted() const {
  std::lock_guard<std::mutex> guard(state_->mutex);
  return state_->quit;
}

int MessageQueue::QuitCode() const {
  std::lock_guard<std::mutex> guard(state_->mutex);
  return state_->quitCode;
}

void MessageQueue::ClearQuit() {
  std::lock_guard<std::mutex> guard(state_->mutex);
  state_->quit = false;
  state_->quitCode = 0;
}

int MessageQueue::ModalDepth() const {
  return state_->modalDepth;
}

bool PostMessage(WindowHandle window, uint32_t id, WParam wparam, LParam lparam) {
  std::shared_ptr<detail::QueueState> queue = detail::LookupQueue(window);
  if (!queue)
    return false;
  {
    std::lock_guard<std::mutex> guard(queue->mutex);
    if (!queue->alive)
      return false;
    queue->posted.push_back({window, id, wparam, lparam, {}});
  }
  queue->cv.notify_all();
  return true;
}

bool PostTask(WindowHandle window, std::function<void()> task) {
  std::shared_ptr<detail::QueueState> queue = detail::LookupQueue(window);
  if (!queue)
    return false;
  detail::PostedMessage message;
  message.window = window;
  // The window is checked when the task's turn comes, because HandleOne runs tasks without looking
  // at the message's window.
  message.task = [window, task = std::move(task)] {
    if (detail::LookupWindow(window) != nullptr)
      task();
  };
  {
    std::lock_guard<std::mutex> guard(queue->mutex);
    if (!queue->alive)
      return false;
    queue->posted.push_back(std::move(message));
  }
  queue->cv.notify_all();
  return true;
}

LResult SendMessage(WindowHandle window, uint32_t id, WParam wparam, LParam lparam) {
  LResult result = 0;
  detail::RunOnWindow(
      window, [&](Window& w) { return detail::DispatchToWindow(w, id, wparam, lparam); }, &result);
  return result;
}

bool IsWindow(WindowHandle window) {
  return detail::LookupWindow(window) != nullptr;
}

void PostQuitMessage(int code) {
  MessageQueue::Current().PostQuit(code);
}

void PumpMessages() {
  MessageQueue::Current().PumpPending();
}

}  // namespace platform

// Message order, send and post across threads, modal runs and their nesting.
#include <atomic>
#include <future>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "tests/platform/ui_test_support.h"

namespace platform::testing {
namespace {

using ::testing::ElementsAre;

class MessageQueueTest : public UiTest {};

// Waits on a real time-out for a result that another thread produces, so that a deadlock
// fails the test instead of hanging it.
template <class T>
T GetWithin(std::future<T>& f, int seconds = 10) {
  if (f.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready) {
    ADD_FAILURE() << "no result: the threads are stuck";
    std::abort();
  }
  return f.get();
}

TEST_F(MessageQueueTest, PostedMessagesArriveInOrderAfterSendsThatWereMadeDirectly) {
  LogWindow a("a", &log), b("b", &log);
  a.Make({0, 0, 10, 10}, nullptr, false);
  b.Make({0, 0, 10, 10}, nullptr, false);
  EXPECT_TRUE(PostMessage(a.Handle(), 1025, 1, 2));
  EXPECT_TRUE(PostMessage(b.Handle(), 11043, 3, 4));
  EXPECT_TRUE(PostMessage(a.Handle(), 1026, 5, 6));
  // A send on the window's own thread is a direct call: it overtakes the posted ones.
  EXPECT_EQ(SendMessage(b.Handle(), 2424, 40, 2), 42);
  EXPECT_THAT(log, ElementsAre("b msg 2424 40 2"));
  log.clear();
  EXPECT_EQ(Pump(), 3u);
  EXPECT_THAT(log, ElementsAre("a msg 1025 1 2", "b msg 11043 3 4", "a msg 1026 5 6"));
  EXPECT_EQ(Pump(), 0u);
}

TEST_F(MessageQueueTest, MessagesToADestroyedWindowFailCleanly) {
  LogWindow a("a", &log);
  a.Make({0, 0, 10, 10}, nullptr, false);
  WindowHandle handle = a.Handle();
  EXPECT_TRUE(PostMessage(handle, 1025));  // queued while the window lives
  a.Destroy();
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_FALSE(PostMessage(handle, 1025));
  EXPECT_EQ(SendMessage(handle, 1025, 1, 1), 0);
  Pump();  // the message queued before is dropped, not delivered to a dead window
  EXPECT_THAT(Only(log, {"a msg"}), ::testing::IsEmpty());
  EXPECT_FALSE(PostMessage(kNoWindow, 1));
}

TEST_F(MessageQueueTest, HandlesNameTheirProcessAndAreNotReused) {
  LogWindow a("a", &log), b("b", &log);
  a.Make({0, 0, 10, 10}, nullptr, false);
  WindowHandle first = a.Handle();
  a.Destroy();
  b.Make({0, 0, 10, 10}, nullptr, false);
  EXPECT_NE(b.Handle(), first);
  EXPECT_EQ(ProcessOfHandle(b.Handle()), uint32_t(getpid()));
}

TEST_F(MessageQueueTest, SendFromAWorkerBlocksUntilTheWindowThreadHandledIt) {
  LogWindow a("a", &log);
  a.Make({0, 0, 10, 10}, nullptr, false);
  std::thread::id handlerThread;
  a.onMessage = [&](uint32_t id, WParam w, LParam l) -> LResult {
    handlerThread = std::this_thread::get_id();
    if (id == 1028)
      PostQuitMessage(int(w));
    return LResult(w * 10 + l);
  };
  WindowHandle target = a.Handle();
  auto worker = std::async(std::launch::async, [target] {
    LResult first = SendMessage(target, 1025, 4, 2);
    LResult second = SendMessage(target, 1028, 7, 0);
    return std::make_pair(first, second);
  });
  int quitCode = MessageQueue::Current().Run();
  auto results = GetWithin(worker);
  EXPECT_EQ(results.first, 42);
  EXPECT_EQ(results.second, 70);
  EXPECT_EQ(quitCode, 7);
  EXPECT_EQ(handlerThread, std::this_thread::get_id());
}

TEST_F(MessageQueueTest, TwoThreadsSendingToEachOtherDoNotDeadlock) {
  // Thread B owns window b; b's handler sends to a (our thread), whose handler sends to b
  // again: each thread must serve the other's send while it waits for its own.
  LogWindow a("a", &log);
  a.Make({0, 0, 10, 10}, nullptr, false);
  std::promise<WindowHandle> bHandle;
  std::promise<void> bDone;
  Log bLog;
  WindowHandle aHandle = a.Handle();
  std::thread b([&] {
    LogWindow bw("b", &bLog);
    bw.Make({0, 0, 10, 10}, nullptr, false);
    bw.onMessage = [&](uint32_t id, WParam w, LParam) -> LResult {
      if (id == 1)
        return SendMessage(aHandle, 2, w + 1, 0) + 1000;
      if (id == 3)
        return LResult(w * 2);
      if (id == 9)
        PostQuitMessage(0);
      return 0;
    };
    bHandle.set_value(bw.Handle());
    MessageQueue::Current().Run();
  });
  WindowHandle bh = bHandle.get_future().get();
  a.onMessage = [&](uint32_t id, WParam w, LParam) -> LResult {
    if (id == 2)
      return SendMessage(bh, 3, w + 1, 0) + 100;
    return 0;
  };
  // a's thread (this one) sends 1 to b: b sends 2 to a, a sends 3 to b.
  LResult r = SendMessage(bh, 1, 1, 0);
  // b gets w=1 and sends w=2 to a, a sends w=3 to b, b answers 6, a 106, b 1106.
  EXPECT_EQ(r, ((1 + 1 + 1) * 2 + 100) + 1000);
  PostMessage(bh, 9);
  b.join();
}

TEST_F(MessageQueueTest, SendFromAWorkerIsServedWhileTheThreadSitsInAModalRun) {
  LogWindow main("main", &log);
  main.Make({0, 0, 100, 100});
  LogWindow dialog("dialog", &log);
  Window::CreateParams p;
  p.owner = &main;
  p.rect = {10, 10, 50, 50};
  ASSERT_TRUE(dialog.Create(p));
  // The "network thread" sends 1025 to the main window while the dialog runs modally;
  // the main window's handler ends the dialog with the value it was given.
  main.onMessage = [&](uint32_t id, WParam w, LParam) -> LResult {
    EXPECT_TRUE(dialog.IsInModalRun());
    EXPECT_FALSE(main.IsEnabled());  // the owner is disabled during the run
    MessageQueue::EndModal(dialog, int(w));
    return 5;
  };
  WindowHandle target = main.Handle();
  std::future<LResult> network;
  dialog.onMessage = [&](uint32_t id, WParam, LParam) -> LResult {
    network = std::async(std::launch::async, [target] { return SendMessage(target, 1025, 33, 0); });
    return 0;
  };
  PostMessage(dialog.Handle(), 1);  // starts the worker once the modal run is going
  int code = MessageQueue::Current().RunModal(dialog);
  EXPECT_EQ(code, 33);
  EXPECT_EQ(GetWithin(network), 5);
  EXPECT_TRUE(main.IsEnabled());
  EXPECT_FALSE(dialog.IsShown());
  EXPECT_TRUE(main.IsActive());
  EXPECT_EQ(MessageQueue::Current().ModalDepth(), 0);
}

TEST_F(MessageQueueTest, ModalRunsNestAndEndInnermostFirst) {
  LogWindow outer("outer", &log), inner("inner", &log);
  outer.Make({0, 0, 100, 100}, nullptr, false);
  inner.Make({0, 0, 50, 50}, nullptr, false);
  std::vector<std::string> order;
  int innerCode = 0;
  outer.onMessage = [&](uint32_t id, WParam, LParam) -> LResult {
    if (id == 1) {
      // Ending the outer run while the inner one runs takes effect only after it.
      PostMessage(inner.Handle(), 2);
      innerCode = MessageQueue::Current().RunModal(inner);
      order.push_back("inner returned");
    }
    return 0;
  };
  inner.onMessage = [&](uint32_t id, WParam, LParam) -> LResult {
    EXPECT_EQ(MessageQueue::Current().ModalDepth(), 2);
    MessageQueue::EndModal(outer, 11);
    MessageQueue::EndModal(inner, 22);
    order.push_back("ended both");
    return 0;
  };
  PostMessage(outer.Handle(), 1);
  int outerCode = MessageQueue::Current().RunModal(outer);
  order.push_back("outer returned");
  EXPECT_EQ(innerCode, 22);
  EXPECT_EQ(outerCode, 11);
  EXPECT_THAT(order, ElementsAre("ended both", "inner returned", "outer returned"));
}

TEST_F(MessageQueueTest, AQuitEndsEveryModalRunWithTheQuitCode) {
  LogWindow outer("outer", &log), inner("inner", &log);
  outer.Make({0, 0, 100, 100}, nullptr, false);
  inner.Make({0, 0, 50, 50}, nullptr, false);
  int innerCode = 0;
  outer.onMessage = [&](uint32_t, WParam, LParam) -> LResult {
    PostMessage(inner.Handle(), 2);
    innerCode = MessageQueue::Current().RunModal(inner);
    return 0;
  };
  inner.onMessage = [&](uint32_t, WParam, LParam) -> LResult {
    PostQuitMessage(1028);
    return 0;
  };
  PostMessage(outer.Handle(), 1);
  EXPECT_EQ(MessageQueue::Current().RunModal(outer), 1028);
  EXPECT_EQ(innerCode, 1028);
  // The quit stays in force: a later loop ends at once.
  EXPECT_EQ(MessageQueue::Current().Run(), 1028);
}

TEST_F(MessageQueueTest, EndingBeforeTheRunOrDestroyingTheDialogEndsTheRun) {
  LogWindow dialog("dialog", &log);
  dialog.Make({0, 0, 50, 50}, nullptr, false);
  MessageQueue::EndModal(dialog, 4);
  EXPECT_EQ(MessageQueue::Current().RunModal(dialog), 4);
  EXPECT_THAT(Only(log, {"dialog show"}), ::testing::IsEmpty());

  dialog.onMessage = [&](uint32_t, WParam, LParam) -> LResult {
    dialog.Destroy();
    return 0;
  };
  PostMessage(dialog.Handle(), 1);
  EXPECT_EQ(MessageQueue::Current().RunModal(dialog), -1);
}

// The display hands out the input that came just before the loop sleeps: a click there that
// answers the dialog ends its run, though nothing is posted after it.
TEST_F(MessageQueueTest, ARunEndedByTheIdleHooksInputEndsWithoutAnotherMessage) {
  LogWindow dialog("dialog", &log);
  dialog.Make({0, 0, 50, 50}, nullptr, false);
  MessageQueue& queue = MessageQueue::Current();
  int hookCalls = 0;
  queue.SetIdleHook([&] {
    if (++hookCalls > 1)
      return false;
    MessageQueue::EndModal(dialog, 4);
    return true;
  });
  // Should the run sleep on regardless, this wakes it (and the test fails) in place of a hang.
  std::promise<void> ended;
  std::atomic<bool> woken{false};
  std::thread guard([&, done = ended.get_future()] {
    if (done.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      woken = true;
      PostMessage(dialog.Handle(), 1);
    }
  });
  const int code = queue.RunModal(dialog);
  ended.set_value();
  guard.join();
  queue.SetIdleHook(nullptr);
  EXPECT_EQ(code, 4);
  EXPECT_EQ(hookCalls, 1);
  EXPECT_FALSE(woken) << "the run slept with its dialog answered";
}

TEST_F(MessageQueueTest, EscapeAndCloseEndAModalRunAsCancel) {
  LogWindow dialog("dialog", &log);
  dialog.Make({0, 0, 50, 50}, nullptr, false);
  dialog.onMessage = [&](uint32_t id, WParam, LParam) -> LResult {
    Input::KeyDown(kKeyEscape);
    return 0;
  };
  PostMessage(dialog.Handle(), 1);
  EXPECT_EQ(MessageQueue::Current().RunModal(dialog), 2);
  EXPECT_TRUE(dialog.IsCreated());

  PostMessage(dialog.Handle(), kMsgClose);
  dialog.onMessage = nullptr;
  EXPECT_EQ(MessageQueue::Current().RunModal(dialog), 2);
  // Outside a modal run the same close destroys the window.
  PostMessage(dialog.Handle(), kMsgSysCommand, kSysCommandClose);
  Pump();
  EXPECT_FALSE(dialog.IsCreated());
}

TEST_F(MessageQueueTest, TasksFromOtherThreadsRunOnTheQueueThreadInOrderWithMessages) {
  LogWindow a("a", &log);
  a.Make({0, 0, 10, 10}, nullptr, false);
  MessageQueue& queue = MessageQueue::Current();
  std::thread::id ranOn;
  WindowHandle h = a.Handle();
  std::thread([&] {
    PostMessage(h, 1);
    queue.PostTask([&] {
      ranOn = std::this_thread::get_id();
      log.push_back("task");
    });
    PostMessage(h, 2);
  }).join();
  Pump();
  EXPECT_THAT(log, ElementsAre("a msg 1 0 0", "task", "a msg 2 0 0"));
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(MessageQueueTest, TasksForAWindowRunOnItsThreadInOrderAndOnlyWhileItLives) {
  LogWindow a("a", &log), b("b", &log);
  a.Make({0, 0, 10, 10}, nullptr, false);
  b.Make({0, 0, 10, 10}, nullptr, false);
  std::thread::id ranOn;
  const WindowHandle ha = a.Handle(), hb = b.Handle();
  std::thread([&] {
    PostMessage(ha, 1);
    EXPECT_TRUE(PostTask(ha, [&] {
      ranOn = std::this_thread::get_id();
      log.push_back("task a");
    }));
    EXPECT_TRUE(PostTask(hb, [&] { log.push_back("task b"); }));
    PostMessage(ha, 2);
  }).join();
  // b goes before its task's turn: the task is dropped.
  b.Destroy();
  Pump();
  EXPECT_THAT(Only(log, {"a msg", "task"}), ElementsAre("a msg 1 0 0", "task a", "a msg 2 0 0"));
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  // A window that is gone already takes no task.
  EXPECT_FALSE(PostTask(hb, [&] { log.push_back("late"); }));
  EXPECT_FALSE(PostTask(kNoWindow, [&] { log.push_back("none"); }));
  Pump();
  EXPECT_THAT(Only(log, {"late", "none"}), ::testing::IsEmpty());
}

TEST_F(MessageQueueTest, SendsToAThreadThatEndedFail) {
  std::promise<WindowHandle> handle;
  Log otherLog;
  LogWindow w("w", &otherLog);
  std::thread t([&] {
    w.Make({0, 0, 10, 10}, nullptr, false);
    handle.set_value(w.Handle());
    // The window is not destroyed; its thread just ends.
  });
  WindowHandle h = handle.get_future().get();
  t.join();
  EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(PostMessage(h, 1));
  EXPECT_EQ(SendMessage(h, 1, 5, 5), 0);
  EXPECT_TRUE(otherLog.empty());
}

}  // namespace
}  // namespace platform::testing

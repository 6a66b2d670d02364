// The hidden message window: what other threads post to it is handled on the thread that
// opened it, in the order posted, and nothing reaches it once it is closed.
#include <gtest/gtest.h>

#include <thread>
#include <tuple>
#include <vector>

#include "platform/ui/message_queue.h"
#include "platform/ui/message_window.h"

namespace platform {
namespace {

using Received = std::tuple<uint32_t, WParam, LParam>;

TEST(MessageWindowTest, PostsFromAnotherThreadArriveInOrderOnTheOpeningThread) {
  std::vector<Received> received;
  std::vector<std::thread::id> threads;
  // Both vectors are filled without a lock: the handler is expected to run only inside the pump
  // below, on this thread.
  MessageWindow window([&](uint32_t id, WParam w, LParam l) {
    received.emplace_back(id, w, l);
    threads.push_back(std::this_thread::get_id());
  });
  EXPECT_FALSE(window.IsOpen());
  ASSERT_TRUE(window.Open("TestMessageWindow"));
  const WindowHandle handle = window.Handle();
  EXPECT_TRUE(window.Open("TestMessageWindow")) << "opening an open window keeps it";
  EXPECT_EQ(window.Handle(), handle);

  // The -1 shows that a negative LParam comes through with its sign.
  const std::vector<Received> posted = {{5235, 1, 2}, {6365, 0, 48}, {6367, 104, -1}};
  std::thread worker([&] {
    for (const auto& [id, w, l] : posted)
      EXPECT_TRUE(PostMessage(handle, id, w, l));
  });
  // Joining first means all three posts are made before the checks, so an empty list shows that
  // posting only queues.
  worker.join();
  EXPECT_TRUE(received.empty()) << "nothing runs on the posting thread";
  MessageQueue::Current().PumpPending();
  EXPECT_EQ(received, posted);
  // Expects three entries, each this thread's id; a missing or extra call fails on length alone.
  EXPECT_EQ(threads, std::vector<std::thread::id>(posted.size(), std::this_thread::get_id()));
}

TEST(MessageWindowTest, AClosedWindowTakesNoPostsAndHandlesNoneLeftOver) {
  int handled = 0;
  MessageWindow window([&](uint32_t, WParam, LParam) { ++handled; });
  ASSERT_TRUE(window.Open("TestMessageWindow"));
  const WindowHandle handle = window.Handle();
  // Queued while the window is open, so that closing it leaves a message behind.
  ASSERT_TRUE(PostMessage(handle, 6366));
  window.Close();
  EXPECT_FALSE(window.IsOpen());
  EXPECT_FALSE(PostMessage(handle, 6366));
  // Without this pump the count would be zero even if the leftover message could still reach the
  // handler.
  MessageQueue::Current().PumpPending();
  EXPECT_EQ(handled, 0);
}

}  // namespace
}  // namespace platform

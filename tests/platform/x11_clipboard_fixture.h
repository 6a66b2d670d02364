// What the clipboard's display tests share: an Xvfb of the test's own with the layer's
// display connected to it, input and clipboard reset before and emptied after. Skipped when
// Xvfb or a tool the test names is not installed.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/clipboard.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/x11/display.h"
#include "x11_test_support.h"

namespace x11_test {

inline constexpr char kXclip[] = "/usr/bin/xclip";

struct Paste {
  bool ended = false;  // the reader ended by itself within the deadline
  int status = -1;     // its exit status
  std::string text;
};

// Reads the CLIPBOARD selection of `display` as another program pastes it (`target`: the
// type asked for), on the calling thread; xclip gives up after 50 s.
inline Paste ReadWithXclip(const std::string& display, const std::string& target) {
  const std::string cmd = "timeout 50 " + std::string(kXclip) + " -o -selection clipboard -t " +
                          target + " -display " + display + " 2>/dev/null";
  Paste paste;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p)
    return paste;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
    paste.text.append(buffer, n);
  const int rc = pclose(p);
  paste.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  paste.ended = paste.status != 124;
  return paste;
}

class ClipboardFixture : public ::testing::Test {
 protected:
  explicit ClipboardFixture(std::vector<std::string> tools) : tools_(std::move(tools)) {}

  void SetUp() override {
    if (access(kXvfb, X_OK) != 0)
      GTEST_SKIP() << "Xvfb is not installed";
    for (const std::string& tool : tools_)
      if (access(tool.c_str(), X_OK) != 0)
        GTEST_SKIP() << tool << " is not installed";
    ASSERT_TRUE(xvfb_.Start());
    platform::Input::Reset();
    platform::MessageQueue::Current().ClearQuit();
    platform::ClearClipboard();
    display_ = platform::x11::Display::Connect(xvfb_.Name());
    ASSERT_NE(display_, nullptr);
  }
  void TearDown() override {
    platform::ClearClipboard();
    if (display_)
      display_->SyncNow();
    display_.reset();
  }

  // Reads the selection as another program pastes it (`target`: the type asked for) while
  // this thread goes on serving the display, as the program's own thread does.
  Paste PasteElsewhere(const std::string& target = "UTF8_STRING") {
    auto reader = std::async(std::launch::async, [display = xvfb_.Name(), target] {
      return ReadWithXclip(display, target);
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (reader.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready &&
           std::chrono::steady_clock::now() < deadline) {
      platform::MessageQueue::Current().PumpPending();
      display_->SyncNow();
    }
    return reader.get();
  }

  Xvfb xvfb_;
  std::unique_ptr<platform::x11::Display> display_;

 private:
  std::vector<std::string> tools_;
};

}  // namespace x11_test

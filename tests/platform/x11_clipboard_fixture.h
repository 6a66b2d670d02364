// What the clipboard's display tests share: an Xvfb of the test's own with the layer's
// display connected to it, input and clipboard reset before and emptied after. Skipped when
// Xvfb or a tool the test names is not installed.
#pragma once

#include <unistd.h>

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

  Xvfb xvfb_;
  std::unique_ptr<platform::x11::Display> display_;

 private:
  std::vector<std::string> tools_;
};

}  // namespace x11_test

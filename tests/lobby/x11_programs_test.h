// A display test that runs the programs on an Xvfb server of its own: the server is this
// process's DISPLAY for the test (the earlier one comes back after it), and the programs the
// test starts are ended with it. Skipped when Xvfb is not installed.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/process.h"
#include "tests/platform/x11_test_support.h"
#include "utility/draw/picture.h"

namespace lobby_test {

class ProgramsOnXvfbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(x11_test::kXvfb, X_OK) != 0)
      GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(xvfb_.Start());
    const char* old = std::getenv("DISPLAY");
    if (old)
      oldDisplay_ = old;
    setenv("DISPLAY", xvfb_.Name().c_str(), 1);
  }
  void TearDown() override {
    for (pid_t pid : started_) {
      kill(pid, SIGKILL);
      platform::WaitProcess(pid, 3000);
    }
    if (oldDisplay_.empty())
      unsetenv("DISPLAY");
    else
      setenv("DISPLAY", oldDisplay_.c_str(), 1);
  }
  // Starts a program that the test ends unless it forgets it first.
  pid_t Start(const std::string& program, const std::vector<std::string>& args) {
    const pid_t pid = platform::StartProcess(program, args);
    if (pid > 0)
      started_.push_back(pid);
    return pid;
  }
  void Forget(pid_t pid) { std::erase(started_, pid); }
  // Takes screenshots until every sample of `picture` shows at `origin` (a minute at most: a
  // program starting on a loaded machine, or under the sanitizers, can take many seconds).
  // The last screenshot stays in shot_.
  bool Shows(const Utility::Picture& picture, platform::Point origin,
             const std::vector<platform::Point>& samples) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < deadline) {
      shot_ = x11_test::Screenshot(xvfb_.Name());
      bool all = shot_.width > 0;
      for (platform::Point p : samples)
        all = all && shot_.At(origin.x + p.x, origin.y + p.y) ==
                         (picture.surface.PixelAt(p.x, p.y) & 0xFFFFFF);
      if (all)
        return true;
      usleep(100 * 1000);
    }
    return false;
  }

  x11_test::Xvfb xvfb_;
  x11_test::Shot shot_;

 private:
  std::string oldDisplay_;
  std::vector<pid_t> started_;
};

}  // namespace lobby_test

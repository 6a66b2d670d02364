// Shared set-up of the lobby's window tests: a scratch program folder that sees the
// default skin, the test clock, a known screen and a private runtime folder.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "tests/support/child_probe.h"
#include "tests/support/command_output.h"

namespace lobby_test {

namespace fs = std::filesystem;

// MD5 by Python's hashlib: an oracle that shares no code with ours.
inline std::string PythonMd5Upper(const std::string& text) {
  std::string hex;
  for (unsigned char c : text) {
    char b[3];
    std::snprintf(b, sizeof b, "%02x", c);
    hex += b;
  }
  std::string s =
      testsupport::CommandOutput("python3 -c \"import hashlib;print(hashlib.md5(bytes.fromhex('" +
                                 hex + "')).hexdigest().upper())\"");
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
    s.pop_back();
  return s;
}

// Serves this thread's messages (its windows, sockets and timers) until `pred` holds, waiting
// in real time for the peers. False after `timeout`.
template <typename P>
bool PumpUntil(P pred, std::chrono::milliseconds timeout = std::chrono::minutes(1)) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end)
      return false;
    platform::MessageQueue::Current().PumpPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

inline fs::path BinFolder() {
  return fs::path(TEST_BINARY_DIR) / "bin";
}

class ScratchFolder {
 public:
  ScratchFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::path(TEST_BINARY_DIR) / "lobby_test" /
            (std::string(info->test_suite_name()) + "." + info->name() +
             (testsupport::InAnyProbeChild() ? ".child" : ""));
    fs::remove_all(root_);
    // The runtime folder holds the programs' sockets, whose paths must fit in 107 bytes
    // wherever the build folder is: a short folder of the test's own in /tmp.
    char run[] = "/tmp/gc-run-XXXXXX";
    if (mkdtemp(run))
      run_ = run;
    fs::create_directories(root_ / "prog");
    // An installed lobby of the test centre's version: the sign-in goes on to the login
    // instead of updating the lobby first.
    fs::create_directories(root_ / "prog" / "config");
    std::ofstream(root_ / "prog" / "config" / "versions.dat") << "[VERSIONS]\r\nlobby=1.0.0.1\r\n";
    for (const char* skin : {"resource", "otherres", "head", "bigwheel"}) {
      fs::create_directory_symlink(BinFolder() / skin, root_ / "prog" / skin);
    }
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    if (old)
      oldXdg_ = old;
    setenv("XDG_RUNTIME_DIR", run_.c_str(), 1);
    // The user's settings folder too (what the font package's installer writes, what the
    // lobby's font check reads): the machine's own never counts nor changes.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"))
      oldConfig_ = config;
    fs::create_directories(root_ / "config");
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
  }
  ~ScratchFolder() {
    if (oldXdg_) {
      setenv("XDG_RUNTIME_DIR", oldXdg_->c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
    if (oldConfig_) {
      setenv("XDG_CONFIG_HOME", oldConfig_->c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    std::error_code ec;
    fs::remove_all(root_, ec);
    if (!run_.empty())
      fs::remove_all(run_, ec);
  }
  // The program folder, with a trailing '/'.
  std::string Program() const { return (root_ / "prog").string() + "/"; }
  const fs::path& Root() const { return root_; }
  // The runtime folder (XDG_RUNTIME_DIR) while the scratch folder lives.
  const fs::path& Run() const { return run_; }
  // One of the built programs, hard-linked into the scratch folder (so that it takes the
  // scratch folder as its own).
  std::string Link(const std::string& program, const std::string& as = {}) const {
    fs::path target = root_ / "prog" / (as.empty() ? program : as);
    if (link((BinFolder() / program).c_str(), target.c_str()) != 0) {
      fs::copy_file(BinFolder() / program, target);
    }
    return target.string();
  }

 private:
  fs::path root_;
  fs::path run_;
  std::optional<std::string> oldXdg_;
  std::optional<std::string> oldConfig_;
};

// Screen, input and queue in a known state, as every window test starts.
inline void ResetDesktop() {
  platform::SetScreen({1280, 1024}, platform::Rect{0, 0, 1280, 984});
  platform::Input::Reset();
  platform::MessageQueue::Current().ClearQuit();
}

// A visible top-level window standing in for the main window (the big layout's size), the
// parent or owner of the windows under test.
inline bool CreateStandInMain(platform::Window& main,
                              platform::Rect rect = platform::Rect::FromXYWH(0, 0, 1227, 909)) {
  platform::Window::CreateParams p;
  p.rect = rect;
  p.visible = true;
  return main.Create(p);
}

// A click at a client point of `wnd`, as the player makes it, and the click's messages served.
inline void ClickAt(const platform::Window& wnd, platform::Point client) {
  platform::Input::Click(wnd.ClientToScreen(client));
  platform::MessageQueue::Current().PumpPending();
}

// A click in the middle of a client rectangle of `wnd`.
inline void ClickIn(const platform::Window& wnd, const platform::Rect& client) {
  ClickAt(wnd, {client.left + client.Width() / 2, client.top + client.Height() / 2});
}

// What a window test leaves: nothing queued, no quit pending.
inline void SettleQueue() {
  platform::MessageQueue::Current().PumpPending();
  platform::MessageQueue::Current().ClearQuit();
}

// Screen, input and queue in a known state; the test clock installed.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetDesktop(); }
  void TearDown() override { SettleQueue(); }
  void Pump() { platform::MessageQueue::Current().PumpPending(); }
  void Advance(uint64_t ms) {
    clock_->Advance(ms);
    Pump();
  }

  platform::ScopedManualClock clock_;
  ScratchFolder scratch_;
};

}  // namespace lobby_test

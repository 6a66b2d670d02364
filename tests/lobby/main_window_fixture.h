// The main window in a scratch program folder, for the tests of the window after sign-in:
// it records what would leave the process (the quit dialog's run, the ending, the programs
// and links it starts, the notices, the lobby buttons pressed) instead of doing it; the same
// window signed in against the local game centre, whose servers' records the Python peer
// decodes; and a bag to put props in.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "lobby/main_window/lobby_dlg.h"
#include "lobby/shop/bag_view.h"
#include "lobby/sign_in/sign_in.h"
#include "lobby_test_support.h"
#include "platform/desktop_open.h"
#include "signin_centre.h"
#include "tests/protocol/peer.h"

namespace lobby_test {

// A bag that holds what the test puts in it.
class PropBag : public lobby::IBagView {
 public:
  std::map<int32_t, int32_t> counts;
  int32_t PropCount(int32_t propId) override { return counts[propId]; }
  void SetPropCount(int32_t propId, int32_t count) override { counts[propId] = count; }
  void AddProp(int32_t propId, int32_t count) override { counts[propId] += count; }
  void SubProp(int32_t propId, int32_t count) override { counts[propId] -= count; }
  void SetExpiry(int32_t, const std::string&) override {}
  void RefreshPageText() override {}
};

// The desktop's opener replaced, while this lives, by a shell script at `path` whose last
// line is `end` ("exit 3": a desktop without a browser); no script at all when `end` is null.
class ScriptedOpener {
 public:
  ScriptedOpener(const std::string& path, const char* end)
      : before_(platform::SetDesktopOpenerProgram(path)) {
    std::filesystem::remove(path);
    if (!end)
      return;
    std::ofstream(path) << "#!/bin/sh\n" << end << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }
  ~ScriptedOpener() { platform::SetDesktopOpenerProgram(before_); }
  ScriptedOpener(const ScriptedOpener&) = delete;
  ScriptedOpener& operator=(const ScriptedOpener&) = delete;

 private:
  std::string before_;
};

class RecordingLobbyDlg : public lobby::CLobbyDlg {
 public:
  using CLobbyDlg::CLobbyDlg;
  int quitAnswer = -1;
  int quitDialogs = 0;
  std::vector<int> endedWith;
  std::vector<std::string> started;
  std::vector<std::string> opened;
  std::vector<lobby::Notice> notices;

  void ShowWaitScreen(bool, const std::string&) override {}
  std::vector<int> clicks;  // lobby buttons pressed, in order

  void ShowNotice(const lobby::Notice& n) override { notices.push_back(n); }
  void OnBtnClick(int id) override {
    clicks.push_back(id);
    CLobbyDlg::OnBtnClick(id);
  }
  void Build() { BuildPanels(); }
  // A notice with `text` was shown.
  bool Noticed(const std::string& text) const {
    for (const lobby::Notice& n : notices)
      if (n.text == text)
        return true;
    return false;
  }

 protected:
  int RunQuitDialog() override {
    ++quitDialogs;
    return quitAnswer;
  }
  void EndProcess(int code) override { endedWith.push_back(code); }
  bool StartProgram(const std::string& name) override {
    started.push_back(name);
    return true;
  }
  bool StartLinkOpener(const std::string& url, const std::string& shown) override {
    opened.push_back(url);
    return realLinkOpener ? CLobbyDlg::StartLinkOpener(url, shown) : true;
  }

 public:
  bool realLinkOpener = false;  // the links go to the desktop's opener as the lobby hands them
};

class MainWindowTest : public WindowTest {
 protected:
  void Open(const std::string& config) {
    std::ofstream(scratch_.Program() + "config.ini") << config;
    dlg_ = std::make_unique<RecordingLobbyDlg>(scratch_.Program());
    ASSERT_TRUE(dlg_->CreateDialog());
    dlg_->SetSessionAccount("player1", "0123456789ABCDEF0123456789ABCDEF");
  }
  void TearDown() override {
    if (dlg_)
      dlg_->Destroy();
    dlg_.reset();
    WindowTest::TearDown();
  }
  std::unique_ptr<RecordingLobbyDlg> dlg_;
};

// The main window signed in as player1 against the local game centre.
class SignedInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDesktop();
    ASSERT_TRUE(centre_.Start());
    signintest::WriteStartConfig(scratch_.Program(), centre_);
    dlg_ = std::make_unique<RecordingLobbyDlg>(scratch_.Program());
    ASSERT_TRUE(dlg_->CreateDialog());
    signintest::TypeLogin(*dlg_->LoginDlg(), "player1", "123456");
    // In, with the player's data (the base data comes before the values).
    ASSERT_TRUE(PumpUntil(
        [&] { return dlg_->SignIn().Entered() && !dlg_->PaintState().gold.text.empty(); }));
  }
  void TearDown() override {
    if (dlg_)
      dlg_->Destroy();
    dlg_.reset();
    SettleQueue();
  }
  // How many lines the centre printed that start with `prefix`.
  int Seen(const std::string& prefix) {
    centre_.Drain(std::chrono::milliseconds(5));
    return centre_.CountSeen(prefix);
  }
  // The fields of message `id` as the centre's `server` received it the `nth` time (from 0),
  // decoded by the Python peer; empty when it did not come within a minute.
  testing_records::FieldMap Received(const std::string& server, int32_t id, int nth = 0) {
    const std::string prefix = "RECV " + server + " " + std::to_string(id) + " ";
    if (!PumpUntil([&] { return Seen(prefix) > nth; }))
      return {};
    std::string line;
    int n = 0;
    for (const std::string& seen : centre_.Seen())
      if (seen.rfind(prefix, 0) == 0 && n++ == nth)
        line = seen;
    std::istringstream words(line.substr(prefix.size()));
    std::string length, hex;
    words >> length >> hex;
    std::vector<testing_records::PeerBlock> blocks;
    if (!testing_records::RunPeer("decode-sent", std::to_string(id) + " " + hex + "\n", blocks) ||
        blocks.size() != 1 || blocks[0].error)
      return {};
    return blocks[0].fields;
  }

  signintest::GameCentre centre_;
  ScratchFolder scratch_;
  std::unique_ptr<RecordingLobbyDlg> dlg_;
};

}  // namespace lobby_test

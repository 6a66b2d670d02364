// The main window in a scratch program folder, for the tests of the window after sign-in:
// it records what would leave the process (the quit dialog's run, the ending, the programs
// and links it starts, the notices) instead of doing it. And a bag to put props in.
#pragma once

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lobby/lobby_dlg.h"
#include "lobby/panels/bag_view.h"
#include "lobby_test_support.h"

namespace lobby_test {

// A bag that holds what the test puts in it.
class PropBag : public lobby::IBagView {
 public:
  std::map<int32_t, int32_t> counts;
  int32_t PropCount(int32_t propId) override { return counts[propId]; }
  void SetPropCount(int32_t propId, int32_t count) override { counts[propId] = count; }
  void SetExpiry(int32_t, const std::string&) override {}
  void RefreshPageText() override {}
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
  void ShowNotice(const lobby::Notice& n) override { notices.push_back(n); }
  void Build() { BuildPanels(); }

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
  bool StartLinkOpener(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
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

}  // namespace lobby_test

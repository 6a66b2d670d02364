// The skins' font on a system without it, through the running lobby signed in against the
// test centre: the sign-in asks the update client for the font package once, and each answer
// the client may give is told to the player or, for a package in place, starts its installer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lobby/sign_in/sign_in.h"
#include "tests/lobby/centre_sign_in.h"
#include "tests/lobby/checking_novate_test.h"
#include "tests/lobby/main_window_fixture.h"
#include "update/novate_proxy.h"

namespace {

using lobby_test::PumpUntil;

constexpr char kFontPackageDone[] = "微软雅黑字体包更新完成\n请重新进入";

// The main window with its programs really started, and noted.
class StartingLobbyDlg : public lobby_test::RecordingLobbyDlg {
 public:
  using RecordingLobbyDlg::RecordingLobbyDlg;

 protected:
  bool StartProgram(const std::string& name) override {
    started.push_back(name);
    return CLobbyDlg::StartProgram(name);
  }
};

class FontPackageRoadTest : public lobby_test::CentreTest {
 protected:
  void TearDown() override {
    if (dlg_)
      dlg_->Destroy();
    dlg_.reset();
    Novate::SetNovateProxyFactory({});
    CentreTest::TearDown();
  }
  // A new main window signed in as player1; its notices and programs are noted.
  void SignIn() {
    if (dlg_)
      dlg_->Destroy();
    dlg_.reset();
    dlg_ = std::make_unique<StartingLobbyDlg>(scratch.Program());
    ASSERT_TRUE(dlg_->CreateDialog());
    ASSERT_TRUE(lobby_test::SignInPlayer1(*dlg_));
  }
  // The notices of the font check and of the package's update, in order.
  std::vector<std::string> FontNotices() const {
    std::vector<std::string> texts;
    for (const lobby::Notice& n : dlg_->notices)
      for (const char* font :
           {kFontPackageDone, "无法连接更新服务器", "同时更新任务数满", "无法开启自动更新进程"})
        if (n.text == font)
          texts.push_back(n.text);
    return texts;
  }

  std::unique_ptr<StartingLobbyDlg> dlg_;
};

TEST_F(FontPackageRoadTest, TheUpdateClientsAnswerIsToldOrActedOn) {
  struct Case {
    int status;
    const char* notice;  // empty: none
    bool startsInstaller;
  } cases[] = {
      {Novate::kCheckStarted, "", false},
      {Novate::kCheckUnknownKey, "无法连接更新服务器", false},
      {Novate::kCheckCurrent, "", true},
      {Novate::kCheckTooMany, "同时更新任务数满", false},
      {Novate::kCheckNoUpdater, "无法开启自动更新进程", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    Novate::SetNovateProxyFactory([&] {
      auto novate = std::make_unique<lobby_test::CheckingNovate>();
      novate->status = c.status;
      return novate;
    });
    ASSERT_NO_FATAL_FAILURE(SignIn());
    auto* client = dynamic_cast<lobby_test::CheckingNovate*>(dlg_->SignIn().UpdateClient());
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->keys, std::vector<std::string>{"res/0"}) << "asked once, not forced";
    EXPECT_EQ(FontNotices(),
              *c.notice ? std::vector<std::string>{c.notice} : std::vector<std::string>{});
    EXPECT_EQ(dlg_->started, c.startsInstaller ? std::vector<std::string>{"Font/Font.exe"}
                                               : std::vector<std::string>{});
  }
}

}  // namespace

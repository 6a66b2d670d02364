// The administrators' console on its own: each opening starts empty and holds the lobby's
// port only while it runs, the query asks for the room on show, the answer's rows and
// changes land in their columns, and the set button reads its edits by meaning.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lobby/admin/gm_ctrl_dlg.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "tests/lobby/lobby_test_support.h"

namespace lobby {
namespace {

class Host : public IGmConsoleHost {
 public:
  int32_t room = 0;
  std::vector<std::string> calls;
  int32_t ShownRoom() override { return room; }
  void RequestGmBalanceScore(int32_t roomId) override {
    calls.push_back("query " + std::to_string(roomId));
  }
  void RequestGmSetBalanceScore(int32_t userId, int32_t score, int32_t rounds,
                                int32_t seconds) override {
    calls.push_back("set user " + std::to_string(userId) + " score " + std::to_string(score) +
                    " rounds " + std::to_string(rounds) + " seconds " + std::to_string(seconds));
  }
};

class GmCtrlDlgTest : public lobby_test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    platform::Window::CreateParams params;
    params.className = "MainWindow";
    params.rect = {0, 0, 1227, 909};
    params.visible = true;
    ASSERT_TRUE(main_.Create(params));
  }
  void TearDown() override {
    main_.Destroy();
    WindowTest::TearDown();
  }
  // Runs the console with `inside` posted into its run, which ends it with Escape.
  void Run(std::function<void()> inside) {
    platform::MessageQueue::Current().PostTask([&, inside] {
      inside();
      platform::Input::KeyDown(platform::kKeyEscape);
      platform::Input::KeyUp(platform::kKeyEscape);
      Pump();
    });
    ASSERT_TRUE(console_.DoModal(&main_));
  }
  void Click(int button) {
    const platform::Rect r = CGMCtrlDlg::ButtonRect(button);
    platform::Input::Click(console_.ClientToScreen(platform::Point{r.left + 5, r.top + 5}));
    Pump();
  }

  Host host_;
  IGmConsoleView* port_ = nullptr;
  platform::Window main_;
  CGMCtrlDlg console_{host_, port_};
};

TEST_F(GmCtrlDlgTest, TheRowsOfTheRoomOnShowAndTheirChangesLandInTheirColumns) {
  host_.room = 101;
  Run([&] {
    ASSERT_EQ(port_, &console_) << "the lobby reaches the console while it runs";
    EXPECT_EQ(console_.Title(), "GM控制");
    Click(CGMCtrlDlg::kQueryAll);
    EXPECT_EQ(host_.calls, std::vector<std::string>{"query 101"});
    // The answer: id, nickname, score, extra score, seconds, rounds.
    port_->AddRow({"10001", "player1", "5", "7", "600", "3"});
    port_->AddRow({"10002", "player2", "1", "0", "0", "0"});
    port_->AddRow({"10001", "again", "9", "9", "9", "9"});
    using Row = CGMCtrlDlg::Row;
    ASSERT_EQ(console_.Rows().size(), 3u);
    EXPECT_EQ(console_.Rows()[0], (Row{"10001", "player1", "5", "600", "3", "7"}));
    // A change (id, extra score, seconds, rounds) updates the upper row of its id only; an
    // unknown id changes nothing.
    port_->UpdateRow({"10001", "8", "1200", "4"});
    port_->UpdateRow({"99999", "1", "1", "1"});
    EXPECT_EQ(console_.Rows()[0], (Row{"10001", "player1", "5", "1200", "4", "8"}));
    EXPECT_EQ(console_.Rows()[1], (Row{"10002", "player2", "1", "0", "0", "0"}));
    EXPECT_EQ(console_.Rows()[2], (Row{"10001", "again", "9", "9", "9", "9"}));
    // A new query empties the list first.
    Click(CGMCtrlDlg::kQueryAll);
    EXPECT_TRUE(console_.Rows().empty());
  });
  EXPECT_EQ(port_, nullptr) << "closed, the console drops what comes";
  EXPECT_FALSE(console_.IsRunning());
  EXPECT_FALSE(console_.IsCreated());
}

TEST_F(GmCtrlDlgTest, WithoutARoomOnShowTheQueryOnlyEmptiesTheListAndEachOpeningStartsEmpty) {
  Run([&] {
    port_->AddRow({"10001", "player1", "5", "7", "600", "3"});
    ASSERT_EQ(console_.Rows().size(), 1u);
    Click(CGMCtrlDlg::kQueryAll);
    EXPECT_TRUE(console_.Rows().empty());
    port_->AddRow({"10002", "player2", "1", "0", "0", "0"});
  });
  EXPECT_TRUE(host_.calls.empty());
  Run([&] { EXPECT_TRUE(console_.Rows().empty()) << "a new opening starts empty"; });
}

TEST_F(GmCtrlDlgTest, TheSetButtonSendsTheEditsByMeaning) {
  const struct {
    const char *id, *score, *rounds, *seconds;
    const char* sent;
  } cases[] = {
      {"10002", "-50", "6", "3600", "set user 10002 score -50 rounds 6 seconds 3600"},
      {"", "", "", "", "set user 0 score 0 rounds 0 seconds 0"},
      {"99999999999", "12", "", "7", "set user 2147483647 score 12 rounds 0 seconds 7"},
  };
  Run([&] {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.sent);
      host_.calls.clear();
      // The edits take digits only, as typed; the texts are set directly here.
      console_.Edit(CGMCtrlDlg::kEditUserId)->SetText(c.id);
      console_.Edit(CGMCtrlDlg::kEditScore)->SetText(c.score);
      console_.Edit(CGMCtrlDlg::kEditRounds)->SetText(c.rounds);
      console_.Edit(CGMCtrlDlg::kEditSeconds)->SetText(c.seconds);
      Click(CGMCtrlDlg::kSetScore);
      EXPECT_EQ(host_.calls, std::vector<std::string>{c.sent});
    }
  });
}

}  // namespace
}  // namespace lobby

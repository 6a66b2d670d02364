// The reward reminder against a fake main window: its place against the main window as
// that moves, the claim dialog's buttons and the Escape key, and the put-off time, written
// only when the box is checked (into a UserConfig folder it makes when missing).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "lobby/account/complete_dlg.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "tests/lobby/lobby_test_support.h"
#include "utility/files/ini_profile.h"
#include "utility/text/time_format.h"

namespace lobby {
namespace {

namespace fs = std::filesystem;

class FakeRewardHost : public IRewardReminderHost {
 public:
  std::string file;
  int pagesOpened = 0;
  int buttonHidden = 0;
  void OpenRewardPage() override { ++pagesOpened; }
  void HideRewardButton() override { ++buttonHidden; }
  std::string UserSettingsFile() override { return file; }
};

class CompleteDlgTest : public lobby_test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(lobby_test::CreateStandInMain(main_, platform::Rect::FromXYWH(100, 50, 1024, 728)));
    host_.file = scratch_.Program() + "UserConfig/player1.ini";
    dlg_ = std::make_unique<CCompleteDlg>(&host_);
    ASSERT_TRUE(dlg_->Create(&main_, (lobby_test::BinFolder() / "resource/complete/").string()));
    ASSERT_NE(dlg_->Claim(), nullptr);
  }
  void TearDown() override {
    dlg_.reset();
    main_.Destroy();
    WindowTest::TearDown();
  }
  // Checks that the claim dialog lies at its place over the pop-up.
  void ExpectClaimOverPopup() {
    const platform::Rect popup = dlg_->WindowRect();
    const platform::Rect claim = dlg_->Claim()->WindowRect();
    EXPECT_EQ(claim.left - popup.left, 6);
    EXPECT_EQ(claim.top - popup.top, 27);
    EXPECT_EQ(claim.Width(), CCompleteDlg::kClaimRect.Width());
    EXPECT_EQ(claim.Height(), CCompleteDlg::kClaimRect.Height());
  }

  platform::Window main_;
  FakeRewardHost host_;
  std::unique_ptr<CCompleteDlg> dlg_;
};

TEST_F(CompleteDlgTest, ShowsAtTheMainWindowsLeftEdgeAndFollowsItsMoves) {
  EXPECT_FALSE(dlg_->IsShown());
  dlg_->ShowReminder();
  ASSERT_TRUE(dlg_->IsShown());
  EXPECT_TRUE(dlg_->Claim()->IsShown());
  EXPECT_EQ(dlg_->WindowRect().TopLeft(), (platform::Point{103, 104}));
  ExpectClaimOverPopup();
  EXPECT_EQ(dlg_->GetLayeredMode(), platform::LayeredMode::kPerPixelAlpha);
  for (const platform::Point to : {platform::Point{300, 200}, platform::Point{-20, 0}}) {
    main_.SetPosition(to);
    dlg_->FollowMainWindow();
    EXPECT_EQ(dlg_->WindowRect().TopLeft(), (platform::Point{to.x + 3, to.y + 54}));
    ExpectClaimOverPopup();
  }
}

TEST_F(CompleteDlgTest, ClosingKeepsThePutOffTimeOnlyWhenTheBoxIsChecked) {
  CCompltDlg& claim = *dlg_->Claim();
  // Unchecked: hidden, button 7 hidden, nothing written.
  dlg_->ShowReminder();
  claim.OnBtnClick(CCompltDlg::kBtnClose);
  EXPECT_FALSE(dlg_->IsShown());
  EXPECT_FALSE(claim.IsShown());
  EXPECT_EQ(host_.buttonHidden, 1);
  EXPECT_FALSE(fs::exists(scratch_.Program() + "UserConfig"));

  // Checked, by Escape this time: the folder is made and the time kept.
  ASSERT_FALSE(fs::exists(scratch_.Program() + "UserConfig"));
  dlg_->ShowReminder();
  claim.Checks()->SetCheck(CCompltDlg::kCheckLater, true);
  const int64_t before = GetLocalTimeMs() / 1000;
  claim.Activate();
  platform::Input::KeyDown(platform::kKeyEscape);
  Pump();
  EXPECT_FALSE(dlg_->IsShown());
  EXPECT_EQ(host_.buttonHidden, 2);
  const int64_t stored = std::stoll(IniGetString("config", "remind", host_.file));
  EXPECT_GE(stored, before);
  EXPECT_LE(stored, GetLocalTimeMs() / 1000);

  // "Get" asks the main window, whose action hides the pop-up.
  dlg_->ShowReminder();
  claim.OnBtnClick(CCompltDlg::kBtnGet);
  EXPECT_EQ(host_.pagesOpened, 1);
}

TEST_F(CompleteDlgTest, AnAccountWithoutASettingsFileWritesNothing) {
  host_.file.clear();
  dlg_->ShowReminder();
  dlg_->Claim()->Checks()->SetCheck(CCompltDlg::kCheckLater, true);
  dlg_->ShowPopup(false, 0, 0);
  EXPECT_FALSE(dlg_->IsShown());
  EXPECT_FALSE(fs::exists(scratch_.Program() + "UserConfig"));
}

}  // namespace
}  // namespace lobby

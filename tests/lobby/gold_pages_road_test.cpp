// Roads of the signed-in main window against the test centre through the pages a player
// short of gold goes to: the allowance page's claim button, the get-gold panel that a press
// on the gold label shows, its buttons and its way back, the brnn detail's close and the
// activity page's game link.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "controls/btn_group.h"
#include "lobby/bank/get_low_dlg.h"
#include "lobby/chat/room_right_wnd.h"
#include "lobby/main_window/lobby_buttons.h"
#include "lobby/room/room_wnd.h"
#include "lobby/sums/lobby_core.h"
#include "lobby/web/web_page_wnd.h"
#include "lobby/web/web_panels.h"
#include "platform/web/html_view.h"
#include "tests/lobby/main_window_fixture.h"

namespace lobby {
namespace {

using lobby_test::ClickIn;
using lobby_test::PumpUntil;

// The centre's allowance: claims below 2000 gold (carried and bank) get 1000 gold.
constexpr int32_t kCentreThreshold = 2000;
constexpr int32_t kCentreAllowance = 1000;

class GoldPagesRoadTest : public lobby_test::SignedInTest {
 protected:
  // Every press here goes through the pointer: the day's gift bag, which pops up half a
  // second after the sign-in (later on a loaded machine), is closed first so that it cannot
  // come up over a button between a press and the next.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SignedInTest::SetUp());
    ASSERT_TRUE(PumpUntil([&] {
      controls::CSkinWnd* giftBag = dlg_->SubWnd(SubWindow::kGiftBag);
      return giftBag && giftBag->IsVisible();
    }));
    dlg_->SubWnd(SubWindow::kGiftBag)->Show(platform::ShowMode::kHide);
  }
  CWebPageWnd* Page(SubWindow id) { return dynamic_cast<CWebPageWnd*>(dlg_->SubWnd(id)); }
  // Presses button `id` of `page` where the player sees it.
  void Press(CWebPageWnd& page, int id) {
    const platform::Rect at = page.BtnGroup()->GetBtnRect(id);
    ASSERT_FALSE(at.IsEmpty()) << id;
    ClickIn(page, at);
  }
  bool Noticed(const std::string& text) {
    return PumpUntil([&] { return dlg_->Noticed(text); });
  }
};

TEST_F(GoldPagesRoadTest, TheAllowancePagesClaimButtonClaimsOnlyBelowTheThreshold) {
  dlg_->Show(platform::ShowMode::kShow);
  CRoomWnd* rooms = dlg_->RoomWnd();
  ASSERT_NE(rooms, nullptr);

  // The allowance's terms come with the player's data.
  ASSERT_TRUE(PumpUntil([&] { return dlg_->Core().relief.goldLimit == kCentreThreshold; }));
  // player1 holds far more than the threshold: refused here, nothing sent.
  dlg_->OnBtnClick(kBtnGetLow);
  CWebPageWnd* page = Page(SubWindow::kGetLow);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->IsShown());
  ASSERT_NO_FATAL_FAILURE(Press(*page, CGetLowDlg::kClaim));
  EXPECT_TRUE(Noticed("很抱歉，金币少于" + std::to_string(kCentreThreshold) + "才能领取低保"));
  EXPECT_FALSE(page->IsShown());
  EXPECT_EQ(Seen("RECV lobby 11091 "), 0);

  // Lost at the tables: the refresh brings the new purse, and the claim goes out.
  ASSERT_TRUE(centre_.Order("wealth player1 700 600"));
  dlg_->OnBtnClick(kBtnRefresh);
  ASSERT_TRUE(PumpUntil([&] {
    return dlg_->Session().values.value[PlayerValue::kGold] == 700 &&
           dlg_->Session().values.value[PlayerValue::kBankGold] == 600;
  }));
  dlg_->OnBtnClick(kBtnGetLow);
  ASSERT_TRUE(page->IsShown());
  ASSERT_NO_FATAL_FAILURE(Press(*page, CGetLowDlg::kClaim));
  const testing_records::FieldMap claim = Received("lobby", 11091);
  ASSERT_FALSE(claim.empty());
  EXPECT_EQ(claim.at("userId"), std::to_string(dlg_->Session().userId));
  EXPECT_FALSE(page->IsShown());
  EXPECT_TRUE(Noticed("第1次成功" + std::to_string(kCentreAllowance) + "金币"));
}

TEST_F(GoldPagesRoadTest, APressOnTheGoldLabelShowsTheGetGoldPanelWhoseButtonsLeadOn) {
  dlg_->Show(platform::ShowMode::kShow);
  CRoomWnd* rooms = dlg_->RoomWnd();
  ASSERT_NE(rooms, nullptr);
  CWebPageWnd* panel = Page(SubWindow::kGetGold);
  ASSERT_NE(panel, nullptr);
  const platform::Rect gold = dlg_->PaintState().gold.rect;
  ASSERT_FALSE(gold.IsEmpty());

  struct Case {
    int button;
    int lobbyButton;  // 0: back to the room window
  } cases[] = {
      {1001, 0}, {1002, kBtnRecharge}, {1003, kBtnStore}, {1004, kBtnRecharge}, {1005, kBtnMatch}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ClickIn(*dlg_, gold);
    ASSERT_TRUE(panel->IsShown());
    EXPECT_FALSE(rooms->IsShown()) << "the panel takes the room window's place";
    dlg_->clicks.clear();
    ASSERT_NO_FATAL_FAILURE(Press(*panel, c.button));
    if (c.lobbyButton == 0) {
      EXPECT_TRUE(dlg_->clicks.empty());
      EXPECT_FALSE(panel->IsShown());
      EXPECT_TRUE(rooms->IsShown()) << "no empty content area";
    } else {
      EXPECT_EQ(dlg_->clicks, std::vector<int>{c.lobbyButton});
    }
  }
  // The match button leaves for the match list: the room window is back in place.
  EXPECT_TRUE(rooms->IsShown());
  EXPECT_FALSE(panel->IsShown());
}

TEST_F(GoldPagesRoadTest, TheBrnnDetailsCloseBringsTheRoomWindowBack) {
  dlg_->Show(platform::ShowMode::kShow);
  CRoomWnd* rooms = dlg_->RoomWnd();
  ASSERT_NE(rooms, nullptr);
  auto* right = dynamic_cast<CRoomRightWnd*>(dlg_->SubWnd(SubWindow::kRoomRight));
  auto* detail = Page(SubWindow::kBrnn);
  ASSERT_NE(right, nullptr);
  ASSERT_NE(detail, nullptr);
  // The side panel of a web-form game carries the "more" button that opens the detail.
  right->SetGame(0, kWebFormGameId);
  right->Show(platform::ShowMode::kShow);
  ASSERT_TRUE(right->Buttons()->IsBtnVisible(kRightBtnMore));
  // Pressed where the player sees it: in the strip between the ranking page (to y 615) and
  // the link page (from y 625), which cover whatever of it lies under them.
  const platform::Rect more = right->Buttons()->GetBtnRect(kRightBtnMore);
  ASSERT_FALSE(more.IsEmpty());
  const platform::Point press{(more.left + more.right) / 2, more.top + 4};
  lobby_test::ClickAt(*right, press);
  ASSERT_TRUE(detail->IsShown());
  // Centred on the main window.
  const platform::Rect main = dlg_->WindowRect(), at = detail->WindowRect();
  EXPECT_LE(std::abs((at.left + at.right) - (main.left + main.right)), 1);
  EXPECT_LE(std::abs((at.top + at.bottom) - (main.top + main.bottom)), 1);

  dlg_->OnBtnClick(kBtnActivity);  // another page in the room window's place
  ASSERT_FALSE(rooms->IsShown());
  ASSERT_FALSE(detail->IsShown()) << "the page switch hides the detail";
  lobby_test::ClickAt(*right, press);
  ASSERT_TRUE(detail->IsShown());
  ASSERT_NO_FATAL_FAILURE(Press(*detail, 1001));
  EXPECT_FALSE(detail->IsShown());
  EXPECT_TRUE(rooms->IsShown());
  EXPECT_FALSE(Page(SubWindow::kActivity)->IsShown());
}

TEST_F(GoldPagesRoadTest, TheActivityPagesGameLinkGoesBackToTheRoomWindowOutsideARoom) {
  dlg_->Show(platform::ShowMode::kShow);
  CRoomWnd* rooms = dlg_->RoomWnd();
  ASSERT_NE(rooms, nullptr);
  dlg_->OnBtnClick(kBtnActivity);
  CWebPageWnd* page = Page(SubWindow::kActivity);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->IsShown());
  ASSERT_NE(page->View(), nullptr);
  // Numbers other than 1 do nothing.
  ASSERT_TRUE(page->View()->CallHtmlToLobbyMsg(2));
  lobby_test::SettleQueue();
  EXPECT_TRUE(page->IsShown());
  // The page's game, 2001, is one of the centre's: the link opens its rooms.
  const auto game = dlg_->Core().store.GetGameInfo(2001);
  ASSERT_EQ(game.classname, "录像比大小");
  ASSERT_FALSE(dlg_->Core().store.GetGameRoomIds(2001).empty());

  ASSERT_TRUE(page->View()->CallHtmlToLobbyMsg(1));
  ASSERT_TRUE(PumpUntil([&] { return !page->IsShown(); }));
  EXPECT_TRUE(rooms->IsShown());
  EXPECT_TRUE(PumpUntil([&] { return rooms->ViewMode() == 1; })) << "the room list of 2001";
  EXPECT_EQ(rooms->RoomList()->Caption(), "录像比大小");
  EXPECT_FALSE(dlg_->Noticed(kActivityInRoom));
}

}  // namespace
}  // namespace lobby

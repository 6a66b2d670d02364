// The lucky wheel through the real main window against the test centre: the room window's
// wheel class shows the panel with the player's lucky tickets, the start button spends one,
// the pointer comes to rest on the prize the centre granted and its text shows, the gold
// the prize brings reaches the player's values, the tickets are counted again, and the
// player's own win joins the winners' list.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "lobby/chat/chat_handlers.h"
#include "lobby/core/ui_messages.h"
#include "lobby/room/room_records.h"
#include "lobby/room/room_wnd.h"
#include "lobby/shop/bag_dlg.h"
#include "lobby/sums/lobby_core.h"
#include "lobby/wheel/big_wheel_wnd.h"
#include "tests/lobby/centre_road.h"
#include "tests/lobby/centre_sign_in.h"

namespace lobby {
namespace {

using lobby_test::PumpUntil;

// The centre's prizes (tests/fixtures/centre/wheel.lua): award id -> gold, and the text the
// wheel's own config.lua gives the winner.
struct Prize {
  int32_t award;
  int32_t gold;
  const char* name;
  const char* dsp;
};
constexpr Prize kPrizes[] = {
    {1, 1000, "1000金币", "恭喜您抽中1000金币"},
    {2, 5000, "5000金币", "恭喜您抽中5000金币"},
    {3, 20000, "2万金币", "恭喜您抽中2万金币"},
    {4, 100000, "10万金币", "恭喜您抽中10万金币"},
};
constexpr int32_t kTicketGoods = 4;  // one lucky ticket for 1000 gold

class WheelRoad : public lobby_test::CentreTest {
 protected:
  void SetUp() override {
    CentreTest::SetUp();
    lobby_test::WriteCentreConfig(scratch.Program(), centre, "openbigwheel=1\n");
  }
  void TearDown() override {
    dlg_.reset();
    CentreTest::TearDown();
  }
  int32_t Value(int index) const { return dlg_->Session().values.value[index]; }
  CBigWheelWnd* Wheel() const {
    return static_cast<CBigWheelWnd*>(dlg_->SubWnd(SubWindow::kWheel));
  }

  std::unique_ptr<lobby_test::QuietLobbyDlg> dlg_;
};

TEST_F(WheelRoad, ASpinFromTheRoomWindowToThePrizeAndTheGoldItBrings) {
  dlg_ = std::make_unique<lobby_test::QuietLobbyDlg>(scratch.Program());
  ASSERT_TRUE(dlg_->CreateDialog());
  ASSERT_TRUE(lobby_test::SignInPlayer1(*dlg_));
  dlg_->Show(platform::ShowMode::kShow);
  const std::string uid = std::to_string(dlg_->Session().userId);
  ASSERT_TRUE(PumpUntil([&] { return Value(PlayerValue::kGold) > 0; }));
  // The day's gift bag pops up after the first sign-in of the day: the player closes it.
  ASSERT_TRUE(PumpUntil([&] {
    controls::CSkinWnd* gift = dlg_->SubWnd(SubWindow::kGiftBag);
    return gift && gift->IsVisible();
  }));
  dlg_->SubWnd(SubWindow::kGiftBag)->Show(platform::ShowMode::kHide);
  CBagDlg* bag = static_cast<CBagDlg*>(dlg_->SubWnd(SubWindow::kBag));
  ASSERT_NE(bag, nullptr);
  ASSERT_EQ(bag->GetPropCount(kLuckyTicket), 0);

  // The lucky ticket, bought (the shop's own road is walked elsewhere).
  const int32_t gold = Value(PlayerValue::kGold);
  dlg_->Core().requests.RequestBuyItem(kTicketGoods, 1, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return bag->GetPropCount(kLuckyTicket) == 1; }));
  ASSERT_TRUE(PumpUntil([&] { return Value(PlayerValue::kGold) == gold - 1000; }));
  lobby_test::AnswerBoxes(*dlg_);

  // A winner told by the chat before the wheel window exists: the core keeps the list.
  EXPECT_EQ(dlg_->BuiltSubWnd(SubWindow::kWheel), nullptr) << "made when first shown";
  RouletteText told{};
  told.areaId = 9;
  told.userId = 77;
  told.type = 1;
  std::snprintf(told.name, sizeof told.name, "%s", "小明");
  std::snprintf(told.prize, sizeof told.prize, "%s", "5000金币");
  chat::OnMSGLSROULETTETEXT(dlg_->Core().chatView, told);

  // The room window's wheel class makes the panel and shows it in place of the room window.
  CRoomWnd* rooms = dlg_->RoomWnd();
  ASSERT_NE(rooms, nullptr);
  platform::PostMessage(rooms->Handle(), WM_GAME_CLICK, kLuckyWheelClassId, 0);
  ASSERT_TRUE(PumpUntil([&] {
    const controls::CSkinWnd* made = dlg_->BuiltSubWnd(SubWindow::kWheel);
    return made && made->IsVisible();
  }));
  CBigWheelWnd* wheel = Wheel();
  ASSERT_NE(wheel, nullptr);
  ASSERT_EQ(wheel->WinnerRows().size(), 1u);
  EXPECT_EQ(wheel->WinnerRows()[0].rfind("\"小明\" 抽中 5000金币|", 0), 0u)
      << wheel->WinnerRows()[0];
  EXPECT_FALSE(rooms->IsVisible());
  EXPECT_EQ(wheel->TicketText(), "您的幸运券：1 张");
  EXPECT_EQ(wheel->RectInParent().left, 250);
  EXPECT_EQ(wheel->RectInParent().top, 205);

  // The start button, pressed as the player does: the centre takes the ticket and grants.
  lobby_test::ClickIn(*wheel, wheel->Buttons()->GetBtnRect(CBigWheelWnd::kBtnStart));
  const std::string granted = lobby_test::NextCentreLine(centre, "WHEEL " + uid);
  int award = 0, code = -1;
  ASSERT_EQ(std::sscanf(granted.c_str() + ("WHEEL " + uid).size(), " %d %d", &award, &code), 2)
      << granted;
  ASSERT_EQ(code, 0) << granted;
  const Prize* prize = nullptr;
  for (const Prize& p : kPrizes)
    if (p.award == award)
      prize = &p;
  ASSERT_NE(prize, nullptr) << granted;
  ASSERT_TRUE(PumpUntil([&] { return wheel->Spin().State() != SpinIdle; }));

  // About 13 s of spinning on the real clock; a loaded machine may take longer.
  ASSERT_TRUE(
      PumpUntil([&] { return wheel->Spin().State() == SpinIdle; }, std::chrono::minutes(3)));
  EXPECT_EQ(wheel->Spin().Angle(), static_cast<float>(wheel->Awards().at(award).angle));
  EXPECT_NE(lobby_test::BoxShowing(*dlg_, prize->dsp), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Value(PlayerValue::kGold) == gold - 1000 + prize->gold; }));
  EXPECT_EQ(bag->GetPropCount(kLuckyTicket), 0);
  EXPECT_EQ(wheel->TicketText(), "您的幸运券：0 张");
  const std::string own = "\"" + dlg_->Session().Nickname() + "\" 抽中 " + prize->name + "|";
  ASSERT_TRUE(PumpUntil([&] {
    for (const std::string& row : wheel->WinnerRows())
      if (row.rfind(own, 0) == 0)
        return true;
    return false;
  })) << own;
  EXPECT_NE(wheel->Buttons()->GetBtnState(CBigWheelWnd::kBtnStart), controls::kBtnDisabled);
  lobby_test::AnswerBoxes(*dlg_);

  // Without a ticket the next press asks whether to buy one and sends nothing.
  lobby_test::ClickIn(*wheel, wheel->Buttons()->GetBtnRect(CBigWheelWnd::kBtnStart));
  EXPECT_NE(lobby_test::BoxShowing(*dlg_, "很抱歉，您的幸运券不足\n现在是否去道具商城购买？"),
            nullptr);
  EXPECT_NE(wheel->Buttons()->GetBtnState(CBigWheelWnd::kBtnStart), controls::kBtnDisabled);

  // The close button gives the room window its place back.
  lobby_test::ClickIn(*wheel, wheel->Buttons()->GetBtnRect(CBigWheelWnd::kBtnClose));
  ASSERT_TRUE(PumpUntil([&] { return rooms->IsVisible(); }));
  EXPECT_FALSE(wheel->IsVisible());
}

// With the switch at 0 the wheel class opens nothing: the room window keeps its place.
class WheelSwitchedOffRoad : public lobby_test::CentreTest {
 protected:
  void SetUp() override {
    CentreTest::SetUp();
    lobby_test::WriteCentreConfig(scratch.Program(), centre, "openbigwheel=0\n");
  }
  void TearDown() override {
    dlg_.reset();
    CentreTest::TearDown();
  }
  std::unique_ptr<lobby_test::QuietLobbyDlg> dlg_;
};

TEST_F(WheelSwitchedOffRoad, TheWheelClassLeavesTheRoomWindowShown) {
  dlg_ = std::make_unique<lobby_test::QuietLobbyDlg>(scratch.Program());
  ASSERT_TRUE(dlg_->CreateDialog());
  ASSERT_TRUE(lobby_test::SignInPlayer1(*dlg_));
  dlg_->Show(platform::ShowMode::kShow);
  CRoomWnd* rooms = dlg_->RoomWnd();
  ASSERT_NE(rooms, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return rooms->IsVisible(); }));

  // The wheel is made when first shown: with the switch off it is never made.
  platform::PostMessage(rooms->Handle(), WM_GAME_CLICK, kLuckyWheelClassId, 0);
  platform::MessageQueue::Current().PumpPending();
  EXPECT_TRUE(rooms->IsVisible());
  EXPECT_EQ(dlg_->BuiltSubWnd(SubWindow::kWheel), nullptr);
}

}  // namespace
}  // namespace lobby

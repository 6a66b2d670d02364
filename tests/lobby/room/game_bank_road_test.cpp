// The bank of a game window, reached through the running lobby against the test centre: the
// sample game's bank button opens it over the game window with the bank gold; what it
// refuses is refused before anything is sent, after the dialog hid; a withdrawal goes to the
// room's game server, and the new bank gold reaches the dialog; the module hides it again
// when the player gets ready.
#include <gtest/gtest.h>

#include <string>

#include "controls/my_edit.h"
#include "games/cards/card_table.h"
#include "lobby/bank/bank_dlg.h"
#include "lobby/popups/msgbox.h"
#include "lobby/room/game_dlg.h"
#include "lobby/sign_in/sign_in.h"
#include "lobby/sums/lobby_core.h"
#include "tests/lobby/room/centre_room_fixture.h"
#include "utility/text/text_format.h"

namespace lobby {
namespace {

using lobby_test::ClickAt;
using lobby_test::ClickIn;
using lobby_test::kDemoTable;
using lobby_test::kFreeSeat;
using lobby_test::kSampleRoom;
using lobby_test::PumpUntil;

class GameBankRoadTest : public lobby_test::CentreRoomTest {
 protected:
  // The sample module's bank button, bottom left of its area.
  void PressModuleBank(game::CGameDlg& game) {
    platform::Window* module = game.Child(2001);
    ASSERT_NE(module, nullptr);
    ClickAt(*module, {50, module->GetSize().height - 27});
  }
  CMsgbox* BoxShowing(const std::string& text) {
    CMsgbox* found = nullptr;
    PumpUntil([&] {
      for (const auto& box : dlg_->MsgBoxPool())
        if (box->IsShown() && box->Text() == text)
          found = box.get();
      return found != nullptr;
    });
    return found;
  }
  void AnswerBoxes() {
    for (const auto& box : dlg_->MsgBoxPool())
      if (box->IsShown())
        box->OnBtnClick(kMsgIdOk);
  }
  int32_t BankGold() const { return dlg_->Session().values.value[PlayerValue::kBankGold]; }
};

TEST_F(GameBankRoadTest, TheSampleGamesBankWithdrawsOnTheRoomsGameLink) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  ASSERT_NO_FATAL_FAILURE(EnterSampleRoom());
  game::CGameDlg* game = SitDownInSampleGame();
  ASSERT_NE(game, nullptr);
  CBankDlg* bank = game->Bank();
  ASSERT_NE(bank, nullptr) << "every game window has its bank";
  EXPECT_FALSE(bank->IsShown());
  const int32_t gold = BankGold();
  ASSERT_GT(gold, 1000);

  // The module's button opens it centred on the game window, with the bank gold.
  ASSERT_NO_FATAL_FAILURE(PressModuleBank(*game));
  ASSERT_TRUE(bank->IsShown());
  const platform::Rect shown = bank->WindowRect();
  EXPECT_TRUE(game->WindowRect().Contains(
      {shown.left + shown.Width() / 2, shown.top + shown.Height() / 2}));
  EXPECT_EQ(bank->Label().text, std::to_string(gold));

  // "All" takes the whole bank gold; one more is refused once the dialog hid, and the
  // edits keep what was typed.
  ClickIn(*bank, bank->BtnGroup()->GetBtnRect(kBankDlgAll));
  EXPECT_EQ(bank->AmountEdit()->GetText(), std::to_string(gold));
  bank->AmountEdit()->SetText(std::to_string(gold + 1));
  bank->PasswordEdit()->SetText("888888");
  ClickIn(*bank, bank->BtnGroup()->GetBtnRect(kBankDlgOk));
  EXPECT_FALSE(bank->IsShown());
  EXPECT_NE(BoxShowing(FormatString("取出金币超出银行最大金币(%d)，请重新输入。", gold)), nullptr);
  EXPECT_EQ(bank->PasswordEdit()->GetText(), "888888");
  AnswerBoxes();

  // A withdrawal on the room's game link: the game server answers, the bank gold moves,
  // and the dialog shows it.
  ASSERT_NO_FATAL_FAILURE(PressModuleBank(*game));
  ASSERT_TRUE(bank->IsShown());
  bank->AmountEdit()->SetText("300");
  ClickIn(*bank, bank->BtnGroup()->GetBtnRect(kBankDlgOk));
  EXPECT_EQ(Line("GAMEBANK " + me_), "GAMEBANK " + me_ + " " + std::to_string(kSampleRoom))
      << "the game server carried it";
  EXPECT_EQ(Line("BANK " + me_), "BANK " + me_ + " 1 300 0");
  EXPECT_NE(BoxShowing("取出300金币成功\n取出的金币下局生效"), nullptr);
  EXPECT_TRUE(bank->AmountEdit()->GetText().empty());
  EXPECT_TRUE(bank->PasswordEdit()->GetText().empty());
  ASSERT_TRUE(PumpUntil([&] { return BankGold() == gold - 300; }));
  EXPECT_TRUE(PumpUntil([&] { return bank->Label().text == std::to_string(gold - 300); }));
  AnswerBoxes();

  // A wrong safe password: the game server refuses it.
  ASSERT_NO_FATAL_FAILURE(PressModuleBank(*game));
  bank->AmountEdit()->SetText("100");
  bank->PasswordEdit()->SetText("111111");
  ClickIn(*bank, bank->BtnGroup()->GetBtnRect(kBankDlgOk));
  EXPECT_EQ(Line("BANK " + me_), "BANK " + me_ + " 1 100 100032");
  EXPECT_NE(BoxShowing("取出失败，密码错误"), nullptr);
  AnswerBoxes();

  // Getting ready hides the bank: the module asks the game window to hide it.
  ASSERT_NO_FATAL_FAILURE(PressModuleBank(*game));
  ASSERT_TRUE(bank->IsShown());
  platform::Window* module = game->Child(2001);
  ASSERT_NE(module, nullptr);
  const platform::Rect ready = sample_cards::ButtonRect(module->ClientRect());
  ClickAt(*module, {ready.left + ready.Width() / 2, ready.top + ready.Height() / 2});
  EXPECT_EQ(Line("GAMEREADY " + me_ + " "),
            FormatString("GAMEREADY %s %d %d %d", me_.c_str(), kSampleRoom, kDemoTable, kFreeSeat))
      << "the ready button was pressed";
  EXPECT_FALSE(bank->IsShown());
}

}  // namespace
}  // namespace lobby

// The bank through the real main window against the test centre: button 11 opens the panel,
// gold goes into the bank and comes back under the safe password, a wrong safe password is
// refused by the server, a transfer to another demo account passes its confirmation box and
// ends with the gold receipt saved in the player's cut folder, and the safe password is
// changed; a player without one is sent to set it first.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "controls/my_edit.h"
#include "lobby/account/bank_input.h"
#include "lobby/account/bank_log_wnd.h"
#include "lobby/account/bank_password_pages.h"
#include "lobby/account/bank_wnd.h"
#include "lobby/account/give_recode_dlg.h"
#include "lobby/account/storage_wnd.h"
#include "lobby/account/take_out_wnd.h"
#include "lobby/account/transfer_wnd.h"
#include "lobby/account/user_settings.h"
#include "lobby/main_window/lobby_buttons.h"
#include "lobby/panels/msgbox.h"
#include "platform/files.h"
#include "platform/ui/input.h"
#include "platform/ui/queue_state.h"
#include "tests/lobby/centre_road.h"
#include "tests/lobby/centre_sign_in.h"

namespace lobby {
namespace {

namespace fs = std::filesystem;
using lobby_test::PumpUntil;

// Looks for the gold receipt every few milliseconds (its timer runs inside the receipt's
// modal run) and presses its copy button.
class ReceiptPresser : public platform::Window {
 public:
  std::string saved, receiver;
  bool Start() {
    CreateParams params;
    params.className = "ReceiptPresser";
    if (!Create(params))
      return false;
    SetTimer(1, 20);
    return true;
  }
  ~ReceiptPresser() override { Destroy(); }

 protected:
  void OnTimer(uint32_t) override {
    for (platform::WindowHandle top : platform::TopLevelWindows())
      if (auto* receipt = dynamic_cast<CGoldGiveRecodeDlg*>(platform::detail::LookupWindow(top))) {
        KillTimer(1);
        receiver = receipt->Labels()[3].text;
        receipt->OnBtnClick(kReceiptCopy);
        saved = receipt->SavedPath();
        return;
      }
  }
};

class BankRoad : public lobby_test::CentreTest {
 protected:
  void Open(const std::string& account = "player1", const std::string& password = "123456") {
    dlg_ = std::make_unique<lobby_test::QuietLobbyDlg>(scratch.Program());
    ASSERT_TRUE(dlg_->CreateDialog());
    CLoginDlg* login = dlg_->LoginDlg();
    ASSERT_NE(login, nullptr);
    login->AccountCombo()->Edit().SetText(account);
    login->PasswordEdit()->SetText(password);
    login->OnBtnClick(kLoginBtnLogin);
    ASSERT_TRUE(PumpUntil([&] { return dlg_->SignIn().Entered(); }));
    uid_ = std::to_string(dlg_->Session().userId);
    // The values, then the transfer limits, come after the lobby is entered.
    ASSERT_TRUE(PumpUntil([&] { return dlg_->Session().bankTransfer.value[1] > 0; }));
  }
  void TearDown() override {
    dlg_.reset();
    CentreTest::TearDown();
  }
  CBankWnd* Bank() const { return static_cast<CBankWnd*>(dlg_->SubWnd(SubWindow::kBank)); }
  std::string CentreLine(const std::string& prefix) {
    return lobby_test::NextCentreLine(centre, prefix);
  }
  CMsgbox* BoxShowing(const std::string& text) { return lobby_test::BoxShowing(*dlg_, text); }
  void AnswerBoxes() { lobby_test::AnswerBoxes(*dlg_); }
  int32_t Value(int index) const { return dlg_->Session().values.value[index]; }

  std::unique_ptr<lobby_test::QuietLobbyDlg> dlg_;
  std::string uid_;
};

TEST_F(BankRoad, DepositWithdrawTransferWithReceiptAndTheSafePassword) {
  Open();
  const int32_t gold = Value(PlayerValue::kGold);
  const int32_t bank = Value(PlayerValue::kBankGold);
  ASSERT_GT(gold, 1000);
  ASSERT_GT(bank, 3000);

  // Button 11 shows the panel on the withdrawal tab, with the values; player1 has a safe
  // password, so no box asks for one.
  dlg_->OnBtnClick(kBtnBank);
  CBankWnd* panel = Bank();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->IsShown());
  EXPECT_EQ(panel->ShownTab(), kBankTabTakeOut);
  EXPECT_EQ(panel->Labels()[1].text, Utility::FormatThousands(bank));
  EXPECT_FALSE(panel->BtnGroup()->IsBtnVisible(kBankTabSetPassword));

  // Deposit.
  panel->OnBtnClick(kBankTabStorage);
  ASSERT_EQ(panel->ShownTab(), kBankTabStorage);
  panel->Storage()->AmountEdit()->SetText("1000");
  panel->Storage()->OnBtnClick(kStorageConfirm);
  EXPECT_EQ(CentreLine("BANK " + uid_), "BANK " + uid_ + " 0 1000 0");
  EXPECT_NE(BoxShowing("存入1000金币成功"), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Value(PlayerValue::kBankGold) == bank + 1000; }));
  EXPECT_EQ(panel->Labels()[0].text, Utility::FormatThousands(gold - 1000));
  EXPECT_EQ(panel->Labels()[1].text, Utility::FormatThousands(bank + 1000));
  AnswerBoxes();

  // A wrong safe password: the server refuses, nothing moves.
  panel->OnBtnClick(kBankTabTakeOut);
  CTakeOutWnd* takeOut = panel->TakeOut();
  takeOut->AmountEdit()->SetText("500");
  takeOut->PasswordEdit()->SetText("111111");
  takeOut->OnBtnClick(kTakeOutConfirm);
  EXPECT_EQ(CentreLine("BANK " + uid_), "BANK " + uid_ + " 1 500 100032");
  EXPECT_NE(BoxShowing("取出失败，密码错误"), nullptr);
  EXPECT_EQ(takeOut->PasswordEdit()->GetText(), "") << "the edits empty once sent";
  AnswerBoxes();

  // The right one.
  takeOut->AmountEdit()->SetText("500");
  takeOut->PasswordEdit()->SetText("888888");
  takeOut->OnBtnClick(kTakeOutConfirm);
  EXPECT_EQ(CentreLine("BANK " + uid_), "BANK " + uid_ + " 1 500 0");
  EXPECT_NE(BoxShowing("取出500金币成功"), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Value(PlayerValue::kBankGold) == bank + 500; }));
  AnswerBoxes();

  // A transfer to player2: the server checks, the box asks, only OK moves the gold, and the
  // receipt's copy lands in the cut folder.
  const std::string cut =
      UserSettings::ReadSetOptions(UserSettings::FilePath(scratch.Program(), "player1")).cutPath;
  ASSERT_FALSE(cut.empty());
  ASSERT_TRUE(platform::IsDirectory(cut)) << cut;
  panel->OnBtnClick(kBankTabTransfer);
  ASSERT_EQ(panel->ShownTab(), kBankTabTransfer);
  CTransferWnd* transfer = panel->Transfer();
  // The centre's limits: 100000 most, shown in ten thousands, and a share of 2 %.
  EXPECT_EQ(transfer->LimitLabel(0).text, "10W");
  EXPECT_EQ(transfer->LimitLabel(1).text, "2 %");
  transfer->ReceiverEdit()->SetText("10002");
  transfer->RepeatEdit()->SetText("10002");
  transfer->AmountEdit()->SetText("2000");
  transfer->PasswordEdit()->SetText("888888");
  transfer->OnBtnClick(kTransferConfirm);
  EXPECT_EQ(CentreLine("TRANSFER " + uid_), "TRANSFER " + uid_ + " 0 10002 2000 0");
  CMsgbox* confirm = BoxShowing("确定赠送 player2 [10002]\n2000金币吗？");
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(confirm->Request().kind, 21);
  EXPECT_EQ(confirm->Request().value, 2000) << "the box carries the request it confirms";
  EXPECT_EQ(Value(PlayerValue::kBankGold), bank + 500) << "nothing moved before the answer";
  // The receipt runs modally once the centre confirms: a timer presses its copy button.
  ReceiptPresser press;
  ASSERT_TRUE(press.Start());
  confirm->OnBtnClick(kMsgIdOk);
  EXPECT_EQ(CentreLine("TRANSFER " + uid_ + " 1"), "TRANSFER " + uid_ + " 1 10002 2000 0");
  ASSERT_TRUE(PumpUntil([&] { return !press.saved.empty(); })) << "the receipt's copy was saved";
  EXPECT_EQ(press.receiver, "10002") << "the receiver's id on the receipt";
  EXPECT_EQ(fs::path(press.saved).parent_path(), fs::path(cut));
  EXPECT_TRUE(platform::PathExists(press.saved));
  ASSERT_TRUE(PumpUntil([&] { return Value(PlayerValue::kBankGold) == bank - 1500; }));

  // The log tab (the centre turns the log on) shows the log page.
  ASSERT_TRUE(panel->BtnGroup()->IsBtnVisible(kBankTabLog));
  panel->OnBtnClick(kBankTabLog);
  EXPECT_EQ(panel->ShownTab(), kBankTabLog);
  ASSERT_NE(panel->Log()->View(), nullptr);
  EXPECT_TRUE(panel->Log()->View()->IsShown());

  // Change the safe password, then withdraw under the new one.
  panel->OnBtnClick(kBankTabChangePassword);
  ASSERT_EQ(panel->ShownTab(), kBankTabChangePassword);
  CChgBankPsdWnd* change = panel->ChangePassword();
  change->Edit(0)->SetText("888888");
  change->Edit(1)->SetText("abc123");
  change->Edit(2)->SetText("abc123");
  change->OnBtnClick(kChangePasswordOk);
  EXPECT_EQ(CentreLine("PASSWORD " + uid_), "PASSWORD " + uid_ + " 1 0");
  EXPECT_NE(BoxShowing("修改安全密码成功！"), nullptr);
  AnswerBoxes();
  panel->OnBtnClick(kBankTabTakeOut);
  takeOut->AmountEdit()->SetText("100");
  takeOut->PasswordEdit()->SetText("abc123");
  takeOut->OnBtnClick(kTakeOutConfirm);
  EXPECT_EQ(CentreLine("BANK " + uid_), "BANK " + uid_ + " 1 100 0");
}

TEST_F(BankRoad, APlayerWithoutASafePasswordIsSentToSetOneFirst) {
  Open("player2", "654321");
  dlg_->OnBtnClick(kBtnBank);
  CBankWnd* panel = Bank();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->BtnGroup()->IsBtnVisible(kBankTabSetPassword));
  EXPECT_FALSE(panel->BtnGroup()->IsBtnVisible(kBankTabChangePassword));
  CMsgbox* ask = BoxShowing("请先设置安全密码");
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->Request().kind, kNoticeSetSafePassword);
  ask->OnBtnClick(kMsgIdOk);
  ASSERT_EQ(panel->ShownTab(), kBankTabSetPassword);
  CSetBankPsdWnd* set = panel->SetPassword();
  set->Edit(0)->SetText("123abc");
  set->Edit(1)->SetText("123abc");
  set->OnBtnClick(kSetPasswordOk);
  EXPECT_EQ(CentreLine("PASSWORD " + uid_), "PASSWORD " + uid_ + " 1 0");
  EXPECT_NE(BoxShowing("修改安全密码成功！"), nullptr);
  // The change page takes the set page's place.
  ASSERT_TRUE(PumpUntil([&] { return panel->ShownTab() == kBankTabChangePassword; }));
  EXPECT_FALSE(panel->BtnGroup()->IsBtnVisible(kBankTabSetPassword));
  EXPECT_TRUE(panel->BtnGroup()->IsBtnVisible(kBankTabChangePassword));
  EXPECT_TRUE(dlg_->Session().hasSafePassword);
}

}  // namespace
}  // namespace lobby

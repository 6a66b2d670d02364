// The bank through the real main window against the test centre: button 11 opens the panel,
// gold goes into the bank and comes back under the safe password, a wrong safe password is
// refused by the server, a transfer to another demo account passes its confirmation box and
// ends with the gold receipt saved in the player's cut folder, and the safe password is
// changed; a player without one is sent to set it first.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "controls/my_edit.h"
#include "lobby/account/user_settings.h"
#include "lobby/bank/bank_input.h"
#include "lobby/bank/bank_log_wnd.h"
#include "lobby/bank/bank_password_pages.h"
#include "lobby/bank/bank_wnd.h"
#include "lobby/bank/give_recode_dlg.h"
#include "lobby/bank/reset_safe_psd_dlg.h"
#include "lobby/bank/storage_wnd.h"
#include "lobby/bank/take_out_wnd.h"
#include "lobby/bank/transfer_wnd.h"
#include "lobby/main_window/lobby_buttons.h"
#include "lobby/popups/msgbox.h"
#include "lobby/sign_in/sign_in.h"
#include "lobby/sums/lobby_core.h"
#include "platform/files.h"
#include "platform/ui/input.h"
#include "platform/ui/queue_state.h"
#include "tests/lobby/centre_road.h"
#include "tests/lobby/centre_sign_in.h"
#include "tests/lobby/player_input.h"
#include "utility/files/ini_profile.h"

namespace lobby {
namespace {

namespace fs = std::filesystem;
using lobby_test::ClickIn;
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

// The main window with the browser and the quit question left out: the links it would hand
// over are written down, and the question is counted and left unanswered.
class LinkNotingLobbyDlg : public lobby_test::QuietLobbyDlg {
 public:
  using QuietLobbyDlg::QuietLobbyDlg;
  std::vector<std::string> opened;
  int quitQuestions = 0;

 protected:
  bool StartLinkOpener(const std::string& url, const std::string&) override {
    opened.push_back(url);
    return true;
  }
  int RunQuitDialog() override {
    ++quitQuestions;
    return -1;
  }
};

class BankRoad : public lobby_test::CentreTest {
 protected:
  void Open(const std::string& account = "player1", const std::string& password = "123456") {
    dlg_ = std::make_unique<LinkNotingLobbyDlg>(scratch.Program());
    ASSERT_TRUE(dlg_->CreateDialog());
    ASSERT_NE(dlg_->LoginDlg(), nullptr);
    ASSERT_TRUE(lobby_test::SignInAs(*dlg_, account, password));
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

  // Shows the main window and closes the day's gift bag, which the sign-in opens over the
  // screen half a second after it (the day's first sign-in of the account, as every test's
  // own centre sees it), so that clicks and keys reach the bank: a bag that showed later
  // would take them.
  void ReadyForClicks() {
    dlg_->Show(platform::ShowMode::kShow);
    controls::CSkinWnd* giftBag = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
      giftBag = dlg_->BuiltSubWnd(SubWindow::kGiftBag);
      return giftBag && giftBag->IsShown();
    }));
    giftBag->Show(platform::ShowMode::kHide);
  }

  std::unique_ptr<LinkNotingLobbyDlg> dlg_;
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

  // The log tab (the centre sends the item settings, all zero) shows the log page.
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

// The code the centre mailed: the player reads it in the mail his lobby stored.
std::string MailedCode(const std::string& mailFolder) {
  const std::regex code(std::string("验证码是 ([0-9]{6})"));
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(mailFolder, error)) {
    if (entry.path().extension() != ".html")
      continue;
    std::ifstream file(entry.path(), std::ios::binary);
    std::stringstream body;
    body << file.rdbuf();
    std::smatch found;
    const std::string text = body.str();
    if (std::regex_search(text, found, code))
      return found[1];
  }
  return {};
}

TEST_F(BankRoad, TheForgottenSafePasswordIsResetWithAMailedCode) {
  Open();
  dlg_->OnBtnClick(kBtnBank);
  CBankWnd* panel = Bank();
  ASSERT_NE(panel, nullptr);
  ReadyForClicks();
  CResetSafePsdDlg* reset = panel->ResetDlg();
  ASSERT_NE(reset, nullptr);

  // The forgotten-password button opens the configured web page as it stands, no token
  // added; the dialog stays closed.
  ClickIn(*panel, panel->BtnGroup()->GetBtnRect(kBankForgotPassword));
  const std::string link = IniGetString("bankpsd", "getpsdlink", scratch.Program() + "config.ini");
  ASSERT_FALSE(link.empty());
  EXPECT_EQ(dlg_->opened, std::vector<std::string>{link});
  EXPECT_FALSE(reset->IsShown());

  // The reset button opens the dialog.
  ClickIn(*panel, panel->BtnGroup()->GetBtnRect(kBankResetPassword));
  ASSERT_TRUE(reset->IsShown());
  EXPECT_EQ(reset->Step(), 1);
  EXPECT_TRUE(reset->BtnGroup()->IsBtnVisible(kResetWebPage)) << "the web page is configured";

  // A code typed before any was asked for: the server refuses, the dialog stays on step 1.
  reset->CodeEdit()->SetText("123456");
  ClickIn(*reset, reset->BtnGroup()->GetBtnRect(kResetNext));
  EXPECT_EQ(CentreLine("VERIFIED " + uid_), "VERIFIED " + uid_ + " 100012");
  EXPECT_NE(BoxShowing("验证码错误，请重新获取验证码"), nullptr);
  EXPECT_EQ(reset->Step(), 1);
  AnswerBoxes();

  // The code by e-mail: the notice names the address masked, the code buttons wait.
  ClickIn(*reset, reset->BtnGroup()->GetBtnRect(kResetMailCode));
  EXPECT_EQ(CentreLine("VERIFYCODE " + uid_), "VERIFYCODE " + uid_ + " 1024");
  CMsgbox* sent = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    for (const auto& box : dlg_->MsgBoxPool())
      if (box->IsShown() && box->Text().rfind("验证码已发至邮箱", 0) == 0)
        sent = box.get();
    return sent != nullptr;
  }));
  EXPECT_EQ(sent->Text().find("player1@example.com"), std::string::npos) << "masked";
  EXPECT_GT(reset->CountDown(), 0);
  EXPECT_EQ(reset->BtnGroup()->GetBtnState(kResetMailCode), controls::kBtnDisabled);
  EXPECT_EQ(reset->BtnGroup()->GetBtnState(kResetPhoneCode), controls::kBtnDisabled);
  AnswerBoxes();
  std::string code;
  ASSERT_TRUE(PumpUntil([&] {
    return !(code = MailedCode(scratch.Program() + "mail/player1/")).empty();
  })) << "the code's mail";

  // The right code moves the dialog on to the new password.
  reset->CodeEdit()->SetText(code);
  ClickIn(*reset, reset->BtnGroup()->GetBtnRect(kResetNext));
  EXPECT_EQ(CentreLine("VERIFIED " + uid_), "VERIFIED " + uid_ + " 0");
  ASSERT_TRUE(PumpUntil([&] { return reset->Step() == 2; }));
  EXPECT_TRUE(reset->PasswordEdit(0)->IsShown());
  EXPECT_FALSE(reset->CodeEdit()->IsShown());

  // The page's own checks come first; then the new password's digest goes out.
  reset->PasswordEdit(0)->SetText("135790");
  reset->PasswordEdit(1)->SetText("135791");
  ClickIn(*reset, reset->BtnGroup()->GetBtnRect(kResetOk));
  EXPECT_NE(BoxShowing("新密码两次输入不同，请重新输入"), nullptr);
  AnswerBoxes();
  reset->PasswordEdit(1)->SetText("135790");
  ClickIn(*reset, reset->BtnGroup()->GetBtnRect(kResetOk));
  EXPECT_EQ(CentreLine("SAFERESET " + uid_), "SAFERESET " + uid_ + " 0");
  EXPECT_NE(BoxShowing("密码设置成功，请保管好新密码"), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return !reset->IsShown(); })) << "closed once the server took it";
  AnswerBoxes();

  // The bank takes the new safe password.
  panel->OnBtnClick(kBankTabTakeOut);
  panel->TakeOut()->AmountEdit()->SetText("100");
  panel->TakeOut()->PasswordEdit()->SetText("135790");
  panel->TakeOut()->OnBtnClick(kTakeOutConfirm);
  EXPECT_EQ(CentreLine("BANK " + uid_), "BANK " + uid_ + " 1 100 0");
}

// The bank's pages are part of the main window. Return in a page's field presses the page's
// confirm button, as a dialog's default button; the notices that answer take the keyboard in
// turn (Return and Escape answer them, not the page behind); Escape in a field is the main
// window's close button (its quit question); a press on a page's empty spot does not move the
// main window.
TEST_F(BankRoad, OnTheBanksPagesReturnConfirmsAndEscapeAsksToQuit) {
  Open();
  dlg_->OnBtnClick(kBtnBank);
  CBankWnd* panel = Bank();
  ASSERT_NE(panel, nullptr);
  ReadyForClicks();
  const int32_t bank = Value(PlayerValue::kBankGold);
  auto type = [](controls::CSkinWnd& page, controls::CMyEdit* edit, const std::string& text) {
    ClickIn(page, edit->RectInParent());
    platform::Input::Char(text);
    platform::MessageQueue::Current().PumpPending();
    ASSERT_EQ(edit->GetText(), text);
  };
  // Each notice is answered with a key, Return or Escape alike.
  auto answerWith = [&](const std::string& text, uint32_t key) {
    CMsgbox* box = BoxShowing(text);
    ASSERT_NE(box, nullptr) << text;
    lobby_test::Stroke(key);
    EXPECT_FALSE(box->IsShown()) << text;
    EXPECT_EQ(dlg_->quitQuestions, 0);
  };

  // Withdrawal: Return in the safe-password field.
  ASSERT_EQ(panel->ShownTab(), kBankTabTakeOut);
  CTakeOutWnd* takeOut = panel->TakeOut();
  ASSERT_NO_FATAL_FAILURE(type(*takeOut, takeOut->AmountEdit(), "100"));
  ASSERT_NO_FATAL_FAILURE(type(*takeOut, takeOut->PasswordEdit(), "888888"));
  lobby_test::Stroke(platform::kKeyEnter);
  EXPECT_EQ(CentreLine("BANK " + uid_), "BANK " + uid_ + " 1 100 0");
  EXPECT_EQ(takeOut->AmountEdit()->GetText(), "") << "a sent withdrawal empties its edits";
  answerWith("取出100金币成功", platform::kKeyEnter);
  ASSERT_TRUE(PumpUntil([&] { return Value(PlayerValue::kBankGold) == bank - 100; }));

  // Deposit: Return in the amount field.
  panel->OnBtnClick(kBankTabStorage);
  CStorageWnd* storage = panel->Storage();
  ASSERT_NO_FATAL_FAILURE(type(*storage, storage->AmountEdit(), "200"));
  lobby_test::Stroke(platform::kKeyEnter);
  EXPECT_EQ(CentreLine("BANK " + uid_), "BANK " + uid_ + " 0 200 0");
  answerWith("存入200金币成功", platform::kKeyEscape);

  // Transfer: Return in the amount field runs the check; the confirmation that asks is
  // answered with Escape, its cancel, and nothing moves.
  panel->OnBtnClick(kBankTabTransfer);
  CTransferWnd* transfer = panel->Transfer();
  ASSERT_NO_FATAL_FAILURE(type(*transfer, transfer->ReceiverEdit(), "10002"));
  ASSERT_NO_FATAL_FAILURE(type(*transfer, transfer->RepeatEdit(), "10002"));
  ASSERT_NO_FATAL_FAILURE(type(*transfer, transfer->PasswordEdit(), "888888"));
  ASSERT_NO_FATAL_FAILURE(type(*transfer, transfer->AmountEdit(), "2000"));
  lobby_test::Stroke(platform::kKeyEnter);
  EXPECT_EQ(CentreLine("TRANSFER " + uid_), "TRANSFER " + uid_ + " 0 10002 2000 0");
  answerWith("确定赠送 player2 [10002]\n2000金币吗？", platform::kKeyEscape);
  platform::MessageQueue::Current().PumpPending();
  EXPECT_FALSE(centre.Saw("TRANSFER " + uid_ + " 1")) << "a cancelled transfer is not sent";

  // Escape in a field asks the main window's question.
  panel->OnBtnClick(kBankTabTakeOut);
  ASSERT_NO_FATAL_FAILURE(type(*takeOut, takeOut->AmountEdit(), "100"));
  lobby_test::Stroke(platform::kKeyEscape);
  ASSERT_TRUE(PumpUntil([&] { return dlg_->quitQuestions == 1; }));
  EXPECT_TRUE(panel->IsShown()) << "the question was not answered";
  EXPECT_EQ(takeOut->AmountEdit()->GetText(), "100");

  const platform::Point before = dlg_->WindowRect().TopLeft();
  lobby_test::DragBy(takeOut->ClientToScreen(platform::Point{4, 4}), {30, 20});
  EXPECT_EQ(dlg_->WindowRect().TopLeft(), before);
}

// The lobby server decides whether the bank has a log by sending its item settings or not:
// without them the panel has no log button, and the log page cannot be chosen through it.
TEST_F(BankRoad, WithoutTheServersItemSettingsTheBankHasNoLogButton) {
  ASSERT_TRUE(centre.Order("banklog off"));
  Open();
  dlg_->OnBtnClick(kBtnBank);
  CBankWnd* panel = Bank();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->BtnGroup()->IsBtnVisible(kBankTabLog));
  EXPECT_EQ(panel->BtnGroup()->GetBtnSize(kBankTabLog).width, 0) << "no such button";
  EXPECT_FALSE(dlg_->Session().bankLog);
}

// The small layout (a 1024 x 768 screen): the panel stands at (76, 185) on its small
// picture, with the small value labels, and the deposit, withdrawal and change-password
// pages are cut twice by their small-layout reduction (by the page, then by the panel).
TEST_F(BankRoad, TheSmallLayoutPlacesThePanelAndCutsItsPages) {
  platform::SetScreen({1024, 768}, platform::Rect{0, 0, 1024, 738});
  Open();
  ASSERT_TRUE(dlg_->Layout().smallLayout);
  dlg_->OnBtnClick(kBtnBank);
  CBankWnd* panel = Bank();
  ASSERT_NE(panel, nullptr);
  const platform::Point at = panel->ClientToScreen(platform::Point{0, 0});
  const platform::Point main = dlg_->ClientToScreen(platform::Point{0, 0});
  EXPECT_EQ(at.x - main.x, 76);
  EXPECT_EQ(at.y - main.y, 185);
  const Utility::Picture* background = panel->Skin("bkg_small.png");
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(panel->ClientRect().GetSize(), background->surface.GetSize());
  EXPECT_EQ(panel->Labels()[1].rect, (platform::Rect{184, 84, 324, 109}));
  const struct {
    int tab;
    const char* picture;
    platform::Size cut;
  } pages[] = {{kBankTabStorage, "storage.png", {90, 82}},
               {kBankTabTakeOut, "takeout.png", {90, 60}},
               {kBankTabChangePassword, "psd.png", {90, 72}},
               {kBankTabSetPassword, "setpsd.png", {0, 0}},
               {kBankTabTransfer, "transfer.png", {0, 0}}};
  for (const auto& p : pages) {
    controls::CSkinWnd* page = panel->Page(p.tab);
    ASSERT_NE(page, nullptr) << p.tab;
    const Utility::Picture* picture = page->Skin(p.picture);
    ASSERT_NE(picture, nullptr) << p.picture;
    EXPECT_EQ(page->ClientRect().GetSize(), (platform::Size{picture->Width() - 2 * p.cut.width,
                                                            picture->Height() - 2 * p.cut.height}))
        << p.picture;
    EXPECT_EQ(page->ClientToScreen(platform::Point{0, 0}).x - at.x, 10) << p.picture;
    EXPECT_EQ(page->ClientToScreen(platform::Point{0, 0}).y - at.y, 220) << p.picture;
  }

  // The log and information pages keep to the panel below the tab row.
  for (int tab : {kBankTabLog, kBankTabInfo}) {
    controls::CSkinWnd* page = panel->Page(tab);
    ASSERT_NE(page, nullptr) << tab;
    EXPECT_EQ(page->ClientRect().GetSize(), (platform::Size{690, 290})) << tab;
  }

  // Every button the panel shows lies inside it, the forgotten-password button too.
  const platform::Rect client = panel->ClientRect();
  for (int id : {kBankBack, kBankTabStorage, kBankTabTakeOut, kBankTabTransfer,
                 kBankTabChangePassword, kBankTabSetPassword, kBankRecharge, kBankTabLog,
                 kBankRefresh, kBankTabInfo, kBankResetPassword, kBankForgotPassword}) {
    if (!panel->BtnGroup()->IsBtnVisible(id))
      continue;
    const platform::Rect button = panel->BtnGroup()->GetBtnRect(id);
    EXPECT_EQ(button.Intersected(client), button) << id;
  }
  // So does every button and field of every page: a page may be larger than the panel
  // lets it show, but what the player presses or types into stays in sight.
  for (int tab : {kBankTabStorage, kBankTabTakeOut, kBankTabTransfer, kBankTabChangePassword,
                  kBankTabSetPassword}) {
    SCOPED_TRACE(tab);
    controls::CSkinWnd* page = panel->Page(tab);
    ASSERT_NE(page, nullptr);
    const platform::Point pageAt = page->RectInParent().TopLeft();
    int buttons = 0;
    for (controls::IInputPart* part : page->Parts()) {
      const auto* group = dynamic_cast<const controls::IBtnGroup*>(part);
      for (int id = 0; group && id <= 20000; ++id) {
        if (!group->IsBtnVisible(id))
          continue;
        ++buttons;
        const platform::Rect button = group->GetBtnRect(id).Translated(pageAt);
        EXPECT_EQ(button.Intersected(client), button) << "button " << id;
      }
    }
    EXPECT_GT(buttons, 0);
    for (const platform::Window* field : page->Children()) {
      if (!field->IsShown())
        continue;
      const platform::Rect rect = field->RectInParent().Translated(pageAt);
      EXPECT_EQ(rect.Intersected(client), rect) << "field at " << rect.left << ", " << rect.top;
    }
  }
  ReadyForClicks();
  ClickIn(*panel, panel->BtnGroup()->GetBtnRect(kBankResetPassword));
  ASSERT_NE(panel->ResetDlg(), nullptr);
  EXPECT_TRUE(panel->ResetDlg()->IsShown());
  EXPECT_EQ(panel->ResetDlg()->Step(), 1);
}

}  // namespace
}  // namespace lobby

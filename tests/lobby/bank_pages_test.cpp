// The bank's windows against a fake main window: what each page, the reset dialog and a game
// window's bank dialog refuse (with which text, in which order) and what they send, the
// panel's tabs in and out of a game, its refresh button, its labels and its safe-password
// buttons.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/my_edit.h"
#include "lobby/bank/bank_dlg.h"
#include "lobby/bank/bank_money_page.h"
#include "lobby/bank/bank_password_pages.h"
#include "lobby/bank/bank_wnd.h"
#include "lobby/bank/reset_safe_psd_dlg.h"
#include "lobby/bank/storage_wnd.h"
#include "lobby/bank/take_out_wnd.h"
#include "lobby/bank/transfer_wnd.h"
#include "platform/ui/input.h"
#include "tests/lobby/fake_bank_host.h"
#include "tests/lobby/lobby_test_support.h"
#include "tests/lobby/player_input.h"
#include "utility/files/ini_profile.h"

namespace lobby {
namespace {

using lobby_test::ClickIn;
using lobby_test::PythonMd5Upper;
using Lines = std::vector<std::string>;

// The tests fill a page's edits, call its button handler and compare the lines the fake host
// recorded. Take() hands those lines over and empties the record, so one expected line also proves
// that nothing else was asked of the host.
class BankPages : public lobby_test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    platform::Window::CreateParams p;
    p.rect = platform::Rect::FromXYWH(0, 0, 1227, 909);
    p.visible = true;
    ASSERT_TRUE(main_.Create(p));
    // Carried and bank gold differ, so a page that checks against the wrong one fails. With 5000
    // in the bank the upper transfer limit of 100000 is out of reach; a test of that limit has to
    // raise bankGold first.
    host_.gold = 1000;
    host_.bankGold = 5000;
    host_.limits.value[0] = 100;     // the least bank gold to give from
    host_.limits.value[1] = 100000;  // the most to give
    host_.limits.value[2] = 10;      // the least to give
  }
  // The panel is a child of main_ and refers to host_ and views_, so it goes first, then its
  // parent, then what the base fixture set up.
  void TearDown() override {
    panel_.reset();
    main_.Destroy();
    WindowTest::TearDown();
  }
  // Builds the panel afresh, after dropping an old one so that two never share views_. Host
  // settings that shape the panel, such as the layout or the web link, are set before this call.
  // Callers wrap it in ASSERT_NO_FATAL_FAILURE, because a failed ASSERT here leaves only this
  // function, not the test.
  void MakePanel() {
    panel_.reset();
    panel_ = std::make_unique<CBankWnd>(host_, views_, nullptr);
    ASSERT_TRUE(panel_->Create(&main_, (lobby_test::BinFolder() / "resource/bank/").string()));
    // Drops whatever the creation asked of the host, so that a test's first Take() holds only its
    // own lines.
    host_.Take();
  }

  platform::Window main_;
  lobby_test::FakeBankHost host_;
  LobbyViews views_;
  // Declared last and so destroyed first, while the host and views it was given still exist.
  std::unique_ptr<CBankWnd> panel_;
};

// Nothing typed and 0 get the same refusal. An amount too large for the field (2147483648) is
// refused like 1001, as more than the 1000 carried. Exactly 1000 is allowed, and "0999" is sent as
// the number 999.
TEST_F(BankPages, TheDepositRefusesNothingAndMoreThanIsCarried) {
  ASSERT_NO_FATAL_FAILURE(MakePanel());
  CStorageWnd& page = *panel_->Storage();
  const struct {
    const char* amount;
    std::string line;
    bool emptied;
  } cases[] = {
      {"", "box 3 请输入要存入的金币数。", false},
      {"0", "box 3 请输入要存入的金币数。", false},
      {"1001", "box 3 存入金币不能大于当前现持金币(1000)，请重新输入。", false},
      {"2147483648", "box 3 存入金币不能大于当前现持金币(1000)，请重新输入。", false},
      {"1000", "inout 0 1000 ", true},
      {"0999", "inout 0 999 ", true},
  };
  for (const auto& c : cases) {
    page.AmountEdit()->SetText(c.amount);
    page.OnBtnClick(kStorageConfirm);
    EXPECT_EQ(host_.Take(), Lines{c.line}) << c.amount;
    // The first row's edit was empty to begin with, so it counts as empty although nothing was
    // sent.
    EXPECT_EQ(page.AmountEdit()->GetText().empty(), c.emptied || !*c.amount) << c.amount;
  }
}

// A missing safe password hides the other refusals, then come the amount, the password and the
// bank's 5000, which may be withdrawn in full. The expected digest comes from a test helper, not
// from the lobby's own PasswordDigest, so a mistake there can't confirm itself.
TEST_F(BankPages, TheWithdrawalChecksInOrderAndSendsTheDigest) {
  ASSERT_NO_FATAL_FAILURE(MakePanel());
  CTakeOutWnd& page = *panel_->TakeOut();
  const std::string digest = PythonMd5Upper("888888");
  const struct {
    bool hasSafePassword;
    const char* amount;
    const char* password;
    std::string line;
  } cases[] = {
      // No safe password comes first, even with nothing typed.
      {false, "", "", "box 15 请先设置安全密码"},
      {false, "100", "888888", "box 15 请先设置安全密码"},
      {true, "", "888888", "box 3 请输入要取出的金币数。"},
      {true, "500", "", "box 3 请输入银行密码。"},
      {true, "5001", "888888", "box 3 取出金币超出银行最大金币(5000)\n请重新输入"},
      {true, "5000", "888888", "inout 1 5000 " + digest},
  };
  for (const auto& c : cases) {
    host_.hasSafePassword = c.hasSafePassword;
    page.AmountEdit()->SetText(c.amount);
    page.PasswordEdit()->SetText(c.password);
    page.OnBtnClick(kTakeOutConfirm);
    EXPECT_EQ(host_.Take(), Lines{c.line}) << c.amount << " " << c.password;
    // rfind with position 0 can match only at the start, so this asks whether the line begins with
    // "inout".
    const bool sent = c.line.rfind("inout", 0) == 0;
    EXPECT_EQ(page.PasswordEdit()->GetText(), sent ? "" : c.password) << "emptied only when sent";
  }
}

// The two account numbers are compared as typed: "01001" does not repeat "1001", though both are
// the same number. An account of 0 counts as none, and an empty amount counts as 0 and falls under
// the least amount of 10.
TEST_F(BankPages, TheTransferChecksInOrderAndSendsTheFirstStep) {
  ASSERT_NO_FATAL_FAILURE(MakePanel());
  CTransferWnd& page = *panel_->Transfer();
  const std::string digest = PythonMd5Upper("888888");
  const struct {
    bool hasSafePassword;
    // Set per row to reach one limit at a time: 50 lies below the 100 needed to give at all, and
    // 200000 lets 100001 pass the bank-gold check so that the upper limit is what refuses it.
    int32_t bankGold;
    const char *receiver, *repeat, *amount, *password;
    std::string line;
  } cases[] = {
      {false, 5000, "", "", "", "", "box 15 请先设置安全密码"},
      {true, 5000, "", "1001", "50", "888888", "box 3 请输入数字帐号"},
      {true, 5000, "1001", "", "50", "888888", "box 3 请重复数字帐号"},
      {true, 5000, "1001", "01001", "50", "888888", "box 3 帐号两次输入不同，请重新输入"},
      {true, 5000, "1001", "1001", "50", "", "box 3 请输入银行密码。"},
      {true, 5000, "0", "0", "50", "888888", "box 3 请输入数字帐号"},
      {true, 5000, "1001", "1001", "5001", "888888",
       "box 3 赠送金币不能大于银行最大金币(5000)，请重新输入。"},
      {true, 50, "1001", "1001", "20", "888888", "box 3 银行金币不得少于 100"},
      {true, 5000, "1001", "1001", "9", "888888", "box 3 赠送金币不得少于 10, 不得大于 100000"},
      {true, 5000, "1001", "1001", "", "888888", "box 3 赠送金币不得少于 10, 不得大于 100000"},
      {true, 5000, "1001", "1001", "5000", "888888", "transfer 0 1001 5000 " + digest},
      {true, 200000, "1001", "1001", "100000", "888888", "transfer 0 1001 100000 " + digest},
      {true, 200000, "1001", "1001", "100001", "888888",
       "box 3 赠送金币不得少于 10, 不得大于 100000"},
  };
  for (const auto& c : cases) {
    host_.hasSafePassword = c.hasSafePassword;
    host_.bankGold = c.bankGold;
    page.ReceiverEdit()->SetText(c.receiver);
    page.RepeatEdit()->SetText(c.repeat);
    page.AmountEdit()->SetText(c.amount);
    page.PasswordEdit()->SetText(c.password);
    page.OnBtnClick(kTransferConfirm);
    EXPECT_EQ(host_.Take(), Lines{c.line}) << c.receiver << "/" << c.repeat << " " << c.amount;
  }
}

// The quick amounts replace what stands in the amount edit, in both layouts, clicked where
// the page shows them; "all" puts the gold carried (deposit) or the bank gold (withdrawal,
// transfer) there, without separators.
TEST_F(BankPages, QuickAmountsAndAllFillTheAmountInBothLayouts) {
  // Seven digits, so that a separator would show ("1,234,567"), and two different values, so that
  // a page taking the wrong one is noticed.
  host_.gold = 1234567;
  host_.bankGold = 7654321;
  for (bool small : {true, false}) {
    SCOPED_TRACE(small ? "small layout" : "big layout");
    host_.small = small;
    ASSERT_NO_FATAL_FAILURE(MakePanel());
    panel_->Show(platform::ShowMode::kShow);
    const struct {
      int tab;
      CBankMoneyPage* page;
      int firstQuick, all;
      const char* allText;
    } pages[] = {
        {kBankTabStorage, panel_->Storage(), kStorageFirstQuick, kStorageAll, "1234567"},
        {kBankTabTakeOut, panel_->TakeOut(), kTakeOutFirstQuick, kTakeOutAll, "7654321"},
    };
    for (const auto& p : pages) {
      SCOPED_TRACE(p.tab);
      panel_->OnBtnClick(p.tab);
      ASSERT_TRUE(p.page->IsShown());
      // Leftover text for the first click to replace: a button that appended its 500000 would
      // leave 77500000.
      p.page->AmountEdit()->SetText("77");
      for (int i = 0; i < 6; ++i) {
        // The six quick buttons have consecutive ids in the order of kQuickAmounts, which is why
        // the id is the first one plus the index.
        ClickIn(*p.page, p.page->BtnGroup()->GetBtnRect(p.firstQuick + i));
        EXPECT_EQ(p.page->AmountEdit()->GetText(), std::to_string(kQuickAmounts[i])) << i;
      }
      // 50万, then 1亿: the second replaces the first.
      ClickIn(*p.page, p.page->BtnGroup()->GetBtnRect(p.firstQuick));
      // Appending here would give 500000100000000 instead of 100000000.
      ClickIn(*p.page, p.page->BtnGroup()->GetBtnRect(p.firstQuick + 5));
      EXPECT_EQ(p.page->AmountEdit()->GetText(), "100000000");
      ClickIn(*p.page, p.page->BtnGroup()->GetBtnRect(p.all));
      EXPECT_EQ(p.page->AmountEdit()->GetText(), p.allText);
    }
    // The transfer page is checked apart from the table, for its "all" button alone; like the
    // withdrawal it takes the bank gold, not the gold carried.
    panel_->OnBtnClick(kBankTabTransfer);
    CTransferWnd& transfer = *panel_->Transfer();
    ASSERT_TRUE(transfer.IsShown());
    ClickIn(transfer, transfer.BtnGroup()->GetBtnRect(kTransferAll));
    EXPECT_EQ(transfer.AmountEdit()->GetText(), "7654321");
    EXPECT_TRUE(host_.Take().empty()) << "nothing sent";
  }
}

// Every button of the panel and of the money pages stands where the player expects it in
// each layout (the top-left corner of its picture) and shows or hides from the start as its
// row says; the group keeps its buttons by id, so the order they were added in leaves no
// trace to check.
TEST_F(BankPages, EveryButtonStandsInItsPlaceInBothLayouts) {
  // The expected top-left corner of one panel button in each layout, and whether it is visible on
  // a newly built panel.
  struct Place {
    int id;
    platform::Point small, big;
    bool visible;
  };
  // The change and set tabs share one spot, 278,174, so just one of the two may be visible at a
  // time; a new panel starts with the change tab.
  const Place panelButtons[] = {
      {kBankTabStorage, {44, 174}, {44, 174}, true},
      {kBankTabTakeOut, {161, 174}, {161, 174}, true},
      {kBankTabChangePassword, {278, 174}, {278, 174}, true},
      {kBankTabSetPassword, {278, 174}, {278, 174}, false},
      {kBankForgotPassword, {430, 132}, {740, 651}, true},
      {kBankBack, {660, 0}, {834, 2}, true},
      {kBankRecharge, {560, 29}, {753, 29}, true},
      {kBankRefresh, {460, 33}, {665, 33}, true},
      {kBankTabLog, {395, 174}, {395, 174}, true},
      // Ours: the transfer and information tabs, and the safe password's reset.
      {kBankTabTransfer, {512, 174}, {512, 174}, true},
      {kBankTabInfo, {629, 174}, {629, 174}, true},
      {kBankResetPassword, {560, 132}, {753, 142}, true},
  };
  // The first row is the small layout, the second the big one, where the whole strip stands 90
  // further right and 40 lower: 81,29 becomes 171,69.
  const int quickX[2][6] = {{81, 158, 235, 312, 407, 502}, {171, 248, 325, 402, 497, 592}};
  const int quickY[2] = {29, 69};
  for (bool small : {true, false}) {
    SCOPED_TRACE(small ? "small layout" : "big layout");
    host_.small = small;
    ASSERT_NO_FATAL_FAILURE(MakePanel());
    // The log tab is added by a call of its own, which has to come before the table's row for
    // kBankTabLog is checked.
    panel_->AddLogButton();
    const controls::IBtnGroup& panelGroup = *panel_->BtnGroup();
    for (const Place& p : panelButtons) {
      SCOPED_TRACE(p.id);
      EXPECT_EQ(panelGroup.GetBtnRect(p.id).TopLeft(), small ? p.small : p.big);
      EXPECT_GT(panelGroup.GetBtnSize(p.id).width, 0) << "its picture loaded";
      EXPECT_EQ(panelGroup.IsBtnVisible(p.id), p.visible);
    }
    // The selected tab is the one whose button is disabled.
    EXPECT_EQ(panelGroup.GetBtnState(kBankTabTakeOut), controls::kBtnDisabled)
        << "the withdrawal tab starts selected";
    const struct {
      CBankMoneyPage* page;
      int firstQuick, confirm, all;
      platform::Point confirmAt[2], allAt[2];
    } pages[] = {
        {panel_->Storage(),
         kStorageFirstQuick,
         kStorageConfirm,
         kStorageAll,
         {{253, 160}, {343, 224}},
         {{460, 115}, {550, 155}}},
        {panel_->TakeOut(),
         kTakeOutFirstQuick,
         kTakeOutConfirm,
         kTakeOutAll,
         {{280, 175}, {343, 273}},
         {{458, 113}, {548, 153}}},
    };
    // Index into the two-element position arrays, which list the small layout first.
    const int at = small ? 0 : 1;
    for (const auto& p : pages) {
      SCOPED_TRACE(p.confirm);
      const controls::IBtnGroup& group = *p.page->BtnGroup();
      for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(group.GetBtnRect(p.firstQuick + i).TopLeft(),
                  (platform::Point{quickX[at][i], quickY[at]}))
            << "quick button " << i;
        EXPECT_TRUE(group.IsBtnVisible(p.firstQuick + i));
      }
      EXPECT_EQ(group.GetBtnRect(p.confirm).TopLeft(), p.confirmAt[at]);
      EXPECT_EQ(group.GetBtnRect(p.all).TopLeft(), p.allAt[at]);
      EXPECT_TRUE(group.IsBtnVisible(p.confirm));
      EXPECT_TRUE(group.IsBtnVisible(p.all));
    }
  }
}

// A sent transfer empties the receiver, its repetition and the amount; the safe password stays
// only while the keep box is ticked. Refused input keeps everything.
TEST_F(BankPages, TheKeepBoxDecidesWhetherASentTransferKeepsThePassword) {
  // The rows build on one another, since the box keeps its state between transfers: the second row
  // ticks it, the third and fourth find it still ticked, the fifth unticks it. They can't be
  // reordered or run singly.
  ASSERT_NO_FATAL_FAILURE(MakePanel());
  panel_->Show(platform::ShowMode::kShow);
  panel_->OnBtnClick(kBankTabTransfer);
  CTransferWnd& page = *panel_->Transfer();
  ASSERT_TRUE(page.IsShown());
  EXPECT_FALSE(page.CheckGroup()->IsChecked(kTransferKeep)) << "unticked at first";
  const std::string digest = PythonMd5Upper("888888");
  const struct {
    bool clickBox;  // a click on the box before the transfer
    // The box's state after the optional click, at the moment the transfer is confirmed.
    bool ticked;
    const char* amount;
    bool sent;
  } cases[] = {
      {false, false, "50", true},   {true, true, "50", true},  {false, true, "60", true},
      {false, true, "5001", false}, {true, false, "70", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    if (c.clickBox)
      ClickIn(page, page.CheckGroup()->GetItemRect(kTransferKeep));
    // Checked before the transfer, because the password's fate below depends on it; a click that
    // missed the box would otherwise look like a fault in the emptying.
    ASSERT_EQ(page.CheckGroup()->IsChecked(kTransferKeep), c.ticked);
    page.ReceiverEdit()->SetText("1001");
    page.RepeatEdit()->SetText("1001");
    page.AmountEdit()->SetText(c.amount);
    page.PasswordEdit()->SetText("888888");
    page.OnBtnClick(kTransferConfirm);
    const std::vector<std::string> lines = host_.Take();
    // An ASSERT, since the next line reads lines[0] and must not do so on an empty vector.
    ASSERT_EQ(lines.size(), 1u);
    // 5001 is above the 5000 in the bank, so that row records a refusal box and no transfer line.
    EXPECT_EQ(lines[0].rfind("transfer 0 1001 ", 0) == 0, c.sent) << lines[0];
    if (c.sent) {
      EXPECT_EQ(lines[0], std::string("transfer 0 1001 ") + c.amount + " " + digest);
    }
    // These three edits share one fate whatever the box says: emptied by a sent transfer, kept by
    // a refused one.
    for (controls::CMyEdit* edit : {page.ReceiverEdit(), page.RepeatEdit(), page.AmountEdit()})
      EXPECT_EQ(edit->GetText().empty(), c.sent);
    // Empty only when the transfer was sent and the box is unticked; a refusal keeps the password
    // in either state.
    EXPECT_EQ(page.PasswordEdit()->GetText(), c.sent && !c.ticked ? "" : "888888");
  }
}

// The amount shows in capital numerals as it is typed; an empty amount shows nothing.
TEST_F(BankPages, TheTypedAmountShowsInCapitalNumerals) {
  ASSERT_NO_FATAL_FAILURE(MakePanel());
  panel_->Show(platform::ShowMode::kShow);
  panel_->OnBtnClick(kBankTabTransfer);
  CTransferWnd& page = *panel_->Transfer();
  // Typed characters go to the window with the focus, so the amount edit is clicked first.
  ClickIn(page, page.AmountEdit()->RectInParent());
  // Each row types one more digit, so the amount runs 1, 10, 100, 1000, 10001. The last has three
  // zeros in a row but a single 零 in its numerals.
  const struct {
    const char* typed;
    const char* capital;
  } cases[] = {{"1", "壹"}, {"0", "壹拾"}, {"0", "壹佰"}, {"0", "壹仟"}, {"1", "壹万零壹"}};
  for (const auto& c : cases) {
    platform::Input::Char(c.typed);
    // The typed character waits in the message queue; the label can't follow until it has been
    // handled.
    platform::MessageQueue::Current().PumpPending();
    EXPECT_EQ(page.CapitalLabel().text, c.capital) << page.AmountEdit()->GetText();
  }
  EXPECT_EQ(page.AmountEdit()->GetText(), "10001");
  page.AmountEdit()->SetText("");
  platform::MessageQueue::Current().PumpPending();
  EXPECT_EQ(page.CapitalLabel().text, "");
}

TEST_F(BankPages, InAGameTheMoneyTabsAreRefusedAndThePanelOpensOnThePassword) {
  ASSERT_NO_FATAL_FAILURE(MakePanel());
  // Set after the panel is built but before it is shown: the opening tab is chosen on showing. A
  // new panel has the withdrawal tab selected, which a game doesn't allow, so the panel has to
  // move to the password page.
  host_.inGame = true;
  panel_->Show(platform::ShowMode::kShow);
  Pump();
  EXPECT_EQ(panel_->ShownTab(), kBankTabChangePassword);
  // A refused tab shows its box and leaves the current page where it was.
  for (int tab : {kBankTabStorage, kBankTabTakeOut}) {
    panel_->OnBtnClick(tab);
    EXPECT_EQ(host_.Take(), Lines{"box 3 该功能只能退出房间才能用"}) << tab;
    EXPECT_EQ(panel_->ShownTab(), kBankTabChangePassword) << tab;
  }
  panel_->OnBtnClick(kBankTabTransfer);
  EXPECT_EQ(panel_->ShownTab(), kBankTabTransfer) << "the other tabs still open";
  panel_->OnBtnClick(kBankTabInfo);
  EXPECT_EQ(panel_->ShownTab(), kBankTabInfo);
  EXPECT_TRUE(host_.Take().empty());
}

// The second press calls the handler directly, past the disabled button, so the handler itself has
// to hold back the request. The interval is tested at its edge: one millisecond short still sends
// nothing, the next one enables the button again.
TEST_F(BankPages, RefreshAsksOncePerInterval) {
  ASSERT_NO_FATAL_FAILURE(MakePanel());
  panel_->OnBtnClick(kBankRefresh);
  panel_->OnBtnClick(kBankRefresh);
  EXPECT_EQ(host_.Take(), Lines{"refresh 3 1"});
  EXPECT_EQ(panel_->BtnGroup()->GetBtnState(kBankRefresh), controls::kBtnDisabled);
  Advance(host_.RefreshIntervalMs() - 1);
  panel_->OnBtnClick(kBankRefresh);
  EXPECT_TRUE(host_.Take().empty()) << "still within the interval";
  Advance(1);
  EXPECT_EQ(panel_->BtnGroup()->GetBtnState(kBankRefresh), controls::kBtnNormal);
  panel_->OnBtnClick(kBankRefresh);
  EXPECT_EQ(host_.Take(), Lines{"refresh 3 1"});
}

// The values cover grouping by thousands, a negative number, the largest 32-bit amount and a zero,
// which shows as "0" and not as the empty label of a value that hasn't arrived.
TEST_F(BankPages, TheLabelsStayEmptyUntilValuesArriveAndTurnWhiteOnReload) {
  ASSERT_NO_FATAL_FAILURE(MakePanel());
  for (const controls::EditPrompt& label : panel_->Labels())
    EXPECT_TRUE(label.text.empty());
  PlayerValue v;
  v.value[PlayerValue::kGold] = 1234567;
  v.value[PlayerValue::kBankGold] = -5;
  v.value[PlayerValue::kTickets] = 0;
  v.value[PlayerValue::kGoldBars] = 2147483647;
  panel_->SetBankValues(v);
  // Labels 0 to 3 stand for gold, bank gold, tickets and gold bars, in that order.
  const std::vector<std::string> shown = {panel_->Labels()[0].text, panel_->Labels()[1].text,
                                          panel_->Labels()[2].text, panel_->Labels()[3].text};
  EXPECT_EQ(shown, (Lines{"1,234,567", "-5", "0", "2,147,483,647"}));
  EXPECT_EQ(panel_->Labels()[0].color, platform::ColorRef{0x16E5FF});
  panel_->Reload((lobby_test::BinFolder() / "resource/bank/").string());
  for (const controls::EditPrompt& label : panel_->Labels())
    EXPECT_EQ(label.color, platform::ColorRef{0xFFFFFF});
}

// The flag swaps the two password buttons whichever tab is open, but it changes the page only when
// the page shown is the one that no longer applies. A player on the transfer page stays there.
TEST_F(BankPages, TheSafePasswordFlagSwitchesButtonsAndOnlyTheSetPage) {
  ASSERT_NO_FATAL_FAILURE(MakePanel());
  const struct {
    int shown;  // the tab showing before
    bool has;
    int after;
  } cases[] = {
      {kBankTabSetPassword, true, kBankTabChangePassword},
      {kBankTabChangePassword, false, kBankTabSetPassword},
      {kBankTabTransfer, true, kBankTabTransfer},
      {kBankTabTransfer, false, kBankTabTransfer},
  };
  for (const auto& c : cases) {
    // Called directly because the tab's own button may be hidden at this point: on a new panel the
    // set-password button is.
    panel_->OnBtnClick(c.shown);
    panel_->SetHasSafePassword(c.has);
    EXPECT_EQ(panel_->ShownTab(), c.after) << c.shown << " " << c.has;
    EXPECT_EQ(panel_->BtnGroup()->IsBtnVisible(kBankTabChangePassword), c.has);
    EXPECT_EQ(panel_->BtnGroup()->IsBtnVisible(kBankTabSetPassword), !c.has);
  }
}

TEST_F(BankPages, TheResetDialogAsksForACodeOnceAMinuteAndChecksTheNewPassword) {
  // Set before the panel is built; the panel's button and the dialog's web page button both open
  // this link.
  host_.psdLink = "http://example.com/find";
  ASSERT_NO_FATAL_FAILURE(MakePanel());
  EXPECT_EQ(views_.resetSafePsd, panel_->ResetDlg()) << "the handlers reach it";
  // The forgotten-password button opens the web page; the reset button the dialog.
  panel_->OnBtnClick(kBankForgotPassword);
  EXPECT_EQ(host_.Take(), Lines{"open http://example.com/find"});
  CResetSafePsdDlg& dlg = *panel_->ResetDlg();
  EXPECT_FALSE(dlg.IsShown());
  panel_->OnBtnClick(kBankResetPassword);
  ASSERT_TRUE(dlg.IsShown());
  EXPECT_EQ(dlg.Step(), 1);

  dlg.OnBtnClick(kResetNext);
  EXPECT_EQ(host_.Take(), Lines{"box 3 请输入验证码"});
  dlg.OnBtnClick(kResetWebPage);
  EXPECT_EQ(host_.Take(), Lines{"open http://example.com/find"});

  // A code by phone; both code buttons wait a minute, whatever is pressed.
  dlg.OnBtnClick(kResetPhoneCode);
  // The phone code's wait also blocks the mail button, so the host sees a single request.
  dlg.OnBtnClick(kResetMailCode);
  EXPECT_EQ(host_.Take(), Lines{"code 512"});
  // One step fewer than the full wait, a second at a time, so the countdown stands at 1 and a
  // press is still ignored. The next second brings it to 0 and frees both buttons.
  for (int second = 1; second < kResetCodeWaitSeconds; ++second)
    Advance(1000);
  EXPECT_EQ(dlg.CountDown(), 1);
  dlg.OnBtnClick(kResetMailCode);
  EXPECT_TRUE(host_.Take().empty());
  Advance(1000);
  EXPECT_EQ(dlg.CountDown(), 0);
  EXPECT_EQ(dlg.BtnGroup()->GetBtnState(kResetMailCode), controls::kBtnNormal);
  dlg.OnBtnClick(kResetMailCode);
  EXPECT_EQ(host_.Take(), Lines{"code 1024"});
  // The server sent it: the countdown runs on; it refused: the buttons come back at once.
  dlg.ResetCodeButton(true);
  EXPECT_GT(dlg.CountDown(), 0);
  dlg.ResetCodeButton(false);
  EXPECT_EQ(dlg.CountDown(), 0);
  EXPECT_EQ(dlg.BtnGroup()->GetBtnState(kResetMailCode), controls::kBtnNormal);

  // The leading zero has to arrive, so the code is sent as typed text and not as a number.
  dlg.CodeEdit()->SetText("042042");
  dlg.OnBtnClick(kResetNext);
  EXPECT_EQ(host_.Take(), Lines{"verify 042042"});
  // Step 2 reuses the dialog: the code edit and the next button hide, the OK button appears.
  dlg.ShowStep(true, "请设置新的安全密码");
  EXPECT_EQ(dlg.Step(), 2);
  EXPECT_EQ(dlg.StepText(), "请设置新的安全密码");
  EXPECT_FALSE(dlg.CodeEdit()->IsShown());
  EXPECT_FALSE(dlg.BtnGroup()->IsBtnVisible(kResetNext));
  EXPECT_TRUE(dlg.BtnGroup()->IsBtnVisible(kResetOk));

  const std::string digest = PythonMd5Upper("246810");
  // The refusals and their order match those of the set-password page. The digest goes out twice,
  // once for the password and once for its repetition, which are equal by then.
  const struct {
    const char *password, *repeat;
    std::string line;
  } cases[] = {
      {"", "", "box 3 请输入密码"},
      {"246810", "", "box 3 请重复新密码"},
      {"246810", "246811", "box 3 新密码两次输入不同，请重新输入"},
      {"12345", "12345", "box 3 密码少于6个字符，请重新输入"},
      {"246810", "246810", "reset " + digest + " " + digest},
  };
  for (const auto& c : cases) {
    dlg.PasswordEdit(0)->SetText(c.password);
    dlg.PasswordEdit(1)->SetText(c.repeat);
    dlg.OnBtnClick(kResetOk);
    EXPECT_EQ(host_.Take(), Lines{c.line}) << c.password << "/" << c.repeat;
  }
  // An expired code sends the player back to step 1; success closes the dialog.
  dlg.ShowStep(false, "");
  EXPECT_EQ(dlg.Step(), 1);
  EXPECT_TRUE(dlg.IsShown());
  dlg.CloseAll();
  EXPECT_FALSE(dlg.IsShown());
}

// A game window's bank dialog, built from the sample game's skin.
class GameBank : public BankPages {
 protected:
  // The host's skin root is set before the dialog is constructed, and Create gives it its parent
  // window before Init loads the game's skin. The 101 passed to Init comes back in the withdrawal
  // line, "out 101 ...".
  void SetUp() override {
    BankPages::SetUp();
    host_.skinRoot = (lobby_test::BinFolder() / "resource/").string();
    dlg_ = std::make_unique<CBankDlg>(host_);
    ASSERT_TRUE(dlg_->Create(&main_));
    ASSERT_TRUE(dlg_->Init((lobby_test::BinFolder() / "games/tablesample/dlg/").string(), 101));
  }
  void TearDown() override {
    // The dialog is a child of main_, which the base TearDown destroys.
    dlg_.reset();
    BankPages::TearDown();
  }
  std::unique_ptr<CBankDlg> dlg_;
};

// The window takes the size of its background picture. Ten characters are enough for 2147483647,
// and sixteen is the longest password the password pages accept.
TEST_F(GameBank, ItIsBuiltFromTheGamesSkinWithItsLimits) {
  const Utility::Picture* background = dlg_->Background();
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(dlg_->ClientRect().GetSize(), background->surface.GetSize());
  EXPECT_EQ(dlg_->Label().text, "5000");
  EXPECT_EQ(dlg_->AmountEdit()->LimitText(), 10u);
  EXPECT_EQ(dlg_->PasswordEdit()->LimitText(), 16u);
  EXPECT_NE(dlg_->PasswordEdit()->PasswordChar(), 0);
  for (int id : {kBankDlgClose, kBankDlgAll, kBankDlgOk})
    EXPECT_TRUE(dlg_->BtnGroup()->IsBtnVisible(id)) << id;
  dlg_->SetBankGoldText("12345");
  EXPECT_EQ(dlg_->Label().text, "12345");
}

// The game skin's [bankdlg] rectangles are left,top,right,bottom (read as x,y,w,h the edits
// would grow by their corner); its points are top-left corners.
TEST_F(GameBank, ItsLayoutFollowsTheGamesConfig) {
  // The test reads the same config.ini as the dialog and first asserts the written text, so an
  // edited skin fails there and not as a seeming layout fault.
  const std::string config =
      (lobby_test::BinFolder() / "games/tablesample/dlg/config.ini").string();
  // The amount edit's 130,92,228,114 is thus 98 wide and 22 high; taken as a width and height, it
  // would reach to 358,206.
  const struct {
    const char* key;
    const char* written;
    platform::Rect rect;
  } rects[] = {{"editgoldrc", "130,92,228,114", {130, 92, 228, 114}},
               {"editpsdrc", "130,128,276,150", {130, 128, 276, 150}},
               {"textrc", "130,56,276,78", {130, 56, 276, 78}}};
  for (const auto& r : rects)
    ASSERT_EQ(IniGetString("bankdlg", r.key, config), r.written) << r.key;
  EXPECT_EQ(dlg_->AmountEdit()->RectInParent(), rects[0].rect);
  EXPECT_EQ(dlg_->PasswordEdit()->RectInParent(), rects[1].rect);
  EXPECT_EQ(dlg_->Label().rect, rects[2].rect);
  const struct {
    int id;
    const char* key;
    platform::Point at;
  } points[] = {{kBankDlgClose, "btnclspt", {266, 6}},
                {kBankDlgAll, "btnallpt", {234, 91}},
                {kBankDlgOk, "btnokpt", {110, 162}}};
  for (const auto& p : points) {
    // The expected text is built from the point, so the config has to write it as "266,6", without
    // a space.
    EXPECT_EQ(IniGetString("bankdlg", p.key, config),
              std::to_string(p.at.x) + "," + std::to_string(p.at.y));
    EXPECT_EQ(dlg_->BtnGroup()->GetBtnRect(p.id).TopLeft(), p.at) << p.key;
  }
  // Colours are r,g,b: the edits' text 255,255,255 on 20,40,70, the label 20,60,120.
  for (platform::EditControl* edit : {dlg_->AmountEdit(), dlg_->PasswordEdit()}) {
    EXPECT_EQ(edit->TextColor(), platform::MakeRgb(255, 255, 255));
    EXPECT_EQ(edit->BackgroundColor(), platform::MakeRgb(20, 40, 70));
  }
  ASSERT_EQ(IniGetString("bankdlg", "textcolor", config), "20,60,120");
  EXPECT_EQ(dlg_->Label().color, platform::MakeRgb(20, 60, 120));
}

// Enter and Escape neither confirm nor close, wherever the focus is; a press drags the dialog
// only on an empty spot of its top 50 rows.
TEST_F(GameBank, EnterAndEscapeDoNothingAndOnlyTheTopRowsDrag) {
  dlg_->Show(true);
  dlg_->AmountEdit()->SetText("100");
  dlg_->PasswordEdit()->SetText("888888");
  // The casts give the dialog and its two edits one common pointer type, which the braced list
  // needs for its element type to be deduced.
  for (platform::Window* focus : {static_cast<platform::Window*>(dlg_.get()),
                                  static_cast<platform::Window*>(dlg_->AmountEdit()),
                                  static_cast<platform::Window*>(dlg_->PasswordEdit())}) {
    focus->SetFocus();
    for (uint32_t key : {platform::kKeyEnter, platform::kKeyEscape}) {
      lobby_test::Stroke(key);
      EXPECT_TRUE(dlg_->IsShown()) << key;
    }
  }
  EXPECT_TRUE(host_.Take().empty()) << "nothing sent";
  EXPECT_EQ(dlg_->AmountEdit()->GetText(), "100");

  const platform::Rect close = dlg_->BtnGroup()->GetBtnRect(kBankDlgClose);
  // Row 50 still drags and row 51 doesn't. The close button's corner is at 266,6, so the press at
  // 270,10 is within the dragging rows, yet it belongs to the button and moves nothing.
  const struct {
    const char* name;
    platform::Point at;
    bool moves;
  } presses[] = {
      {"top row", {20, 0}, true},
      {"row 50", {20, 50}, true},
      {"row 51", {20, 51}, false},
      {"the close button", {close.left + 4, close.top + 4}, false},
  };
  for (const auto& p : presses) {
    SCOPED_TRACE(p.name);
    dlg_->Show(true);
    // Read anew for each press, because earlier drags have moved the window; only the difference
    // counts.
    const platform::Point before = dlg_->WindowRect().TopLeft();
    lobby_test::DragBy(dlg_->ClientToScreen(p.at), {30, 20});
    const platform::Point after = dlg_->WindowRect().TopLeft();
    EXPECT_EQ(after.x - before.x, p.moves ? 30 : 0);
    EXPECT_EQ(after.y - before.y, p.moves ? 20 : 0);
  }
  EXPECT_TRUE(host_.Take().empty());
}

// The dialog hides even when the input is then refused, so each row shows it again. A refused
// amount stays in the edit for the next opening, and a sent one is emptied.
TEST_F(GameBank, ConfirmHidesTheDialogThenChecksInOrder) {
  const std::string digest = PythonMd5Upper("888888");
  const struct {
    bool hasSafePassword;
    const char *amount, *password;
    std::string line;
  } cases[] = {
      {false, "", "", "box 15 请先设置安全密码"},
      {true, "0", "888888", "box 3 请输入要取出的金币数。"},
      {true, "100", "", "box 3 请输入银行密码。"},
      {true, "5001", "888888", "box 3 取出金币超出银行最大金币(5000)，请重新输入。"},
      {true, "5000", "888888", "out 101 5000 " + digest},
  };
  for (const auto& c : cases) {
    host_.hasSafePassword = c.hasSafePassword;
    dlg_->Show(true);
    dlg_->AmountEdit()->SetText(c.amount);
    dlg_->PasswordEdit()->SetText(c.password);
    dlg_->OnBtnClick(kBankDlgOk);
    EXPECT_FALSE(dlg_->IsShown()) << c.amount;
    EXPECT_EQ(host_.Take(), Lines{c.line}) << c.amount << " " << c.password;
    // Tells a sent withdrawal from a refusal by the start of the recorded line.
    const bool sent = c.line.rfind("out", 0) == 0;
    EXPECT_EQ(dlg_->AmountEdit()->GetText(), sent ? "" : c.amount) << "kept unless sent";
  }
  // "All" puts the bank gold into the amount; close only hides.
  dlg_->Show(true);
  dlg_->OnBtnClick(kBankDlgAll);
  EXPECT_EQ(dlg_->AmountEdit()->GetText(), "5000");
  dlg_->OnBtnClick(kBankDlgClose);
  EXPECT_FALSE(dlg_->IsShown());
  // Filling in the amount and closing are local to the dialog; the host hears of neither.
  EXPECT_TRUE(host_.Take().empty());
}

}  // namespace
}  // namespace lobby

// The sale and gift dialogs the bag runs: the worth of a quantity, the bounds of a typed
// count, the "all" button, and what OK sends or refuses (in the order the checks run).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lobby/shop/prop_giving_dlg.h"
#include "lobby/shop/sale_dlg.h"
#include "tests/lobby/fake_prop_host.h"
#include "tests/lobby/lobby_test_support.h"
#include "tests/lobby/modal_presser.h"

namespace lobby {
namespace {

using lobby_test::FakePropHost;

// The rows fix how the amount is written. Prop 1200 counts a million coins each, so 99 of them
// read 9900万 and the hundredth turns the text into 1亿. The 1206 row expects a bare 1亿 for 150,
// with no fraction. Prop 1201 counts 1万 each and stays in 万 at 9999, and prop 5 gives just the
// unit with no number before it.
TEST(SaleValue, PotsOfAMillionTurnIntoYiFromAHundred) {
  struct Case {
    int32_t prop, quantity;
    const char* text;
  } cases[] = {
      {1200, 3, "300万金币"}, {1200, 99, "9900万金币"},   {1200, 100, "1亿金币"},
      {1206, 150, "1亿金币"}, {1201, 9999, "9999万金币"}, {1202, 1, "1万金币"},
      {5, 3, "金币"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.prop << " x " << c.quantity);
    EXPECT_EQ(SaleValueText(c.prop, c.quantity), c.text);
  }
}

// Gives each test a real window as the dialogs' parent and a fake host that records what the
// dialogs ask of it.
class PropDialogTest : public lobby_test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    platform::Window::CreateParams p;
    p.rect = {0, 0, 1024, 768};
    p.className = "PropDialogMain";
    // A fatal failure here leaves SetUp before host_.main is set, and gtest then skips the test
    // body, so no dialog runs without its parent.
    ASSERT_TRUE(main_.Create(p));
    host_.main = &main_;
  }
  void TearDown() override {
    main_.Destroy();
    WindowTest::TearDown();
  }
  // Runs the sale of `held` props 1201 with `step` inside; the dialog's answer.
  int Sell(int32_t held, std::function<void(CSaleDlg&)> step) {
    CSaleDlg sale(host_, &main_);
    sale.SetProp(1201, scratch_.Program() + "resource/sale/", held);
    bool seen = false;
    // The step has to be arranged before DoModal, which does not return until the dialog closes.
    // The step also has to press a button that closes it.
    lobby_test::PressInModal<CSaleDlg>(step, &seen);
    const int answer = sale.DoModal();
    // Shows that the step really ran inside the dialog; otherwise the expectations in it could be
    // passed over unnoticed.
    EXPECT_TRUE(seen);
    return answer;
  }

  FakePropHost host_;
  platform::Window main_;
};

// Each row sets the quantity by typing or by the "all" button, checks the number and the edit, and
// then presses OK. With none held, "all" leaves the quantity at 1, and OK refuses because 1 is
// more than 0. An empty edit counts as 0 and is refused with its own text, while a typed 0 has
// already become 1.
TEST_F(PropDialogTest, TheSaleBoundsItsQuantityAndSellsWhatIsHeld) {
  struct Case {
    const char* name;
    int32_t held;
    const char* typed;  // null: the "all" button
    int32_t quantity;
    std::string edit;
    // The expected uses as pairs of prop and count; empty when the sale is refused.
    std::vector<std::pair<int32_t, int32_t>> used;
    // The text of the refusal, or null when no box may appear.
    const char* box;
  } cases[] = {
      {"one", 5, "1", 1, "1", {{1201, 1}}, nullptr},
      {"typing 0 becomes 1", 5, "0", 1, "1", {{1201, 1}}, nullptr},
      {"typing 12345 becomes 9999", 20000, "12345", 9999, "9999", {{1201, 9999}}, nullptr},
      {"all of twelve", 12, nullptr, 12, "12", {{1201, 12}}, nullptr},
      {"all of 20000 stops at 9999", 20000, nullptr, 9999, "9999", {{1201, 9999}}, nullptr},
      {"all of none changes nothing", 0, nullptr, 1, "1", {}, kSaleShortText},
      {"an empty edit", 5, "", 0, "", {}, kSaleBadCountText},
      {"more than held", 5, "6", 6, "6", {}, kSaleShortText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The host is shared by the rows, so its records are emptied before each sale.
    host_.used.clear();
    host_.boxes.clear();
    const int answer = Sell(c.held, [&](CSaleDlg& sale) {
      if (c.typed)
        sale.QuantityEdit()->SetText(c.typed);
      else
        sale.OnBtnClick(kSaleAll);
      // Checked inside the step because the dialog is local to Sell and is gone once Sell returns.
      EXPECT_EQ(sale.Quantity(), c.quantity);
      EXPECT_EQ(sale.QuantityEdit()->GetText(), c.edit);
      sale.OnBtnClick(kSaleOk);
    });
    // OK is the answer in the refused rows too, so the answer alone does not tell whether anything
    // was sold.
    EXPECT_EQ(answer, kSaleOk);
    EXPECT_EQ(host_.used, c.used);
    if (c.box) {
      EXPECT_EQ(host_.boxes, (std::vector<std::pair<int32_t, std::string>>{{1, c.box}}));
    } else {
      EXPECT_TRUE(host_.boxes.empty());
    }
  }
}

TEST_F(PropDialogTest, CancelAndCloseSellNothing) {
  // The casts make this a list of int, the type that Sell returns.
  for (int button : {int(kSaleCancel), int(kSaleClose)}) {
    EXPECT_EQ(Sell(5, [&](CSaleDlg& sale) { sale.OnBtnClick(button); }), button);
    EXPECT_TRUE(host_.used.empty());
  }
}

TEST_F(PropDialogTest, AGiftIsCheckedInOrderThenAsked) {
  struct Case {
    const char* name;
    const char* receiver;
    const char* count;
    // Prop, count and receiver of the gift that should reach the host; empty when it is refused.
    std::vector<FakePropHost::Gift> given;
    const char* box;
  } cases[] = {
      {"exactly what is held", "20002", "3", {{1200, 3, 20002}}, nullptr},
      {"one more than held", "20002", "4", {}, kGiveShortText},
      {"to himself, before the count", "20001", "0", {}, kGiveToSelfText},
      {"an empty count", "20002", "", {}, kGiveBadCountText},
      {"an empty receiver is ID 0", "", "1", {{1200, 1, 0}}, nullptr},
      {"typing 0 becomes 1", "20002", "0", {{1200, 1, 20002}}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_.given.clear();
    host_.boxes.clear();
    // A new dialog for each row, so no text typed in one row is left for the next. It holds 3 of
    // prop 1200, which makes a count of 3 the last one accepted and 4 the first refused.
    CPropGivingDlg giving(host_, &main_);
    giving.SetProp(scratch_.Program() + "resource/propgiving/", 1200, 3);
    bool seen = false;
    lobby_test::PressInModal<CPropGivingDlg>(
        [&](CPropGivingDlg& dlg) {
          dlg.ReceiverEdit()->SetText(c.receiver);
          dlg.CountEdit()->SetText(c.count);
          dlg.OnBtnClick(kGivingOk);
        },
        &seen);
    EXPECT_EQ(giving.DoModal(), kGivingOk) << "a refused gift closes the dialog too";
    EXPECT_TRUE(seen);
    EXPECT_EQ(host_.given, c.given);
    if (c.box) {
      EXPECT_EQ(host_.boxes, (std::vector<std::pair<int32_t, std::string>>{{1, c.box}}));
    } else {
      EXPECT_TRUE(host_.boxes.empty());
    }
  }
}

// The cut to 9999 happens as the text is set and does not look at the 3 props held. Leaving by
// Cancel keeps the held check out of this test.
TEST_F(PropDialogTest, ACountAbove9999IsCutAndShownInCapitals) {
  CPropGivingDlg giving(host_, &main_);
  giving.SetProp(scratch_.Program() + "resource/propgiving/", 1200, 3);
  bool seen = false;
  lobby_test::PressInModal<CPropGivingDlg>(
      [&](CPropGivingDlg& dlg) {
        dlg.CountEdit()->SetText("12345");
        EXPECT_EQ(dlg.CountEdit()->GetText(), "9999");
        EXPECT_EQ(dlg.Count(), 9999);
        dlg.OnBtnClick(kGivingCancel);
      },
      &seen);
  EXPECT_EQ(giving.DoModal(), kGivingCancel);
  EXPECT_TRUE(seen);
  EXPECT_TRUE(host_.given.empty());
}

}  // namespace
}  // namespace lobby

// The shop, the bag and the props through the real main window against the test centre:
// button 19 opens the shop, a horn is bought with gold and a silver pot with gold bars by
// the cards' buy buttons, button 9 shows both in the bag, a pot is sold and a card counter
// used from the bag, a pot goes to another demo account past its confirmation box with the
// receipt, and tickets turn into gold in the ticket exchange.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "lobby/bank/give_recode_dlg.h"
#include "lobby/main_window/lobby_buttons.h"
#include "lobby/main_window/lobby_prop_host.h"
#include "lobby/popups/msgbox.h"
#include "lobby/shop/bag_dlg.h"
#include "lobby/shop/prop_giving_dlg.h"
#include "lobby/shop/sale_dlg.h"
#include "lobby/shop/shop_dlg.h"
#include "lobby/shop/ticket_to_gold_dlg.h"
#include "lobby/sign_in/sign_in.h"
#include "lobby/sums/lobby_core.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/screen.h"
#include "tests/lobby/centre_road.h"
#include "tests/lobby/centre_sign_in.h"
#include "tests/lobby/modal_presser.h"

namespace lobby {
namespace {

using lobby_test::PumpUntil;

constexpr int32_t kHorn = 22, kCounter = 51, kSilverPot = 1201;

class ShopRoad : public lobby_test::CentreTest {
 protected:
  void Open(const std::string& account = "player1", const std::string& password = "123456") {
    dlg_ = std::make_unique<lobby_test::QuietLobbyDlg>(scratch.Program());
    ASSERT_TRUE(dlg_->CreateDialog());
    ASSERT_NE(dlg_->LoginDlg(), nullptr);
    ASSERT_TRUE(lobby_test::SignInAs(*dlg_, account, password));
    dlg_->Show(platform::ShowMode::kShow);
    uid_ = std::to_string(dlg_->Session().userId);
    ASSERT_TRUE(PumpUntil([&] { return Value(PlayerValue::kGold) > 0; }));
    // The day's gift bag pops up after the first sign-in of the day: the player closes it.
    ASSERT_TRUE(PumpUntil([&] {
      controls::CSkinWnd* gift = dlg_->SubWnd(SubWindow::kGiftBag);
      return gift && gift->IsVisible();
    }));
    dlg_->SubWnd(SubWindow::kGiftBag)->Show(platform::ShowMode::kHide);
  }
  void TearDown() override {
    dlg_.reset();
    CentreTest::TearDown();
  }
  CShopDlg* Shop() const { return static_cast<CShopDlg*>(dlg_->SubWnd(SubWindow::kShop)); }
  CBagDlg* Bag() const { return static_cast<CBagDlg*>(dlg_->SubWnd(SubWindow::kBag)); }
  int32_t Value(int index) const { return dlg_->Session().values.value[index]; }
  std::string CentreLine(const std::string& prefix) {
    return lobby_test::NextCentreLine(centre, prefix);
  }
  CMsgbox* BoxShowing(const std::string& text) { return lobby_test::BoxShowing(*dlg_, text); }
  void AnswerBoxes() { lobby_test::AnswerBoxes(*dlg_); }
  // Presses the buy button of the card of `goodsId` on the shown page, then buys `count`.
  void BuyByCard(int32_t goodsId, int count) {
    CShopDlg* shop = Shop();
    const ShopGoodsCard* card = nullptr;
    for (const ShopGoodsCard& c : shop->Visible())
      if (c.goods.id == goodsId)
        card = &c;
    ASSERT_NE(card, nullptr);
    const platform::Point at =
        shop->ClientToScreen(platform::Point{card->buy.left + 5, card->buy.top + 5});
    platform::Input::MouseMove(at);
    platform::Input::Click(at);
    ASSERT_TRUE(PumpUntil([&] { return shop->Buy().IsShown(); }));
    ASSERT_EQ(shop->Buy().Goods().id, goodsId);
    shop->Buy().QuantityEdit()->SetText(std::to_string(count));
    shop->Buy().OnBtnClick(kBuyOk);
  }
  // Buys by the card and waits for the server's answer, which the player closes.
  void BuyAndConfirm(int32_t goodsId, int count) {
    BuyByCard(goodsId, count);
    EXPECT_EQ(CentreLine("BUY " + uid_),
              "BUY " + uid_ + " " + std::to_string(goodsId) + " " + std::to_string(count) + " 0");
    EXPECT_NE(BoxShowing("购买成功，请在背包查收"), nullptr);
    AnswerBoxes();
  }

  std::unique_ptr<lobby_test::QuietLobbyDlg> dlg_;
  std::string uid_;
};

TEST_F(ShopRoad, BuySeeInTheBagSellUseAndGive) {
  Open();
  const int32_t gold = Value(PlayerValue::kGold);
  const int32_t bars = Value(PlayerValue::kGoldBars);
  ASSERT_GE(bars, 2);

  // Button 19 (player1 has a safe password) shows the shop on all goods.
  dlg_->OnBtnClick(kBtnStore);
  ASSERT_NE(Shop(), nullptr);
  ASSERT_TRUE(Shop()->IsVisible());
  ASSERT_EQ(Shop()->Category(), kShopAll);

  // Two horns for gold (100 each), one card counter (500), two silver pots for gold bars.
  BuyAndConfirm(1, 2);
  ASSERT_TRUE(PumpUntil([&] { return Bag()->GetPropCount(kHorn) == 2; }));
  ASSERT_TRUE(PumpUntil([&] { return Value(PlayerValue::kGold) == gold - 200; }));
  BuyAndConfirm(2, 1);
  Shop()->OnBtnClick(kShopGoldBars);
  BuyAndConfirm(3, 2);
  ASSERT_TRUE(PumpUntil([&] { return Bag()->GetPropCount(kSilverPot) == 2; }));
  ASSERT_TRUE(PumpUntil([&] { return Value(PlayerValue::kGoldBars) == bars - 2; }));
  // More than the player can pay is refused before anything is sent.
  Shop()->OnBtnClick(kShopAll);
  BuyByCard(4, 9999);
  EXPECT_NE(BoxShowing("购买失败，金币不足"), nullptr);
  AnswerBoxes();

  // Button 9 shows the bag over the room window with the props in the order they came.
  dlg_->OnBtnClick(kBtnBag);
  ASSERT_TRUE(Bag()->IsVisible());
  EXPECT_EQ(Bag()->Props().Ids(), (std::vector<int32_t>{kHorn, kCounter, kSilverPot}));

  // Selling one pot: the sale dialog's OK is a use of the prop, and the pot turns into gold.
  const int32_t before = Value(PlayerValue::kGold);
  lobby_test::ModalPresser<CSaleDlg> sale;
  sale.step = [](CSaleDlg& dlg) { dlg.OnBtnClick(kSaleOk); };
  ASSERT_TRUE(sale.Start());
  Bag()->OnTipAction(kSilverPot, kBagTipUse);
  ASSERT_TRUE(sale.seen);
  EXPECT_EQ(CentreLine("PROP " + uid_), "PROP " + uid_ + " 1201 1 1 0");
  ASSERT_TRUE(PumpUntil([&] { return Bag()->GetPropCount(kSilverPot) == 1; }));
  ASSERT_TRUE(PumpUntil([&] { return Value(PlayerValue::kGold) == before + 10000; }));
  AnswerBoxes();

  // Using the card counter from the bag's panel.
  Bag()->Tip().ShowProp(kCounter, "");
  Bag()->Tip().OnBtnClick(kBagTipBtnUse);
  EXPECT_EQ(CentreLine("PROP " + uid_), "PROP " + uid_ + " 51 1 1 0");
  ASSERT_TRUE(PumpUntil([&] { return Bag()->GetPropCount(kCounter) == 0; }));
  EXPECT_EQ(Bag()->Props().Ids(), (std::vector<int32_t>{kHorn, kSilverPot}));
  AnswerBoxes();

  // Giving the last pot to player2: the gift dialog, the confirmation box, the receipt.
  lobby_test::ModalPresser<CPropGivingDlg> giving;
  giving.step = [](CPropGivingDlg& dlg) {
    dlg.ReceiverEdit()->SetText("10002");
    dlg.CountEdit()->SetText("1");
    dlg.OnBtnClick(kGivingOk);
  };
  ASSERT_TRUE(giving.Start());
  Bag()->OnTipAction(kSilverPot, kBagTipGive);
  ASSERT_TRUE(giving.seen);
  EXPECT_EQ(CentreLine("GIVEASK " + uid_), "GIVEASK " + uid_ + " 1201 1 10002 0");
  CMsgbox* confirm =
      BoxShowing("获赠人昵称：player2  ID：10002\n您确定要将 1 个 银壶 赠送给他吗？");
  ASSERT_NE(confirm, nullptr);
  std::vector<std::string> receipt;
  lobby_test::ModalPresser<CGiveRecodeDlg> receiptPresser;
  receiptPresser.step = [&](CGiveRecodeDlg& dlg) {
    for (const controls::EditPrompt& label : dlg.Labels())
      receipt.push_back(label.text);
    dlg.OnBtnClick(kReceiptClose);
  };
  ASSERT_TRUE(receiptPresser.Start());
  confirm->OnBtnClick(kMsgIdOk);
  EXPECT_EQ(CentreLine("PROP " + uid_), "PROP " + uid_ + " 1201 2 1 0");
  ASSERT_TRUE(PumpUntil([&] { return receiptPresser.seen; }));
  ASSERT_EQ(receipt.size(), 10u);
  EXPECT_EQ(receipt[0], "player1");
  EXPECT_EQ(receipt[2], "银壶");
  EXPECT_EQ(receipt[6], "player2");
  EXPECT_EQ(receipt[9], "成功");
  EXPECT_EQ(Bag()->GetPropCount(kSilverPot), 0);
  EXPECT_EQ(Bag()->Props().Ids(), (std::vector<int32_t>{kHorn}));
  dlg_->Destroy();
}

// A click on a prop shows its panel docked at the bag's right edge, beside the props, in
// either layout, whether the shop's bag button or the main window's showed the bag.
TEST_F(ShopRoad, ThePropPanelDocksAtTheBagsRightEdgeInBothLayouts) {
  const struct {
    const char* name;
    platform::Size screen;
    bool small;
    const char *account, *password;  // each the day's first sign-in, which the gift bag greets
  } layouts[] = {{"small", {1366, 768}, true, "player1", "123456"},
                 {"big", {1280, 1024}, false, "player2", "654321"}};
  for (const auto& l : layouts) {
    SCOPED_TRACE(l.name);
    platform::SetScreen(l.screen, platform::Rect{0, 0, l.screen.width, l.screen.height - 40});
    ASSERT_NO_FATAL_FAILURE(Open(l.account, l.password));
    ASSERT_EQ(dlg_->Layout().smallLayout, l.small);
    dlg_->Core().bag.AddProp(kHorn, 2);
    dlg_->Core().bag.AddProp(kCounter, 1);
    auto click = [](platform::Window& w, const platform::Rect& r) {
      const platform::Point at =
          w.ClientToScreen(platform::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
      platform::Input::MouseMove(at);
      platform::Input::Click(at);
      platform::MessageQueue::Current().PumpPending();
    };
    // From the shop's 背包, then from the main window's bag button.
    const std::function<void()> showers[] = {
        [&] {
          dlg_->ShowSubWnd(SubWindow::kShop);  // what the shop button does with a safe password
          ASSERT_TRUE(Shop() && Shop()->IsVisible());
          click(*Shop(), Shop()->BtnGroup()->GetBtnRect(kShopBag));
          // Centred on the shop (never left of it, where the shop is the narrower).
          const platform::Rect bag = Bag()->WindowRect();
          EXPECT_EQ(bag.TopLeft(),
                    BagOrigin(Shop()->WindowRect(), bag.GetSize(), platform::WorkArea()));
        },
        [&] { dlg_->OnBtnClick(kBtnBag); },
    };
    for (const auto& show : showers) {
      ASSERT_NO_FATAL_FAILURE(show());
      CBagDlg& bag = *Bag();
      ASSERT_TRUE(bag.IsVisible());
      // Both layouts' screens hold the bag and its panel where the bag is shown: the clicks
      // leave it there.
      const platform::Rect shown = bag.WindowRect();
      for (int item : {1, 0}) {
        click(bag, bag.CellHighlightRect(item));
        ASSERT_TRUE(bag.Tip().IsVisible());
        EXPECT_EQ(bag.Tip().PropId(), bag.Props().Ids()[size_t(item)]);
        const platform::Rect bagRect = bag.WindowRect();
        EXPECT_EQ(bag.Tip().WindowRect(),
                  platform::Rect::FromXYWH(bagRect.right, bagRect.top, 228, 504));
        EXPECT_EQ(bag.Tip().WindowRect().Intersected(platform::WorkArea()), bag.Tip().WindowRect())
            << "on the screen";
        EXPECT_EQ(bagRect, shown) << "the bag moved";
      }
      bag.OnBtnClick(kBagClose);
    }
    dlg_->Destroy();
    dlg_.reset();
  }
}

TEST_F(ShopRoad, TicketsTurnIntoGoldAfterTheirConfirmation) {
  Open("player2", "654321");
  const int32_t gold = Value(PlayerValue::kGold);
  auto* host = dynamic_cast<ITicketHost*>(dlg_->PropHost());
  ASSERT_NE(host, nullptr);
  CTicketToGoldDlg tickets(host);
  ASSERT_TRUE(tickets.Init(dlg_.get(), (lobby_test::BinFolder() / "bigwheel").string() + "/"));
  tickets.Show(platform::ShowMode::kShowNoActivate);
  // The confirmation is the modal box; cancel first, then OK.
  for (int answer : {int(kModalIdCancel), int(kModalIdOk)}) {
    lobby_test::ModalPresser<CModelMsgBoxDlg> box;
    box.step = [answer](CModelMsgBoxDlg& dlg) { dlg.OnBtnClick(answer); };
    ASSERT_TRUE(box.Start());
    tickets.OnBtnClick(kTicket8w);
    ASSERT_TRUE(box.seen);
  }
  EXPECT_EQ(CentreLine("TICKETS " + uid_), "TICKETS " + uid_ + " 80000 0");
  EXPECT_NE(BoxShowing("兑换成功，本次花费100万奖券兑换了8万金币，请核实"), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Value(PlayerValue::kGold) == gold + 80000; }));
  EXPECT_TRUE(tickets.IsShown()) << "the exchange stays open";
  // The rest of player2's tickets do not reach the next offer: the server says so.
  lobby_test::ModalPresser<CModelMsgBoxDlg> box;
  box.step = [](CModelMsgBoxDlg& dlg) { dlg.OnBtnClick(kModalIdOk); };
  ASSERT_TRUE(box.Start());
  tickets.OnBtnClick(kTicket29w);
  EXPECT_EQ(CentreLine("TICKETS " + uid_), "TICKETS " + uid_ + " 290000 1");
  tickets.Destroy();
  dlg_->Destroy();
}

}  // namespace
}  // namespace lobby

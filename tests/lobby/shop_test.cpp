// The shop and its purchase dialog: prices as the cards and the dialog write them, the
// categories and pages, the card layout, the merging of repainted areas, the hover tip, and
// the purchase with its bounds (quantity 1..9999, nothing sent that the player cannot pay).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/control_fonts.h"
#include "lobby/shop/shop_dlg.h"
#include "platform/gfx/device_context.h"
#include "platform/gfx/surface.h"
#include "tests/lobby/fake_prop_host.h"
#include "tests/lobby/lobby_test_support.h"

namespace lobby {
namespace {

using lobby_test::FakePropHost;
using platform::Rect;

// Builds one catalogue entry for the tests below. The name is derived from the id, so entries stay
// distinguishable, and the defaults let a test spell out just the fields it checks. The price
// differs from the discount so that a mix-up of the two shows.
GoodsInfo Goods(int32_t id, int32_t priceType, int32_t price = 100, int32_t discount = 90,
                int32_t propId = 22) {
  GoodsInfo g;
  g.id = id;
  g.name = "货" + std::to_string(id);
  g.priceType = priceType;
  g.price = price;
  g.discount = discount;
  g.propId = propId;
  return g;
}

// The card cuts down to whole 万 from 10000 on: 15000 and 99999 become "1万" and "9万", with no
// rounding up. The dialog keeps the digits until 100000, so 99999 stays "99999" there. The row
// with price type 3 expects an empty value and unit on the card, while the dialog still writes
// 500.
TEST(ShopPrices, CardsWriteWholeWanFrom10000TheDialogFrom100000) {
  struct Case {
    int32_t value, priceType;
    const char* card;
    const char* unit;
    const char* dialog;
  } cases[] = {
      {9999, 1, "9999", "金币", "9999"},
      {10000, 1, "1万", "金币", "10000"},
      {15000, 1, "1万", "金币", "15000"},
      {99999, 2, "9万", "金条", "99999"},
      {100000, 2, "10万", "金条", "10万"},
      {250000, 1, "25万", "金币", "25万"},
      {500, 3, "", "", "500"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Two different colours go in, so the checks below can tell which one was picked: the first
    // for price type 1, the second for price type 2.
    const PriceText text = ShopPriceText(c.value, c.priceType, 0x111111, 0x222222);
    EXPECT_EQ(text.value, c.card);
    EXPECT_EQ(text.unit, c.unit);
    if (c.priceType == 1) {
      EXPECT_EQ(text.unitColor, 0x111111u);
    }
    if (c.priceType == 2) {
      EXPECT_EQ(text.unitColor, 0x222222u);
    }
    EXPECT_EQ(BuyValueText(c.value), c.dialog);
  }
}

// With i % 3 + 1 over 23 goods, types 1 and 2 get 8 entries each and type 3 gets 7. Category 0
// lists all 23, which makes 3 pages of 10 or 6 pages of 4. The 8 goods of category 2 fill exactly
// 2 pages of 4, so an exact division must not add an empty page.
TEST(ShopPages, CategoriesAndPagesOfTheCatalogue) {
  std::vector<GoodsInfo> goods;
  for (int i = 0; i < 23; ++i)
    goods.push_back(Goods(i + 1, i % 3 + 1));  // 1, 2, 3, 1, 2, 3 ...
  struct Case {
    int category, perPage;
    size_t cards;
    int pages;
  } cases[] = {{0, 10, 23, 3}, {1, 10, 8, 1}, {2, 10, 8, 1}, {0, 4, 23, 6}, {2, 4, 8, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.category << " by " << c.perPage);
    const std::vector<GoodsInfo> listed = ShopCategory(goods, c.category);
    EXPECT_EQ(listed.size(), c.cards);
    EXPECT_EQ(ShopPages(int(listed.size()), c.perPage), c.pages);
  }
  // Rounding 0 / 10 up would give 0, so the minimum of one page is a rule of its own.
  EXPECT_EQ(ShopPages(0, 10), 1) << "an empty shop has one page";
  // Goods of price type 3 are listed under all goods only.
  for (int category : {1, 2})
    for (const GoodsInfo& g : ShopCategory(goods, category))
      EXPECT_NE(g.priceType, 3);
}

// Slots advance by 162 across and 264 down from (44, 110), with five columns in the big layout.
// Index 6 is therefore row 1, column 1: left 44 + 162 = 206, top 110 + 264 = 374. Index 10 wraps
// to slot 0 because the slot depends on the index modulo the page size.
TEST(ShopPages, EveryPageRepeatsTheSameSlots) {
  std::vector<GoodsInfo> goods;
  for (int i = 0; i < 12; ++i)
    goods.push_back(Goods(i + 1, 1));
  const std::vector<ShopGoodsCard> big = LayoutShopCards(goods, 10, false, {160, 260}, {72, 30});
  EXPECT_EQ(big[0].rect, (Rect{44, 110, 204, 370}));
  EXPECT_EQ(big[6].rect, (Rect{206, 374, 366, 634})) << "second row, second column";
  EXPECT_EQ(big[10].rect, big[0].rect) << "page 2 starts in the first slot";
  // Picture and button move with their card. Card 1 starts at (206, 110), so the picture lies 34
  // and 63 pixels inside it and the 72 by 30 button 44 and 218, which centres the button across
  // the 160 pixel width.
  EXPECT_EQ(big[1].picture, (Rect{240, 173, 326, 258}));
  EXPECT_EQ(big[1].buy, (Rect{250, 328, 322, 358}));
  // The small layout has four cards in one row, starting at top 155 with the same step of 162
  // across, so index 4 is already the first slot of page 2.
  const std::vector<ShopGoodsCard> small = LayoutShopCards(goods, 4, true, {160, 260}, {72, 30});
  EXPECT_EQ(small[0].rect.top, 155);
  EXPECT_EQ(small[4].rect, small[0].rect);
  EXPECT_EQ(small[3].rect.left, 44 + 3 * 162);
}

// At threshold 0 a shared edge is enough to unite two rectangles, while a gap keeps them apart. At
// 0.5 the overlap counts: 2 by 10 pixels is 20 of each rectangle's 100, a fifth, so both survive.
// In the last case the first two unite to {0, 0, 20, 10}, which already holds the third.
TEST(MergeDirtyRects, OverlappingAndTouchingRectanglesUnite) {
  struct Case {
    const char* name;
    std::vector<Rect> in;
    double threshold;
    std::vector<Rect> out;
  } cases[] = {
      {"apart", {{0, 0, 10, 10}, {20, 20, 30, 30}}, 0, {{0, 0, 10, 10}, {20, 20, 30, 30}}},
      {"touching edges", {{0, 0, 10, 10}, {10, 0, 20, 10}}, 0, {{0, 0, 20, 10}}},
      {"a buy button inside its card",
       {{0, 0, 160, 260}, {44, 218, 116, 248}},
       0,
       {{0, 0, 160, 260}}},
      {"too little overlap for half",
       {{0, 0, 10, 10}, {8, 0, 18, 10}},
       0.5,
       {{0, 0, 10, 10}, {8, 0, 18, 10}}},
      {"three in a row", {{0, 0, 10, 10}, {10, 0, 20, 10}, {5, 0, 15, 10}}, 0, {{0, 0, 20, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MergeDirtyRects(c.in, c.threshold), c.out);
  }
}

// The contents string is split at its commas, one line per part. With three parts the list has 9
// entries: the leading one, the contents label, three lines, and four for use and description. An
// empty string drops the label and the lines, leaving 5.
TEST(ShopTip, ContentsLinesThenUseAndDescription) {
  const PropInfo prop{22, 0, "喇叭", "在房间中发送", "全服广播"};
  const std::vector<controls::EditPrompt> with = ShopTipItems(prop, "喇叭×1,金币×100,经验×5");
  // Asserted rather than expected, because the checks below index into the list.
  ASSERT_EQ(with.size(), 9u);
  EXPECT_EQ(with[1].text, "包含： ");
  EXPECT_EQ(with[2].text, "喇叭×1");
  EXPECT_EQ(with[4].rect, (Rect{45, 60, 189, 78}));
  EXPECT_EQ(with[5].rect.top, 77) << "the use line follows the three content lines";
  const std::vector<controls::EditPrompt> without = ShopTipItems(prop, "");
  ASSERT_EQ(without.size(), 5u);
  EXPECT_EQ(without[1].text, "使用： ");
  EXPECT_EQ(without[1].rect.top, 32) << "without contents the use starts at 32";
  EXPECT_EQ(without[3].rect.top, 32 + 18 + 5);
}

// Holds a main window, the shop created as its child and the fake host both are wired to. Tests
// call Open themselves, since the layout has to be chosen before the dialog is made.
class ShopDlgTest : public lobby_test::WindowTest {
 protected:
  // The host's small flag selects the layout: four cards a page when set, ten otherwise. It can be
  // called again within a test once the shop is reset and the main window destroyed.
  void Open(bool small = false) {
    host_.small = small;
    host_.main = &main_;
    platform::Window::CreateParams p;
    p.rect = {0, 0, 1024, 900};
    p.className = "ShopTestMain";
    ASSERT_TRUE(main_.Create(p));
    shop_ = std::make_unique<CShopDlg>(host_);
    ASSERT_TRUE(shop_->Create(&main_, scratch_.Program() + "resource/shop/"));
  }
  // The shop goes before the window it was created on, and both before the base class cleans up.
  void TearDown() override {
    shop_.reset();
    main_.Destroy();
    WindowTest::TearDown();
  }
  // Takes a point in the shop's client area, the same coordinates as the card rectangles, and
  // converts it because the input works in screen coordinates. The pointer is moved there before
  // the click, and Pump delivers the messages before the caller checks the result.
  void Press(platform::Point at) {
    const platform::Point screen = shop_->ClientToScreen(at);
    platform::Input::MouseMove(screen);
    platform::Input::Click(screen);
    Pump();
  }

  FakePropHost host_;
  platform::Window main_;
  std::unique_ptr<CShopDlg> shop_;
};

// 20 goods of type 1 and 3 of type 2 make three pages under all goods and a single page under gold
// bars. Page() counts from 0 while PageText() counts from 1, so "3/3" goes with page 2.
TEST_F(ShopDlgTest, PagingWithinACategoryAndSwitchingCategories) {
  Open();
  std::vector<GoodsInfo> goods;
  for (int i = 0; i < 23; ++i)
    goods.push_back(Goods(i + 1, i < 20 ? 1 : 2));
  shop_->SetGoods(goods);
  EXPECT_EQ(shop_->Category(), kShopAll);
  EXPECT_EQ(shop_->PageText(), "1/3");
  // The selected category's button is the disabled one; switching has to enable the old one and
  // disable the new.
  EXPECT_EQ(shop_->BtnGroup()->GetBtnState(kShopAll), controls::kBtnDisabled);
  shop_->OnBtnClick(kShopPrevious);
  EXPECT_EQ(shop_->Page(), 0) << "no page before the first";
  shop_->OnBtnClick(kShopNext);
  shop_->OnBtnClick(kShopNext);
  EXPECT_EQ(shop_->PageText(), "3/3");
  shop_->OnBtnClick(kShopNext);
  EXPECT_EQ(shop_->Page(), 2) << "no page after the last";
  // Calling the handler directly reaches it even though this button is disabled, so the handler
  // itself must leave the page alone.
  shop_->OnBtnClick(kShopAll);
  EXPECT_EQ(shop_->Page(), 2) << "the selected category keeps its page";
  shop_->OnBtnClick(kShopGoldBars);
  EXPECT_EQ(shop_->Page(), 0);
  EXPECT_EQ(shop_->PageText(), "1/1");
  EXPECT_EQ(shop_->Visible().size(), 3u);
  EXPECT_EQ(shop_->BtnGroup()->GetBtnState(kShopAll), controls::kBtnNormal);
  EXPECT_EQ(shop_->BtnGroup()->GetBtnState(kShopGoldBars), controls::kBtnDisabled);
}

TEST_F(ShopDlgTest, AnEmptyShopShowsOnePage) {
  Open(true);
  EXPECT_EQ(shop_->PerPage(), 4);
  shop_->SetGoods({});
  EXPECT_EQ(shop_->PageText(), "1/1");
  shop_->OnBtnClick(kShopNext);
  EXPECT_EQ(shop_->Page(), 0);
}

TEST_F(ShopDlgTest, PressingABuyButtonOpensThePurchaseOfItsCard) {
  Open();
  shop_->SetGoods({Goods(1, 1, 30000, 25000), Goods(2, 2, 5, 4)});
  // This test clicks through the input instead of calling OnBtnClick, so both windows are shown
  // and their messages served first.
  shop_->Show(platform::ShowMode::kShow);
  main_.Show(platform::ShowMode::kShow);
  Pump();
  // A copy, so its rectangles stay usable whatever the dialog does to its list after the presses.
  const ShopGoodsCard second = shop_->Visible()[1];
  // Pressing and releasing outside buys nothing.
  Press({second.rect.left + 5, second.rect.top + 5});
  EXPECT_FALSE(shop_->Buy().IsShown());
  Press({second.buy.left + 5, second.buy.top + 5});
  ASSERT_TRUE(shop_->Buy().IsShown());
  EXPECT_EQ(shop_->Buy().Goods().id, 2);
  EXPECT_EQ(shop_->Buy().Quantity(), 1);
  // The back button hides the shop and shows the room window again.
  shop_->OnBtnClick(kShopBack);
  EXPECT_FALSE(shop_->IsShown());
  EXPECT_EQ(host_.roomShown, 1);
  shop_->OnBtnClick(kShopBag);
  // The bag receives the shop's window rectangle as its place, even though the shop has just been
  // hidden.
  EXPECT_EQ(host_.bagShownOver, (std::vector<Rect>{shop_->WindowRect()}));
}

TEST_F(ShopDlgTest, APurchaseIsBoundedAndRefusedWhenThePlayerCannotPay) {
  Open();
  CBuyDlg& buy = shop_->Buy();
  buy.ShowGoods(Goods(7, 1, 30000, 25000));
  // The price line shows the discounted 25000, whereas the amount below is 4 × 30000 = 120000,
  // written "12万". Using the discount would give 100000 and "10万".
  EXPECT_EQ(buy.PriceLine(), "25000金币");
  buy.QuantityEdit()->SetText("4");
  EXPECT_EQ(buy.Quantity(), 4);
  EXPECT_EQ(buy.AmountLine(), "12万金币") << "the amount due uses the price, not the discount";
  // Each unit costs 30000. Two cost 60000, so 59999 is refused although it would cover two at the
  // discount. At 9999 units the sum is 299970000, which the 300000000 gold covers, so that case
  // tests the quantity bound alone. Plenty of gold does not help a purchase in gold bars, and
  // price type 3 is sent with both balances at 0.
  struct Case {
    const char* name;
    const char* typed;
    int press;  // a button before OK, or 0
    int32_t gold, bars, priceType;
    int16_t sent;  // 0: nothing sent
    const char* box;
  } cases[] = {
      {"an empty edit buys one", "", 0, 30000, 0, 1, 1, nullptr},
      {"typing 0 becomes 1", "0", 0, 30000, 0, 1, 1, nullptr},
      {"minus at 1 stays 1", "1", kBuyLess, 30000, 0, 1, 1, nullptr},
      {"plus at 9999 stays", "9999", kBuyMore, 300000000, 0, 1, 9999, nullptr},
      {"exactly what he has", "2", 0, 60000, 0, 1, 2, nullptr},
      {"one gold short", "2", 0, 59999, 0, 1, 0, kBuyNoGoldText},
      {"gold bars short", "2", 0, 10000000, 59999, 2, 0, kBuyNoGoldBarsText},
      {"another currency is the server's to judge", "2", 0, 0, 0, 3, 2, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The host is shared by all cases, so its records are emptied before each one.
    host_.bought.clear();
    host_.boxes.clear();
    host_.gold = c.gold;
    host_.goldBars = c.bars;
    GoodsInfo g = Goods(7, c.priceType, 30000, 25000);
    buy.ShowGoods(g);
    buy.QuantityEdit()->SetText(c.typed);
    if (c.press)
      buy.OnBtnClick(c.press);
    buy.OnBtnClick(kBuyOk);
    // OK closes the dialog whether the purchase was sent or refused, which is why ShowGoods runs
    // again for every case.
    EXPECT_FALSE(buy.IsShown());
    if (c.sent) {
      // The request carries the goods id 7 and the quantity, not the prop id, which is 22 here.
      EXPECT_EQ(host_.bought, (std::vector<std::pair<int32_t, int16_t>>{{7, c.sent}}));
    } else {
      EXPECT_TRUE(host_.bought.empty());
    }
    if (c.box) {
      EXPECT_EQ(host_.boxes, (std::vector<std::pair<int32_t, std::string>>{{1, c.box}}));
    } else {
      EXPECT_TRUE(host_.boxes.empty());
    }
  }
}

// The widest prices a card writes (four digits, or a number of 万, and the unit) end inside
// the card, a few pixels off its frame, in either layout: "1000金币" touched the card's edge.
TEST_F(ShopDlgTest, ACardsPricesEndInsideTheCard) {
  // Nothing is drawn; the one-pixel surface exists to give a device context for measuring text.
  platform::Surface surface(1, 1);
  const platform::DeviceContext dc(surface);
  const platform::Font font = controls::GetFont("微软雅黑,20,0");
  for (bool small : {false, true}) {
    SCOPED_TRACE(small ? "small" : "big");
    Open(small);
    // 9999 is the largest value written in plain digits, and 990000 becomes "99万". Price and
    // discount are equal, so one measurement from the larger offset, 74, covers both lines.
    shop_->SetGoods(
        {Goods(1, 1, 9999, 9999), Goods(2, 2, 9999, 9999), Goods(3, 1, 990000, 990000)});
    ASSERT_EQ(shop_->Visible().size(), 3u);
    for (const ShopGoodsCard& card : shop_->Visible()) {
      const PriceText price = ShopPriceText(card.goods.price, card.goods.priceType, 0, 0);
      SCOPED_TRACE(price.value);
      // The price starts 73 pixels into the card and the discounted price 74.
      const int end = 74 + dc.MeasureText(price.value + price.unit, font).width;
      EXPECT_LE(end, card.rect.Width() - 4) << "the card is " << card.rect.Width() << " wide";
    }
    // Open creates both windows anew for the other layout, so this pair is taken down first, child
    // before parent.
    shop_.reset();
    main_.Destroy();
  }
}

}  // namespace
}  // namespace lobby

// The shop of a game window, reached through the running lobby against the test centre: a
// right click on another player in the sample game offers the interaction props; one the bag
// lacks asks the player to buy it, and the box's buy button opens the game window's own shop
// (not the lobby's) over the game. Its card buys on the lobby link, the centre's answer is
// shown, and the bag's new count reaches the game window's prop list.
#include <gtest/gtest.h>

#include <string>

#include "games/cards/card_table.h"
#include "lobby/panels/bag_dlg.h"
#include "lobby/panels/msgbox.h"
#include "lobby/panels/shop_dlg.h"
#include "lobby/room/game_dlg.h"
#include "tests/lobby/centre_road.h"
#include "tests/lobby/room/centre_room_fixture.h"

namespace lobby {
namespace {

using lobby_test::kFreeSeat;
using lobby_test::PumpUntil;

constexpr int32_t kFlower = 1;       // an interaction prop
constexpr int32_t kFlowerGoods = 5;  // the centre's goods of one flower, 50 gold
constexpr int kDemoSeat = 0;         // a demo player sits there
constexpr int kSeats = 3;            // the sample room's tables

class GameShopRoadTest : public lobby_test::CentreRoomTest {
 protected:
  // A right click on the demo player's name plate in the sample module.
  void RightClickDemoPlayer(game::CGameDlg& game) {
    platform::Window* module = game.Child(2001);
    ASSERT_NE(module, nullptr);
    const platform::Rect plate =
        sample_cards::SeatPlateRect(module->ClientRect(), kSeats, kFreeSeat, kDemoSeat);
    ASSERT_FALSE(plate.IsEmpty());
    const platform::Point at = module->ClientToScreen(
        platform::Point{plate.left + plate.Width() / 2, plate.top + plate.Height() / 2});
    platform::Input::MouseMove(at);
    // The module seats the demo player when the room tells it: until then the plate is
    // empty and the click offers nothing.
    ASSERT_TRUE(PumpUntil([&] {
      platform::Input::Click(at, platform::MouseButton::kRight);
      platform::MessageQueue::Current().PumpPending();
      return game.PropList().IsShown();
    }));
  }
  const game::CartoonItem* FlowerRow(game::CGameDlg& game) {
    for (const auto& [index, item] : game.PropList().Items())
      if (item.id == kFlower)
        return &item;
    return nullptr;
  }
  CBagDlg* Bag() const { return static_cast<CBagDlg*>(dlg_->SubWnd(SubWindow::kBag)); }
  int32_t Gold() const { return dlg_->Session().values.value[PlayerValue::kGold]; }
};

TEST_F(GameShopRoadTest, APropTheBagLacksIsBoughtInTheGameWindowsOwnShop) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  ASSERT_NO_FATAL_FAILURE(EnterSampleRoom());
  game::CGameDlg* game = SitDownInSampleGame();
  ASSERT_NE(game, nullptr);
  CShopDlg* shop = game->Shop();
  ASSERT_NE(shop, nullptr) << "every game window has its shop";
  EXPECT_FALSE(shop->IsShown());
  controls::CSkinWnd* lobbyShop = dlg_->SubWnd(SubWindow::kShop);
  ASSERT_NE(lobbyShop, nullptr);
  ASSERT_NE(Bag(), nullptr);
  ASSERT_EQ(Bag()->GetPropCount(kFlower), 0);
  const int32_t gold = Gold();

  // The demo player's plate offers the props with the bag's counts; the flower, not held,
  // asks to be bought with the room's id on the box.
  ASSERT_NO_FATAL_FAILURE(RightClickDemoPlayer(*game));
  const game::CartoonItem* row = FlowerRow(*game);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->text, "赠送鲜花(0)");
  lobby_test::ClickIn(game->PropList(), row->rect);
  CMsgbox* box = lobby_test::BoxShowing(*dlg_, "您的鲜花不足，快去购买吧");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Request().kind, 17);
  EXPECT_EQ(box->Request().param, lobby_test::kSampleRoom);

  // Its buy button opens the game window's shop, centred on the game, on all goods.
  box->OnBtnClick(kMsgIdBuy);
  ASSERT_TRUE(PumpUntil([&] { return shop->IsVisible(); }));
  EXPECT_FALSE(lobbyShop->IsShown()) << "the lobby's shop stays where it was";
  const platform::Rect over = shop->WindowRect(), under = game->WindowRect();
  EXPECT_NEAR(over.left + over.Width() / 2, under.left + under.Width() / 2, 1);
  EXPECT_NEAR(over.top + over.Height() / 2, under.top + under.Height() / 2, 1);
  EXPECT_EQ(shop->Category(), kShopAll);

  // Among the goods priced in gold, the flower's card buys two on the lobby link.
  lobby_test::ClickIn(*shop, shop->BtnGroup()->GetBtnRect(kShopGold));
  ASSERT_EQ(shop->Category(), kShopGold);
  const ShopGoodsCard* card = nullptr;
  for (const ShopGoodsCard& c : shop->Visible())
    if (c.goods.id == kFlowerGoods)
      card = &c;
  ASSERT_NE(card, nullptr);
  const platform::Point buy =
      shop->ClientToScreen(platform::Point{card->buy.left + 5, card->buy.top + 5});
  platform::Input::MouseMove(buy);
  platform::Input::Click(buy);
  ASSERT_TRUE(PumpUntil([&] { return shop->Buy().IsShown(); }));
  ASSERT_EQ(shop->Buy().Goods().id, kFlowerGoods);
  shop->Buy().QuantityEdit()->SetText("2");
  shop->Buy().OnBtnClick(kBuyOk);
  EXPECT_FALSE(shop->Buy().IsShown());
  EXPECT_EQ(Line("BUY " + me_), "BUY " + me_ + " 5 2 0");
  EXPECT_NE(lobby_test::BoxShowing(*dlg_, "购买成功，请在背包查收"), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Bag()->GetPropCount(kFlower) == 2; }));
  EXPECT_TRUE(PumpUntil([&] { return Gold() == gold - 100; }));
  lobby_test::AnswerBoxes(*dlg_);

  // Back from the shop, the prop list counts them.
  shop->OnBtnClick(kShopBack);
  EXPECT_FALSE(shop->IsShown());
  ASSERT_NO_FATAL_FAILURE(RightClickDemoPlayer(*game));
  row = FlowerRow(*game);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->text, "赠送鲜花(2)");
  // Hiding the game window hides its shop.
  ASSERT_TRUE(game->ShowShop());
  EXPECT_TRUE(shop->IsShown());
  game->Hide();
  EXPECT_FALSE(shop->IsShown());
}

}  // namespace
}  // namespace lobby

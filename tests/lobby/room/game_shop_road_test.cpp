// The shop of a game window, reached through the running lobby against the test centre: a
// right click on another player in the sample game offers the interaction props; one the bag
// lacks asks the player to buy it, and the box's buy button opens the game window's own shop
// (not the lobby's) over the game, whole inside the game window, clear of its chat bar, with
// every button clear of its chat panel. Every step is a click of the pointer: the card buys
// on the lobby link, the centre's answer is shown, the bag's new count reaches the game
// window's prop list, the shop's bag button brings the bag up above the game, its close
// button gives the screen back to the game, and its back button closes the shop. A box
// answered after the player stood up opens the lobby's shop instead. On a small screen the
// small layout's shop is reached and closed the same way.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "games/cards/card_table.h"
#include "lobby/account/set_dlg.h"
#include "lobby/popups/msgbox.h"
#include "lobby/room/game_dlg.h"
#include "lobby/shop/bag_dlg.h"
#include "lobby/shop/shop_dlg.h"
#include "lobby/sign_in/sign_in.h"
#include "lobby/sums/lobby_core.h"
#include "platform/ui/input.h"
#include "tests/lobby/centre_road.h"
#include "tests/lobby/room/centre_room_fixture.h"
#include "utility/draw/picture.h"

namespace lobby {
namespace {

using lobby_test::kFreeSeat;
using lobby_test::PumpUntil;

constexpr int32_t kFlower = 1;       // an interaction prop
constexpr int32_t kEgg = 2;          // another one, never bought here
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
    // empty and the click offers nothing. The day's gift bag may come only now; closing it
    // brings the main window forward, over the game, which the player then brings back.
    ASSERT_TRUE(PumpUntil([&] {
      if (controls::CSkinWnd* giftBag = dlg_->SubWnd(SubWindow::kGiftBag))
        giftBag->Show(platform::ShowMode::kHide);
      const platform::Window* under = platform::WindowFromPoint(at);
      if (!under || under->TopLevel() != &game)
        game.Activate();
      platform::Input::Click(at, platform::MouseButton::kRight);
      platform::MessageQueue::Current().PumpPending();
      return game.PropList().IsShown();
    })) << "under the pointer: "
        << Describe(platform::WindowFromPoint(at));
  }
  static std::string Describe(const platform::Window* w) {
    return w ? w->TopLevel()->ClassName() + " / " + w->ClassName() : "nothing";
  }
  const game::CartoonItem* PropRow(game::CGameDlg& game, int32_t propId) {
    for (const auto& [index, item] : game.PropList().Items())
      if (item.id == propId)
        return &item;
    return nullptr;
  }
  // The prop box that the prop list raised for the room, once it shows.
  CMsgbox* BuyBox() {
    CMsgbox* found = nullptr;
    PumpUntil([&] {
      for (const auto& box : dlg_->MsgBoxPool())
        if (box->IsShown() && box->Request().kind == 17)
          found = box.get();
      return found != nullptr;
    });
    return found;
  }
  // A click on a button of `wnd`'s group where the player sees it: the point must belong to
  // `wnd` (or a window inside it), not to a window that covers it.
  static void Press(platform::Window& wnd, const controls::IBtnGroup& group, int id) {
    const platform::Rect r = group.GetBtnRect(id);
    ASSERT_FALSE(r.IsEmpty()) << id;
    const platform::Point at = wnd.ClientToScreen(r.TopLeft()) + platform::Point{4, 4};
    const platform::Window* under = platform::WindowFromPoint(at);
    ASSERT_NE(under, nullptr) << id;
    EXPECT_TRUE(under == &wnd || under->IsDescendantOf(&wnd))
        << "button " << id << " is covered by " << Describe(under);
    platform::Input::MouseMove(at);
    platform::Input::Click(at);
    platform::MessageQueue::Current().PumpPending();
  }
  // The card's picture square shows the prop's own picture of the program folder.
  static bool ShowsPropPicture(CShopDlg& shop, const ShopGoodsCard& card,
                               const Utility::Picture& prop) {
    shop.UpdateNow();
    platform::Window& game = *shop.TopLevel();
    const platform::Surface& s = game.GetSurface();
    const platform::Point at = game.ScreenToClient(shop.ClientToScreen(card.picture.TopLeft()));
    int opaque = 0, same = 0;
    for (int y = 0; y < prop.Height(); ++y)
      for (int x = 0; x < prop.Width(); ++x) {
        const uint32_t want = prop.surface.PixelAt(x, y);
        if ((want >> 24) != 0xFF)
          continue;
        ++opaque;
        same += (s.PixelAt(at.x + x, at.y + y) & 0xFFFFFF) == (want & 0xFFFFFF);
      }
    return opaque > 1000 && same * 10 >= opaque * 9;
  }
  // The game's shop opened the way the player opens it: the buy button of the box that a
  // lacking prop raises.
  CShopDlg* OpenShopFromProps(game::CGameDlg& game) {
    RightClickDemoPlayer(game);
    const game::CartoonItem* row = PropRow(game, kFlower);
    if (!row)
      return nullptr;
    lobby_test::ClickIn(game.PropList(), row->rect);
    CMsgbox* box = lobby_test::BoxShowing(*dlg_, "您的鲜花不足，快去购买吧");
    if (!box)
      return nullptr;
    Press(*box, *box->BtnGroup(), kMsgIdBuy);
    CShopDlg* shop = game.Shop();
    return shop && PumpUntil([&] { return shop->IsVisible(); }) ? shop : nullptr;
  }
  CBagDlg* Bag() const { return static_cast<CBagDlg*>(dlg_->SubWnd(SubWindow::kBag)); }
  int32_t Gold() const { return dlg_->Session().values.value[PlayerValue::kGold]; }
};

TEST_F(GameShopRoadTest, APropTheBagLacksIsBoughtInTheGameWindowsOwnShop) {
  // The props' pictures of the program folder, which the cards show.
  const std::filesystem::path props = lobby_test::BinFolder() / "prop";
  std::filesystem::copy(props, scratch_.Program() + "prop");
  const Utility::PicturePtr flowerPicture = Utility::LoadImageFile((props / "1.png").string());
  ASSERT_NE(flowerPicture, nullptr);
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
  const game::CartoonItem* row = PropRow(*game, kFlower);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->text, "赠送鲜花(0)");
  lobby_test::ClickIn(game->PropList(), row->rect);
  CMsgbox* box = lobby_test::BoxShowing(*dlg_, "您的鲜花不足，快去购买吧");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Request().kind, 17);
  EXPECT_EQ(box->Request().param, lobby_test::kSampleRoom);

  // Its buy button opens the game window's shop, centred on the game, on all goods: the
  // whole shop lies inside the game window, and the chat bar and panel beside it leave it
  // free.
  ASSERT_NO_FATAL_FAILURE(Press(*box, *box->BtnGroup(), kMsgIdBuy));
  ASSERT_TRUE(PumpUntil([&] { return shop->IsVisible(); }));
  EXPECT_FALSE(lobbyShop->IsShown()) << "the lobby's shop stays where it was";
  const platform::Rect over = shop->WindowRect(), under = game->WindowRect();
  EXPECT_NEAR(over.left + over.Width() / 2, under.left + under.Width() / 2, 1);
  EXPECT_NEAR(over.top + over.Height() / 2, under.top + under.Height() / 2, 1);
  EXPECT_EQ(under.Intersected(over), over) << "the shop lies inside the game window";
  EXPECT_FALSE(over.Intersects(game->Bar().WindowRect())) << "the chat bar";
  // The chat panel may cover the shop's right frame, never a card's buy button.
  for (const ShopGoodsCard& c : shop->Visible())
    EXPECT_FALSE(shop->ClientToScreen(c.buy).Intersects(game->Panel().WindowRect()))
        << "the chat panel covers the buy button of goods " << c.goods.id;
  EXPECT_EQ(shop->Category(), kShopAll);
  EXPECT_EQ(shop->PageText(), "1/1");

  // The last card's tip opens over the chat panel, and above it also after a click in the
  // panel has raised the panel over the game window's other pop-ups.
  {
    const platform::Rect panel = game->Panel().WindowRect();
    platform::Input::Click({panel.left + panel.Width() / 2, panel.top + 4});
    platform::MessageQueue::Current().PumpPending();
    ASSERT_FALSE(shop->Visible().empty());
    const platform::Rect picture = shop->Visible().back().picture;
    platform::Input::MouseMove(shop->ClientToScreen(
        platform::Point{picture.left + picture.Width() / 2, picture.top + picture.Height() / 2}));
    ASSERT_TRUE(PumpUntil([&] { return shop->Tip().IsVisible(); }));
    const platform::Rect tip = shop->Tip().WindowRect();
    const platform::Point middle{tip.left + tip.Width() / 2, tip.top + tip.Height() / 2};
    ASSERT_TRUE(panel.Contains(middle)) << "the tip lies over the panel";
    const platform::Window* top = platform::WindowFromPoint(middle);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->TopLevel(), &shop->Tip()) << "under " << Describe(top);
    shop->Tip().Show(platform::ShowMode::kHide);
    game->Activate();
  }

  // Among the goods priced in gold, the flower's card shows its picture and buys two on the
  // lobby link. The centre's five goods make one page: the next page button stays on it.
  ASSERT_NO_FATAL_FAILURE(Press(*shop, *shop->BtnGroup(), kShopGold));
  ASSERT_EQ(shop->Category(), kShopGold);
  ASSERT_NO_FATAL_FAILURE(Press(*shop, *shop->BtnGroup(), kShopNext));
  EXPECT_EQ(shop->Page(), 0);
  EXPECT_EQ(shop->PageText(), "1/1");
  const ShopGoodsCard* card = nullptr;
  for (const ShopGoodsCard& c : shop->Visible())
    if (c.goods.id == kFlowerGoods)
      card = &c;
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(ShowsPropPicture(*shop, *card, *flowerPicture));
  const platform::Point buy =
      shop->ClientToScreen(platform::Point{card->buy.left + 5, card->buy.top + 5});
  EXPECT_EQ(platform::WindowFromPoint(buy), shop) << "the card's buy button is covered";
  platform::Input::MouseMove(buy);
  platform::Input::Click(buy);
  ASSERT_TRUE(PumpUntil([&] { return shop->Buy().IsShown(); }));
  ASSERT_EQ(shop->Buy().Goods().id, kFlowerGoods);
  shop->Buy().QuantityEdit()->SetText("2");
  ASSERT_NO_FATAL_FAILURE(Press(shop->Buy(), *shop->Buy().BtnGroup(), kBuyOk));
  EXPECT_FALSE(shop->Buy().IsShown());
  EXPECT_EQ(Line("BUY " + me_), "BUY " + me_ + " 5 2 0");
  EXPECT_NE(lobby_test::BoxShowing(*dlg_, "购买成功，请在背包查收"), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Bag()->GetPropCount(kFlower) == 2; }));
  EXPECT_TRUE(PumpUntil([&] { return Gold() == gold - 100; }));
  lobby_test::AnswerBoxes(*dlg_);

  // The bag button brings the bag up centred on the shop, above the game window.
  ASSERT_NO_FATAL_FAILURE(Press(*shop, *shop->BtnGroup(), kShopBag));
  ASSERT_TRUE(PumpUntil([&] { return Bag()->IsVisible(); }));
  const platform::Rect bag = Bag()->WindowRect();
  EXPECT_NEAR(bag.left + bag.Width() / 2, over.left + over.Width() / 2, 1);
  EXPECT_NEAR(bag.top + bag.Height() / 2, over.top + over.Height() / 2, 1);
  const platform::Window* top =
      platform::WindowFromPoint({bag.left + bag.Width() / 2, bag.top + bag.Height() / 2});
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->TopLevel(), Bag()) << "the bag shows above the game window";
  // Its close button hands the screen back to the game, not to the lobby that owns the bag.
  ASSERT_NO_FATAL_FAILURE(Press(*Bag(), *Bag()->BtnGroup(), kBagClose));
  ASSERT_TRUE(PumpUntil([&] { return !Bag()->IsShown(); }));
  // The game window itself takes the keyboard, not the chat panel or bar above it.
  EXPECT_TRUE(game->IsActive()) << "the activation went past the game window";
  const platform::Point centre{over.left + over.Width() / 2, over.top + over.Height() / 2};
  EXPECT_EQ(platform::WindowFromPoint(centre), shop)
      << "the game window and its shop stay in front, not "
      << Describe(platform::WindowFromPoint(centre));

  // The back button closes the shop; the prop list counts the flowers.
  ASSERT_NO_FATAL_FAILURE(Press(*shop, *shop->BtnGroup(), kShopBack));
  EXPECT_FALSE(shop->IsShown());
  // The game's own settings dialog gives the activation back to the game when it closes,
  // past the chat bar and panel that stand between them.
  ASSERT_NO_FATAL_FAILURE(Press(*game, *game->Buttons(), game::kGameSettings));
  CSetDlg* settings = game->SettingsDlg();
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return settings->IsVisible(); }));
  EXPECT_TRUE(settings->IsActive());
  ASSERT_NO_FATAL_FAILURE(Press(*settings, *settings->Buttons(), kSetDlgBtnCancel));
  EXPECT_FALSE(settings->IsShown());
  EXPECT_TRUE(game->IsActive()) << "the activation went past the game window";
  ASSERT_NO_FATAL_FAILURE(RightClickDemoPlayer(*game));
  row = PropRow(*game, kFlower);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->text, "赠送鲜花(2)");

  // A prop still lacking asks again; the player stands up (his game window hidden, and its
  // shop with it) before he answers: the buy button opens the lobby's shop, where he sees it.
  row = PropRow(*game, kEgg);
  ASSERT_NE(row, nullptr);
  lobby_test::ClickIn(game->PropList(), row->rect);
  box = BuyBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Request().param, lobby_test::kSampleRoom);
  ASSERT_TRUE(game->ShowShop());
  EXPECT_TRUE(shop->IsShown());
  game->Hide();
  EXPECT_FALSE(shop->IsShown()) << "hiding the game window hides its shop";
  ASSERT_NO_FATAL_FAILURE(Press(*box, *box->BtnGroup(), kMsgIdBuy));
  ASSERT_TRUE(PumpUntil([&] { return lobbyShop->IsVisible(); }));
  EXPECT_FALSE(shop->IsShown());
  EXPECT_FALSE(game->ShowShop()) << "a hidden game window shows no shop";
}

// Escape after the bag closed over the game reaches the game window, which takes it as its
// close button: the player, not in a round, stands up.
TEST_F(GameShopRoadTest, EscapeAfterTheBagClosesReachesTheGameWindow) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  ASSERT_NO_FATAL_FAILURE(EnterSampleRoom());
  game::CGameDlg* game = SitDownInSampleGame();
  ASSERT_NE(game, nullptr);
  CShopDlg* shop = OpenShopFromProps(*game);
  ASSERT_NE(shop, nullptr);
  ASSERT_NO_FATAL_FAILURE(Press(*shop, *shop->BtnGroup(), kShopBag));
  ASSERT_TRUE(PumpUntil([&] { return Bag()->IsVisible(); }));
  ASSERT_NO_FATAL_FAILURE(Press(*Bag(), *Bag()->BtnGroup(), kBagClose));
  ASSERT_TRUE(PumpUntil([&] { return !Bag()->IsShown(); }));
  ASSERT_TRUE(game->IsActive());
  platform::Input::KeyDown(platform::kKeyEscape);
  platform::Input::KeyUp(platform::kKeyEscape);
  EXPECT_EQ(Line("STAND " + me_ + " "), "STAND " + me_ + " 0 2");
  EXPECT_TRUE(PumpUntil([&] { return !game->IsVisible(); }));
}

// On a screen below the big layout's the game window takes its small layout, whose shop
// lies whole inside it: every button is reached by the pointer, and the back button hides it.
// The screen keeps a 40-pixel task bar: the game window, its chat bar and its chat panel lie
// above it.
TEST_F(GameShopRoadTest, TheSmallLayoutsShopIsWholeInsideTheGameWindow) {
  const platform::Rect workArea{0, 0, 1366, 728};
  platform::SetScreen({1366, 768}, workArea);
  ASSERT_NO_FATAL_FAILURE(SignIn());
  ASSERT_NO_FATAL_FAILURE(EnterSampleRoom());
  game::CGameDlg* game = SitDownInSampleGame();
  ASSERT_NE(game, nullptr);
  CShopDlg* shop = OpenShopFromProps(*game);
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->WindowRect().Width(), 710) << "the small layout's shop";
  const platform::Rect over = shop->WindowRect(), under = game->WindowRect();
  EXPECT_EQ(under.Intersected(over), over) << "the shop lies inside the game window";
  for (const platform::Window* w : {static_cast<const platform::Window*>(game),
                                    static_cast<const platform::Window*>(&game->Bar()),
                                    static_cast<const platform::Window*>(&game->Panel())})
    EXPECT_EQ(workArea.Intersected(w->WindowRect()), w->WindowRect())
        << w->ClassName() << " reaches under the task bar";
  EXPECT_TRUE(game->Bar().IsVisible() && game->Panel().IsVisible());
  EXPECT_FALSE(over.Intersects(game->Bar().WindowRect())) << "the chat bar";
  for (int id : {kShopGold, kShopGoldBars, kShopAll})
    ASSERT_NO_FATAL_FAILURE(Press(*shop, *shop->BtnGroup(), id));
  // The centre's five goods take two pages of four here.
  EXPECT_EQ(shop->Category(), kShopAll);
  ASSERT_NO_FATAL_FAILURE(Press(*shop, *shop->BtnGroup(), kShopNext));
  EXPECT_EQ(shop->PageText(), "2/2");
  ASSERT_NO_FATAL_FAILURE(Press(*shop, *shop->BtnGroup(), kShopPrevious));
  EXPECT_EQ(shop->PageText(), "1/2");
  for (const ShopGoodsCard& card : shop->Visible()) {
    const platform::Point buy =
        shop->ClientToScreen(platform::Point{card.buy.left + 5, card.buy.top + 5});
    EXPECT_EQ(platform::WindowFromPoint(buy), shop)
        << "buy of goods " << card.goods.id << " is covered by "
        << Describe(platform::WindowFromPoint(buy));
  }
  ASSERT_NO_FATAL_FAILURE(Press(*shop, *shop->BtnGroup(), kShopBack));
  EXPECT_FALSE(shop->IsShown());
  EXPECT_TRUE(game->IsVisible());
}

}  // namespace
}  // namespace lobby

// The bag, the reward reminder and the settings page through the real main window against
// the test centre, which makes them when they are first shown: the sign-in makes none of
// them; props bought before the bag exists are counted, answered to a game window, and
// shown when the bag button first makes it; the settings the rooms read hold before the
// page exists, and the page made later shows them; a bag and a page made after a skin switch
// are what the switch would have made of windows built at the entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/check_group.h"
#include "controls/slider.h"
#include "lobby/account/set_wnd.h"
#include "lobby/account/user_settings.h"
#include "lobby/bank/gift_bag_dlg.h"
#include "lobby/core/room_view.h"
#include "lobby/main_window/lobby_buttons.h"
#include "lobby/main_window/lobby_prop_host.h"
#include "lobby/main_window/user_settings_host.h"
#include "lobby/play/game_windows.h"
#include "lobby/room/class_show_wnd.h"
#include "lobby/room/room_wnd.h"
#include "lobby/room/table_wnd.h"
#include "lobby/shop/bag_dlg.h"
#include "lobby/sums/lobby_core.h"
#include "platform/files.h"
#include "tests/lobby/centre_sign_in.h"

namespace lobby {
namespace {

using lobby_test::PumpUntil;

constexpr int32_t kHorn = 22, kCounter = 51;
constexpr int32_t kHornGoods = 1, kCounterGoods = 2;

class MadeWhenShownRoad : public lobby_test::CentreTest {
 protected:
  // Signs player1 in and waits for the sign-in's last message (the bank's transfer
  // settings), after the player's data and the prop list.
  void Open() {
    dlg_ = std::make_unique<lobby_test::QuietLobbyDlg>(scratch.Program());
    ASSERT_TRUE(dlg_->CreateDialog());
    ASSERT_TRUE(lobby_test::SignInPlayer1(*dlg_));
    ASSERT_TRUE(PumpUntil([&] { return dlg_->Session().bankTransferArrived; }));
  }
  void TearDown() override {
    dlg_.reset();
    CentreTest::TearDown();
  }
  CBagDlg* BuiltBag() const { return static_cast<CBagDlg*>(dlg_->BuiltSubWnd(SubWindow::kBag)); }

  std::unique_ptr<lobby_test::QuietLobbyDlg> dlg_;
};

TEST_F(MadeWhenShownRoad, TheSignInMakesNoneOfThem) {
  Open();
  EXPECT_EQ(dlg_->BuiltSubWnd(SubWindow::kBag), nullptr);
  EXPECT_EQ(dlg_->BuiltSubWnd(SubWindow::kComplete), nullptr);
  EXPECT_EQ(dlg_->Settings().Page(), nullptr);
  // Nor the room side panel, which the first room entered makes, nor the room list, which
  // the first class picked makes.
  EXPECT_EQ(dlg_->BuiltSubWnd(SubWindow::kRoomRight), nullptr);
  ASSERT_NE(dlg_->RoomWnd(), nullptr);
  EXPECT_EQ(dlg_->RoomWnd()->MadeRoomList(), nullptr);
  // The bag port is there all the same.
  ASSERT_NE(dlg_->Core().views.bag, nullptr);
  EXPECT_EQ(dlg_->Core().views.bag->PropCount(kHorn), 0);
}

// The day's first sign-in: the gift bag, which the sign-in did not make, is made when the
// day's message shows it half a second later, in its place over the main window with its
// frame. The same account's second sign-in of the day is told no gift: nothing makes it.
TEST_F(MadeWhenShownRoad, TheDaysGiftBagIsMadeWhenTheDaysFirstSignInShowsIt) {
  Open();
  controls::CSkinWnd* gift = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    gift = dlg_->BuiltSubWnd(SubWindow::kGiftBag);
    return gift && gift->IsShown();
  })) << "the day's first sign-in shows the gift bag";
  const platform::Rect main = dlg_->WindowRect();
  const platform::Rect at = gift->WindowRect();
  EXPECT_EQ(at.left, main.left + 340);
  EXPECT_EQ(at.top, main.top + 330);
  EXPECT_EQ(at.GetSize(), gift->BackgroundSize());
  auto* bag = dynamic_cast<CGiftBagDlg*>(gift);
  ASSERT_NE(bag, nullptr);
  ASSERT_NE(bag->Frame(), nullptr);
  EXPECT_TRUE(bag->Frame()->IsShown()) << "the frame comes with it";
  EXPECT_EQ(bag->SkinFolder(), dlg_->SkinRoot() + "giftbag/");
  // Its get button asks the lobby server for the gift, and the bag goes.
  bag->OnBtnClick(CGiftBagDlg::kGetButton);
  EXPECT_FALSE(bag->IsShown());
  std::string line;
  ASSERT_TRUE(PumpUntil([&] {
    line = centre.WaitFor("GIFTBAG ", std::chrono::milliseconds(5));
    return !line.empty();
  }));
  EXPECT_EQ(line, "GIFTBAG " + std::to_string(dlg_->Session().userId) + " 0");
  dlg_.reset();

  Open();
  EXPECT_FALSE(dlg_->HasTimer(kTimerGiftBag)) << "the second sign-in of the day has no gift";
  EXPECT_EQ(dlg_->BuiltSubWnd(SubWindow::kGiftBag), nullptr);
}

TEST_F(MadeWhenShownRoad, PropsThatCameBeforeTheBagShowWhenItIsMade) {
  Open();
  dlg_->Core().requests.RequestBuyItem(kHornGoods, 2, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return dlg_->Core().bag.PropCount(kHorn) == 2; }));
  dlg_->Core().requests.RequestBuyItem(kCounterGoods, 1, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return dlg_->Core().bag.PropCount(kCounter) == 1; }));
  ASSERT_EQ(BuiltBag(), nullptr) << "buying makes no bag";
  // A game window asks the count of a prop with no bag made.
  EXPECT_EQ(dlg_->GameWindows().BagPropCount(kHorn), std::optional<int32_t>(2));
  EXPECT_EQ(dlg_->GameWindows().BagPropCount(kCounter), std::optional<int32_t>(1));

  dlg_->OnBtnClick(kBtnBag);
  CBagDlg* bag = BuiltBag();
  ASSERT_NE(bag, nullptr);
  EXPECT_TRUE(bag->IsShown());
  EXPECT_EQ(bag->Props().Ids(), (std::vector<int32_t>{kHorn, kCounter}));
  EXPECT_EQ(bag->GetPropCount(kHorn), 2);
  EXPECT_EQ(bag->GetPropCount(kCounter), 1);
  EXPECT_EQ(bag->PageText(), "1/1");
  // Made, it follows the counts as they change.
  dlg_->Core().requests.RequestBuyItem(kHornGoods, 1, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return bag->GetPropCount(kHorn) == 3; }));
}

TEST_F(MadeWhenShownRoad, TheSettingsTheRoomsReadHoldWithoutThePage) {
  // The player's file from an earlier sign-in: watch and automatic recording on.
  platform::MakeDirectory(scratch.Program() + "UserConfig");
  ASSERT_TRUE(platform::WriteWholeFile(
      UserSettings::FilePath(scratch.Program(), "player1"),
      "[set]\r\nsound=1\r\nmusic=0\r\nvolume=40\r\nwatch=1\r\nfee=0\r\nautosave=1\r\n"));
  Open();
  ASSERT_TRUE(PumpUntil([&] { return dlg_->Settings().StoredRule().option[0] == 1; }))
      << "the watch choice is kept for the table settings";
  ASSERT_EQ(dlg_->Settings().Page(), nullptr);
  IRoomView* rooms = dlg_->Core().views.room;
  ASSERT_NE(rooms, nullptr);
  EXPECT_TRUE(rooms->AutosaveChecked());

  // The page made by its button shows the file's choices.
  dlg_->OnBtnClick(kBtnSettings);
  CSetWnd* page = dlg_->Settings().Page();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->IsShown());
  EXPECT_TRUE(page->Boxes()->IsChecked(kSetCheckWatch));
  EXPECT_TRUE(page->Boxes()->IsChecked(kSetCheckAutosave));
  EXPECT_TRUE(page->Boxes()->IsChecked(kSetCheckSound));
  EXPECT_FALSE(page->Boxes()->IsChecked(kSetCheckMusic));
  EXPECT_EQ(page->Slider()->GetPos(), 40);
  // A choice saved on the page is what the rooms read next.
  page->Boxes()->SetCheck(kSetCheckAutosave, false);
  page->OnCheckClick(kSetCheckAutosave, false);
  page->OnBtnClick(kSetBtnOk);
  EXPECT_FALSE(rooms->AutosaveChecked());
  EXPECT_FALSE(
      UserSettings::ReadSetOptions(UserSettings::FilePath(scratch.Program(), "player1")).autosave)
      << "the page's OK saves the choice in the player's file";
}

// What a window shows: a top-level window's own picture, a child's part of the main
// window's, each painted first.
struct Look {
  platform::Size size;
  std::vector<uint32_t> pixels;
};

Look LookOf(platform::Window& main, platform::Window& wnd) {
  platform::Window& top = wnd.Parent() ? main : wnd;
  top.UpdateNow();
  const platform::Surface& picture = top.GetSurface();
  const platform::Rect r = wnd.Parent() ? wnd.RectInParent() : wnd.ClientRect();
  Look look{{r.Width(), r.Height()}, {}};
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      look.pixels.push_back(picture.PixelAt(x, y));
  return look;
}

int Differing(const Look& a, const Look& b) {
  if (a.size != b.size)
    return -1;
  int differing = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i)
    differing += a.pixels[i] != b.pixels[i];
  return differing;
}

// The reference is what the player gets from windows the buttons made before the switch and
// the switch changed; the windows under test are made by the same buttons after it, in a
// second sign-in of the same account. Both come only through the main window's own steps.
TEST_F(MadeWhenShownRoad, WindowsMadeAfterASkinSwitchAreWhatTheSwitchMakesOfBuiltOnes) {
  Open();
  const std::string entryRoot = dlg_->SkinRoot();
  ASSERT_EQ(entryRoot, scratch.Program() + "resource/");
  dlg_->OnBtnClick(kBtnBag);
  dlg_->OnBtnClick(kBtnSettings);
  dlg_->SwitchSkin();
  const std::string root = dlg_->SkinRoot();
  ASSERT_EQ(root, scratch.Program() + "res/");
  CBagDlg* built = BuiltBag();
  ASSERT_NE(built, nullptr);
  ASSERT_TRUE(built->IsShown());
  const std::string builtFolder = built->SkinFolder(), builtTipFolder = built->Tip().SkinFolder();
  const int builtCells = built->Cells();
  std::vector<platform::Rect> builtHighlights;
  for (int cell = 0; cell < builtCells; ++cell)
    builtHighlights.push_back(built->CellHighlightRect(cell));
  const Look builtBag = LookOf(*dlg_, *built);
  CSetWnd* builtPage = dlg_->Settings().Page();
  ASSERT_NE(builtPage, nullptr);
  ASSERT_TRUE(builtPage->IsShown());
  const std::string builtPageFolder = builtPage->SkinFolder();
  const Look builtPageLook = LookOf(*dlg_, *builtPage);
  ASSERT_FALSE(builtBag.pixels.empty());
  ASSERT_FALSE(builtPageLook.pixels.empty());
  dlg_.reset();

  Open();
  ASSERT_EQ(dlg_->SkinRoot(), entryRoot) << "the second sign-in starts from the same skin";
  ASSERT_EQ(BuiltBag(), nullptr);
  ASSERT_EQ(dlg_->Settings().Page(), nullptr);
  dlg_->SwitchSkin();
  ASSERT_EQ(dlg_->SkinRoot(), root);

  // The bag: the new pictures, but the grid and the prop panel of the skin it would have
  // been made with (a switch does not reload them); and the same picture.
  dlg_->OnBtnClick(kBtnBag);
  CBagDlg* bag = BuiltBag();
  ASSERT_NE(bag, nullptr);
  EXPECT_EQ(bag->SkinFolder(), builtFolder);
  EXPECT_EQ(bag->Tip().SkinFolder(), builtTipFolder);
  EXPECT_EQ(bag->Tip().SkinFolder(), entryRoot + "bag/");
  ASSERT_EQ(bag->Cells(), builtCells);
  for (int cell = 0; cell < bag->Cells(); ++cell)
    EXPECT_EQ(bag->CellHighlightRect(cell), builtHighlights[size_t(cell)]) << cell;
  EXPECT_EQ(Differing(LookOf(*dlg_, *bag), builtBag), 0);

  // The settings page: from the new skin's folder, and the same picture (its boxes take
  // the common check picture only through a switch).
  dlg_->OnBtnClick(kBtnSettings);
  CSetWnd* page = dlg_->Settings().Page();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->SkinFolder(), root + "set/");
  EXPECT_EQ(page->SkinFolder(), builtPageFolder);
  EXPECT_EQ(Differing(LookOf(*dlg_, *page), builtPageLook), 0);
}

// The room list: one asked for before a skin switch and switched with the room window, and
// one first made by showing it after the switch, show the same list in the same place of
// the same stacking.
TEST_F(MadeWhenShownRoad, ARoomListMadeAfterASkinSwitchIsWhatTheSwitchMakesOfABuiltOne) {
  RoomClass matches;
  matches.classname = "比赛";
  auto showList = [&](CRoomWnd& rooms) {
    rooms.EnterGame(2, {}, matches);
    CRoomShowWnd* list = rooms.MadeRoomList();
    EXPECT_NE(list, nullptr) << "shown, so made";
    return list;
  };
  Open();
  CRoomWnd* rooms = dlg_->RoomWnd();
  ASSERT_NE(rooms, nullptr);
  ASSERT_NE(rooms->RoomList(), nullptr) << "asked for, so made now, as the entry once did";
  dlg_->SwitchSkin();
  CRoomShowWnd* built = showList(*rooms);
  ASSERT_NE(built, nullptr);
  ASSERT_TRUE(built->IsShown());
  const std::string builtFolder = built->SkinFolder();
  const platform::Rect builtPlace = built->RectInParent();
  const Look builtLook = LookOf(*dlg_, *rooms);
  ASSERT_FALSE(builtLook.pixels.empty());
  dlg_.reset();

  Open();
  rooms = dlg_->RoomWnd();
  ASSERT_NE(rooms, nullptr);
  ASSERT_EQ(rooms->MadeRoomList(), nullptr);
  dlg_->SwitchSkin();
  ASSERT_EQ(rooms->MadeRoomList(), nullptr) << "a switch makes no list";
  CRoomShowWnd* list = showList(*rooms);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->IsShown());
  EXPECT_EQ(list->SkinFolder(), builtFolder);
  EXPECT_EQ(list->RectInParent(), builtPlace);
  EXPECT_EQ(Differing(LookOf(*dlg_, *rooms), builtLook), 0);
  // Above the carousel and under the table view (and the game program's panel above it),
  // as one made with them.
  ASSERT_NE(rooms->Tables(), nullptr);
  const std::vector<platform::Window*>& order = rooms->Children();
  auto at = [&](platform::Window* w) {
    return std::find(order.begin(), order.end(), w) - order.begin();
  };
  EXPECT_LT(at(list), at(rooms->Tables()));
  EXPECT_LT(at(rooms->Carousel()), at(list));
}

}  // namespace
}  // namespace lobby

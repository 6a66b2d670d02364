// The room side panel on its own: its places in both layouts, the link page's address by
// Windows version, its two pages opened once and kept across rooms, the pinned own row, the
// skin switch of the small layout, the player menu of a right click and the user card of a
// resting mouse; and the decision the main window takes for a chosen menu entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/control_fonts.h"
#include "controls/control_messages.h"
#include "controls/skin_scroll_bar.h"
#include "lobby/chat/room_right_wnd.h"
#include "lobby/popups/menu_dlg.h"
#include "lobby/room/player_menu_action.h"
#include "lobby_test_support.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"

namespace lobby {
namespace {

// A player key holds the area id in the upper 32 bits and the user id in the lower 32, so this one
// is area 1, user 10001. The 1 is widened before the shift because shifting a 32-bit int by 32 is
// undefined.
constexpr int64_t kOwnKey = (int64_t(1) << 32) | 10001;
constexpr int64_t kOtherKey = (int64_t(1) << 32) | 20002;
constexpr int32_t kRoom = 101;

// Takes the key apart again into area and user id, so the record always agrees with the key it is
// filed under: kOtherKey gives area 1, user 20002. The nickname, the sex '0' and the 500 gold come
// back as texts in the user card test, so a change here must be made there too.
UserInfo Player(int64_t key, int32_t table, int32_t vip = 0, int32_t state = 0) {
  UserInfo p;
  p.areaId = int32_t(uint64_t(key) >> 32);
  p.userId = int32_t(uint32_t(key));
  std::snprintf(p.nickname, sizeof p.nickname, "%s", key == kOwnKey ? "我" : "小红");
  p.sex = '0';
  p.value[UserInfo::kVipLevel] = vip;
  p.value[UserInfo::kGold] = 500;
  p.gameInfo.value[PlayerGameInfo::kTable] = table;
  p.gameInfo.value[PlayerGameInfo::kState] = state;
  return p;
}

// Stands in for the main window. It answers the panel's questions from fields a test sets
// beforehand, and counts the calls that tests check, hidden tips and console runs; the other
// requests do nothing.
class Host : public IRoomRightHost {
 public:
  std::map<int64_t, UserInfo> players;
  int32_t roomType = 2;
  bool vipExpired = false;
  // Borrowed, not owned. It stays null unless MakeWithMenu points it at the fixture's menu_, and
  // the test without a menu relies on that default.
  CMenuDlg* menu = nullptr;
  int hiddenTips = 0;

  bool RoomShowsGame() override { return true; }
  void ShowHornDialog(int32_t) override {}
  void ToggleFacePicker(const platform::Rect&) override {}
  void ShowWebDetail() override {}
  bool OpenLink(const std::string&) override { return false; }
  void OnRoomRightShown(bool) override {}
  UserInfo RoomPlayer(int32_t roomId, int64_t key) override {
    auto it = players.find(key);
    // Players are known in kRoom alone; the same key asked for with another room number gets the
    // empty record below.
    if (roomId == kRoom && it != players.end())
      return it->second;
    UserInfo empty;
    // Table and seat are set to -1, the value for a player who is not seated, because 0 is a real
    // table: PlayerMenuAction below has an own table 0 that counts as seated.
    empty.gameInfo.value[PlayerGameInfo::kTable] = -1;
    empty.gameInfo.value[PlayerGameInfo::kSeat] = -1;
    return empty;
  }
  int32_t RoomType(int32_t) override { return roomType; }
  bool VipExpired() override { return vipExpired; }
  CMenuDlg* PlayerMenu() override { return menu; }
  void HideTextTip() override { ++hiddenTips; }
  bool administrator = false;
  bool IsAdministrator() override { return administrator; }
  int consoles = 0;
  void RunAdminConsole() override { ++consoles; }
};

// Each test gets a main window and a config.ini of its own, and builds its panel through Make or
// MakeWithMenu. The fixture owns window, menu, host and panel, so the raw pointers handed between
// them stay valid until TearDown.
class RoomRightWndTest : public lobby_test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    program_ = scratch_.Program();
    // The rank page and the link page get their addresses from this file in the program folder, so
    // it is written before any panel is made. The page tests compare with these exact addresses.
    std::ofstream(program_ + "config.ini")
        << "[brnn]\nrank=http://rank.test/top\nlink=http://old.test/a\nlink1=http://new.test/b\n";
    platform::Window::CreateParams params;
    params.className = "MainWindow";
    params.rect = {0, 0, 1280, 900};
    ASSERT_TRUE(main_.Create(params));
    main_.Show(platform::ShowMode::kShow);
  }
  void TearDown() override {
    // The panel and the menu are created on main_ and the panel holds a pointer to the host, so
    // the panel goes first, then the menu, then the window they belong to.
    panel_.reset();
    menu_.reset();
    main_.Destroy();
    WindowTest::TearDown();
  }
  std::string Folder() const { return program_ + "resource/roomright/"; }
  // Builds a panel and makes it the fixture's current one. A second call destroys the panel before
  // it, so a reference from an earlier call must not be used afterwards. A null host means the
  // fixture's own host_.
  CRoomRightWnd& Make(bool small, bool oldWindows = false, IRoomRightHost* host = nullptr) {
    RoomRightSettings settings;
    settings.smallLayout = small;
    settings.oldWindows = oldWindows;
    settings.programFolder = program_;
    settings.ownKey = kOwnKey;
    panel_ = std::make_unique<CRoomRightWnd>(host ? host : &host_);
    // EXPECT is used here because ASSERT returns without a value and so compiles only in functions
    // that return void, such as SetUp.
    EXPECT_TRUE(panel_->Init(&main_, Folder(), settings));
    // The size is the one the panel has after Init, so the same line serves both layouts. At x
    // 1000 there is space to the left for the user card, which the hover test expects there.
    panel_->Move(
        platform::Rect::FromXYWH(1000, 143, panel_->GetSize().width, panel_->GetSize().height));
    return *panel_;
  }
  // The panel with the main window's player menu, in a room of table-choosing type, shown.
  CRoomRightWnd& MakeWithMenu() {
    // The menu is made and handed to the host before the panel, so PlayerMenu already answers with
    // it when the first notification arrives. The room is kRoom, the one Host has players for, and
    // game 1 is not the web form's game.
    menu_ = std::make_unique<CMenuDlg>();
    EXPECT_TRUE(menu_->Create(&main_, program_ + "resource/common/", MenuColors{},
                              controls::GetFont("微软雅黑,18,0"), true));
    host_.menu = menu_.get();
    CRoomRightWnd& panel = Make(false);
    panel.SetGame(kRoom, 1);
    panel.Show(platform::ShowMode::kShow);
    return panel;
  }
  // Plays the part of the player list by sending its notification straight to the panel, so no
  // real row has to lie under the mouse. The halves live on this stack frame, which works because
  // SendMessage returns after the message is handled.
  void Notify(CRoomRightWnd& panel, int64_t key, controls::PlayerListEvent event) {
    // The lower half comes first: kOtherKey becomes {20002, 1}, user id and then area id.
    controls::PlayerKeyHalves halves{int32_t(uint32_t(key)), int32_t(uint64_t(key) >> 32)};
    platform::SendMessage(panel.Handle(), controls::WM_PLAYERLIST_NOTIFY,
                          reinterpret_cast<platform::WParam>(&halves), event);
  }

  std::string program_;
  platform::Window main_;
  Host host_;
  std::unique_ptr<CMenuDlg> menu_;
  std::unique_ptr<CRoomRightWnd> panel_;
};

TEST_F(RoomRightWndTest, EachLayoutPlacesTheListChatPagesAndButtons) {
  struct Layout {
    bool small;
    platform::Size size;
    // Client coordinates. In the table below, list and chat are given by origin and size, rank and
    // link by their edges: the normal list covers x 5 to 251 and y 39 to 367. The rank page (y 394
    // to 615) overlaps the chat (y 431 to 691) on purpose of the layout, as the pages show for the
    // web form's game alone.
    platform::Rect list, chat, rank, link;
    std::vector<std::pair<int, platform::Point>> buttons;
  };
  const Layout layouts[] = {
      {false,
       {256, 740},
       platform::Rect::FromXYWH(5, 39, 246, 328),
       platform::Rect::FromXYWH(7, 431, 243, 260),
       {2, 394, 260, 615},
       {2, 625, 260, 738},
       {{kRightBtnSay, {12, 697}},
        {kRightBtnHorn, {73, 697}},
        {kRightBtnFace, {135, 697}},
        {kRightBtnClear, {190, 697}},
        {kRightBtnMore, {186, 615}},
        {kRightBtnAdmin, {208, 400}}}},
      {true,
       {228, 560},
       platform::Rect::FromXYWH(5, 30, 216, 249),
       platform::Rect::FromXYWH(7, 320, 217, 200),
       {2, 290, 260, 464},
       {2, 474, 260, 554},
       {{kRightBtnSay, {12, 522}},
        {kRightBtnHorn, {66, 522}},
        {kRightBtnFace, {121, 522}},
        {kRightBtnClear, {170, 522}},
        {kRightBtnMore, {186, 463}},
        {kRightBtnAdmin, {180, 290}}}},
  };
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.small ? "small" : "normal");
    CRoomRightWnd& panel = Make(l.small);
    EXPECT_EQ(panel.GetSize(), l.size);
    ASSERT_NE(panel.PlayerList(), nullptr);
    ASSERT_NE(panel.Chat(), nullptr);
    ASSERT_NE(panel.RankPage(), nullptr);
    ASSERT_NE(panel.LinkPage(), nullptr);
    // WindowRect is in screen coordinates, so the expected client rectangles are converted before
    // they are compared.
    EXPECT_EQ(panel.PlayerList()->WindowRect(), panel.ClientToScreen(l.list));
    EXPECT_EQ(panel.Chat()->WindowRect(), panel.ClientToScreen(l.chat));
    EXPECT_EQ(panel.RankPage()->WindowRect(), panel.ClientToScreen(l.rank));
    EXPECT_EQ(panel.LinkPage()->WindowRect(), panel.ClientToScreen(l.link));
    // Only the top left corner of a button is compared; its size is left open, apart from the
    // checks on the console's button below.
    for (const auto& [id, at] : l.buttons) {
      const platform::Rect r = panel.Buttons()->GetBtnRect(id);
      EXPECT_EQ((platform::Point{r.left, r.top}), at) << id;
    }
    // No child window covers the console's button.
    const platform::Rect admin = panel.Buttons()->GetBtnRect(kRightBtnAdmin);
    // The console's button has to fit the gap between list and chat. In the normal layout the list
    // ends at 367, the button starts at 400 and the chat at 431; in the small one these are 279,
    // 290 and 320.
    EXPECT_FALSE(admin.Intersects(l.chat));
    EXPECT_FALSE(admin.Intersects(l.list));
    EXPECT_LE(admin.bottom, l.size.height);
    // The local player's row stays first.
    EXPECT_EQ(panel.PlayerList()->PinnedKey(), controls::PlayerKey(kOwnKey));
    EXPECT_TRUE(controls::SkinSB_IsSkinned(panel.Chat()));
  }
}

// A room full enough to need the list's vertical scroll bar: its columns still fit beside the
// bar, so no horizontal bar cuts the gold column ("30003" showed as "3000" and half a digit
// in the big layout), in either layout.
TEST_F(RoomRightWndTest, AFullRoomsGoldShowsWholeBesideTheScrollBar) {
  for (bool small : {false, true}) {
    SCOPED_TRACE(small ? "small" : "normal");
    CRoomRightWnd& panel = Make(small);
    panel.SetGame(kRoom, 1);
    panel.Show(platform::ShowMode::kShow);
    controls::CPlayerListWnd& list = *panel.PlayerList();
    // Thirty rows with user ids 10001 to 10030. The first one has the own key and is therefore the
    // pinned row.
    for (int i = 0; i < 30; ++i)
      list.AddPlayer(controls::PlayerKey(kOwnKey + i), 0, true,
                     {"0", "演示玩家" + std::to_string(i), "30003"});
    list.UpdateNow();
    EXPECT_TRUE(list.VerticalBar().IsShown()) << "a full room";
    EXPECT_FALSE(list.HorizontalBar().IsShown()) << "the columns are wider than the list";
  }
}

// The config file has both link and link1: an old Windows takes link, a newer one link1. The rank
// address is the same for both.
TEST_F(RoomRightWndTest, TheLinkPageTakesTheAddressOfTheWindowsVersion) {
  const struct {
    bool oldWindows;
    const char* link;
  } cases[] = {{true, "http://old.test/a"}, {false, "http://new.test/b"}};
  for (const auto& c : cases) {
    CRoomRightWnd& panel = Make(false, c.oldWindows);
    EXPECT_EQ(panel.LinkPage()->LocationUrl(), c.link) << c.oldWindows;
    EXPECT_EQ(panel.RankPage()->LocationUrl(), "http://rank.test/top");
  }
}

// Game 11007's two pages are opened once, when the panel is made: leaving the room, the
// panel hidden, another room of the game, a room of another game in between and a skin
// switch all keep the same two views with their pages, navigated and reloaded no more.
// Without a display this guards the views' navigations only; the requests are counted on Xvfb.
TEST_F(RoomRightWndTest, TheWebFormsPagesAreOpenedOnceAndKeptAcrossRooms) {
  CRoomRightWnd& panel = Make(false);
  platform::web::HtmlViewNoScroll* const rank = panel.RankPage();
  platform::web::HtmlViewNoScroll* const link = panel.LinkPage();
  ASSERT_NE(rank, nullptr);
  ASSERT_NE(link, nullptr);
  // The handles are kept besides the pointers, because a view object could stay the same while its
  // window is destroyed and created again.
  const platform::WindowHandle rankHandle = rank->Handle(), linkHandle = link->Handle();
  auto enter = [&](int32_t room, int32_t game) {
    panel.SetGame(room, game);
    panel.Show(platform::ShowMode::kShowNoActivate);
  };
  // The game is cleared before the panel is hidden. Room 0 with game 0 stands for being in no
  // room.
  auto leave = [&] {
    panel.SetGame(0, 0);
    panel.Show(platform::ShowMode::kHide);
  };
  const struct {
    const char* step;
    std::function<void()> run;
    // Whether both pages are visible after the step. In the room of another game the panel itself
    // is shown, yet the pages are hidden.
    bool pagesShow;
  } steps[] = {
      {"the game's room entered", [&] { enter(kRoom, kWebFormGameId); }, true},
      {"the room left", leave, false},
      {"another room of the game", [&] { enter(kRoom + 1, kWebFormGameId); }, true},
      {"the panel hidden and shown",
       [&] {
         panel.Show(platform::ShowMode::kHide);
         panel.Show(platform::ShowMode::kShowNoActivate);
       },
       true},
      {"a skin switch", [&] { panel.ReloadSkin(Folder(), true); }, true},
      {"a room of another game",
       [&] {
         leave();
         enter(kRoom, 1);
       },
       false},
      {"the game's room again",
       [&] {
         leave();
         enter(kRoom, kWebFormGameId);
       },
       true},
  };
  // The steps run in order on one panel, and each starts from the state the last one left. Hiding
  // and showing, for instance, expects visible pages only because the step before entered a room
  // of the web form's game.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    s.run();
    EXPECT_EQ(panel.RankPage(), rank);
    EXPECT_EQ(panel.LinkPage(), link);
    EXPECT_TRUE(platform::IsWindow(rankHandle) && rank->Handle() == rankHandle);
    EXPECT_TRUE(platform::IsWindow(linkHandle) && link->Handle() == linkHandle);
    // Navigations lists every address opened so far, so one entry after each step means that no
    // step up to then opened the page again, not even with the same address.
    EXPECT_EQ(rank->Navigations(), std::vector<std::string>{"http://rank.test/top"});
    EXPECT_EQ(link->Navigations(), std::vector<std::string>{"http://new.test/b"});
    EXPECT_EQ(rank->Refreshes() + link->Refreshes(), 0);
    EXPECT_EQ(rank->IsVisible(), s.pagesShow);
    EXPECT_EQ(link->IsVisible(), s.pagesShow);
  }
}

// The panel keeps its 228 by 560 while the background that ReloadSkin loads is the normal layout's
// picture of 256 by 740. Code that takes the panel's size from its background would fail here.
TEST_F(RoomRightWndTest, ASkinSwitchInTheSmallLayoutKeepsTheSizeAndPaintsTheNormalPicture) {
  CRoomRightWnd& panel = Make(true);
  const platform::Size small = panel.GetSize();
  ASSERT_EQ(small, (platform::Size{228, 560}));
  panel.ReloadSkin(Folder(), true);
  EXPECT_EQ(panel.GetSize(), small);
  ASSERT_NE(panel.Background(), nullptr);
  EXPECT_EQ(panel.Background()->surface.GetSize(), (platform::Size{256, 740}));
  // The chat's bars are skinned again with the new folder's bitmap.
  EXPECT_TRUE(controls::SkinSB_IsSkinned(panel.Chat()));
  EXPECT_EQ(panel.Chat()->BackgroundColor(), platform::ColorRef(0x002F35));
}

TEST_F(RoomRightWndTest, ARightClickOffersTheEntriesTheLocalPlayerMayUse) {
  CRoomRightWnd& panel = MakeWithMenu();
  using Entries = std::vector<std::pair<std::string, int32_t>>;
  const Entries both{{"邀请游戏", kPlayerActionInvite}, {"踢出桌子", kPlayerActionKick}};
  const Entries invite{{"邀请游戏", kPlayerActionInvite}};
  // An entry needs room type 2, another player's row and a seated local player; kicking also needs
  // an unexpired VIP level and the same table. In the row "not seated" both tables are -1, and
  // being equal does not make them the same table.
  const struct {
    const char* name;
    int32_t roomType;
    int64_t clicked;
    int32_t ownTable, otherTable, ownVip;
    bool expired;
    Entries entries;
  } cases[] = {
      {"a VIP at the same table", 2, kOtherKey, 3, 3, 1, false, both},
      {"a VIP at another table", 2, kOtherKey, 3, 4, 1, false, invite},
      {"an expired VIP", 2, kOtherKey, 3, 3, 1, true, invite},
      {"not a VIP", 2, kOtherKey, 3, 3, 0, false, invite},
      {"the own row", 2, kOwnKey, 3, 3, 1, false, {}},
      {"not seated", 2, kOtherKey, -1, -1, 1, false, {}},
      {"a room of type 1", 1, kOtherKey, 3, 3, 1, false, {}},
      {"a room of type 3", 3, kOtherKey, 3, 3, 1, false, {}},
  };
  const platform::Point cursor{900, 300};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host_.roomType = c.roomType;
    host_.vipExpired = c.expired;
    host_.players = {{kOwnKey, Player(kOwnKey, c.ownTable, c.ownVip)},
                     {kOtherKey, Player(kOtherKey, c.otherTable)}};
    // The menu is shared by all rows of the table, so it is hidden and emptied first. Otherwise
    // the entries of the last case could remain and be taken for the result of one that should
    // offer nothing.
    menu_->Show(platform::ShowMode::kHide);
    menu_->ShowMenu(0, 0, {});
    // The cursor is placed before the notification because the menu opens beside it: with the
    // cursor at 900, 300 the menu's right edge is expected at 898 and its top at 300.
    platform::Input::MouseMove(cursor);
    Notify(panel, c.clicked, controls::kPlayerRightClick);
    Entries shown;
    for (const CMenuDlg::Row& row : menu_->Rows())
      shown.emplace_back(row.text, row.id);
    EXPECT_EQ(shown, c.entries);
    EXPECT_EQ(menu_->IsShown(), !c.entries.empty());
    // The position matters only for a menu that shows.
    if (c.entries.empty())
      continue;
    // Left of the cursor, its top at the cursor.
    const platform::Rect at = menu_->WindowRect();
    EXPECT_EQ(at.right, cursor.x - 2);
    EXPECT_EQ(at.top, cursor.y);
    EXPECT_EQ(at.GetSize(), menu_->GetSize());
  }
}

TEST_F(RoomRightWndTest, ARestingMouseShowsTheCardWhichHidesHalfASecondAfterTheListIsLeft) {
  // The card needs the main window's menu to exist, even though the menu itself is hidden for most
  // of this test; the test without a menu below shows no card at all.
  CRoomRightWnd& panel = MakeWithMenu();
  // The own record has VIP level 2 and the other has 0, so the two cards differ in name and in the
  // member line, "VIP2" against "普通".
  host_.players = {{kOwnKey, Player(kOwnKey, 3, 2)}, {kOtherKey, Player(kOtherKey, 4)}};
  CTipDlg& card = *panel.UserCard();
  // Entering another row shows no card while none shows.
  Notify(panel, kOtherKey, controls::kPlayerEntered);
  EXPECT_FALSE(card.IsShown());
  Notify(panel, kOtherKey, controls::kPlayerHover);
  ASSERT_TRUE(card.IsShown());
  // The list starts at 1005, 182 on the screen: the panel's 1000, 143 plus the list's 5, 39. The
  // card is therefore expected at 774, 207, and its right edge at 999 leaves 6 pixels to the list.
  const platform::Rect list = panel.PlayerList()->WindowRect();
  EXPECT_EQ(card.WindowRect(),
            platform::Rect::FromXYWH(list.left - 225 - 6, list.top + 25, 225, 105));
  // Reads the card's lines in the order of their ids and checks the colour of each on the way, so
  // every call repeats the colour check for the player then shown.
  auto texts = [&] {
    std::vector<std::string> all;
    for (const auto& [id, item] : card.TextItems()) {
      EXPECT_EQ(item.color, platform::ColorRef(0xA07846));
      all.push_back(item.text);
    }
    return all;
  };
  EXPECT_EQ(texts(),
            (std::vector<std::string>{"昵称: 小红", "会员: 普通", "性别: 女", "金币: 500"}));
  ASSERT_EQ(card.ImageItems().size(), 1u);
  EXPECT_EQ(card.ImageItems().begin()->second.rect, (platform::Rect{5, 5, 65, 65}));
  // Moving onto another row while the card shows changes it.
  Notify(panel, kOwnKey, controls::kPlayerEntered);
  EXPECT_EQ(texts().front(), "昵称: 我");
  EXPECT_EQ(texts()[1], "会员: VIP2");
  // Leaving the list hides it 500 ms later.
  Notify(panel, kOwnKey, controls::kPlayerLeftRows);
  // 499 ms and then 1 ms more enclose the limit: the card must still show just before 500 ms and
  // be gone at 500 ms.
  Advance(499);
  EXPECT_TRUE(card.IsShown());
  Advance(1);
  EXPECT_FALSE(card.IsShown());
  // While the menu shows, a resting mouse shows no card.
  menu_->ShowMenu(0, 0, {{nullptr, "邀请游戏", kPlayerActionInvite}});
  menu_->Show(platform::ShowMode::kShowNoActivate);
  Notify(panel, kOtherKey, controls::kPlayerHover);
  // The timer has already hidden the card, so this tells that the hover did not open it again.
  EXPECT_FALSE(card.IsShown());
}

TEST_F(RoomRightWndTest, TheConsoleButtonIsAnAdministratorsOnly) {
  for (const bool administrator : {false, true}) {
    SCOPED_TRACE(administrator ? "an administrator" : "a player");
    // Set before the panel is made and a room is entered, so both the first check and SetGame see
    // the right answer.
    host_.administrator = administrator;
    // The host outlives the panels of both passes, so its counter starts again at 0 for each.
    host_.consoles = 0;
    CRoomRightWnd& panel = Make(false);
    EXPECT_FALSE(panel.Buttons()->IsBtnVisible(kRightBtnAdmin)) << "before any room";
    panel.SetGame(kRoom, 1);
    EXPECT_EQ(panel.Buttons()->IsBtnVisible(kRightBtnAdmin), administrator);
    // The handler is called directly, without the button. For a player the button is hidden, and
    // the count of 0 shows that the click handler refuses as well and does not rely on the button
    // being out of reach.
    panel.OnBtnClick(kRightBtnAdmin);
    EXPECT_EQ(host_.consoles, administrator ? 1 : 0);
    // The web form of the game 11007 has no console button.
    panel.SetGame(kRoom, kWebFormGameId);
    // Holds in both passes, so entering this game also takes away the button an administrator had
    // in the room before.
    EXPECT_FALSE(panel.Buttons()->IsBtnVisible(kRightBtnAdmin));
  }
}

// The records would allow both menu entries: room type 2, the same table 3 and a VIP level of 1.
// What is missing is the menu alone, as host_.menu stays null, and the panel has to take both
// notifications without it.
TEST_F(RoomRightWndTest, WithoutTheMainWindowsMenuThereIsNoMenuAndNoCard) {
  CRoomRightWnd& panel = Make(false);
  panel.SetGame(kRoom, 1);
  host_.players = {{kOwnKey, Player(kOwnKey, 3, 1)}, {kOtherKey, Player(kOtherKey, 3)}};
  Notify(panel, kOtherKey, controls::kPlayerHover);
  Notify(panel, kOtherKey, controls::kPlayerRightClick);
  // The card object exists even without a menu; it just does not show.
  ASSERT_NE(panel.UserCard(), nullptr);
  EXPECT_FALSE(panel.UserCard()->IsShown());
}

TEST_F(RoomRightWndTest, MovingOffTheButtonsHidesTheMainWindowsTextTip) {
  CRoomRightWnd& panel = Make(false);
  panel.SetGame(kRoom, 1);
  panel.Show(platform::ShowMode::kShow);
  const platform::Rect say = panel.ClientToScreen(panel.Buttons()->GetBtnRect(kRightBtnSay));
  // Moving onto a button must not hide the tip, so the count is still 0 here. The next move goes
  // to 128, 10, above the list and all buttons, and must hide it exactly once.
  platform::Input::MouseMove({say.left + 2, say.top + 2});
  EXPECT_EQ(host_.hiddenTips, 0);
  platform::Input::MouseMove(panel.ClientToScreen(platform::Point{128, 10}));
  EXPECT_EQ(host_.hiddenTips, 1);
}

// Covers the step after the menu: an entry has been chosen, and DecidePlayerMenuAction answers
// with a notice to show, a request to send, or nothing.
TEST(PlayerMenuAction, EachEntryGivesItsNoticeOrItsRequest) {
  using O = PlayerMenuOutcome;
  const struct {
    const char* name;
    int32_t action;
    // Passed on its own and not worked out from the records: the rows for oneself still use two
    // different keys.
    bool self;
    // -1 means standing, and 0 is a table. Kicking gives a notice if either side stands at -1,
    // while -2 against -3 gives nothing. An invitation needs only the local player seated, and
    // states 4 and 11 of the target count as playing.
    int32_t targetTable, ownTable, targetState;
    O::Kind kind;
    int32_t face;
    const char* text;
    // The number of the request, 0 where none is sent. Kick is 2 and invite is 3, the same numbers
    // that DecidePlayerAct reads as a kick and an invitation on the receiving side.
    int32_t act;
  } cases[] = {
      {"friend: self", kPlayerActionFriend, true, 1, 1, 0, O::kNotice, 1, "不能加自己为好友", 0},
      {"friend", kPlayerActionFriend, false, 1, 1, 0, O::kNotice, 1, "该功能正在开发中，敬请期待",
       0},
      {"black list: self", kPlayerActionBlackList, true, 1, 1, 0, O::kNotice, 1,
       "不能把自己加入黑名单", 0},
      {"black list", kPlayerActionBlackList, false, 1, 1, 0, O::kNotice, 1,
       "该功能正在开发中，敬请期待", 0},
      {"kick: self", kPlayerActionKick, true, 1, 1, 0, O::kNotice, 1, "该功能不能对自己使用", 0},
      {"kick: same table", kPlayerActionKick, false, 2, 2, 0, O::kRequest, 0, "", 2},
      {"kick: other table", kPlayerActionKick, false, 3, 2, 0, O::kNotice, 1,
       "该功能只能对同桌玩家使用", 0},
      {"kick: standing", kPlayerActionKick, false, 2, -1, 0, O::kNotice, 1,
       "该功能必须自己在桌子上", 0},
      {"kick: target standing", kPlayerActionKick, false, -1, 2, 0, O::kNotice, 1, "玩家不在桌子上",
       0},
      {"kick: other negative tables", kPlayerActionKick, false, -2, -3, 0, O::kNothing, 0, "", 0},
      {"invite: self", kPlayerActionInvite, true, 1, 1, 0, O::kNotice, 1, "不能邀请自己游戏", 0},
      {"invite", kPlayerActionInvite, false, -1, 0, 0, O::kRequest, 0, "", 3},
      {"invite: playing", kPlayerActionInvite, false, 1, 0, 4, O::kNotice, 0,
       "玩家正在游戏中，不能接受邀请", 0},
      {"invite: managed", kPlayerActionInvite, false, 1, 0, 11, O::kNotice, 0,
       "玩家正在游戏中，不能接受邀请", 0},
      {"invite: standing", kPlayerActionInvite, false, 1, -1, 0, O::kNotice, 0,
       "请先坐下再邀请玩家游戏", 0},
      {"another entry", 2, false, 1, 1, 0, O::kNothing, 0, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The own record has VIP level 0 here and the kick at the same table is still a request: the
    // VIP rule is applied when the right click fills the menu, not in this decision.
    const O o =
        DecidePlayerMenuAction(c.action, c.self, Player(kOtherKey, c.targetTable, 0, c.targetState),
                               Player(kOwnKey, c.ownTable));
    EXPECT_EQ(o.kind, c.kind);
    EXPECT_EQ(o.face, c.face);
    EXPECT_EQ(o.text, c.text);
    EXPECT_EQ(o.act, c.act);
  }
}

}  // namespace
}  // namespace lobby

// The table view, its 2-D view and the two table dialogs, driven headless as the player
// drives them: seat clicks become requests, the password dialog or a notice; the password
// dialog checks before it sends; the settings dialog stores the section and refuses a
// password of the wrong length; the stake list scrolls the tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/check_group.h"
#include "controls/combo_box.h"
#include "controls/control_messages.h"
#include "controls/my_edit.h"
#include "controls/scroll_wnd.h"
#include "lobby/account/user_settings.h"
#include "lobby/room/psd_dlg.h"
#include "lobby/room/room_handlers.h"
#include "lobby/room/room_set_dlg.h"
#include "lobby/room/table_renderer.h"
#include "lobby/room/table_wnd.h"
#include "platform/ui/input.h"
#include "platform/ui/screen.h"
#include "tests/controls/controls_test_support.h"
#include "tests/lobby/lobby_test_support.h"
#include "tests/platform/gfx_test_png.h"

namespace {

using namespace lobby;
using controls::testing::WriteGrid;
namespace Input = platform::Input;
using platform::Point;

struct Call {
  std::string what;
  int32_t room, table, seat;
  bool watch;
};

class FakeHost : public ITableHost, public ITableSettingsHost {
 public:
  int32_t state = 0, roomType = 2;
  bool gameWindow = false, gameShown = false, vip = true;
  std::string leaveTip, file;
  std::vector<std::string> notices, questions;
  std::vector<Call> calls;
  int saved = 0, passwordHidden = 0;
  std::map<int64_t, UserInfo> players;  // the room's records by key

  int32_t OwnState(int32_t) override { return state; }
  int32_t RoomType(int32_t) override { return roomType; }
  bool HasGameWindow(int32_t) override { return gameWindow; }
  bool GameWindowVisible(int32_t) override { return gameShown; }
  std::string GameLeaveTip(int32_t) override { return leaveTip; }
  void ShowGameWindow(int32_t r) override { calls.push_back({"show game", r, -1, -1, 0}); }
  void ShowNotice(const std::string& text) override { notices.push_back(text); }
  void AskToLeave(int32_t, const std::string& text) override { questions.push_back(text); }
  void RequestSitDown(int32_t r, int32_t t, int32_t s, bool w) override {
    calls.push_back({"sit", r, t, s, w});
  }
  void RequestJoinTable(int32_t r, int32_t t) override { calls.push_back({"join", r, t, -1, 0}); }
  void AskTablePassword(int32_t r, int32_t t, int32_t s, bool w) override {
    calls.push_back({"password", r, t, s, w});
  }
  void HideTablePassword() override { ++passwordHidden; }
  void LeaveRoom(int32_t r) override { calls.push_back({"leave", r, -1, -1, 0}); }
  UserInfo RoomPlayer(int32_t, int64_t key) override { return players[key]; }
  std::string SettingsFile() override { return file; }
  bool IsVip() override { return vip; }
  bool RedSkin() override { return false; }
  void TableSettingsSaved() override { ++saved; }
};

class RoomWindows : public controls::testing::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    std::filesystem::create_directories(dir.Path("res/room"));
    std::filesystem::create_directories(dir.Path("res/common"));
    std::filesystem::create_directories(dir.Path("res/psd"));
    std::filesystem::create_directories(dir.Path("head"));
    std::filesystem::create_directories(dir.Path("games/sample/room"));
    skin_ = dir.Folder() + "res/room/";
    WriteGrid(skin_ + "bkg_room.png", 900, 700, 1, 1, 3);
    for (const char* b : {"btn_set.png", "btn_join.png", "btn_ok.png", "btn_cancel.png"})
      WriteGrid(skin_ + b, 20, 20, 4, 1);
    WriteGrid(skin_ + "setdlg.png", 520, 330, 1, 1, 7);
    WriteGrid(skin_ + "editbkg.png", 70, 22, 1, 3);
    WriteGrid(skin_ + "editbkg_a.png", 90, 22, 1, 3);
    WriteGrid(dir.Path("res/common/btn_back.png"), 20, 20, 4, 1);
    WriteGrid(dir.Path("res/psd/bkg.png"), 350, 170, 1, 1, 2);
    WriteGrid(dir.Path("res/psd/editbkg.png"), 220, 22, 1, 3);
    WriteGrid(dir.Path("res/psd/btn_ok.png"), 20, 20, 4, 1);
    WriteGrid(dir.Path("res/psd/btn_cancel.png"), 20, 20, 4, 1);
    WriteGrid(dir.Path("res/common/btn_cls.png"), 20, 20, 4, 1);
    WriteGrid(dir.Path("res/common/check.png"), 16, 16, 4, 2);
    const std::string room = dir.Folder() + "games/sample/room/";
    WriteGrid(room + "table.png", 60, 40, 3, 1, 1);
    WriteGrid(room + "chair.png", 40, 40, 4, 2);
    std::ofstream(room + "config.ini") << "[config]\nunitsize=220,200\n"
                                          "chair=-90,-20'-20,-80'50,-20'-20,40\n"
                                          "status=0,0'0,0'0,0'0,0\nnicknamepose=0'1'0'0\n";
    host_.file = dir.Path("user.ini");

    platform::Window::CreateParams p;
    p.rect = {0, 0, 1000, 800};
    p.visible = true;
    p.className = "RoomWnd";
    ASSERT_TRUE(roomWnd_.Create(p));
    ASSERT_TRUE(table_.Init(&roomWnd_, &host_, skin_, false, false, kOwnKey));
    table_.InitSettings(&host_);
    CRoomWnd2D& view = *table_.View2D();
    view.SetRoom(8, 2, 101, 4);
    view.LoadRoomConfig(dir.Folder(), "sample");
    view.Show(platform::ShowMode::kShowNoActivate);
    table_.Show(platform::ShowMode::kShow);
    Pump();
  }

  // Lists the tables (table 2 locked) and seats a player at table 1 seat 0.
  void FillRoom(int32_t status) {
    auto list = std::make_unique<MsgTableList>();
    list->count = 8;
    for (int i = 0; i < 8; ++i) {
      list->tables[i].value0 = i;
      list->tables[i].flag = i == 2;
      std::snprintf(list->tables[i].text, sizeof list->tables[i].text, "(%d-900)",
                    100 * (1 + i / 4));
    }
    OnTableList(*list, 2, table_);
    CTableModel& m = *table_.TableModel();
    m.SeatUser(555, "other", 1, false, 1, 1, 0);
    m.SeatUser(556, "locked", 1, false, 1, 2, 0);
    m.SetTableStatus(1, status);
    m.SetTableStatus(2, status);
    table_.Relayout();
    table_.UpdateNow();
    table_.View2D()->UpdateNow();
  }

  // Clicks seat `seat` of `table` through the input layer.
  void ClickSeat(int32_t table, int32_t seat) {
    CRoomWnd2D& view = *table_.View2D();
    const platform::Rect r = view.Model().Table(table)->seats[static_cast<size_t>(seat)].seatRect;
    const Point at = view.ClientToScreen(Point{r.left + 5, r.top + 5 - view.ScrollOffset()});
    Input::MouseMove(at);
    Input::ButtonDown(platform::MouseButton::kLeft, at);
    Input::ButtonUp(platform::MouseButton::kLeft, at);
    Pump();
  }

  static constexpr int64_t kOwnKey = (int64_t{1} << 32) | 10001;
  std::string skin_;
  FakeHost host_;
  platform::Window roomWnd_;
  CTableWnd table_;
};

TEST_F(RoomWindows, SeatClicksBecomeRequestsThePasswordDialogOrANotice) {
  ClickSeat(0, 0);
  EXPECT_TRUE(host_.calls.empty()) << "no click before the table list";
  FillRoom(2);
  ClickSeat(0, 3);
  ClickSeat(1, 0);
  ClickSeat(2, 0);
  ClickSeat(2, 1);
  ASSERT_EQ(host_.calls.size(), 4u);
  const Call want[] = {{"sit", 101, 0, 3, false},
                       {"sit", 101, 1, 0, true},
                       {"password", 101, 2, 0, true},
                       {"password", 101, 2, 1, false}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(host_.calls[i].what, want[i].what);
    EXPECT_EQ(host_.calls[i].room, want[i].room);
    EXPECT_EQ(host_.calls[i].table, want[i].table);
    EXPECT_EQ(host_.calls[i].seat, want[i].seat);
    EXPECT_EQ(host_.calls[i].watch, want[i].watch);
  }
  host_.state = 11;
  ClickSeat(0, 1);
  EXPECT_EQ(host_.notices, std::vector<std::string>{"您已托管，请稍后再试"});
  EXPECT_EQ(host_.calls.size(), 4u);
}

TEST_F(RoomWindows, ATakenSeatOfAnIdleTableIsRefusedAndTheOwnSeatDoesNothing) {
  FillRoom(1);
  table_.TableModel()->SeatUser(kOwnKey, "me", 0, false, 1, 3, 1);
  ClickSeat(1, 0);
  ClickSeat(2, 0);
  ClickSeat(3, 1);
  EXPECT_EQ(host_.notices, (std::vector<std::string>{"该座位已有人，请选择其他座位",
                                                     "该座位已有人，请选择其他座位！"}));
  EXPECT_TRUE(host_.calls.empty());
}

// The own seat brings back the room's game window once it was minimised (it is then off
// the screen, and without a task bar nothing else would bring it back).
TEST_F(RoomWindows, TheOwnSeatBringsBackAMinimisedGameWindow) {
  FillRoom(1);
  table_.TableModel()->SeatUser(kOwnKey, "me", 0, false, 1, 3, 1);
  host_.gameWindow = true;
  host_.gameShown = true;
  ClickSeat(3, 1);
  EXPECT_TRUE(host_.calls.empty()) << "a shown window stays as it is";
  host_.gameShown = false;
  ClickSeat(3, 1);
  ASSERT_EQ(host_.calls.size(), 1u);
  EXPECT_EQ(host_.calls[0].what, "show game");
  EXPECT_TRUE(host_.notices.empty());
}

TEST_F(RoomWindows, ButtonsJoinLeaveOrAskAndTheStakeListScrolls) {
  FillRoom(1);
  table_.OnBtnClick(kTableBtnQuickJoin);
  table_.OnBtnClick(kTableBtnBack);
  host_.state = 4;
  table_.OnBtnClick(kTableBtnBack);
  host_.gameWindow = true;
  table_.OnBtnClick(kTableBtnBack);
  host_.leaveTip = "牌局未结束";
  table_.OnBtnClick(kTableBtnBack);
  ASSERT_EQ(host_.calls.size(), 2u);
  EXPECT_EQ(host_.calls[0].what, "join");
  EXPECT_EQ(host_.calls[0].table, -1);
  EXPECT_EQ(host_.calls[1].what, "leave");
  EXPECT_EQ(
      host_.questions,
      (std::vector<std::string>{"您正在游戏，确定离开？",
                                "您正在游戏，确定离开？\n离开游戏可能承担较多损失", "牌局未结束"}));

  controls::CMyComboBox& stakes = *table_.StakeList();
  ASSERT_EQ(stakes.GetCount(), 2);
  EXPECT_EQ(stakes.GetLBText(1), "200 倍以上");
  platform::SendMessage(table_.Handle(), controls::WM_COMBO_SELCHANGE, kTableStakeList, 1);
  // Table 4 starts row 1 of four columns of 223: the view scrolls to its row (200 down,
  // within what the 673-high view can show of 400).
  EXPECT_EQ(table_.View2D()->ScrollOffset(), table_.View2D()->Model().ClampScroll(200, 673));
}

TEST_F(RoomWindows, TheWaitTimerRunsOnlyForTheWaitingModesWhileTheViewShows) {
  CRoomWnd2D& view = *table_.View2D();
  EXPECT_FALSE(view.Waiting()) << "mode 2 shows tables, not the waiting animation";
  for (int32_t mode : {0, 1}) {
    view.SetRoom(8, mode, 101, 4);
    EXPECT_TRUE(view.Waiting()) << mode;
  }
  view.SetRoom(8, 3, 101, 4);
  EXPECT_FALSE(view.Waiting());
  // Set up while hidden, it waits to be seen.
  table_.Show(platform::ShowMode::kHide);
  view.SetRoom(8, 0, 101, 4);
  EXPECT_FALSE(view.Waiting());
  table_.Show(platform::ShowMode::kShow);
  Pump();
  EXPECT_TRUE(view.Waiting());
}

TEST_F(RoomWindows, TheViewPaintsTheTablesAtItsScrollOffsetAndAChangedTableAlone) {
  // Twenty tables in rows of 200: more than the 673-high view shows.
  CRoomWnd2D& view = *table_.View2D();
  view.SetRoom(20, 2, 101, 4);
  view.LoadRoomConfig(dir.Folder(), "sample");
  CTableModel& m = view.Model();
  for (int32_t t = 0; t < 20; ++t)
    m.SeatUser(1000 + t, "玩家", t % 12, t % 3 == 0, 1, t, t % 4);
  view.Relayout();
  view.UpdateNow();
  ASSERT_EQ(m.ContentSize().height, 1000);
  platform::SendMessage(view.Handle(), controls::WM_SCROLLWND_POS, controls::CScrollWnd::kVertical,
                        300);
  view.UpdateNow();
  ASSERT_EQ(view.ScrollOffset(), 300);
  // What the window shows is the content from row 300 on, as a picture of all of it has it.
  auto content = [&] {
    platform::Surface all(m.ContentSize().width, m.ContentSize().height);
    platform::DeviceContext dc(all);
    view.Renderer().Paint(dc, m, all.Bounds());
    return all;
  };
  auto showsContent = [&](const platform::Surface& all) {
    const platform::Surface& screen = roomWnd_.GetSurface();
    const Point at = roomWnd_.ScreenToClient(view.ClientToScreen(Point{0, 0}));
    const int width = view.GetSize().width - CRoomWnd2D::kScrollBarWidth;
    int differing = 0;
    // (The view stands two pixels left of the table view: those columns are not shown.)
    for (int y = 0; y < view.GetSize().height; y += 2)
      for (int x = std::max(0, -view.RectInParent().left); x < width; x += 2)
        differing += screen.PixelAt(at.x + x, at.y + y) != all.PixelAt(x, y + 300);
    return differing;
  };
  EXPECT_EQ(showsContent(content()), 0);
  // A player leaves table 9 (row 2, on screen): only its cell and what may reach into it
  // is painted again, and the window shows the new content.
  view.Validate();
  m.ClearSeat(9, 1);
  view.DrawTable(9);
  const platform::Rect cell = m.Table(9)->cell;
  EXPECT_EQ(view.InvalidRegion().Bounds(),
            cell.Inflated(CTableRenderer::kOverreach, CTableRenderer::kOverreach)
                .Translated(0, -300)
                .Intersected(view.ClientRect()));
  view.UpdateNow();
  EXPECT_EQ(showsContent(content()), 0);
}

TEST_F(RoomWindows, ThePasswordDialogChecksBeforeItSends) {
  std::vector<SitDownTarget> sent;
  std::vector<std::string> notices;
  CPsdDlg dlg;
  ASSERT_TRUE(dlg.Init(
      &roomWnd_, dir.Folder() + "res/psd/", false,
      [&](const SitDownTarget& t) { sent.push_back(t); },
      [&](const std::string& n) { notices.push_back(n); }));
  dlg.SetTarget(101, 2, 1, true);
  dlg.Show(platform::ShowMode::kShow);
  dlg.Edit()->SetText("abc");
  dlg.OnBtnClick(kPsdBtnOk);
  EXPECT_EQ(notices, std::vector<std::string>{"密码少于6个字符，请重新输入！"});
  EXPECT_TRUE(dlg.IsShown());
  EXPECT_EQ(dlg.GetPassword(), "abc");
  dlg.Edit()->SetText("demo1234");
  dlg.OnBtnClick(kPsdBtnOk);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].roomId, 101);
  EXPECT_EQ(sent[0].table, 2);
  EXPECT_EQ(sent[0].seat, 1);
  EXPECT_TRUE(sent[0].watch);
  EXPECT_EQ(sent[0].password, "demo1234");
  EXPECT_FALSE(dlg.IsShown());
  EXPECT_EQ(dlg.GetPassword(), "");
  dlg.SetTarget(101, 3, 0, false);
  dlg.Edit()->SetText("typed123");
  dlg.OnBtnClick(kPsdBtnCancel);
  EXPECT_EQ(sent.size(), 1u) << "cancel sends nothing";
  EXPECT_EQ(dlg.GetPassword(), "");
}

// A password dialog whose background's header says 1200 x 700 but whose picture data is cut
// off keeps the size it was created with once it shows, as it would with no picture at all.
TEST_F(RoomWindows, ThePasswordDialogTakesNoSizeItsDamagedBackgroundDoesNotBearOut) {
  const std::string background = dir.Path("res/psd/bkg.png");
  auto shownSize = [&] {
    CPsdDlg dlg;
    EXPECT_TRUE(dlg.Init(&roomWnd_, dir.Folder() + "res/psd/", false, {}, {}));
    dlg.Show(platform::ShowMode::kShow);
    Pump();
    return dlg.GetSize();
  };
  std::filesystem::remove(background);
  const platform::Size withoutPicture = shownSize();
  gfx_test::WriteFile(background, gfx_test::PngClaiming(1200, 700));
  ASSERT_GE(platform::ScreenSize().width, 1200) << "the header must not be refused at once";
  EXPECT_EQ(shownSize(), withoutPicture);
  WriteGrid(background, 350, 170, 1, 1, 2);
  EXPECT_EQ(shownSize(), (platform::Size{351, 171}));
}

// The skins' password field: its frame closes round its text box, within a few pixels on
// either side, and shows on all four sides of it (neither the box's colour nor the dialog's
// there), in the blue skin and in the red one.
TEST_F(RoomWindows, ThePasswordFieldsFrameClosesRoundItsTextBox) {
  for (const char* root : {"resource", "res"}) {
    SCOPED_TRACE(root);
    CPsdDlg dlg;
    ASSERT_TRUE(dlg.Init(&roomWnd_, (lobby_test::BinFolder() / root / "psd").string() + "/",
                         std::string(root) == "res", {}, {}));
    ASSERT_NE(dlg.Edit(), nullptr);
    const platform::Rect frame = dlg.Edit()->WindowRect();
    const platform::Rect box = dlg.Edit()->InnerEdit()->WindowRect();
    EXPECT_EQ(box.Intersected(frame), box) << "the text box inside its frame";
    EXPECT_LE(frame.right - box.right, 3) << "the frame runs past the text box";
    EXPECT_LE(box.left - frame.left, 3);
    dlg.Show(platform::ShowMode::kShow);
    dlg.UpdateNow();
    const platform::Surface& s = dlg.GetSurface();
    const platform::Rect r = dlg.Edit()->RectInParent();
    const uint32_t inBox = s.PixelAt(r.left + r.Width() / 2, r.top + r.Height() / 2);
    const uint32_t outside = s.PixelAt(r.left + r.Width() / 2, r.top - 3);
    const platform::Point sides[] = {{r.left + r.Width() / 2, r.top},
                                     {r.left + r.Width() / 2, r.bottom - 1},
                                     {r.left, r.top + r.Height() / 2},
                                     {r.right - 1, r.top + r.Height() / 2}};
    for (const platform::Point& p : sides) {
      EXPECT_NE(s.PixelAt(p.x, p.y), inBox) << "no frame at (" << p.x << ", " << p.y << ")";
      EXPECT_NE(s.PixelAt(p.x, p.y), outside) << "no frame at (" << p.x << ", " << p.y << ")";
    }
  }
}

TEST_F(RoomWindows, TheSettingsDialogStoresTheSectionOrRefusesThePassword) {
  CRoomSetDlg& dlg = *table_.SettingsDlg();
  UserSettings::RoomOptions o;
  o.psd = true;
  o.password = "secret12";
  o.flagGold = true;
  o.gold = 300;
  o.invite = 1;
  ASSERT_TRUE(UserSettings::WriteRoomOptions(host_.file, o));
  dlg.LoadSettings();
  TableSettingsForm f = dlg.Form();
  EXPECT_TRUE(f.passwordOn);
  EXPECT_EQ(f.RulePassword(), "secret12");
  EXPECT_TRUE(f.goldOn);
  EXPECT_EQ(f.gold, "300");
  EXPECT_TRUE(f.invite1);

  // Ticking the net box fills its empty edit with 0; OK stores it.
  dlg.LimitEdit(kSetBoxNet)->SetText("");
  dlg.Boxes()->SetCheck(kSetBoxNet, true);
  dlg.OnCheckClick(kSetBoxNet, true);
  dlg.OnCheckClick(kSetBoxInvite0, true);
  EXPECT_EQ(dlg.LimitEdit(kSetBoxNet)->GetText(), "0");
  dlg.OnBtnClick(kRoomSetBtnOk);
  EXPECT_EQ(host_.saved, 1);
  UserSettings::RoomOptions stored = UserSettings::ReadRoomOptions(host_.file);
  EXPECT_TRUE(stored.flagNet);
  EXPECT_EQ(stored.invite, 0);
  EXPECT_EQ(stored.password, "secret12");

  // A 5-byte password is refused: nothing is stored and the stored one shows again.
  dlg.PasswordEdit()->SetText("short");
  dlg.Boxes()->SetCheck(kSetBoxGold, false);
  dlg.OnBtnClick(kRoomSetBtnOk);
  EXPECT_EQ(host_.notices, std::vector<std::string>{"桌子密码必须是6-16个字符"});
  EXPECT_EQ(host_.saved, 1);
  EXPECT_EQ(dlg.PasswordEdit()->GetText(), "secret12");
  EXPECT_TRUE(UserSettings::ReadRoomOptions(host_.file).flagGold);

  // Without VIP the box is disabled and no password is carried, whatever the file holds.
  host_.vip = false;
  dlg.LoadSettings();
  EXPECT_FALSE(dlg.Boxes()->IsItemEnabled(kSetBoxPassword));
  EXPECT_EQ(dlg.Form().RulePassword(), "");
}

}  // namespace

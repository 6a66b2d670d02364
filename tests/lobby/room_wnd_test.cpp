// The room window on the default skin: a class click runs the module check and opens the
// class's rooms, the room icons enter rooms, entering a room shows its tables, the back
// messages climb the views; the carousel posts its tile clicks and the hot-games panel its
// quick joins.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "lobby/room/class_show_wnd.h"
#include "lobby/room/hot_game_wnd.h"
#include "lobby/room/room_exe_wnd.h"
#include "lobby/room/room_warm_up.h"
#include "lobby/room/room_wnd.h"
#include "lobby/room/table_wnd.h"
#include "platform/files.h"
#include "platform/gfx/device_context.h"
#include "platform/gfx/picture_file.h"
#include "platform/ui/input.h"
#include "tests/controls/controls_test_support.h"
#include "tests/lobby/lobby_test_support.h"
#include "tests/lobby/room/sample_program.h"
#include "utility/draw/picture_cache.h"
#include "utility/draw/picture_cache_testing.h"

namespace {

using namespace lobby;
namespace Input = platform::Input;

class Host : public IRoomWndHost, public ITableHost {
 public:
  ModuleCheck check{true, {}};
  std::vector<std::string> notices, links;
  std::vector<int32_t> connects;
  std::vector<std::vector<int32_t>> matchLists;

  RoomClass GetGameInfo(int32_t id) override {
    RoomClass c;
    if (id == 1) {
      c = {1, 0, 0, 2, "tablesample", "斗地主", "http://rule", true, "", {}, "", ""};
    } else if (id == 9) {
      c.id = 9;
      c.type = 1;
    } else if (id == 2) {
      c.id = 2;
      c.gamekey = "quvo";
      c.roomnum = 3;
    } else if (id == 3) {
      c.id = 3;
      c.type = kSeparateProgramClass;
      c.gamekey = "exesample";
      c.srvinfo = "127.0.0.1:7000:301";
      c.activelink = "http://activity.test/page?id=3";
    } else if (id == kMatchClassId) {
      c.id = id;
      c.matchitemids = {501, 502};
    }
    return c;
  }
  std::vector<RoomRecord> GetGameRooms(int32_t id) override {
    if (id != 1)
      return {};
    RoomRecord a, b, c;
    a.roomid = 102, a.roomname = "防作弊场", a.roomtype = 1, a.ratio = "底注100";
    b.roomid = 101, b.roomname = "新手场", b.roomtype = 2, b.ratio = "底注10";
    c.roomid = 103, c.roomname = "比赛", c.roomtype = 0;
    return {a, b, c};
  }
  std::vector<std::string> checked;  // "<name>|<key>" of each module check
  ModuleCheck CheckModule(const std::string& name, const std::string& key) override {
    checked.push_back(name + "|" + key);
    return check;
  }
  void ShowNotice(const std::string& text) override { notices.push_back(text); }
  void RequestMatchList(const std::vector<int32_t>& ids) override { matchLists.push_back(ids); }
  std::map<int32_t, RoomInfo> matches;
  std::vector<std::pair<int32_t, int32_t>> matchStates;
  RoomInfo GetMatchInfo(int32_t roomId) override {
    auto it = matches.find(roomId);
    return it == matches.end() ? RoomInfo{} : it->second;
  }
  void PostMatchState(int32_t roomId, int32_t bits) override {
    matchStates.emplace_back(roomId, bits);
  }
  void ShowLuckyWheel() override {}
  void OpenLink(const std::string& url) override { links.push_back(url); }
  void ConnectGameSvr(int32_t room) override { connects.push_back(room); }
  std::string LoadText(int32_t, int32_t) override { return "[空闲]"; }
  bool startWorks = true;
  std::vector<std::string> started;  // "<key>|<server information>"
  int startFailures = 0;
  pid_t StartGameProgram(const RoomClass& game, platform::WindowHandle) override {
    started.push_back(game.gamekey + "|" + game.srvinfo);
    return startWorks ? 4242 : 0;
  }
  void ShowGameStartFailure() override { ++startFailures; }
  bool quvo = true;
  bool LobbyQuvo() override { return quvo; }
  game::FakeExeHost exe;
  game::ExeGameHost* ExeGame() override { return &exe; }
  // ITableHost: nothing happens at the tables here.
  int32_t OwnState(int32_t) override { return 0; }
  int32_t RoomType(int32_t) override { return 2; }
  bool HasGameWindow(int32_t) override { return false; }
  bool GameWindowVisible(int32_t) override { return false; }
  std::string GameLeaveTip(int32_t) override { return {}; }
  void ShowGameWindow(int32_t) override {}
  void AskToLeave(int32_t, const std::string&) override {}
  void RequestSitDown(int32_t, int32_t, int32_t, bool) override {}
  void RequestJoinTable(int32_t, int32_t) override {}
  void AskTablePassword(int32_t, int32_t, int32_t, bool) override {}
  void HideTablePassword() override {}
  void LeaveRoom(int32_t) override {}
  UserInfo RoomPlayer(int32_t, int64_t) override { return {}; }
};

class RoomWndTest : public controls::testing::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    platform::Window::CreateParams p;
    p.rect = {0, 0, 1227, 909};
    p.visible = true;
    p.className = "MainWnd";
    ASSERT_TRUE(main_.Create(p));
    program_ = lobby_test::BinFolder().string() + "/";
    ASSERT_TRUE(
        room_.Init(&main_, &host_, &host_, program_ + "resource/room/", program_, false, false, 7));
    room_.Show(platform::ShowMode::kShowNoActivate);
    Pump();
  }
  Host host_;
  platform::Window main_;
  std::string program_;
  CRoomWnd room_;
};

TEST_F(RoomWndTest, AClassClickChecksTheModuleThenListsItsRooms) {
  room_.OnGameClick(9);
  EXPECT_EQ(host_.notices, std::vector<std::string>{"该游戏正在开发中，敬请期待"});
  host_.check = {false, "同时更新任务数满"};
  room_.OnGameClick(1);
  EXPECT_EQ(host_.notices.back(), "同时更新任务数满");
  EXPECT_EQ(room_.ViewMode(), 0);

  host_.check = {true, {}};
  platform::PostMessage(room_.Handle(), WM_GAME_CLICK, 1);
  Pump();
  ASSERT_EQ(room_.ViewMode(), 1);
  CRoomShowWnd& list = *room_.RoomList();
  EXPECT_TRUE(list.IsShown());
  EXPECT_FALSE(room_.Carousel()->IsShown());
  EXPECT_EQ(list.Caption(), "斗地主");
  EXPECT_EQ(list.RoomIds(), (std::vector<int32_t>{102, 101, 103}));
  ASSERT_EQ(list.Rows().size(), 2u) << "the match room is not listed";
  EXPECT_EQ(list.Rows()[0].group, "防作弊房间");
  EXPECT_EQ(list.Rows()[1].text, "新手场#底注10#[空闲]");
  // Two icons for roomnum 2; the second enters the store's second room.
  EXPECT_TRUE(list.Buttons()->IsBtnVisible(CRoomShowWnd::kBtnFirstRoom + 1));
  EXPECT_FALSE(list.Buttons()->IsBtnVisible(CRoomShowWnd::kBtnFirstRoom + 2));
  list.OnBtnClick(CRoomShowWnd::kBtnFirstRoom + 1);
  list.OnBtnClick(CRoomShowWnd::kBtnFirstRoom + 5);
  EXPECT_EQ(host_.connects, std::vector<int32_t>{101});
  list.OnBtnClick(CRoomShowWnd::kBtnRule);
  EXPECT_EQ(host_.links, std::vector<std::string>{"http://rule"});

  room_.OnGameClick(kMatchClassId);
  EXPECT_EQ(host_.matchLists, (std::vector<std::vector<int32_t>>{{501, 502}}));
}

// The rows of the match class's view stay there: a game class opened next lists its rooms
// without them.
TEST_F(RoomWndTest, AGameClassOpenedAfterTheMatchesShowsNoMatchRow) {
  host_.check = {true, {}};
  room_.OnGameClick(kMatchClassId);
  CRoomShowWnd& list = *room_.RoomList();
  list.SetMatchItems({501});
  list.UpdateMatchRowText("准点开赛#0/3", 2, 501, 7001, 1, false);
  room_.EnterGame(2, {}, {});
  ASSERT_EQ(list.MatchRows().size(), 1u);
  ASSERT_EQ(list.MatchRows()[0].roomId, 7001);

  room_.OnGameClick(1);
  ASSERT_EQ(room_.ViewMode(), 1);
  EXPECT_TRUE(list.MatchRows().empty());
}

// A click on a match row checks the module of the instance's own game first: the card
// opens only for a current module; a check that stops the player is told when it has words.
TEST_F(RoomWndTest, AClickOnAMatchRowChecksItsGamesModuleBeforeItsCard) {
  constexpr int32_t kInstance = 9001;
  RoomInfo match;
  match.roomid = kInstance;
  match.itemid = 501;
  match.gamename = "比大小";
  match.gamekey = "tablesample";
  host_.matches[kInstance] = match;
  room_.EnterGame(2, {}, host_.GetGameInfo(kMatchClassId));
  CRoomShowWnd& list = *room_.RoomList();
  list.SetMatchItems({501});
  list.UpdateMatchRowText("满人即开#0人", 1, 501, kInstance, 1, false);
  Pump();
  ASSERT_TRUE(list.IsVisible());
  CSignUpDlg* card = list.SignUpCard();
  ASSERT_NE(card, nullptr);
  const struct {
    const char* name;
    ModuleCheck check;
    bool card;
  } cases[] = {
      {"the update started", {false, {}}, false},
      {"the check failed", {false, "无法连接更新服务器"}, false},
      {"current", {true, {}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    card->Show(platform::ShowMode::kHide);
    host_.checked.clear();
    host_.notices.clear();
    host_.check = c.check;
    lobby_test::ClickIn(list, list.MatchRowRect(0));
    EXPECT_EQ(host_.checked, std::vector<std::string>{"比大小|tablesample"});
    EXPECT_EQ(host_.notices, c.check.text.empty() ? std::vector<std::string>{}
                                                  : std::vector<std::string>{c.check.text});
    EXPECT_EQ(card->IsShown(), c.card);
    if (c.card) {
      EXPECT_EQ(card->RoomId(), kInstance);
    }
  }
}

// The card is made when first opened: a skin switch before that leaves it as a card made
// at the start and reloaded with the new skin would be (the red reload's fee colour, not
// the one a red card has at creation).
TEST_F(RoomWndTest, ACardMadeAfterASkinSwitchLooksReloaded) {
  room_.Reload(program_ + "resource/room/", true);
  CSignUpDlg* card = room_.RoomList()->SignUpCard();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->ValueColour(CSignUpDlg::kFee), 0xFFFF00u);
  EXPECT_EQ(card->ValueColour(CSignUpDlg::kTitle), 0x00FFFFu);
}

TEST_F(RoomWndTest, AClassOfItsOwnProgramStartsItAndAFailedStartIsTold) {
  const struct {
    bool check, startWorks;
    std::vector<std::string> started;
    int failures;
  } cases[] = {
      {true, true, {"exesample|127.0.0.1:7000:301"}, 0},
      {true, false, {"exesample|127.0.0.1:7000:301"}, 1},
      {false, true, {}, 0},  // the module check stops it first
  };
  CRoomExeWnd* panel = room_.ProgramPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->WindowRect(),
            platform::Rect::FromXYWH(20, 68, room_.Background()->surface.GetSize().width,
                                     room_.Background()->surface.GetSize().height))
      << "the room skin's background, at (20, 68)";
  for (const auto& c : cases) {
    host_.started.clear();
    host_.startFailures = 0;
    host_.check = {c.check, {}};
    host_.startWorks = c.startWorks;
    panel->HidePanel();
    room_.OnGameClick(3);
    EXPECT_EQ(host_.started, c.started);
    EXPECT_EQ(host_.startFailures, c.failures);
    // A started program's panel covers the views with the class's activity page.
    const bool started = c.check && c.startWorks;
    EXPECT_EQ(panel->IsShown(), started);
    EXPECT_EQ(panel->PanelShown(), started);
    if (started) {
      EXPECT_EQ(panel->PageAddress(), "http://activity.test/page?id=3");
      ASSERT_NE(panel->Page(), nullptr);
      EXPECT_TRUE(panel->Page()->IsShown());
    }
  }
  // A table game's class starts nothing.
  host_.started.clear();
  host_.check = {true, {}};
  room_.OnGameClick(1);
  EXPECT_TRUE(host_.started.empty());
}

TEST_F(RoomWndTest, EnteringARoomShowsItsTablesAndBackClimbsTheViews) {
  room_.OnGameClick(1);
  RoomRecord room;
  room.roomid = 101;
  room.roomname = "新手场";
  room.roomtype = 2;
  room.tablenum = 20;
  room.playernum = 3;
  room.gamekey = "tablesample";  // the demo room the default skin draws
  room_.EnterGame(3, room, {});
  CTableWnd& tables = *room_.Tables();
  EXPECT_TRUE(tables.IsShown());
  EXPECT_FALSE(room_.RoomList()->IsShown());
  EXPECT_EQ(tables.Caption(), "新手场");
  EXPECT_EQ(tables.View2D()->RoomId(), 101);
  EXPECT_EQ(tables.View2D()->Model().TableCount(), 20);
  EXPECT_EQ(tables.View2D()->Model().ChairFrame(), (platform::Size{48, 48}));

  platform::PostMessage(room_.Handle(), WM_ROOM_BACK);
  Pump();
  EXPECT_EQ(room_.ViewMode(), 1);
  EXPECT_EQ(room_.RoomList()->RoomIds().size(), 3u) << "the list as it was";
  EXPECT_EQ(tables.View2D()->RoomId(), 0);
  room_.RoomList()->OnBtnClick(CRoomShowWnd::kBtnBack);
  Pump();
  EXPECT_EQ(room_.ViewMode(), 0);
  EXPECT_TRUE(room_.Carousel()->IsShown());
}

// Waits until `count` pictures are held (the count only grows meanwhile), or a minute
// passed; whether exactly they are, and if not, which are held then.
::testing::AssertionResult PictureCountReaches(size_t count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (Utility::SharedPictureCount() < count && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  if (Utility::SharedPictureCount() == count)
    return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << Utility::SharedPictureCount() << " pictures held, not " << count << ":";
  for (const Utility::HeldPicture& p : Utility::HeldPictures())
    failure << " " << p.path;
  return failure;
}

// What a room list's warm-up decodes: the room's pictures and the table view's background.
std::vector<std::string> WarmedFiles(CRoomWnd& room, const std::string& roomFolder) {
  std::vector<std::string> files = RoomPictureFiles(roomFolder);
  files.push_back(room.Tables()->BackgroundFile());
  return files;
}

// How many of `files` the picture cache does not hold now.
size_t NotHeld(const std::vector<std::string>& files) {
  const std::vector<Utility::HeldPicture> held = Utility::HeldPictures();
  return size_t(std::count_if(files.begin(), files.end(), [&](const std::string& file) {
    return std::none_of(held.begin(), held.end(),
                        [&](const Utility::HeldPicture& p) { return p.path == file; });
  }));
}

// Waits until no more than `count` pictures are held (a let-go warm-up's last picture goes
// once decoded; the count only falls meanwhile), or a minute passed; whether exactly they are.
::testing::AssertionResult PictureCountFallsTo(size_t count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (Utility::SharedPictureCount() > count && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  if (Utility::SharedPictureCount() == count)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << Utility::SharedPictureCount() << " pictures held, not " << count;
}

// Waits until no read-ahead's thread runs, or a minute passed; whether none does.
bool ReadAheadsEnd() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (Utility::PictureReadAheadThreadsForTesting() != 0 &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  return Utility::PictureReadAheadThreadsForTesting() == 0;
}

// Keeps every picture held now held: a view that lets its pictures go when hidden (the
// carousel the room list replaces) then leaves the count of pictures to what a test watches.
std::vector<Utility::SharedPicture> HoldWhatIsHeld() {
  std::vector<Utility::SharedPicture> held;
  for (const Utility::HeldPicture& p : Utility::HeldPictures())
    held.push_back(Utility::LoadSharedPicture(p.path));
  return held;
}

// A class's room list warms the first entry of its rooms: their pictures are decoded and
// held beside the list, so that the table view of a room of the class decodes none of them;
// the warm-up is let go once the view holds the pictures. Back from a room's tables to the
// list nothing is warmed again (the view keeps the pictures). The fonts the warm-up opens
// leave nothing a test can see outside the text engine, so only the pictures are checked.
TEST_F(RoomWndTest, TheRoomListDecodesItsRoomsPicturesBeforeOneIsEntered) {
  const std::string folder = program_ + "games/tablesample/room/";
  // The list's two icons are decoded by the click itself: held here first, they leave the
  // count to the warm-up.
  const Utility::SharedPicture icons[] = {Utility::LoadSharedPicture(folder + "room_0.png"),
                                          Utility::LoadSharedPicture(folder + "room_1.png")};
  ASSERT_NE(icons[0], nullptr);
  ASSERT_NE(icons[1], nullptr);
  EXPECT_EQ(room_.RoomWarmUp(), nullptr);
  const std::vector<Utility::SharedPicture> shown = HoldWhatIsHeld();
  const size_t before = Utility::SharedPictureCount();
  // The sample room's six pictures are six distinct ones, none of them held before; the
  // table view's background goes with them unless it is held already.
  const size_t warmed = NotHeld(WarmedFiles(room_, folder));
  EXPECT_GE(warmed, RoomPictureFiles(folder).size());
  room_.OnGameClick(1);
  const CRoomWarmUp* warm = room_.RoomWarmUp();
  ASSERT_NE(warm, nullptr);
  EXPECT_EQ(warm->RoomFolder(), folder);
  ASSERT_TRUE(PictureCountReaches(before + warmed));
  room_.OnGameClick(1);
  EXPECT_EQ(room_.RoomWarmUp(), warm) << "the same class again keeps its warm-up";

  // The view takes its background when it is painted, after the warm-up has gone: held here
  // (decoded by the warm-up, so nothing is decoded now), the count shows what entering decodes.
  const Utility::SharedPicture background =
      Utility::LoadSharedPicture(room_.Tables()->BackgroundFile());
  ASSERT_NE(background, nullptr);
  const size_t held = Utility::SharedPictureCount();
  RoomRecord room;
  room.roomid = 101;
  room.roomtype = 2;
  room.tablenum = 20;
  room.playernum = 3;
  room.gamekey = "tablesample";
  room_.EnterGame(3, room, {});
  EXPECT_EQ(Utility::SharedPictureCount(), held) << "every picture of the room decoded ahead";
  EXPECT_EQ(room_.Tables()->View2D()->Model().ChairFrame(), (platform::Size{48, 48}))
      << "the view took the pictures";
  EXPECT_EQ(room_.RoomWarmUp(), nullptr);

  platform::PostMessage(room_.Handle(), WM_ROOM_BACK);
  Pump();
  EXPECT_EQ(room_.ViewMode(), 1);
  EXPECT_EQ(room_.RoomWarmUp(), nullptr);
}

// The warm-up goes whichever way the room list is left, at once after the click (while it
// still works) or later, and what it decoded goes with it.
TEST_F(RoomWndTest, LeavingTheRoomListLetsItsWarmUpGo) {
  RoomRecord room;
  room.roomid = 101;
  room.roomtype = 2;
  room.tablenum = 20;
  room.gamekey = "tablesample";
  const struct {
    const char* way;
    std::function<void()> leave;
    size_t held;  // pictures held afterwards that were not before the click
  } cases[] = {
      {"a room entered", [&] { room_.EnterGame(3, room, {}); }, 6},  // by the table view
      {"back to the classes",
       [&] {
         room_.RoomList()->OnBtnClick(CRoomShowWnd::kBtnBack);
         Pump();
       },
       0},
      {"another panel in the room window's place", [&] { room_.Show(platform::ShowMode::kHide); },
       0},
      {"a class of its own program", [&] { room_.OnGameClick(3); }, 0},
  };
  const std::string folder = program_ + "games/tablesample/room/";
  const Utility::SharedPicture icons[] = {Utility::LoadSharedPicture(folder + "room_0.png"),
                                          Utility::LoadSharedPicture(folder + "room_1.png")};
  // The table view's background, which the warm-up decodes too, held here: the count is left
  // to the room's pictures.
  const Utility::SharedPicture background =
      Utility::LoadSharedPicture(room_.Tables()->BackgroundFile());
  ASSERT_NE(background, nullptr);
  for (bool waited : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.way) + (waited ? ", the warm-up done" : ", at once"));
      room_.Show(platform::ShowMode::kShowNoActivate);
      room_.EnterGame(0, {}, {});
      Pump();  // the carousel drawn, as the player sees it before the click
      room_.Tables()->View2D()->LoadRoomConfig(program_, "none");  // the view holds no picture
      // The last case's warm-up, let go, may still be finishing a picture it holds until then.
      ASSERT_TRUE(ReadAheadsEnd());
      const std::vector<Utility::SharedPicture> shown = HoldWhatIsHeld();
      const size_t before = Utility::SharedPictureCount();
      room_.OnGameClick(1);
      ASSERT_NE(room_.RoomWarmUp(), nullptr);
      if (waited) {
        ASSERT_TRUE(PictureCountReaches(before + RoomPictureFiles(folder).size()));
      }
      c.leave();
      EXPECT_EQ(room_.RoomWarmUp(), nullptr);
      // What it decoded goes with it; a picture it was decoding then goes once decoded (letting
      // the warm-up go does not wait for it).
      EXPECT_TRUE(PictureCountFallsTo(before + c.held));
    }
  }
}

// What a room window does not show holds no picture: the hidden carousel neither its strip
// of tiles nor its skin, the hidden room list not its room icons, and the room window's own
// background, which every view covers on the default skin, is not decoded behind them. Each
// view shown again draws pixel for pixel as it did.
TEST_F(RoomWndTest, ViewsOutOfSightHoldNoPicturesAndDrawTheSameWhenShownAgain) {
  using controls::testing::DifferingPixels;
  using controls::testing::HoldsPicture;
  std::vector<RoomClass> classes(3);
  for (int i = 0; i < 3; ++i)
    classes[static_cast<size_t>(i)].id = 100 + i;
  classes[0].type = 1;           // marked "in the works"
  classes[1].installed = false;  // marked "not downloaded"
  classes[2].installed = true;
  room_.Carousel()->SetGames(classes);
  const platform::Rect area = room_.RectInParent();
  auto look = [&] {
    Pump();
    main_.UpdateNow();
    return main_.GetSurface();
  };
  const std::vector<std::string> carouselPictures = {
      "resource/room/bkg.png", "resource/room/class_type.png", "resource/room/nodown.png",
      "resource/room/btn_indexnext.png"};
  const std::vector<std::string> listPictures = {
      "tablesample/room/room_0.png", "tablesample/room/room_1.png", "resource/room/btn_rule.png"};
  const platform::Surface carousel = look();
  EXPECT_TRUE(room_.Carousel()->HoldsStrip());
  for (const std::string& p : carouselPictures)
    EXPECT_TRUE(HoldsPicture(p)) << p;

  room_.OnGameClick(1);
  const platform::Surface list = look();
  ASSERT_EQ(room_.ViewMode(), 1);
  EXPECT_FALSE(room_.Carousel()->HoldsStrip());
  for (const std::string& p : carouselPictures)
    EXPECT_FALSE(HoldsPicture(p)) << p << " held behind the room list";
  for (const std::string& p : listPictures)
    EXPECT_TRUE(HoldsPicture(p)) << p;

  RoomRecord room;
  room.roomid = 101;
  room.roomtype = 2;
  room.tablenum = 20;
  room.gamekey = "tablesample";
  room_.EnterGame(3, room, {});
  look();
  for (const std::string& p : listPictures)
    EXPECT_FALSE(HoldsPicture(p)) << p << " held in a room";
  EXPECT_FALSE(HoldsPicture("resource/room/bkg.png")) << "held behind the tables";

  platform::PostMessage(room_.Handle(), WM_ROOM_BACK);
  EXPECT_EQ(DifferingPixels(look(), list, area), 0) << "the room list again";
  for (const std::string& p : listPictures)
    EXPECT_TRUE(HoldsPicture(p)) << p;
  room_.RoomList()->OnBtnClick(CRoomShowWnd::kBtnBack);
  EXPECT_EQ(DifferingPixels(look(), carousel, area), 0) << "the carousel again";
  EXPECT_TRUE(room_.Carousel()->HoldsStrip());

  // Another content panel in the room window's place: the carousel, still shown within it,
  // lets its strip and pictures go with it.
  room_.Show(platform::ShowMode::kHide);
  Pump();
  EXPECT_FALSE(room_.Carousel()->HoldsStrip());
  for (const std::string& p : carouselPictures)
    EXPECT_FALSE(HoldsPicture(p)) << p << " held while the room window is hidden";
  room_.Show(platform::ShowMode::kShowNoActivate);
  EXPECT_EQ(DifferingPixels(look(), carousel, area), 0) << "the room window shown again";
}

// A skin switch while the player is in the room list reaches the hidden carousel: it holds
// none of the new skin's pictures, and shown again it draws what a room window made on the
// new skin and switched to it draws.
TEST_F(RoomWndTest, ASkinSwitchLeavesTheHiddenCarouselHoldingNothingAndShowsTheNewSkin) {
  using controls::testing::DifferingPixels;
  using controls::testing::HoldsPicture;
  namespace fs = std::filesystem;
  controls::testing::ScratchDir dir;
  const std::string skin = dir.Folder() + "room/";
  fs::copy(program_ + "resource/room", skin, fs::copy_options::recursive);
  // The new skin's carousel background and arrows are of colours of their own, at their sizes.
  for (const auto& [name, colour] : {std::pair<std::string, uint32_t>{"bkg.png", 0xFF305070},
                                     {CClassShowWnd::kNextPicture, 0xFFC04020},
                                     {CClassShowWnd::kPreviousPicture, 0xFF20C040}}) {
    platform::Size size;
    ASSERT_TRUE(Utility::ReadImageSize(skin + name, &size)) << name;
    platform::Surface picture(size.width, size.height);
    picture.Fill(colour);
    ASSERT_TRUE(platform::WritePngFile(skin + name, picture));
  }
  std::vector<RoomClass> classes(3);
  for (int i = 0; i < 3; ++i)
    classes[static_cast<size_t>(i)].id = 100 + i;
  classes[1].installed = false;
  const platform::Rect area = room_.RectInParent();
  auto look = [&] {
    Pump();
    main_.UpdateNow();
    return main_.GetSurface();
  };
  room_.Carousel()->SetGames(classes);
  const platform::Surface before = look();

  room_.OnGameClick(1);
  ASSERT_EQ(room_.ViewMode(), 1);
  room_.Reload(skin, false);
  room_.Carousel()->SetGames(classes);  // the main window fills it again after a switch
  look();
  for (const char* name : {"bkg.png", CClassShowWnd::kNextPicture, CClassShowWnd::kPreviousPicture,
                           CClassShowWnd::kBoxPicture, CClassShowWnd::kNoDownPicture})
    EXPECT_FALSE(HoldsPicture(skin + name)) << name << " held by the hidden carousel";
  room_.RoomList()->OnBtnClick(CRoomShowWnd::kBtnBack);
  const platform::Surface switched = look();
  EXPECT_GT(DifferingPixels(switched, before, area), 0);

  room_.Show(platform::ShowMode::kHide);
  CRoomWnd fresh;
  ASSERT_TRUE(fresh.Init(&main_, &host_, &host_, skin, program_, false, false, 7));
  fresh.Reload(skin, false);  // the switch's fill colour is not the first one's
  fresh.Show(platform::ShowMode::kShowNoActivate);
  fresh.Carousel()->SetGames(classes);
  EXPECT_EQ(DifferingPixels(look(), switched, area), 0);
}

// A skin whose view lets the room window be seen through it: there the room window draws its
// background, as it would with no view over it.
TEST_F(RoomWndTest, TheRoomWindowDrawsItsBackgroundWhereAViewLetsItThrough) {
  using controls::testing::HoldsPicture;
  namespace fs = std::filesystem;
  controls::testing::ScratchDir dir;
  const std::string skin = dir.Folder() + "room/";
  fs::copy(program_ + "resource/room", skin, fs::copy_options::recursive);
  // The room window all one colour; the room list's left half opaque, its right half clear.
  constexpr uint32_t kRoomColour = 0xFF80A0C0, kListColour = 0xFF204060;
  platform::Surface background(895, 700), list(895, 700);
  background.Fill(kRoomColour);
  for (int y = 0; y < 700; ++y)
    for (int x = 0; x < 448; ++x)
      list.SetPixel(x, y, kListColour);
  ASSERT_TRUE(platform::WritePngFile(skin + "bkg.png", background));
  ASSERT_TRUE(platform::WritePngFile(skin + "bkg_room.png", list));
  room_.Show(platform::ShowMode::kHide);
  CRoomWnd see;
  ASSERT_TRUE(see.Init(&main_, &host_, &host_, skin, program_, false, false, 7));
  see.Show(platform::ShowMode::kShowNoActivate);
  see.OnGameClick(1);
  ASSERT_EQ(see.ViewMode(), 1);
  Pump();
  main_.UpdateNow();
  const platform::Point at = see.RectInParent().TopLeft();
  EXPECT_EQ(main_.GetSurface().PixelAt(at.x + 200, at.y + 650), kListColour);
  EXPECT_EQ(main_.GetSurface().PixelAt(at.x + 700, at.y + 650), kRoomColour);
  EXPECT_TRUE(HoldsPicture(skin + "bkg.png"));
}

// The icons of the class "quvo" come from the large pictures only while the game list turns
// "LobbyConfig.quvo" off; a missing picture falls back to the first one of its kind.
TEST_F(RoomWndTest, TheQuvoClassTakesTheLargeRoomIconsOnlyWhileTheFlagIsOff) {
  namespace fs = std::filesystem;
  const fs::path program = fs::path(TEST_BINARY_DIR) / "room_wnd_icons";
  fs::remove_all(program);
  fs::create_directories(program / "games/quvo/room");
  // Heights tell the pictures apart (the button takes the picture's full height).
  const std::pair<const char*, int> pictures[] = {
      {"room_0.png", 11}, {"room_1.png", 12}, {"Lroom_0.png", 21}, {"Lroom_1.png", 22}};
  for (const auto& [name, height] : pictures)
    ASSERT_TRUE(platform::WritePngFile((program / "games/quvo/room" / name).string(),
                                       platform::Surface(40, height)));
  CRoomWnd room;
  ASSERT_TRUE(room.Init(&main_, &host_, &host_, program_ + "resource/room/", program.string() + "/",
                        false, false, 7));
  struct Case {
    bool quvo;
    int heights[3];  // icons 0, 1 and 2 (the third falls back)
  };
  for (const Case& c : {Case{false, {21, 22, 21}}, Case{true, {11, 12, 11}}}) {
    host_.quvo = c.quvo;
    room.OnGameClick(2);
    ASSERT_EQ(room.ViewMode(), 1);
    controls::IBtnGroup& icons = *room.RoomList()->Buttons();
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(icons.IsBtnVisible(CRoomShowWnd::kBtnFirstRoom + i));
      EXPECT_EQ(icons.GetBtnSize(CRoomShowWnd::kBtnFirstRoom + i).height, c.heights[i])
          << "quvo flag " << c.quvo << ", icon " << i;
    }
    EXPECT_FALSE(icons.IsBtnVisible(CRoomShowWnd::kBtnFirstRoom + 3));
    room.OnBackToGames();
  }
  fs::remove_all(program);
}

// Back to the game classes, the game program that a class started is detached: it ends
// with its room.
TEST_F(RoomWndTest, BackToTheGameClassesDetachesTheGameProgram) {
  room_.OnGameClick(3);
  ASSERT_EQ(host_.started, std::vector<std::string>{"exesample|127.0.0.1:7000:301"});
  ASSERT_NE(room_.ExeChannel(), nullptr);
  // The hello comes from a window of the process the room window started (the host's 4242).
  const platform::WindowHandle program = (platform::WindowHandle(4242) << 32) | 41;
  room_.ExeChannel()->OnCopyData(program, game::EXEGAME_COPYDATA_TAG,
                                 game::BuildExeHello(uint32_t(std::time(nullptr))));
  ASSERT_EQ(room_.ExeChannel()->Partner(), program);
  EXPECT_TRUE(room_.HasExeGame()) << "the lobby counts the player as in a game";
  host_.exe.sent.clear();

  room_.OnBackToGames();
  EXPECT_FALSE(room_.HasExeGame());
  EXPECT_EQ(room_.ViewMode(), 0);
  ASSERT_EQ(host_.exe.sent.size(), 1u);
  EXPECT_EQ(host_.exe.sent[0].target, program);
  int32_t command = 0;
  ASSERT_GE(host_.exe.sent[0].record.size(), sizeof command);
  std::memcpy(&command, host_.exe.sent[0].record.data(), sizeof command);
  EXPECT_EQ(command, game::EXEGAME_DETACH);
  EXPECT_EQ(room_.ExeChannel()->Partner(), platform::kNoWindow);
}

TEST_F(RoomWndTest, TheCarouselPostsATileClickAndTheHotGamesAQuickJoin) {
  CClassShowWnd& carousel = *room_.Carousel();
  std::vector<RoomClass> classes(13);
  for (int i = 0; i < 13; ++i)
    classes[static_cast<size_t>(i)].id = 100 + i;
  classes[1].id = 1;  // the class the host knows
  carousel.SetGames(classes);
  EXPECT_EQ(carousel.Pages().PageCount(), 4);
  const platform::Rect tile = carousel.Pages().Tiles()[1];
  const int left = 63 - carousel.Pages().Offset(), top = 50;
  const platform::Point at =
      carousel.ClientToScreen(platform::Point{tile.left + left + 5, tile.top + top + 5});
  Input::MouseMove(at);
  Input::ButtonDown(platform::MouseButton::kLeft, at);
  Input::ButtonUp(platform::MouseButton::kLeft, at);
  Pump();
  // The post reached the room window, which opened the class's rooms.
  EXPECT_EQ(room_.ViewMode(), 1);
  EXPECT_EQ(room_.RoomList()->Caption(), "斗地主");

  controls::testing::RecordingOwner mainWnd;
  mainWnd.Make({0, 0, 400, 400});
  CHotGameWnd hot;
  ASSERT_TRUE(hot.Init(&mainWnd, program_ + "resource/hotgamewnd/"));
  hot.Show(platform::ShowMode::kShowNoActivate);
  hot.AddGame(1, "斗地主");
  const platform::Rect button = hot.Rows().Rows().at(1).button;
  const platform::Point b = hot.ClientToScreen(platform::Point{button.left + 3, button.top + 3});
  Input::MouseMove(b);
  Input::ButtonDown(platform::MouseButton::kLeft, b);
  Input::ButtonUp(platform::MouseButton::kLeft, b);
  Pump();
  const auto opens = mainWnd.Of(WM_LOBBY_OPENGAME);
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens[0].w, 1u);
}

// The carousel alone, on the test clock.
class CarouselTest : public controls::testing::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    platform::Window::CreateParams p;
    p.rect = {0, 0, 1227, 909};
    p.visible = true;
    ASSERT_TRUE(owner_.Create(p));
    ASSERT_TRUE(carousel_.Init(&owner_, lobby_test::BinFolder().string() + "/resource/room/",
                               0x101010, false));
    carousel_.Show(platform::ShowMode::kShowNoActivate);
    carousel_.SetGames(std::vector<RoomClass>(13));  // two pages
    Pump();
  }
  void Tick() {
    clock_->Advance(CClassShowWnd::kScrollMs);
    Pump();
  }
  platform::ScopedManualClock clock_;
  platform::Window owner_;
  CClassShowWnd carousel_;
};

TEST_F(CarouselTest, TheScrollTimerRunsOnlyWhileAScrollIsUnderWayAndShows) {
  const CClassPages& pages = carousel_.Pages();
  EXPECT_FALSE(carousel_.Scrolling()) << "a still carousel wakes nobody";
  carousel_.OnBtnClick(CClassShowWnd::kBtnNext);
  EXPECT_TRUE(carousel_.Scrolling());
  Tick();
  const int under_way = pages.Offset();
  EXPECT_GT(under_way, pages.PageWidth());
  // Hidden half-way, it stops where it is; shown again, it goes on once painted.
  carousel_.Show(platform::ShowMode::kHide);
  Tick();
  EXPECT_FALSE(carousel_.Scrolling());
  EXPECT_EQ(pages.Offset(), under_way);
  carousel_.Show(platform::ShowMode::kShowNoActivate);
  Pump();
  EXPECT_TRUE(carousel_.Scrolling());
  for (int i = 0; i < 1000 && carousel_.Scrolling(); ++i)
    Tick();
  EXPECT_FALSE(carousel_.Scrolling()) << "the timer ends with the scroll";
  EXPECT_EQ(pages.CurrentPage(), 2);
  EXPECT_EQ(pages.Offset(), 2 * pages.PageWidth());
  // No page that way: nothing moves and no timer starts.
  carousel_.OnBtnClick(CClassShowWnd::kBtnNext);
  EXPECT_FALSE(carousel_.Scrolling());
}

// A tile hovered when the mouse leaves the carousel loses its frame at once.
TEST_F(CarouselTest, AHoveredTileLosesItsFrameWhenTheMouseLeaves) {
  const CClassPages& pages = carousel_.Pages();
  const platform::Rect tile = pages.Tiles()[11];  // the page's last
  const int left = 63 - pages.Offset(), top = 50;
  Input::MouseMove(
      carousel_.ClientToScreen(platform::Point{tile.left + left + 5, tile.top + top + 5}));
  Pump();
  ASSERT_EQ(carousel_.Hovered(), 11);
  const platform::Rect window = carousel_.WindowRect();
  Input::MouseMove(platform::Point{window.right + 20, window.top + 5});
  Pump();
  EXPECT_EQ(carousel_.Hovered(), -1);
}

// However long the game list, the carousel holds what it can show: a strip one page wide and
// the pictures of the classes in view. The next page brings its classes' pictures and lets
// the first page's go.
TEST_F(CarouselTest, ItHoldsOnlyWhatItCanShowHoweverLongTheList) {
  std::vector<RoomClass> classes(500);
  std::vector<std::string> files;
  for (int i = 0; i < 24; ++i) {
    platform::Surface picture(20, 20);
    picture.Fill(platform::Argb(255, uint8_t(10 + i), 200, 30));
    files.push_back(dir.Path("class" + std::to_string(i) + ".png"));
    ASSERT_TRUE(platform::WritePngFile(files.back(), picture));
    classes[size_t(i)].pictureFile = files.back();
    classes[size_t(i)].installed = true;
  }
  carousel_.SetGames(classes);
  Pump();
  const CClassPages& pages = carousel_.Pages();
  const platform::Size page{pages.PageWidth(), carousel_.GetSize().height - 50 - 80};
  EXPECT_EQ(carousel_.StripSize(), page) << "the strip of every page";
  // The pictures of one page's classes, and no other.
  auto holdsPage = [&](int shown) {
    for (int i = 0; i < 24; ++i)
      if ((carousel_.TilePicture(i) != nullptr) != (i / CClassPages::kPerPage + 1 == shown))
        return false;
    return carousel_.TilePicturesHeld() == size_t(CClassPages::kPerPage);
  };
  ASSERT_TRUE(lobby_test::PumpUntil([&] { return holdsPage(1); }));
  for (int i = 12; i < 24; ++i)
    EXPECT_EQ(Utility::HeldSharedPicture(files[size_t(i)]), nullptr) << i << " read ahead of time";
  carousel_.OnBtnClick(CClassShowWnd::kBtnNext);
  for (int i = 0; i < 1000 && carousel_.Scrolling(); ++i)
    Tick();
  ASSERT_EQ(pages.CurrentPage(), 2);
  ASSERT_TRUE(lobby_test::PumpUntil([&] { return holdsPage(2); }));
  EXPECT_EQ(carousel_.StripSize(), page);
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(Utility::HeldSharedPicture(files[size_t(i)]), nullptr) << i << " held out of view";
}

// Class pictures near the cache's bound: the carousel's pictures, held and being read, stay
// within its one allowance. Those that do not fit are drawn empty, never left waiting for a
// reading that does not come: the next page's tiles get their pictures as the first page's
// leave, and going back brings the first page's again.
TEST_F(CarouselTest, PicturesNearTheBoundStayWithinOneAllowanceAndEveryTileSettles) {
  constexpr int kSide = 2000;  // four fit in the allowance
  constexpr int kFitting = int(CClassShowWnd::kMaxPixels / (int64_t(kSide) * kSide));
  ASSERT_EQ(kFitting, 4);
  std::vector<std::string> files;
  for (int i = 0; i < 6; ++i) {
    // Transparent but for a square smaller than a tile at its middle: centred on its tile, the
    // picture costs its whole size and covers no neighbour.
    platform::Surface picture(kSide, kSide);
    picture.Fill(0);
    platform::DeviceContext(picture).FillRect(
        platform::Rect::FromXYWH(kSide / 2 - 20, kSide / 2 - 20, 40, 40),
        platform::MakeRgb(40 + i, 90, 30));
    files.push_back(dir.Path("big" + std::to_string(i) + ".png"));
    ASSERT_TRUE(platform::WritePngFile(files.back(), picture));
  }
  std::vector<RoomClass> classes(24);
  for (int i = 0; i < 24; ++i) {
    // The first page's classes share the first three files, the second page's the others.
    classes[size_t(i)].pictureFile = files[size_t(i / 12 * 3 + i % 3)];
    classes[size_t(i)].installed = true;
  }
  int64_t most = 0;
  auto settled = [&](int page) {
    most = std::max(most, carousel_.TilePixelsHeld());
    int pictures = 0;
    for (int i = (page - 1) * 12; i < page * 12; ++i) {
      if (!carousel_.TileSettled(i))
        return false;
      pictures += carousel_.TilePicture(i) != nullptr;
    }
    return pictures == kFitting;
  };
  carousel_.SetGames(classes);
  Pump();
  const CClassPages& pages = carousel_.Pages();
  ASSERT_TRUE(lobby_test::PumpUntil([&] { return settled(1); }));
  for (int page : {2, 1}) {
    SCOPED_TRACE(page);
    carousel_.OnBtnClick(page == 2 ? CClassShowWnd::kBtnNext : CClassShowWnd::kBtnPrevious);
    for (int i = 0; i < 1000 && carousel_.Scrolling(); ++i) {
      Tick();
      most = std::max(most, carousel_.TilePixelsHeld());
    }
    ASSERT_EQ(pages.CurrentPage(), page);
    ASSERT_TRUE(lobby_test::PumpUntil([&] { return settled(page); }));
  }
  EXPECT_LE(most, CClassShowWnd::kMaxPixels);
  // A tile without its picture is drawn empty: the fill, not the picture's colour.
  const int empty = [&] {
    for (int i = 0; i < 12; ++i)
      if (!carousel_.TilePicture(i))
        return i;
    return -1;
  }();
  ASSERT_GE(empty, 0);
  owner_.UpdateNow();
  auto middle = [&](int i) {
    const platform::Rect tile = pages.Tiles()[size_t(i)];
    return owner_.GetSurface().PixelAt(63 - pages.Offset() + (tile.left + tile.right) / 2,
                                       50 + (tile.top + tile.bottom) / 2) &
           0xFFFFFF;
  };
  EXPECT_EQ(middle(empty), 0x101010u);
  // One with its picture shows it (the first page's classes take the files in turn).
  for (int i = 0; i < 12; ++i)
    if (carousel_.TilePicture(i)) {
      EXPECT_EQ(middle(i), platform::Argb(0, uint8_t(40 + i % 3), 90, 30)) << i;
      break;
    }
}

// Decodes of `g_slowPicture`'s bytes wait until `g_releaseSlow` is set.
std::string g_slowPicture;
std::atomic<bool> g_releaseSlow{true};

void HoldSlowPicture(std::string_view bytes) {
  if (bytes == g_slowPicture)
    while (!g_releaseSlow.load())
      std::this_thread::yield();
}

// A class picture still being read leaves its tile drawn without it; the tile shows it as soon
// as it comes, without anyone waiting for it.
TEST_F(CarouselTest, AClassPictureNotReadYetIsDrawnWhenItComes) {
  constexpr uint32_t kColour = 0xFF20C040;
  platform::Surface picture(20, 20);
  picture.Fill(kColour);
  const std::string file = dir.Path("slow.png");
  ASSERT_TRUE(platform::WritePngFile(file, picture));
  ASSERT_TRUE(platform::ReadWholeFile(file, &g_slowPicture));
  g_releaseSlow = false;
  Utility::SetDecodeHookForTesting(HoldSlowPicture);
  struct Release {
    ~Release() {
      g_releaseSlow = true;
      Utility::SetDecodeHookForTesting(nullptr);
    }
  } release;
  std::vector<RoomClass> classes(1);
  classes[0].pictureFile = file;
  classes[0].installed = true;
  carousel_.SetGames(classes);
  Pump();
  const CClassPages& pages = carousel_.Pages();
  const platform::Rect tile = pages.Tiles()[0];
  const int x = 63 - pages.Offset() + (tile.left + tile.right) / 2;
  const int y = 50 + (tile.top + tile.bottom) / 2;
  owner_.UpdateNow();
  EXPECT_EQ(carousel_.TilePicture(0), nullptr);
  EXPECT_NE(owner_.GetSurface().PixelAt(x, y), kColour);
  g_releaseSlow = true;
  ASSERT_TRUE(lobby_test::PumpUntil([&] { return carousel_.TilePicture(0) != nullptr; }));
  owner_.UpdateNow();
  EXPECT_EQ(owner_.GetSurface().PixelAt(x, y), kColour);
}

}  // namespace

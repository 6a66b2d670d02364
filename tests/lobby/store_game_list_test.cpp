// The store of games, rooms and matches: reading gamelist.lua (classes, rooms, match
// entries, LobbyConfig with its "acitivity" key, listed players), the refusal of module keys
// that are not one plain name, copies handed out by value, room players and their tables,
// and the shielded-word filter.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lobby/core/game_store.h"
#include "lobby/core/lobby_windows.h"
#include "lobby/core/session.h"
#include "platform/clock.h"
#include "platform/gfx/picture_file.h"
#include "tests/lobby/fake_game_test.h"
#include "tests/lobby/fake_views_test.h"
#include "utility/files/lua_wrapper.h"

namespace {

namespace fs = std::filesystem;
using namespace lobby;

fs::path Fixture(const char* name) {
  return fs::path(TEST_SOURCE_DIR) / "tests/fixtures/gamelist" / name;
}

class RecordingWindows : public lobby_test::FakeLobbyWindows {
 public:
  std::vector<std::pair<int32_t, std::string>> hotGames;
  std::vector<std::pair<int32_t, UserInfo>> rows;
  std::vector<std::string> updated;
  int wealthRefreshes = 0;
  void AddHotGame(int32_t id, const std::string& name) override { hotGames.emplace_back(id, name); }
  void UpdatePlayerRow(int32_t roomId, const UserInfo& p) override { rows.emplace_back(roomId, p); }
  void MarkClassUpdated(const std::string& key) override { updated.push_back(key); }
  void RefreshWealthLabels(const PlayerValue&) override { ++wealthRefreshes; }
};

class RecordingGameDlg : public lobby_test::NullGameDlg, public lobby_test::FakeGameWnd {
 public:
  bool hasGame = true;
  std::vector<UserInfo> updates;
  std::vector<RoomInfo> roomInfos;
  IGameWnd* GameObject() override { return hasGame ? this : nullptr; }
  void UpdatePlayer(const UserInfo& p) override { updates.push_back(p); }
  void SetGameRoomInfo(const RoomInfo& r) override {
    if (hasGame)
      roomInfos.push_back(r);
  }
};

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::path(TEST_BINARY_DIR) / "store_test" / info->name();
    fs::remove_all(root_);
    fs::create_directories(root_ / "skin/gamepics");
    fs::create_directories(root_ / "games/ddz");
    fs::copy_file(Fixture("gamelist.lua"), root_ / "gamelist.lua");
    // Two pictures of different sizes tell which file a class took.
    ASSERT_TRUE(
        platform::WritePngFile((root_ / "skin/gamepics/Lq.png").string(), platform::Surface(7, 3)));
    ASSERT_TRUE(
        platform::WritePngFile((root_ / "skin/gamepics/q.png").string(), platform::Surface(5, 2)));
    ASSERT_TRUE(platform::WritePngFile((root_ / "skin/gamepics/quvo.png").string(),
                                       platform::Surface(4, 4)));
    store_.SetLogSink([this](int level, const std::string& line) { log_.push_back(line); });
    store_.SetHostResolver([](const std::string& host) {
      return host == "alias.host" ? std::string("192.0.2.7") : host;
    });
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string Program() const { return root_.string() + "/"; }
  std::string Skin() const { return (root_ / "skin").string() + "/"; }
  int LogCount(const std::string& prefix) const {
    int n = 0;
    for (const auto& line : log_)
      n += line.rfind(prefix, 0) == 0;
    return n;
  }

  fs::path root_;
  CSession session_;
  RecordingWindows windows_;
  LobbyViews views_ = lobby_test::AllViewsOf(windows_);
  CGameStore store_{session_, views_};
  std::vector<std::string> log_;
};

TEST_F(StoreTest, LobbyConfigReadsItsTenFlagsKeepingDefaultsForMissingOrMistypedKeys) {
  ASSERT_TRUE(store_.LoadLobbyConfig(Program()));
  const LobbyConfig& c = store_.Config();
  // The file sets help, task, acitivity, quvo to false and SpeItem to true; kscz holds a
  // string and keeps its default; lsg is set to its default; bag, mall, ldb are missing.
  EXPECT_FALSE(c.help);
  EXPECT_TRUE(c.lsg);
  EXPECT_TRUE(c.kscz);
  EXPECT_TRUE(c.bag);
  EXPECT_TRUE(c.mall);
  EXPECT_TRUE(c.ldb);
  EXPECT_FALSE(c.task);
  EXPECT_FALSE(c.acitivity);
  EXPECT_FALSE(c.quvo);
  EXPECT_TRUE(c.SpeItem);

  LobbyViews noWindows;
  CGameStore missing(session_, noWindows);
  EXPECT_FALSE(missing.LoadLobbyConfig(Program() + "nowhere/"));
  EXPECT_TRUE(missing.Config().acitivity);
  EXPECT_FALSE(missing.Config().SpeItem);
}

TEST_F(StoreTest, GameListFillsClassesRoomsAndMatchesAsTheFileSays) {
  ASSERT_TRUE(store_.LoadLobbyConfig(Program()));
  ASSERT_TRUE(store_.InitGameList(Program(), Skin()));
  EXPECT_EQ(store_.Version(), "3.2.1");

  // Match entries: only roomtype 0 is kept, under its item id, all keys read in order.
  const RoomInfo match = store_.GetRoomInfo(901);
  EXPECT_EQ(match.itemid, 901);
  EXPECT_EQ(match.roomname, "Daily Cup");
  EXPECT_EQ(match.gameid, 31);
  EXPECT_EQ(match.filetype, 2);
  EXPECT_EQ(match.gamekey, "ddz");
  EXPECT_EQ(match.gamename, "Doudizhu");
  EXPECT_EQ(match.matchtype, 4);
  EXPECT_TRUE(match.broot);
  EXPECT_FALSE(match.bhot);
  EXPECT_EQ(match.tally, 7);
  EXPECT_EQ(match.ratio, "1:1");
  EXPECT_EQ(match.needgold, "5000");
  EXPECT_EQ(match.tablenum, 10);
  EXPECT_EQ(match.playernum, 3);
  EXPECT_EQ(match.total, 300);
  EXPECT_EQ(match.matchdetailedlink, "http://m/901");
  EXPECT_EQ(match.roomsvrip, "10.0.0.9");
  EXPECT_EQ(match.roomsvrport, 7001);
  EXPECT_EQ(match.welcome, "hi");
  EXPECT_TRUE(match.activity);
  EXPECT_EQ(match.number, 0);
  EXPECT_FALSE(match.bsignup);
  EXPECT_FALSE(store_.HasRoomInfo(902)) << "a match entry of roomtype 2 is dropped";
  EXPECT_FALSE(store_.HasRoomInfo(903)) << "a match whose key leaves its folder is refused";

  // Rooms of class 11: types 1 to 3 listed and stored; 0 and 4 neither.
  EXPECT_EQ(store_.GetGameRoomIds(11), (std::vector<int32_t>{101, 102, 105}));
  EXPECT_FALSE(store_.HasRoomInfo(103));
  EXPECT_FALSE(store_.HasRoomInfo(104));
  const RoomInfo novice = store_.GetRoomInfo(101);
  EXPECT_EQ(novice.roomname, "Novice");
  EXPECT_EQ(novice.roomsvrip, "192.0.2.7") << "hosts pass through the alias lookup";
  EXPECT_EQ(novice.total, 0) << "a text where a number belongs leaves the default";
  EXPECT_FALSE(novice.broot) << "a number where a flag belongs leaves the default";

  // Two classes list room 101: the first record stays, both list it, one error line.
  EXPECT_EQ(store_.GetGameRoomIds(13), (std::vector<int32_t>{101}));
  EXPECT_EQ(LogCount("CLobbyDlg::AddRoomInfo 房间/比赛已经存在 id = 101"), 1);

  // Type 3: no rooms and no match items even though the file lists them.
  const GameInfo separate = store_.GetGameInfo(12);
  EXPECT_EQ(separate.srvinfo, "srv:1");
  EXPECT_TRUE(separate.matchitemids.empty());
  EXPECT_TRUE(store_.GetGameRoomIds(12).empty());
  EXPECT_FALSE(store_.HasRoomInfo(201));

  // Match items: "3,,5" gives 3, 0, 5; an empty text none.
  EXPECT_EQ(store_.GetGameInfo(11).matchitemids, (std::vector<int32_t>{3, 0, 5}));
  EXPECT_TRUE(store_.GetGameInfo(13).matchitemids.empty());

  // Installed: the module folder exists (11), id 2501, opentype 1; not otherwise (13).
  struct Case {
    int32_t id;
    bool installed;
  };
  for (const Case& c : {Case{11, true}, Case{2501, true}, Case{16, true}, Case{13, false}}) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(store_.GetGameInfo(c.id).installed, c.installed);
  }

  // Pictures: with quvo false the "quvo" class takes the L-file; others the plain name,
  // also a key that only begins with "quvo".
  struct Picture {
    int32_t id;
    int width;
  };
  for (const Picture& p : {Picture{15, 7}, Picture{16, 5}, Picture{18, 5}, Picture{2501, 4}}) {
    SCOPED_TRACE(p.id);
    ASSERT_NE(store_.GetGameInfo(p.id).picture, nullptr);
    EXPECT_EQ(store_.GetGameInfo(p.id).picture->Width(), p.width);
  }
  EXPECT_EQ(store_.GetGameInfo(11).picture, nullptr) << "missing picture file";

  // Only classnum classes; hot classes reach the hot-games panel.
  EXPECT_EQ(store_.GetGameInfo(17).id, 0);
  EXPECT_EQ(store_.GetGameInfos().size(), 7u);
  ASSERT_EQ(windows_.hotGames.size(), 1u);
  EXPECT_EQ(windows_.hotGames[0], (std::pair<int32_t, std::string>{11, "Doudizhu"}));
}

TEST_F(StoreTest, WithQuvoSetTheQuvoClassTakesThePlainPicture) {
  ASSERT_TRUE(store_.Config().quvo) << "the default";
  ASSERT_TRUE(store_.InitGameList(Program(), Skin()));
  ASSERT_NE(store_.GetGameInfo(15).picture, nullptr);
  EXPECT_EQ(store_.GetGameInfo(15).picture->Width(), 5);
}

// A skin switch takes the pictures again from the new skin by the first load's rule; what the
// new skin lacks is gone, what only it has comes.
TEST_F(StoreTest, ReloadedClassPicturesComeFromTheNewSkin) {
  fs::create_directories(root_ / "red/gamepics");
  for (const auto& [name, width] :
       std::vector<std::pair<std::string, int>>{{"Lq.png", 9}, {"q.png", 8}, {"ddz.png", 6}}) {
    ASSERT_TRUE(platform::WritePngFile((root_ / "red/gamepics" / name).string(),
                                       platform::Surface(width, 1)));
  }
  store_.Config().quvo = false;
  ASSERT_TRUE(store_.InitGameList(Program(), Skin()));
  struct Case {
    int32_t id;
    int blueWidth;  // 0: no picture
    int redWidth;
  };
  const Case cases[] = {
      {15, 7, 9},    // "quvo" with the flag off: the L-file of each skin
      {16, 5, 8},    // the plain name
      {18, 5, 8},    // a key that only begins with "quvo": the plain name
      {2501, 4, 0},  // only the first skin has it
      {11, 0, 6},    // only the new skin has it
      {12, 0, 0},    // no picture named
  };
  auto width = [&](int32_t id) {
    const auto picture = store_.GetGameInfo(id).picture;
    return picture ? picture->Width() : 0;
  };
  for (const std::string& skin : {(root_ / "red").string() + "/", Skin()}) {
    store_.ReloadClassPictures(skin);
    const bool red = skin != Skin();
    for (const Case& c : cases)
      EXPECT_EQ(width(c.id), red ? c.redWidth : c.blueWidth) << c.id << " " << skin;
  }
}

TEST_F(StoreTest, MarkGameInstalledMarksOnlyTheExactKey) {
  ASSERT_TRUE(store_.InitGameList(Program(), Skin()));
  ASSERT_FALSE(store_.GetGameInfo(13).installed);
  store_.MarkGameInstalled("cop");
  EXPECT_FALSE(store_.GetGameInfo(13).installed);
  store_.MarkGameInstalled("copy");
  EXPECT_TRUE(store_.GetGameInfo(13).installed);
  EXPECT_FALSE(store_.GetGameInfo(18).installed);
  EXPECT_EQ(windows_.updated, (std::vector<std::string>{"cop", "copy"}));
}

TEST_F(StoreTest, ModuleKeysThatAreNotOnePlainNameAreRefused) {
  fs::copy_file(Fixture("evilkey.lua"), root_ / "gamelist.lua",
                fs::copy_options::overwrite_existing);
  ASSERT_TRUE(store_.InitGameList(Program(), Skin()));
  EXPECT_EQ(store_.GetGameInfo(1).id, 0);
  EXPECT_FALSE(store_.HasRoomInfo(1));
  EXPECT_EQ(store_.GetGameInfo(2).id, 0);
  EXPECT_EQ(store_.GetGameInfo(3).id, 3);
  EXPECT_FALSE(store_.HasRoomInfo(3)) << "a room whose key has a separator is refused";

  struct Case {
    const char* key;
    bool plain;
  };
  const Case cases[] = {{"ddz", true},     {"", false},     {".", false},   {"..", false},
                        {"a/b", false},    {"a\\b", false}, {"c:x", false}, {"..x", true},
                        {"\xB1\x5C", true}};  // a GBK character whose second byte is '\'
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(IsPlainPathComponent(c.key), c.plain);
  }
}

// Counts far past any real list are cut (and logged) before they drive the reading loops;
// the entries that exist are read as usual.
TEST_F(StoreTest, HugeCountsAreCutBeforeTheyDriveALoop) {
  {
    std::ofstream list(root_ / "gamelist.lua", std::ios::trunc);
    list << "matchnum = 2147483647\n"
            "classnum = 2147483647\n"
            "playerNum = 2147483647\n"
            "matchinfo01 = {itemid = 9, roomid = 90, roomtype = 0}\n"
            "playerinfo01 = {uid = 5001}\n"
            "class01 = {id = 11, type = 1, roomnum = 2147483647,\n"
            "           roominfo01 = {roomid = 101, roomtype = 1}}\n";
  }
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(store_.InitGameList(Program(), Skin()));
  store_.ShowListedPlayers(77);
  // Generous for a loaded machine; uncut, the loops run for hours.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  EXPECT_TRUE(store_.HasRoomInfo(9));
  EXPECT_TRUE(store_.HasRoomInfo(101));
  EXPECT_EQ(store_.GetGameInfo(11).id, 11);
  ASSERT_EQ(windows_.rows.size(), 999u);  // every listed number gets its row, as before
  EXPECT_EQ(windows_.rows[0].second.userId, 5001);
  for (const char* count : {"matchnum", "classnum", "class01.roomnum", "playerNum"})
    EXPECT_EQ(
        LogCount(std::string("CLobbyDlg::InitGameList ") + count + " = 2147483647 cut to 999"), 1)
        << count;
}

// A list of a million rooms that its script builds at once (each class the same table of 999
// rooms) takes far longer to read than its script takes to run: the reading draws on the
// sign-in's budget too and stops where it is spent, keeping what it read by then. (Its rooms
// are cut at 9,999 too; a short budget is spent before.)
TEST_F(StoreTest, AListTooLongToReadInTheSignInsTimeIsCutWhereItIsSpent) {
  {
    std::ofstream list(root_ / "gamelist.lua", std::ios::trunc);
    list << "version = \"9\"\nclassnum = 999\n"
            "local room = {roomid = 1, roomtype = 0, roomname = \"r\", gamekey = \"k\"}\n"
            "local class = {id = 1, type = 0, classname = \"c\", roomnum = 999}\n"
            "for j = 1, 999 do class[string.format(\"roominfo%02d\", j)] = room end\n"
            "for i = 1, 999 do _G[string.format(\"class%02d\", i)] = class end\n";
  }
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizers' allocator slows the script's own run past a release build's budget; the
  // reading, ten times slower or more, still spends this one.
  constexpr uint32_t kBudgetMs = 200;
#else
  constexpr uint32_t kBudgetMs = 20;
#endif
  LuaTimeBudget budget(kBudgetMs);
  CGameStore store(session_, views_, &budget);
  store.SetLogSink([this](int, const std::string& line) { log_.push_back(line); });
  const uint64_t start = platform::ThreadCpuNs();
  ASSERT_TRUE(store.ReadGameList(Program()));
  const uint64_t spentMs = (platform::ThreadCpuNs() - start) / 1000000;
  // Uncut, the reading of its 9,999 rooms takes some tenths of a second; one room's reading
  // past the budget is what may overrun it.
  EXPECT_LT(spentMs, kBudgetMs + 250);
  EXPECT_EQ(budget.LeftNs(), 0u);
  EXPECT_EQ(LogCount("CLobbyDlg::InitGameList time budget spent at class"), 1);
  EXPECT_EQ(store.Version(), "9");
  EXPECT_EQ(store.GetGameInfo(1).classname, "c") << "what was read by then is kept";
}

// Rooms far past any real list (999 classes that each name 999 table rooms, which their
// script builds at once) are read up to 9,999 in all, well within the sign-in's budget, the
// rest left unread and said once in the log; every class is still read. A large real list,
// some hundreds of games with a handful of rooms each, is read whole.
TEST_F(StoreTest, RoomsPastAnyRealListAreLeftUnread) {
  const struct {
    int classes, rooms;
    size_t read;  // rooms the classes list
    bool cut;
  } cases[] = {{999, 999, 9999, true}, {500, 9, 4500, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.classes) + " x " + std::to_string(c.rooms));
    // Each class is made whole by one constructor that names all its rooms: grown a room at a
    // time, its table's regrowths cost the script's own run, limited to 3 s of processor
    // time, most of a second in a sanitizer build, which a loaded machine stretches past it.
    std::string rooms;
    for (int j = 1; j <= c.rooms; ++j) {
      char field[32];
      std::snprintf(field, sizeof field, ", roominfo%02d = room", j);
      rooms += field;
    }
    {
      std::ofstream list(root_ / "gamelist.lua", std::ios::trunc);
      list
          << "version = \"9\"\nclassnum = " << c.classes << "\n"
          << "for i = 1, " << c.classes << " do\n"
          << "  local room = {roomid = 1000 + i, roomtype = 1, roomname = \"r\", gamekey = \"k\"}\n"
          << "  _G[string.format(\"class%02d\", i)] = {id = i, type = 0, classname = \"c\" .. i, "
          << "roomnum = " << c.rooms << rooms << "}\n"
          << "end\n";
    }
    log_.clear();
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers make each read of the interpreter's tables ten times slower or more:
    // the sign-in's budget (3 s) would measure them, not the cut.
    LuaTimeBudget budget(60000);
#else
    LuaTimeBudget budget(3000);
#endif
    CGameStore store(session_, views_, &budget);
    store.SetLogSink([this](int, const std::string& line) { log_.push_back(line); });
    ASSERT_TRUE(store.ReadGameList(Program()));
    const std::vector<GameInfo> classes = store.GetGameInfos();
    EXPECT_EQ(classes.size(), size_t(c.classes));
    size_t read = 0;
    for (const GameInfo& game : classes)
      read += store.GetGameRoomIds(game.id).size();
    EXPECT_EQ(read, c.read);
    EXPECT_EQ(LogCount("CLobbyDlg::InitGameList rooms cut at class"), c.cut ? 1 : 0);
    EXPECT_EQ(LogCount("CLobbyDlg::InitGameList time budget spent"), 0);
    EXPECT_GT(budget.LeftNs(), 0u);
  }
}

TEST_F(StoreTest, MissingGameListLeavesTheStoreEmptyAndLogsThePath) {
  EXPECT_FALSE(store_.InitGameList(Program() + "nowhere/", Skin()));
  EXPECT_TRUE(store_.GetGameInfos().empty());
  EXPECT_EQ(LogCount("CLobbyDlg::InitGameList 加载文件失败config = " + Program() +
                     "nowhere/gamelist.lua"),
            1);
}

// The sign-in reads the list once, flags and all, and leaves the pictures for the lobby: the
// store then holds what the flags and the list read apart give, every class without its
// picture until the pictures are taken, and then with the picture the flags choose.
TEST_F(StoreTest, OneReadingOfTheListGivesTheFlagsAndTheListAndLeavesThePicturesForLater) {
  LobbyViews noWindows;
  CGameStore apart(session_, noWindows);
  apart.SetHostResolver([](const std::string& host) {
    return host == "alias.host" ? std::string("192.0.2.7") : host;
  });
  ASSERT_TRUE(apart.LoadLobbyConfig(Program()));
  ASSERT_TRUE(apart.InitGameList(Program(), Skin()));

  ASSERT_TRUE(store_.ReadGameList(Program()));
  EXPECT_EQ(store_.Version(), apart.Version());
  const LobbyConfig& a = apart.Config();
  const LobbyConfig& b = store_.Config();
  EXPECT_EQ(std::vector<bool>({b.help, b.lsg, b.kscz, b.bag, b.mall, b.ldb, b.task, b.acitivity,
                               b.quvo, b.SpeItem}),
            std::vector<bool>({a.help, a.lsg, a.kscz, a.bag, a.mall, a.ldb, a.task, a.acitivity,
                               a.quvo, a.SpeItem}));
  ASSERT_EQ(store_.GetGameInfos().size(), apart.GetGameInfos().size());
  ASSERT_FALSE(apart.GetGameInfos().empty());
  int picturesApart = 0;
  for (const GameInfo& game : apart.GetGameInfos()) {
    SCOPED_TRACE(game.id);
    const GameInfo read = store_.GetGameInfo(game.id);
    EXPECT_EQ(read.classname, game.classname);
    EXPECT_EQ(read.gamekey, game.gamekey);
    EXPECT_EQ(read.installed, game.installed);
    EXPECT_EQ(read.matchitemids, game.matchitemids);
    EXPECT_EQ(store_.GetGameRoomIds(game.id), apart.GetGameRoomIds(game.id));
    for (int32_t room : apart.GetGameRoomIds(game.id))
      EXPECT_EQ(store_.GetRoomInfo(room).roomsvrip, apart.GetRoomInfo(room).roomsvrip) << room;
    EXPECT_EQ(read.picture, nullptr) << "decoded before the lobby shows it";
    picturesApart += game.picture != nullptr;
  }
  EXPECT_EQ(store_.HasRoomInfo(901), apart.HasRoomInfo(901));
  ASSERT_GT(picturesApart, 0);

  store_.ReloadClassPictures(Skin());
  for (const GameInfo& game : apart.GetGameInfos()) {
    const auto picture = store_.GetGameInfo(game.id).picture;
    ASSERT_EQ(picture != nullptr, game.picture != nullptr) << game.id;
    if (picture) {
      EXPECT_EQ(picture->Width(), game.picture->Width()) << game.id;
    }
  }

  EXPECT_FALSE(store_.ReadGameList(Program() + "nowhere/"));
  EXPECT_EQ(LogCount("CLobbyDlg::InitGameList 加载文件失败config = " + Program() +
                     "nowhere/gamelist.lua"),
            1);
}

TEST_F(StoreTest, AccessorsHandOutCopiesAndUpdatesGoThroughUpdateRoomInfo) {
  ASSERT_TRUE(store_.InitGameList(Program(), Skin()));
  RoomInfo copy = store_.GetRoomInfo(101);
  copy.number = 42;
  EXPECT_EQ(store_.GetRoomInfo(101).number, 0) << "changing a copy leaves the store alone";
  GameInfo game = store_.GetGameInfo(11);
  game.matchitemids.push_back(99);
  EXPECT_EQ(store_.GetGameInfo(11).matchitemids.size(), 3u);

  auto dlg = std::make_unique<RecordingGameDlg>();
  RecordingGameDlg* raw = dlg.get();
  store_.AddGameDlg(101, std::move(dlg));
  store_.UpdateRoomInfo(101, copy);
  EXPECT_EQ(store_.GetRoomInfo(101).number, 42);
  ASSERT_EQ(raw->roomInfos.size(), 1u) << "the room's game object gets the new record";
  EXPECT_EQ(raw->roomInfos[0].number, 42);

  store_.UpdateRoomInfo(555, copy);
  store_.UpdateRoomInfo(555, copy);
  EXPECT_FALSE(store_.HasRoomInfo(555)) << "updating a missing id creates nothing";
  EXPECT_EQ(LogCount("CLobbyDlg::UpdateRoomInfo 房间/比赛不存在 id = 555"), 2);

  store_.CloseRoomGame(101);
  EXPECT_EQ(store_.FindGameDlg(101), nullptr);
}

TEST_F(StoreTest, ListedPlayersReachThePlayerListWithoutBeingStored) {
  store_.ShowListedPlayers(77);
  EXPECT_TRUE(windows_.rows.empty()) << "no game list read yet";
  ASSERT_TRUE(store_.ReadGameList(Program()));
  store_.ShowListedPlayers(77);
  ASSERT_EQ(windows_.rows.size(), 3u);
  EXPECT_EQ(windows_.rows[0].first, 77);
  EXPECT_EQ(windows_.rows[0].second.userId, 5001);
  EXPECT_EQ(windows_.rows[0].second.areaId, 0);
  EXPECT_EQ(windows_.rows[0].second.value[UserInfo::kVipLevel], 3);
  EXPECT_EQ(windows_.rows[0].second.value[UserInfo::kGold], 12345);
  EXPECT_STREQ(windows_.rows[0].second.nickname, "Alpha");
  EXPECT_EQ(std::string(windows_.rows[1].second.nickname).size(), 20u) << "cut to its field";
  EXPECT_STREQ(windows_.rows[2].second.nickname, "abcdefghijklmnopqrs")
      << "a double-byte character that does not fit is left out whole";
  EXPECT_EQ(store_.GetRoomPlayer(77, 5001).userId, 0);

  // Every player list of a room shows them: they come from the list as it was read, without
  // running the script again.
  {
    std::ofstream list(root_ / "gamelist.lua", std::ios::trunc);
    list << "while true do end\n";
  }
  const uint64_t startNs = platform::ThreadCpuNs();
  store_.ShowListedPlayers(78);
  EXPECT_LT(platform::ThreadCpuNs() - startNs, uint64_t(1000) * 1000000u) << "the script ran";
  ASSERT_EQ(windows_.rows.size(), 6u);
  EXPECT_EQ(windows_.rows[3].first, 78);
  EXPECT_EQ(windows_.rows[3].second.userId, 5001);
}

UserInfo Player(int32_t area, int32_t user, int32_t table, int32_t room) {
  UserInfo p;
  p.areaId = area;
  p.userId = user;
  p.gameInfo.value[PlayerGameInfo::kTable] = table;
  p.gameInfo.value[PlayerGameInfo::kSeat] = 0;
  p.gameInfo.value[PlayerGameInfo::kRoomId] = room;
  p.seat[UserInfo::kSeatMatchTable] = table;
  p.seat[UserInfo::kSeatRoomId] = room;
  return p;
}

TEST_F(StoreTest, RoomPlayersFollowTheOwnTableAndTheOwnGold) {
  ASSERT_TRUE(store_.InitGameList(Program(), Skin()));
  session_.areaId = 3;
  session_.userId = 9;
  auto dlg = std::make_unique<RecordingGameDlg>();
  RecordingGameDlg* raw = dlg.get();
  store_.AddGameDlg(101, std::move(dlg));

  UserInfo own = Player(3, 9, 4, 101);
  own.value[UserInfo::kGold] = 800;
  own.value[UserInfo::kWealth2] = 12;
  store_.SetRoomPlayer(101, session_.Key(), own);
  EXPECT_EQ(session_.values.value[PlayerValue::kGold], 800) << "own record in a table room";
  EXPECT_EQ(session_.values.value[5], 12);
  EXPECT_EQ(windows_.wealthRefreshes, 1);

  const int64_t mate = CSession::MakeKey(3, 10), stranger = CSession::MakeKey(3, 11);
  store_.SetRoomPlayer(101, mate, Player(3, 10, 4, 101));
  store_.SetRoomPlayer(101, stranger, Player(3, 11, 5, 101));

  store_.SetPlayerWealth(mate, 1000, 1);
  store_.SetPlayerWealth(stranger, 2000, 2);
  EXPECT_EQ(store_.GetRoomPlayer(101, stranger).value[UserInfo::kGold], 2000);
  ASSERT_EQ(raw->updates.size(), 1u) << "only the player at the own table reaches the game";
  EXPECT_EQ(raw->updates[0].userId, 10);
  EXPECT_EQ(windows_.rows.size(), 2u) << "both rows refreshed";

  EXPECT_EQ(store_.GetTablePlayers(101, 4).size(), 2u);
  store_.ResetRoomSeats(101);
  EXPECT_EQ(store_.GetRoomPlayer(101, mate).gameInfo.value[PlayerGameInfo::kTable], -1);
  const UserInfo none = store_.GetRoomPlayer(101, CSession::MakeKey(1, 1));
  EXPECT_EQ(none.userId, 0);
  EXPECT_EQ(none.gameInfo.value[PlayerGameInfo::kSeat], -1);

  // Match rooms use the seat block's table.
  store_.SetRoomPlayer(901, mate, Player(3, 10, 8, 901));
  EXPECT_EQ(store_.GetTablePlayers(901, 8).size(), 1u);
}

TEST_F(StoreTest, MatchRoomsLeaveTheOwnGoldAndAlwaysPassSeatBlocks) {
  ASSERT_TRUE(store_.InitGameList(Program(), Skin()));  // 901 is a match, 101 a table room
  session_.areaId = 3;
  session_.userId = 9;
  UserInfo own = Player(3, 9, 4, 901);
  own.value[UserInfo::kGold] = 800;
  store_.SetRoomPlayer(901, session_.Key(), own);
  EXPECT_EQ(session_.values.value[PlayerValue::kGold], 0) << "a match room's record is no wealth";
  EXPECT_EQ(windows_.wealthRefreshes, 0);

  const int64_t other = CSession::MakeKey(3, 10);
  auto matchDlg = std::make_unique<RecordingGameDlg>();
  RecordingGameDlg* match = matchDlg.get();
  store_.AddGameDlg(901, std::move(matchDlg));
  store_.SetRoomPlayer(901, other, Player(3, 10, 6, 901));
  const int32_t seat[6] = {0, 0, 0, 901, 7, 2};
  store_.SetPlayerSeatBlock(other, seat);
  EXPECT_EQ(store_.GetRoomPlayer(901, other).seat[5], 2);
  ASSERT_EQ(match->updates.size(), 1u) << "a match room's game gets every seat block";
  EXPECT_EQ(match->updates[0].seat[UserInfo::kSeatMatchTable], 7);

  auto tableDlg = std::make_unique<RecordingGameDlg>();
  RecordingGameDlg* table = tableDlg.get();
  store_.AddGameDlg(101, std::move(tableDlg));
  store_.SetRoomPlayer(101, session_.Key(), Player(3, 9, 4, 101));
  store_.SetRoomPlayer(101, other, Player(3, 10, 5, 101));
  const int32_t away[6] = {0, 0, 0, 101, 0, 0};
  store_.SetPlayerSeatBlock(other, away);
  EXPECT_TRUE(table->updates.empty()) << "another table of a table room";
  PlayerGameInfo sitDown = Player(3, 10, 4, 101).gameInfo;
  store_.SetPlayerGameInfo(other, sitDown);
  store_.SetPlayerSeatBlock(other, away);
  EXPECT_EQ(table->updates.size(), 2u) << "statistics and seat block at the own table";
}

TEST_F(StoreTest, MatchRoomsAreFoundByItemInKeyOrder) {
  store_.SetMatchRoom(30, 7);
  store_.SetMatchRoom(10, 7);
  store_.SetMatchRoom(20, 8);
  int32_t room = 0;
  ASSERT_TRUE(store_.FindMatchRoom(7, room));
  EXPECT_EQ(room, 10);
  EXPECT_FALSE(store_.FindMatchRoom(9, room));
  store_.EraseMatchRoomsOfItem(7);
  EXPECT_EQ(store_.GetMatchRoomIds(), (std::vector<int32_t>{20}));
}

// The filter works on UTF-8 texts; the sources' narrow literals are GB18030, so the texts
// here are UTF-8 literals.
std::string U8(const char8_t* text) {
  return reinterpret_cast<const char*>(text);
}

TEST(ShieldedWords, FilterReplacesEachHitByHalfItsBytesInAsterisks) {
  const std::vector<std::string> words = {"", U8(u8"坏蛋"), U8(u8"猪"), "x"};
  struct Case {
    std::string text;
    std::string expected;
    bool replaced;
  };
  const Case cases[] = {
      {U8(u8"你是坏蛋吗"), U8(u8"你是***吗"), true},  // two characters, six bytes
      {U8(u8"坏蛋和坏蛋"), U8(u8"***和***"), true},   // every occurrence
      {U8(u8"小猪"), U8(u8"小*"), true},              // one character, three bytes
      {"axb", "ab", true},                            // a one-byte word disappears
      {U8(u8"你好"), U8(u8"你好"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    std::string text = c.text;
    EXPECT_EQ(FilterShieldedWords(words, text), c.replaced);
    EXPECT_EQ(text, c.expected);
  }
}

TEST(MatchDisplay, StatusRulesFollowTheFlags) {
  struct Shown {
    int32_t status;
    uint8_t flags;
    bool signedUp;
    bool shown;
  };
  const Shown shown[] = {{0, 0x01, false, true}, {0, 0x02, false, false}, {1, 0x02, false, true},
                         {2, 0x00, true, true},  {2, 0x04, false, true},  {2, 0x03, false, false},
                         {3, 0x08, false, true}, {4, 0xFF, true, false}};
  for (const Shown& s : shown) {
    SCOPED_TRACE(s.status);
    EXPECT_EQ(MatchStatusShown(s.status, s.flags, s.signedUp), s.shown);
  }
  EXPECT_EQ(MatchStatusState(1, true, true), 3);
  EXPECT_EQ(MatchStatusState(1, false, true), 2);
  EXPECT_EQ(MatchStatusState(1, false, false), 1);
  EXPECT_EQ(MatchStatusState(2, false, false), 4);
  EXPECT_EQ(MatchStatusState(3, false, false), 3);
  EXPECT_EQ(MatchStatusState(0, true, true), 0);
}

}  // namespace

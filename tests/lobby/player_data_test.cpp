// The player-data handlers: base data, values, statistics, bag, mails, tasks and the bank's
// settings reach the session and the views; other players' records reach only the store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "lobby/account/reward_reminder_view.h"
#include "lobby/core/game_store.h"
#include "lobby/core/lobby_windows.h"
#include "lobby/core/session.h"
#include "lobby/sums/handlers_player.h"
#include "platform/clock.h"
#include "tests/lobby/fake_game_test.h"
#include "tests/lobby/fake_views_test.h"
#include "utility/files/ini_profile.h"
#include "utility/text/time_format.h"

namespace {

namespace fs = std::filesystem;
using namespace lobby;

// Seconds since the epoch, the unit of the stored reminder time, mail expiry and task end times in
// these tests. The manual clock below counts milliseconds, hence its factor of 1000.
constexpr int64_t kNow = 1700000000;

// One recording fake behind the lobby views. Calls whose mere arrival matters are appended to
// calls as short texts, in order. Calls whose data the tests compare are kept in typed containers,
// so a missing entry can be told from a zero one.
class PlayerWindows : public lobby_test::FakeLobbyWindows, public lobby::IRewardReminderView {
 public:
  std::vector<std::string> calls;
  std::map<int, bool> buttons;
  std::map<int32_t, int32_t> bag;
  std::map<int32_t, std::string> expiry;
  std::vector<MailRecord> mails;
  std::vector<std::pair<int32_t, std::string>> bodies;
  std::vector<lobby::TaskUpdate> tasks;
  // One copy per refresh of the wealth labels, so a test can prove both that a refresh came
  // exactly once and that another player's values caused none.
  std::vector<PlayerValue> wealth;
  std::vector<std::pair<int32_t, UserInfo>> rows;
  BankTransferConfig transfer;

  void ShowNotice(const Notice& n) override {
    calls.push_back("box " + std::to_string(n.face) + " " + n.text);
  }
  void ShowLobbyBtn(int id, bool show) override { buttons[id] = show; }
  void ShowUpdateNotes() override { calls.push_back("update notes"); }
  void ShowReminder() override { calls.push_back("reminder"); }
  void RefreshPlayerLabels() override { calls.push_back("labels"); }
  void RefreshWealthLabels(const PlayerValue& v) override { wealth.push_back(v); }
  void LoadUserSettings() override { calls.push_back("settings"); }
  void SendExeGameGold(const PlayerValue&) override { calls.push_back("exe gold"); }
  void ShowWaitScreen(bool show, const std::string&) override { calls.push_back("wait hide"); }
  void SetHasSafePassword(bool has) override { calls.push_back("safe " + std::to_string(has)); }
  void SetBankValues(const PlayerValue&) override { calls.push_back("bank values"); }
  void SetTransferConfig(const BankTransferConfig& c) override { transfer = c; }
  void AddLogButton() override { calls.push_back("log button"); }
  // Looks before indexing: operator[] would insert a zero entry, and the tests use bag.count(id)
  // == 0 to show that a prop was never set.
  int32_t PropCount(int32_t id) override { return bag.count(id) ? bag[id] : 0; }
  void SetPropCount(int32_t id, int32_t n) override { bag[id] = n; }
  void AddProp(int32_t id, int32_t n) override { bag[id] += n; }
  void SubProp(int32_t id, int32_t n) override { bag[id] -= n; }
  void SetExpiry(int32_t id, const std::string& t) override { expiry[id] = t; }
  void Add(const MailRecord& r) override { mails.push_back(r); }
  void SaveBody(int32_t id, const std::string& b) override { bodies.emplace_back(id, b); }
  void SaveIndex() override { calls.push_back("mail index"); }
  void Update(int32_t id, int32_t type, int32_t progress, int32_t minutes) override {
    tasks.push_back({id, type, progress, minutes});
  }
  void Relayout() override { calls.push_back("task relayout"); }
  // The recorded text has the form table/seat status, so status 3 at table 3, seat 1 reads "seat
  // 3/1 3". The room is left out of it.
  void SetSeatStatus(int32_t room, int32_t table, int32_t seat, int32_t status) override {
    calls.push_back("seat " + std::to_string(table) + "/" + std::to_string(seat) + " " +
                    std::to_string(status));
  }
  void UpdatePlayerRow(int32_t room, const UserInfo& p) override { rows.emplace_back(room, p); }
};

// Dialog and game window in one object: GameObject() returns the dialog itself, so whatever the
// handler tells the game lands in the vectors here. BankDlg() hands out the embedded fake, which
// makes the game's bank text visible to the tests.
class GameDlg : public lobby_test::NullGameDlg, public lobby_test::FakeGameWnd {
 public:
  std::vector<std::pair<int64_t, int>> gameInfos;
  std::vector<int32_t> propCounts;
  lobby_test::FakeGameBank bank;
  IGameWnd* GameObject() override { return this; }
  bool HasSettingsDlg() const override { return true; }
  lobby::IGameBankView* BankDlg() override { return &bank; }
  void SetPlayerGameInfo(int64_t key, int32_t flag) override { gameInfos.emplace_back(key, flag); }
  void SetPropCount(int32_t n) override { propCounts.push_back(n); }
};

// Feeds messages straight into a real handler and a real store, with fake views behind them. The
// tests then look at the session, the store and the recorded view calls; no connection or window
// is involved.
class PlayerDataTest : public ::testing::Test {
 protected:
  // Each test gets an emptied folder named after itself, so settings written by one cannot change
  // another. The account must stay "alice", because WriteRemind and the reminder cases write
  // UserConfig/alice.ini and the handler has to read that same file.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::path(TEST_BINARY_DIR) / "player_data_test" / info->name();
    fs::remove_all(root_);
    fs::create_directories(root_ / "UserConfig");
    handler_.SetProgramFolder(root_.string() + "/");
    session_.areaId = 7;
    session_.userId = 1234;
    session_.account = "alice";
    // PlayerWindows adds the reminder interface on its own, beside the common fake, so its pointer
    // is set here by hand.
    views_.rewardReminder = &windows_;
  }
  void TearDown() override { fs::remove_all(root_); }

  // The default area and user are those of the session set up above, which makes the message the
  // player's own. Passing another user makes it someone else's.
  MsgPlayerBaseInfo Base(int32_t flags, int32_t area = 7, int32_t user = 1234) {
    MsgPlayerBaseInfo m;
    m.areaId = area;
    m.userId = user;
    std::strcpy(m.info.nickname, "Alice");
    m.info.value[PlayerBaseInfo::kFlags] = flags;
    return m;
  }
  // Stores when the reminder was last shown, in seconds. The handler compares this with the clock
  // to decide whether a week has passed.
  void WriteRemind(int64_t remind) {
    IniWriteString("config", "remind", std::to_string(remind),
                   (root_ / "UserConfig/alice.ini").string());
  }
  // Matches a whole recorded text, not a part: "safe 1" is not found by asking for "safe".
  bool Called(const std::string& c) const {
    return std::find(windows_.calls.begin(), windows_.calls.end(), c) != windows_.calls.end();
  }

  // Members are built in this order and destroyed in reverse. The clock is in place before the
  // store and the handler exist, and the session, windows and views they are given outlive them.
  // Tests change views_ after construction and the handler sees the change, so views_ must not be
  // moved below it.
  platform::ScopedManualClock clock_{kNow * 1000};
  fs::path root_;
  CSession session_;
  PlayerWindows windows_;
  LobbyViews views_ = lobby_test::AllViewsOf(windows_);
  CGameStore store_{session_, views_};
  CPlayerDataHandler handler_{session_, store_, views_};
};

TEST_F(PlayerDataTest, BaseDataOfTheOwnPlayerReachesSessionButtonsAndViews) {
  // The area matches and only the user differs, so the user id alone is enough to have the message
  // ignored. It goes first, while calls is still empty, so that any view call would show.
  handler_.OnMSGPLAYERBASEINFO(Base(0x100 | 0x2 | 0x200, 7, 99));
  EXPECT_TRUE(windows_.calls.empty()) << "another player's base data is ignored";

  // Bit 0x200 is the one that keeps the reminder away, as the next test shows by itself. The other
  // two together give the safe password and the locked state, and the message without flags below
  // turns both back.
  handler_.OnMSGPLAYERBASEINFO(Base(0x100 | 0x2 | 0x200));
  EXPECT_EQ(session_.Nickname(), "Alice");
  EXPECT_TRUE(session_.hasSafePassword);
  EXPECT_FALSE(windows_.buttons[5]);
  EXPECT_TRUE(windows_.buttons[6]) << "locked: the unlock button shows";
  EXPECT_TRUE(Called("safe 1"));
  EXPECT_TRUE(Called("labels"));
  EXPECT_TRUE(Called("settings"));
  EXPECT_FALSE(Called("reminder")) << "contact data bound";

  windows_.calls.clear();
  handler_.OnMSGPLAYERBASEINFO(Base(0));
  EXPECT_TRUE(windows_.buttons[5]);
  EXPECT_FALSE(windows_.buttons[6]);
  EXPECT_FALSE(session_.hasSafePassword);
}

// Two things driven by stored files: the reminder, which depends on the time in the user's
// settings and on the flags, and the update notes, which depend on a switch in set.lock that is
// used up when they are shown.
TEST_F(PlayerDataTest, CompletionReminderAtMostOnceAWeekAndUpdateNotesOnce) {
  struct Case {
    int64_t age;
    int32_t flags;
    bool shown;
  };
  // A week is 604800 seconds and the age must exceed it: at 604801 the reminder shows, at exactly
  // 604800 it does not. The last two rows are well past a week, and either flag, 0x400 or 0x200,
  // is enough to suppress it.
  const Case cases[] = {{604801, 0, true},
                        {604800, 0, false},
                        {10, 0, false},
                        {700000, 0x400, false},
                        {700000, 0x200, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.age);
    windows_.calls.clear();
    // Without this, button 7 shown by an earlier case would still be on record and make a later
    // case look as if it had shown it.
    windows_.buttons.clear();
    WriteRemind(kNow - c.age);
    handler_.OnMSGPLAYERBASEINFO(Base(c.flags));
    EXPECT_EQ(Called("reminder"), c.shown);
    // A button with no entry counts as not shown. The reminder and button 7 have to appear
    // together or not at all.
    EXPECT_EQ(windows_.buttons.count(7) != 0 && windows_.buttons[7], c.shown);
  }
  // The settings file is the user's own: a time out of range (strtoll saturates) is as long
  // ago or as far ahead as it can be, and never overflows the age.
  struct Stored {
    const char* text;
    bool shown;
  };
  // The lowest value is the dangerous one: kNow minus -9223372036854775808 does not fit in 64
  // bits, yet must count as more than a week. The highest lies in the future, so its age is
  // negative and nothing shows. The two longer texts saturate to these same limits.
  for (const Stored& s :
       {Stored{"-9223372036854775808", true}, Stored{"-99999999999999999999", true},
        Stored{"9223372036854775807", false}, Stored{"99999999999999999999", false}}) {
    SCOPED_TRACE(s.text);
    windows_.calls.clear();
    IniWriteString("config", "remind", s.text, (root_ / "UserConfig/alice.ini").string());
    handler_.OnMSGPLAYERBASEINFO(Base(0));
    EXPECT_EQ(Called("reminder"), s.shown);
  }

  // The switch lies in the program folder, not in the user's settings. Showing the notes writes it
  // back to 0, which is why the second, identical message shows nothing.
  const std::string setLock = (root_ / "set.lock").string();
  IniWriteString("update", "show", "1", setLock);
  windows_.calls.clear();
  handler_.OnMSGPLAYERBASEINFO(Base(0x200));
  EXPECT_TRUE(Called("update notes"));
  EXPECT_EQ(IniGetString("update", "show", setLock), "0");
  windows_.calls.clear();
  handler_.OnMSGPLAYERBASEINFO(Base(0x200));
  EXPECT_FALSE(Called("update notes"));
}

// The same kind of message takes two roads. For another player it changes the stored row and its
// view; for the own player it reaches the session, the wealth labels, the bank and the open game.
TEST_F(PlayerDataTest, ValuesOfOtherPlayersChangeOnlyTheirRowsAndGames) {
  RoomInfo room;
  room.roomid = 40;
  room.roomtype = 2;
  store_.AddRoomInfo(40, room);
  UserInfo other;
  other.areaId = 7;
  other.userId = 55;
  store_.SetRoomPlayer(40, CSession::MakeKey(7, 55), other);
  // Drops any row update caused by the setup, so that the count of one below belongs to the
  // message alone.
  windows_.rows.clear();

  MsgPlayerValue m;
  m.areaId = 7;
  m.userId = 55;
  m.values.value[PlayerValue::kGold] = 900;
  m.values.value[5] = 3;
  handler_.OnMSGPLAYERVALUE(m);
  EXPECT_EQ(store_.GetRoomPlayer(40, CSession::MakeKey(7, 55)).value[UserInfo::kGold], 900);
  EXPECT_EQ(windows_.rows.size(), 1u);
  EXPECT_TRUE(windows_.wealth.empty()) << "the labels stay";
  EXPECT_EQ(session_.values.value[PlayerValue::kGold], 0);

  auto dlg = std::make_unique<GameDlg>();
  // The store takes ownership of the dialog on the next line. This plain pointer stays usable only
  // while the store keeps the dialog.
  GameDlg* game = dlg.get();
  store_.AddGameDlg(40, std::move(dlg));
  // The message is reused with the own user id, so the gold of 900 is still in it along with the
  // bank gold. The game's bank gets the bank gold as decimal text, once.
  m.userId = 1234;
  m.values.value[PlayerValue::kBankGold] = 4321;
  handler_.OnMSGPLAYERVALUE(m);
  EXPECT_EQ(session_.values.value[PlayerValue::kBankGold], 4321);
  ASSERT_EQ(windows_.wealth.size(), 1u);
  EXPECT_TRUE(Called("bank values"));
  EXPECT_TRUE(Called("exe gold"));
  EXPECT_EQ(game->bank.texts, (std::vector<std::string>{"4321"}));
}

// Statistics of any player update the seat in the room view, but the game is told only about
// players whose table number equals the own player's, and only for two of the states.
TEST_F(PlayerDataTest, GameStatisticsReachSessionSeatAndTheGameAtTheOwnTable) {
  RoomInfo room;
  room.roomid = 40;
  room.roomtype = 2;
  store_.AddRoomInfo(40, room);
  auto make = [](int32_t user, int32_t table, int32_t state) {
    UserInfo p;
    p.areaId = 7;
    p.userId = user;
    p.gameInfo.value[PlayerGameInfo::kTable] = table;
    p.gameInfo.value[PlayerGameInfo::kRoomId] = 40;
    p.gameInfo.value[PlayerGameInfo::kState] = state;
    return p;
  };
  // The own player and 55 share table 3, while 66 sits at table 5. The cases below rest on this
  // arrangement.
  store_.SetRoomPlayer(40, session_.Key(), make(1234, 3, 1));
  store_.SetRoomPlayer(40, CSession::MakeKey(7, 55), make(55, 3, 1));
  store_.SetRoomPlayer(40, CSession::MakeKey(7, 66), make(66, 5, 1));
  auto dlg = std::make_unique<GameDlg>();
  GameDlg* game = dlg.get();
  store_.AddGameDlg(40, std::move(dlg));

  // The field told lists the calls the game should get: state 3 passes 1, state 2 passes 0, and
  // state 4 passes nothing. An empty list means the game must not be called at all.
  struct Case {
    int32_t user, table, state;
    std::vector<std::pair<int64_t, int>> told;
  };
  const Case cases[] = {
      {55, 3, 3, {{CSession::MakeKey(7, 55), 1}}},
      {55, 3, 2, {{CSession::MakeKey(7, 55), 0}}},
      {55, 3, 4, {}},  // other states skip the call
      {66, 5, 3, {}},  // another table
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.user) + " state " + std::to_string(c.state));
    game->gameInfos.clear();
    windows_.calls.clear();
    MsgPlayerGameInfo m;
    m.areaId = 7;
    m.userId = c.user;
    m.info = make(c.user, c.table, c.state).gameInfo;
    // Gives the seat number in the expected text: user 55 at table 3 with state 2 must yield "seat
    // 3/1 2". That text is expected in all four cases, including those where the game hears
    // nothing.
    m.info.value[PlayerGameInfo::kSeat] = 1;
    handler_.OnMSGPLAYERGAMEINFO(m, 40);
    EXPECT_EQ(game->gameInfos, c.told);
    EXPECT_TRUE(Called("seat " + std::to_string(c.table) + "/1 " + std::to_string(c.state)));
  }
  // Equal table numbers are what counts: with neither player seated (-1) the game is told.
  store_.SetRoomPlayer(40, session_.Key(), make(1234, -1, 1));
  store_.SetRoomPlayer(40, CSession::MakeKey(7, 77), make(77, -1, 1));
  game->gameInfos.clear();
  MsgPlayerGameInfo unseated;
  unseated.areaId = 7;
  unseated.userId = 77;
  unseated.info = make(77, -1, 3).gameInfo;
  handler_.OnMSGPLAYERGAMEINFO(unseated, 40);
  EXPECT_EQ(game->gameInfos, (std::vector<std::pair<int64_t, int>>{{CSession::MakeKey(7, 77), 1}}));

  MsgPlayerGameInfo own;
  own.areaId = 7;
  own.userId = 1234;
  own.info = make(1234, 3, 1).gameInfo;
  // The session files the own player's statistics under the game id, so this entry must turn up
  // under 31.
  own.info.value[PlayerGameInfo::kGameId] = 31;
  handler_.OnMSGPLAYERGAMEINFO(own, 40);
  ASSERT_EQ(session_.gameInfos.count(31), 1u);
}

// Sends one message twice, with the special-prop setting off and then on. In an entry value0 is
// the prop id, value1 the count and value5 the expiry time in seconds.
TEST_F(PlayerDataTest, BagEntriesRespectTheSpecialPropFlagAndExpiry) {
  auto dlg = std::make_unique<GameDlg>();
  GameDlg* game = dlg.get();
  store_.AddGameDlg(40, std::move(dlg));
  MsgPlayerItemInfo m;
  m.count = 4;
  m.items[0].value0 = 1202;
  m.items[0].value1 = 1;
  m.items[1].value0 = 1206;
  m.items[1].value1 = 2;
  m.items[2].value0 = 22;
  m.items[2].value1 = 5;
  m.items[3].value0 = 3;
  m.items[3].value1 = 0;
  m.items[3].value5 = static_cast<int32_t>(kNow);
  store_.Config().SpeItem = false;
  handler_.OnMSGPLAYERITEMINFO(m);
  // Asks with count() because indexing would create the entry and hide the difference between
  // skipped and set to zero.
  EXPECT_EQ(windows_.bag.count(1202), 0u);
  EXPECT_EQ(windows_.bag.count(1206), 0u);
  EXPECT_EQ(windows_.bag[22], 5);
  EXPECT_EQ(windows_.bag.count(3), 0u) << "a zero count sets nothing";
  EXPECT_EQ(windows_.expiry[3], FormatDateTime(kNow));
  // Of the four entries only prop 22 passes its count on to the game dialog, and it does so once.
  EXPECT_EQ(game->propCounts, std::vector<int32_t>{5});
  // The setting is changed after the handler was built and still takes effect, so it has to be
  // read for each message and not remembered.
  store_.Config().SpeItem = true;
  handler_.OnMSGPLAYERITEMINFO(m);
  EXPECT_EQ(windows_.bag[1206], 2);
}

// Covers turning a mail into its fixed-size record, and then the wait of such records until the
// mail window exists.
TEST_F(PlayerDataTest, MailsBecomeBoundedRecordsAndWaitForTheirWindow) {
  struct Case {
    const char* attachments;
    int32_t count;
    std::vector<std::pair<int32_t, int32_t>> pairs;
  };
  // Pieces are split at commas, and a well-formed one has three parts, of which the second and
  // third fill the slot: "1:10:5" gives 10 and 5. The count covers malformed pieces and those
  // beyond the three slots too, so "a,b,c,1:9:9" counts 4 while all slots stay empty.
  const Case cases[] = {
      {"1:10:5,2:20:6", 2, {{10, 5}, {20, 6}}},
      // Slot i is piece i's: a piece of another shape leaves its own slot empty.
      {"1:10,2:20:6", 2, {{0, 0}, {20, 6}}},
      {"x,1:22:10", 2, {{0, 0}, {22, 10}}},
      {"1:5:5,bad,3:7:7", 3, {{5, 5}, {0, 0}, {7, 7}}},
      {"a,b,c,1:9:9", 4, {}},
      {"", 0, {}},
      {"1:1:1,2:2:2,3:3:3,4:4:4", 4, {{1, 1}, {2, 2}, {3, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attachments);
    MailInfo mail;
    std::strcpy(mail.attachments, c.attachments);
    const MailRecord r = MakeMailRecord(mail);
    EXPECT_EQ(r.attachmentCount, c.count);
    for (size_t i = 0; i < 3; ++i) {
      // A case may list fewer than three pairs; the slots it leaves out must be zero.
      const auto expected = i < c.pairs.size() ? c.pairs[i] : std::pair<int32_t, int32_t>{0, 0};
      EXPECT_EQ(r.attachments[i][0], expected.first);
      EXPECT_EQ(r.attachments[i][1], expected.second);
    }
  }
  MailInfo mail;
  mail.mailId = 77;
  mail.value[2] = 4;
  mail.value[3] = 5;
  mail.readFlag = 8;
  mail.sendTime = 9;
  // Both texts are longer than the record keeps: 63 characters of title are cut to 32, and 23 of
  // sender to 21.
  std::memset(mail.title, 'T', 63);
  std::memset(mail.sender, 'S', 23);
  const MailRecord r = MakeMailRecord(mail);
  EXPECT_EQ(r.id, 77);
  EXPECT_EQ(std::string(r.title), std::string(32, 'T'));
  EXPECT_EQ(std::string(r.text2), std::string(21, 'S'));
  // Four different numbers show which field went where. The last two cross over: the send time
  // lands in value3 and the read flag in value4.
  EXPECT_EQ(r.value1, 4);
  EXPECT_EQ(r.value2, 5);
  EXPECT_EQ(r.value3, 9);
  EXPECT_EQ(r.value4, 8);

  // Before the mail window exists the mail is kept, then handed over whole.
  MsgPlayerMailInfo m;
  m.count = 1;
  m.mails[0] = mail;
  std::strcpy(m.mails[0].body, "<p>hello</p>");
  views_.mail = nullptr;
  handler_.OnMSGPLAYERMAILINFO(m);
  EXPECT_TRUE(windows_.mails.empty());
  EXPECT_EQ(handler_.PendingMails().size(), 1u);
  // With no mail window the call reports false and the mail stays queued, so the next attempt can
  // still deliver it.
  EXPECT_FALSE(handler_.DeliverPendingMails());
  views_.mail = &windows_;
  EXPECT_TRUE(handler_.DeliverPendingMails());
  ASSERT_EQ(windows_.mails.size(), 1u);
  EXPECT_EQ(windows_.mails[0].id, 77);
  EXPECT_EQ(windows_.bodies[0], (std::pair<int32_t, std::string>{77, "<p>hello</p>"}));
  EXPECT_TRUE(Called("mail index"));
  EXPECT_TRUE(handler_.PendingMails().empty());
}

// Each case sets a kind mask and a flag that together choose which counter becomes the progress.
// All tasks carry the same counters, so a wrong choice gives a visibly different number.
TEST_F(PlayerDataTest, TaskEntriesGiveTypeMinutesAndProgressByTheirKind) {
  struct Case {
    int32_t kind, flag, type, endIn;
    int32_t expectedType, expectedProgress, expectedMinutes;
  };
  // With flag 0x1 the progress is 1 + 2 + 3 = 6, with 0x2 it is 1, with 0x4 it is 9. Minutes are
  // whole and cut toward zero: 59 seconds give 0, and -61 give -1, not -2.
  const Case cases[] = {
      {0x1, 0x1, 4, 59, 4, 0, 0},    // bits 1/2: no progress; state 4 kept; 59 s = 0 min
      {0x4, 0x1, 1, 600, 1, 6, 10},  // sum of the three counts
      {0x4, 0x2, 1, -61, 1, 1, -1},  // the first count; ended a minute ago
      {0x4, 0x4, 1, 0, 1, 9, 0},     // the element before them
      {0x4, 0x0, 1, 0, 1, 0, 0},    {0x20, 0, 3, 0, 3, 42, 0},  // the last element
      {0x28, 0, 3, 0, 3, 0, 0},                                 // bit 8 set: nothing
  };
  MsgPlayerTaskInfo m;
  m.count = static_cast<int32_t>(std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    TaskInfo& t = m.tasks[i];
    t.mask = c.kind;
    // Ids run from 100 in the order of the cases, which lets the loop below check that updates
    // arrive in the order of the message.
    t.task[2] = static_cast<int32_t>(100 + i);
    t.task[4] = static_cast<int32_t>(kNow + c.endIn);
    t.task[5] = c.type;
    t.progress[0] = c.flag;
    t.progress[3] = 9;
    t.progress[4] = 1;
    t.progress[5] = 2;
    t.progress[6] = 3;
    t.bit20[4] = 42;
  }
  handler_.OnMSGPLAYERTASKINFO(m);
  ASSERT_EQ(windows_.tasks.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(windows_.tasks[i].taskId, static_cast<int32_t>(100 + i));
    EXPECT_EQ(windows_.tasks[i].type, cases[i].expectedType);
    EXPECT_EQ(windows_.tasks[i].progress, cases[i].expectedProgress);
    EXPECT_EQ(windows_.tasks[i].minutesLeft, cases[i].expectedMinutes);
  }
  EXPECT_TRUE(Called("task relayout"));
}

TEST_F(PlayerDataTest, TaskValuesAtTheEdgesOfTheirRangeStayInRange) {
  // Counts and end times are the server's: their sum and difference saturate rather than
  // overflow.
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  struct Case {
    int32_t counts[3];
    int32_t endTime;
    int64_t now;
    int32_t expectedProgress, expectedMinutes;
  };
  // The third row must not saturate: the largest and smallest values add up to -1, and 5 more
  // makes 4. In the last two rows the current time is half the 64-bit range, so the difference
  // still fits in 64 bits while the minutes exceed 32 and stop at the limit.
  const Case cases[] = {
      {{kMax, kMax, kMax}, 0, 0, kMax, 0},
      {{kMin, kMin, -1}, 0, 0, kMin, 0},
      {{kMax, kMin, 5}, 0, 0, 4, 0},
      {{1, 2, 3}, kMin, std::numeric_limits<int64_t>::max() / 2, 6, kMin},
      {{1, 2, 3}, kMax, std::numeric_limits<int64_t>::min() / 2, 6, kMax},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.counts) + " " + std::to_string(c.now));
    TaskInfo t{};
    // This mask and flag choose the sum of the three counts, the one path where the progress can
    // overflow.
    t.mask = 0x4;
    t.progress[0] = 0x1;
    t.progress[4] = c.counts[0];
    t.progress[5] = c.counts[1];
    t.progress[6] = c.counts[2];
    t.task[4] = c.endTime;
    const TaskUpdate u = MakeTaskUpdate(t, c.now);
    EXPECT_EQ(u.progress, c.expectedProgress);
    EXPECT_EQ(u.minutesLeft, c.expectedMinutes);
  }
}

TEST_F(PlayerDataTest, MailsBeforeTheWindowKeepTheNewestWithinTheirBound) {
  views_.mail = nullptr;
  // Five more than the queue holds. Ids 1 to 5 are pushed out as newer mails come in, so the
  // oldest one left is 6, and delivery keeps the order of arrival.
  const int32_t total = static_cast<int32_t>(kMaxPendingMails) + 5;
  MsgPlayerMailInfo m;
  m.count = 1;
  for (int32_t id = 1; id <= total; ++id) {
    m.mails[0] = MailInfo{};
    m.mails[0].mailId = id;
    handler_.OnMSGPLAYERMAILINFO(m);
  }
  ASSERT_EQ(handler_.PendingMails().size(), kMaxPendingMails);
  EXPECT_EQ(handler_.PendingMails().front().record.id, 6);
  EXPECT_EQ(handler_.PendingMails().back().record.id, total);
  views_.mail = &windows_;
  EXPECT_TRUE(handler_.DeliverPendingMails());
  ASSERT_EQ(windows_.mails.size(), kMaxPendingMails);
  EXPECT_EQ(windows_.mails.front().id, 6);
  EXPECT_EQ(windows_.mails.back().id, total);
}

TEST_F(PlayerDataTest, RightsRechargeAndBankSettings) {
  handler_.OnMSGPLAYERRIGHTINFO(12);
  EXPECT_EQ(session_.rights, 12);

  MsgPlayerRechageItem gift;
  // value[2] is the prop id and value[3] the number given. The notice needs the prop's name from
  // the store, so the same message shows nothing until the prop is added.
  gift.value[2] = 21;
  gift.value[3] = 3;
  handler_.OnMSGPLAYERRECHAGEITEM(gift);
  EXPECT_TRUE(windows_.calls.empty()) << "an unknown prop shows nothing";
  PropInfo horn;
  horn.id = 21;
  horn.name = "Horn";
  store_.AddPropInfo(21, horn);
  handler_.OnMSGPLAYERRECHAGEITEM(gift);
  EXPECT_TRUE(Called("box 0 恭喜您获得 Horn × 3"));

  // The settings go two ways: the session keeps them and notes that they have arrived, and the
  // bank view is handed them directly.
  MsgBankTransferCfg cfg;
  cfg.value[0] = 10;
  cfg.value5 = 7;
  cfg.value6 = 8;
  handler_.OnMSGBANKTRANSFERCFG(cfg);
  EXPECT_TRUE(Called("wait hide"));
  EXPECT_EQ(session_.bankTransfer.value[0], 10);
  EXPECT_EQ(windows_.transfer.value5, 7);
  EXPECT_EQ(windows_.transfer.value6, 8);
  EXPECT_TRUE(session_.bankTransferArrived);
}

// MSGPLAYERITEMCFG itself turns the bank's log on, whatever its fields hold, and the
// session keeps it for a bank panel made later; before it the bank has no log.
TEST_F(PlayerDataTest, TheBankLogComesWithTheItemSettingsWhateverTheirFields) {
  EXPECT_FALSE(session_.bankLog);
  // Includes all zeros, a negative value and a flag in another position, so no single field can be
  // what turns the log on.
  const int32_t cases[][3] = {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {2, 0, 0}, {-1, 7, 9}};
  for (const auto& fields : cases) {
    // Turned off again before each message; otherwise the first case would leave it on and the
    // others would prove nothing.
    session_.bankLog = false;
    windows_.calls.clear();
    MsgPlayerItemCfg cfg;
    for (int i = 0; i < 3; ++i)
      cfg.value[i] = fields[i];
    handler_.OnMSGPLAYERITEMCFG(cfg);
    EXPECT_TRUE(Called("log button")) << fields[0] << " " << fields[1] << " " << fields[2];
    EXPECT_TRUE(session_.bankLog) << fields[0];
  }
}

}  // namespace

// The sign-up server's answers on a store with two match items: the list writes the rows
// of the room list's items (one-line or title and condition, by "broot"), ends the wait
// screen and opens the match view on a complete listing; status entries update, add or
// remove instances by the show mask; sign-up numbers rebuild the count text; a sign-up or
// quit result sets the flag and shows its text; the join call connects only a signed-up,
// not yet joined instance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lobby/core/game_store.h"
#include "lobby/core/request_base.h"
#include "lobby/core/session.h"
#include "lobby/matches/match_answers.h"
#include "protocol/msg_client.h"
#include "tests/lobby/fake_views_test.h"
#include "utility/text/time_format.h"

namespace lobby {
namespace {

constexpr int32_t kFree = 501;      // full-start, free, title and condition rows
constexpr int32_t kTimed = 502;     // timed, with a fee, a one-line row
constexpr int32_t kUnlisted = 503;  // not a row of the room list

class Windows : public lobby_test::FakeLobbyWindows {
 public:
  std::vector<std::string> calls;
  std::vector<Notice> notices;
  std::vector<int32_t> items{kFree, kTimed};
  int view = 0;
  void ShowNotice(const Notice& n) override { notices.push_back(n); }
  void ShowWaitScreen(bool show, const std::string& text) override {
    calls.push_back(std::string(show ? "wait " : "end wait") + text);
  }
  void SetIdsFetching(const std::vector<int32_t>& ids) override {
    std::string line = "fetch";
    for (int32_t id : ids)
      line += " " + std::to_string(id);
    calls.push_back(line);
  }
  std::vector<int32_t> GetItemIds() override { return items; }
  int ViewMode() override { return view; }
  void UpdateMatchRow(const std::string& title, int32_t kind, int32_t item, bool hot) override {
    calls.push_back("row " + title + " " + std::to_string(kind) + " " + std::to_string(item) +
                    (hot ? " hot" : ""));
  }
  void UpdateMatchRowText(const std::string& text, int32_t kind, int32_t item, int32_t room,
                          int32_t state, bool) override {
    calls.push_back("text " + text + " " + std::to_string(kind) + " " + std::to_string(item) + " " +
                    std::to_string(room) + " " + std::to_string(state));
  }
  void UpdateMatchRowInfo(const std::string& text, int32_t kind, int32_t item, int32_t room,
                          int32_t state, bool) override {
    calls.push_back("info " + text + " " + std::to_string(kind) + " " + std::to_string(item) + " " +
                    std::to_string(room) + " " + std::to_string(state));
  }
  void UpdateMatchStatus(int32_t room, int32_t state) override {
    calls.push_back("status " + std::to_string(room) + " " + std::to_string(state));
  }
  void SetItemCountText(const std::string& text, int32_t room) override {
    calls.push_back("count " + text + " " + std::to_string(room));
  }
  void ClearMatchList() override { calls.push_back("clear"); }
  void RemoveMatchItem(int32_t room) override { calls.push_back("remove " + std::to_string(room)); }
  void RelayoutMatchList() override { calls.push_back("relayout"); }
  void EnterMatchView(const RoomInfo& item) override {
    calls.push_back("view " + std::to_string(item.itemid) + " " + std::to_string(item.gameid));
  }
  std::vector<int32_t> connects, erased;
  void ConnectMatchSvr(int32_t room) override { connects.push_back(room); }
  void EraseConnecting(int32_t room) override { erased.push_back(room); }
};

// A game client of the match room: the join only asks whether one exists.
class GameClient : public IMsgClient {
 public:
  bool IsConnected() const override { return true; }
  bool SendPacket(int32_t, const char*, int32_t) override { return true; }
};

class Links : public IRequestLinks {
 public:
  IMsgClient* game = nullptr;
  bool HasRegistry() const override { return true; }
  int32_t RegistryAreaId() const override { return 0; }
  IAuthMsgClient* Auth() override { return nullptr; }
  IMsgClient* Lobby() override { return nullptr; }
  IMsgClient* SignUp() override { return nullptr; }
  IMsgClient* Game(int32_t) override { return game; }
  std::vector<IMsgClient*> Games() override { return {}; }
};

MsgSsResMatchIO Result(int32_t room, int32_t operation, int32_t code) {
  MsgSsResMatchIO m;
  m.value[1] = room;
  m.value[2] = operation;
  m.value[3] = code;
  return m;
}

MatchStatusEntry Entry(int32_t item, int32_t room, int16_t status, int32_t count,
                       int32_t show = 0x0F, int32_t start = 0) {
  MatchStatusEntry e;
  e.field0 = item;
  e.field1 = room;
  e.field2 = status;
  e.field4 = count;  // the sign-up number travels fourth
  e.field3 = count;  // the count shown, fifth
  e.field5 = 60;
  e.field6 = start;
  e.field7 = show;
  return e;
}

class MatchAnswersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    windows_.AttachAll(views_);
    RoomInfo free;
    free.itemid = free.roomid = kFree;
    free.roomname = "快速赛";
    free.gamename = "比大小";
    free.matchtype = 0;
    free.total = 3;
    store_.AddRoomInfo(kFree, free);
    RoomInfo timed = free;
    timed.itemid = timed.roomid = kTimed;
    timed.roomname = "定时赛";
    timed.matchtype = 1;
    timed.broot = true;
    timed.needgold = "100金币";
    store_.AddRoomInfo(kTimed, timed);
    RoomInfo other = free;
    other.itemid = other.roomid = kUnlisted;
    store_.AddRoomInfo(kUnlisted, other);
  }
  MsgSsMatchList List(std::vector<MatchStatusEntry> entries, std::vector<int32_t> signedUp,
                      int32_t listing) {
    MsgSsMatchList m;
    m.status.count = static_cast<int16_t>(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
      m.status.entries[i] = entries[i];
    m.idCount = static_cast<int16_t>(signedUp.size());
    for (size_t i = 0; i < signedUp.size(); ++i)
      m.ids[i] = signedUp[i];
    m.value1 = listing;
    return m;
  }
  MsgSsMatchStatus Status(std::vector<MatchStatusEntry> entries) {
    MsgSsMatchStatus m;
    m.count = static_cast<int16_t>(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
      m.entries[i] = entries[i];
    return m;
  }
  CSession session_;
  LobbyViews views_;
  CGameStore store_{session_, views_};
  Windows windows_;
  Links links_;
  CMatchAnswers answers_{store_, views_, links_};
};

TEST_F(MatchAnswersTest, ACompleteListingWritesTheRowsAndOpensTheMatchView) {
  // Two instances of the free item (the later replaces the earlier's row), one signed-up
  // instance of the timed item (start time 0: its condition is the relative day of 0), one
  // instance of an item the room list does not show.
  answers_.OnMSGSSMATCHLIST(List({Entry(kFree, 5011, 1, 2), Entry(kTimed, 5021, 1, 4),
                                  Entry(kFree, 5012, 1, 0), Entry(kUnlisted, 5031, 1, 0)},
                                 {5021}, 1));
  const std::string timedCondition = FormatRelativeDay(0);
  EXPECT_EQ(windows_.calls, (std::vector<std::string>{
                                "clear", "fetch", "fetch 501 502 503", "row 快速赛(比大小) 1 501",
                                "text 人满开赛#满3人开赛#0人 1 501 5012 2",
                                "info 定时赛(比大小)#" + timedCondition + "#4人 2 502 5021 3",
                                "relayout", "view 501 2501", "end wait"}));
  // Only the last entry of an item is taken; the instances are stored with their flags.
  EXPECT_FALSE(store_.HasRoomInfo(5011));
  ASSERT_TRUE(store_.HasRoomInfo(5012));
  EXPECT_FALSE(store_.GetRoomInfo(5012).bsignup);
  EXPECT_TRUE(store_.GetRoomInfo(5021).bsignup);
  EXPECT_EQ(store_.GetRoomInfo(5021).itemid, kTimed);
  EXPECT_FALSE(store_.HasRoomInfo(5031));
  int32_t room = 0;
  ASSERT_TRUE(store_.FindMatchRoom(kFree, room));
  EXPECT_EQ(room, 5012);
}

TEST_F(MatchAnswersTest, WithoutListingFlagTheRowsStayAndTheViewDoesNotSwitch) {
  windows_.view = 2;
  answers_.OnMSGSSMATCHLIST(List({Entry(kFree, 5011, 0, 0, 0x01)}, {}, 0));
  EXPECT_EQ(windows_.calls, (std::vector<std::string>{"fetch 501", "row 快速赛 1 501",
                                                      "text 人满开赛#满3人开赛#0人 1 501 5011 0",
                                                      "relayout", "end wait"}));
}

// Two full-start instances of one item in one list: only the later is listed.
TEST_F(MatchAnswersTest, TwoFullStartInstancesLeaveOnlyTheLaterListed) {
  windows_.items = {kFree};
  answers_.OnMSGSSMATCHLIST(List({Entry(kFree, 5011, 1, 1)}, {}, 1));
  windows_.calls.clear();
  answers_.OnMSGSSMATCHSTATUS(Status({Entry(kFree, 5012, 1, 0)}));
  EXPECT_EQ(windows_.calls.back(), "remove 5011");
  int32_t room = 0;
  ASSERT_TRUE(store_.FindMatchRoom(kFree, room));
  EXPECT_EQ(room, 5012);
  EXPECT_TRUE(store_.HasRoomInfo(5011));  // the record stays
}

// Status entries by status, show mask and sign-up: the row state a known instance gets, or
// what becomes of an unknown one.
TEST_F(MatchAnswersTest, StatusEntriesFollowTheShowMaskAndTheSignUp) {
  struct Case {
    const char* name;
    bool known, signedUp;
    int16_t status;
    int32_t show;
    std::vector<std::string> calls;
    bool stored;
  } cases[] = {
      {"open, free", true, false, 1, 0x0F, {"status 5011 2"}, true},
      {"open, signed up", true, true, 1, 0x0F, {"status 5011 3"}, true},
      {"started, hidden, signed up", true, true, 2, 0x03, {"status 5011 4"}, true},
      {"started, hidden", true, false, 2, 0x03, {}, true},
      {"over", true, false, 3, 0x0F, {"status 5011 3"}, true},
      {"withdrawn", true, false, 4, 0x0F, {"remove 5011"}, false},
      {"unknown, withdrawn", false, false, 4, 0x0F, {}, false},
      {"unknown, over", false, false, 3, 0x0F, {}, false},
      {"unknown, open",
       false,
       false,
       1,
       0x0F,
       {"row 快速赛 1 501", "text 人满开赛#满3人开赛#7人 1 501 5011 2"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store_.EraseRoomInfo(5011);
    store_.ClearMatchRooms();
    if (c.known) {
      RoomInfo match = store_.GetRoomInfo(kFree);
      match.roomid = 5011;
      match.bsignup = c.signedUp;
      store_.AddRoomInfo(5011, match);
      store_.SetMatchRoom(5011, kFree);
    }
    windows_.calls.clear();
    answers_.OnMSGSSMATCHSTATUS(Status({Entry(kFree, 5011, c.status, 7, c.show)}));
    EXPECT_EQ(windows_.calls, c.calls);
    EXPECT_EQ(store_.HasRoomInfo(5011), c.stored);
    if (c.stored) {
      EXPECT_EQ(store_.GetRoomInfo(5011).status, c.status);
      EXPECT_EQ(store_.GetRoomInfo(5011).count1, 7);
      EXPECT_EQ(store_.GetRoomInfo(5011).bsignup, c.signedUp);
    }
    int32_t room = 0;
    EXPECT_EQ(store_.FindMatchRoom(kFree, room), c.stored);
  }
}

TEST_F(MatchAnswersTest, SignUpNumbersRebuildTheCountTextOfKnownInstances) {
  windows_.view = 2;
  answers_.OnMSGSSMATCHLIST(
      List({Entry(kFree, 5011, 1, 2), Entry(kTimed, 5021, 1, 4, 0x0F, 0)}, {}, 1));
  windows_.calls.clear();
  MsgSsSignUpNumber m;
  m.count = 3;
  const int32_t rows[3][3] = {{kFree, 5011, 9}, {kTimed, 5021, 9}, {kFree, 9999, 9}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      m.entries[i].value[j] = rows[i][j];
  answers_.OnMSGSSSIGNUPNUMBER(m);
  // The timed match without a start time gets no text; the unknown room changes nothing.
  EXPECT_EQ(windows_.calls, std::vector<std::string>{"count 人满开赛#满3人开赛#2人 5011"});
  EXPECT_EQ(store_.GetRoomInfo(5011).number, 9);
  EXPECT_EQ(store_.GetRoomInfo(5021).number, 9);
  EXPECT_FALSE(store_.HasRoomInfo(9999));
}

TEST_F(MatchAnswersTest, SignUpAndQuitResults) {
  answers_.OnMSGSSMATCHLIST(List({Entry(kFree, 5011, 1, 2)}, {}, 1));
  struct Case {
    int32_t operation, code;
    Notice notice;
    bool signedUp;
    std::vector<std::string> calls;
  } cases[] = {
      {1, 0, {20, 5011, 0, kMsgBtnOk, "报名成功"}, true, {"status 5011 3"}},
      {1, 112101, {3, 0, 1, kMsgBtnOk, "报名失败，您已报名"}, true, {}},
      {0, 0, {20, 5011, 0, kMsgBtnOk, "退赛成功"}, false, {"status 5011 2"}},
      {0, 112111, {3, 0, 1, kMsgBtnOk, "退赛失败，未报名"}, false, {}},
      {1, 113005, {3, 0, 1, kMsgBtnOk, "报名失败，不合法的比赛"}, false, {}},
      {0, 42, {3, 0, 1, kMsgBtnOk, "退赛失败，其他错误"}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notice.text);
    windows_.calls.clear();
    windows_.notices.clear();
    answers_.OnMSGSSRESMATCHIO(Result(5011, c.operation, c.code));
    ASSERT_EQ(windows_.notices.size(), 1u);
    EXPECT_EQ(windows_.notices[0], c.notice);
    EXPECT_EQ(store_.GetRoomInfo(5011).bsignup, c.signedUp);
    EXPECT_EQ(windows_.calls, c.calls);
  }
  // Only the successful quit left the set of rooms being connected.
  EXPECT_EQ(windows_.erased, std::vector<int32_t>{5011});
  EXPECT_EQ(MatchIOFailureText(true, 113005, 2), "报名失败，不合法的房间");
  // A result for a room that is not stored shows nothing.
  windows_.notices.clear();
  answers_.OnMSGSSRESMATCHIO(Result(4242, 1, 0));
  EXPECT_TRUE(windows_.notices.empty());
}

TEST_F(MatchAnswersTest, TheJoinCallConnectsOnlyASignedUpInstanceNotJoinedYet) {
  answers_.OnMSGSSMATCHLIST(List({Entry(kFree, 5011, 2, 2), Entry(kTimed, 5021, 2, 2)}, {5011}, 1));
  windows_.calls.clear();
  answers_.OnMSGSSJOINMS(9999);  // unknown
  answers_.OnMSGSSJOINMS(5021);  // not signed up
  EXPECT_TRUE(windows_.connects.empty());
  answers_.OnMSGSSJOINMS(5011);
  EXPECT_EQ(windows_.connects, std::vector<int32_t>{5011});
  EXPECT_EQ(windows_.calls, std::vector<std::string>{"wait 正在进入比赛，请稍候"});
  // A game client for the room exists already: nothing more.
  GameClient joined;
  links_.game = &joined;
  answers_.OnMSGSSJOINMS(5011);
  EXPECT_EQ(windows_.connects.size(), 1u);
}

}  // namespace
}  // namespace lobby

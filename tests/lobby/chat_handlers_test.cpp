// The chat, notice, item-event and service handlers, fed with bodies that the Python test
// centre encodes and our records read: where each chat kind is shown, the notices and
// boxes of the service answers (the gold-transfer failures as one table), the bag and the
// receipts of prop events, and the game recording kept within its buffer.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lobby/chat/chat_handlers.h"
#include "lobby/chat/chat_windows.h"
#include "lobby/core/main_window_port.h"
#include "lobby/sums/lobby_core.h"
#include "net/clients.h"
#include "protocol/bin_stream.h"
#include "protocol/msg_ids.h"
#include "tests/lobby/fake_views_test.h"
#include "tests/support/command_output.h"
#include "utility/text/code_page.h"

namespace lobby::chat {
namespace {

// Feeds the chat and service handlers with message bodies encoded by the Python centre, and
// compares what they show with expected text. A test writes a message as a Python dict literal,
// FromCentre has the centre encode it and reads the bytes back into our record, and the handler
// then runs on a View that records its calls as strings. Game windows and the room panel hang off
// that View and keep their own lists, so both the place and the order of an effect can be checked.
// The last test sends raw bodies through the lobby's router instead, to prove that the dispatch
// reaches the same handlers.
constexpr int32_t kOwnArea = 7, kOwnUser = 1001;

// Python bytes of a GBK text.
std::string Py(const std::string& gbk) {
  // Hex keeps quotes, backslashes and non-ASCII bytes out of the shell command that carries the
  // literal. The loop variable is unsigned so that a byte such as 0xC4 prints as "c4" and not as a
  // sign-extended int; the buffer holds two digits and the terminator.
  std::string hex;
  char b[3];
  for (unsigned char c : gbk) {
    std::snprintf(b, sizeof b, "%02x", c);
    hex += b;
  }
  return "bytes.fromhex('" + hex + "')";
}

// The record `R` read from the body the test centre encodes for message `id` from the
// Python value `value`.
template <typename R>
R FromCentre(int id, const std::string& value) {
  // The program travels inside double quotes on the command line, so everything in it, `value`
  // included, must keep to single quotes.
  const std::string program = "import sys; sys.path.insert(0, '" TEST_SOURCE_DIR
                              "/tests/peers'); "
                              "from gamecentre import records; "
                              "print(records.encode_received(" +
                              std::to_string(id) + ", " + value + ").hex())";
  int status = -1;
  std::string hex = testsupport::CommandOutput("python3 -c \"" + program + "\"", {}, &status);
  EXPECT_EQ(status, 0) << value;
  std::vector<uint8_t> body;
  // Two digits make one byte, and the loop stops at the newline that Python's print adds.
  for (size_t i = 0; i + 1 < hex.size() && hex[i] != '\n'; i += 2)
    body.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
  R record;
  BinStream s(body.data(), body.size());
  record.Read(s);
  // Bytes left over would mean that the centre's layout and our record disagree, even if the
  // fields read so far looked right.
  EXPECT_EQ(s.Remaining(), 0u) << value;
  return record;
}

// The arguments of one ShowMsgBox call, in its order. The last three have defaults, so a plain
// notice in the tables needs only five values.
struct Box {
  int32_t kind, param, face, buttons;
  std::string text;
  int32_t value = 0;
  std::string text1{};
  std::string text2{};
  bool operator==(const Box&) const = default;
};

// Lets gtest print a mismatch readably: the texts are turned into UTF-8 for the terminal. Of text1
// only the length is shown, because it can hold a raw digest with zero and control bytes.
std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "{" << b.kind << "," << b.param << "," << b.face << "," << b.buttons << ","
            << AnsiToUtf8(b.text) << "," << b.value << "," << b.text1.size() << ","
            << AnsiToUtf8(b.text2) << "}";
}

// A game window that writes each call down as one string, first the kind of call and then its
// arguments, so that a test can compare a whole sequence at once.
class Game : public IChatGameDlg {
 public:
  Game(int32_t room, bool hasGame) : room_(room), hasGame_(hasGame) {}
  std::vector<std::string> calls;
  int32_t RoomId() const override { return room_; }
  void AddChatMsg(int32_t kind, const std::string& nickname, int32_t value, const std::string& text,
                  int32_t sa, int32_t su, int32_t ra, int32_t ru) override {
    // The order differs from the parameters: the text comes before the value, then sender area and
    // user, then receiver area and user. The sample chat thus ends in "9 3 4 5 6".
    calls.push_back("chat " + std::to_string(kind) + " " + nickname + " " + text + " " +
                    std::to_string(value) + " " + std::to_string(sa) + " " + std::to_string(su) +
                    " " + std::to_string(ra) + " " + std::to_string(ru));
  }
  void AddChatLine(const std::string& text, int key) override {
    calls.push_back("line " + std::to_string(key) + " " + text);
  }
  bool HasGame() const override { return hasGame_; }
  void OnPlayerItem(int64_t actor, int64_t target, int32_t prop) override {
    calls.push_back("item " + std::to_string(actor) + " " + std::to_string(target) + " " +
                    std::to_string(prop));
  }
  void OnLootItem(const std::string& text) override { calls.push_back("loot " + text); }
  void OnMatchAward(const AwardBlock&) override { calls.push_back("award"); }
  void OnActivityRecord(const int32_t (&)[8], const std::vector<ActivityEntry>& e) override {
    calls.push_back("activity " + std::to_string(e.size()));
  }
  void PlaySoundFile(const std::string& path) override { calls.push_back("sound " + path); }
  // The sound path of a prop is built on this folder, which is why the flower case expects
  // "game\zelpo\" in front of "..\..\prop\1.mp3".
  std::string Folder() const override { return "game\\zelpo\\"; }
  void Hide() override { calls.push_back("hide"); }

 private:
  int32_t room_;
  bool hasGame_;
};

class Panel : public IRoomRightPanel {
 public:
  int32_t room = 0;
  bool showsGame = true;
  std::vector<std::string> lines;
  int32_t RoomId() const override { return room; }
  bool ShowsGame() const override { return showsGame; }
  bool AddChatMsg(const std::string& text, uint32_t colour) override {
    // The colour is kept with the text as a decimal number, so one comparison covers both.
    lines.push_back(text + " #" + std::to_string(colour));
    return true;
  }
};

// The lobby as the handlers see it, recording instead of drawing. Boxes, ticker texts and receipts
// have lists of their own; most other effects share `calls`, which therefore also shows their
// order.
class View : public IChatView {
 public:
  std::vector<Box> boxes;
  std::vector<std::string> calls, ticker;
  // Held by pointer, so the raw pointers given out by GameDlgs and FindGameDlg stay valid when the
  // vector grows.
  std::vector<std::unique_ptr<Game>> games;
  // Null until a test makes one; RoomRight then returns null, and Log counts no panel lines.
  std::unique_ptr<Panel> panel;
  std::vector<std::pair<GiveReceipt, bool>> receipts;
  std::vector<std::vector<std::string>> rows;  // the console's balance rows
  bool bag = true;

  int32_t OwnAreaId() const override { return kOwnArea; }
  int32_t OwnUserId() const override { return kOwnUser; }
  std::string OwnNickname() const override { return "我"; }
  void ShowMsgBox(int32_t kind, int32_t param, int32_t face, int32_t buttons,
                  const std::string& text, int32_t value, const std::string& text1,
                  const std::string& text2) override {
    boxes.push_back({kind, param, face, buttons, text, value, text1, text2});
  }
  void RunSystemMessageBox(const std::string& caption, const std::string& text) override {
    calls.push_back("system " + caption + " " + text);
  }
  std::string FilterWords(const std::string& utf8) override {
    // The shielded word 坏 becomes **.
    std::string out = utf8;
    // The text arrives as UTF-8, so the word has to be converted before the search. The loop ends
    // because the replacement does not contain the word.
    const std::string word = AnsiToUtf8("坏");
    for (size_t at; (at = out.find(word)) != std::string::npos;)
      out.replace(at, word.size(), "**");
    return out;
  }
  // A different colour for each kind, so a panel line reveals which kind was asked for: kind 3
  // gives 0x103, printed as #259, and kind 0 gives #256.
  uint32_t ChatColor(int32_t kind) override { return 0x100 + uint32_t(kind); }
  void AddTickerText(const std::string& text) override { ticker.push_back(text); }
  void SetOnlineCount(int32_t total) override {
    calls.push_back("online " + std::to_string(total));
  }
  void UpdateRoomOnline(int32_t room, int32_t count) override {
    calls.push_back("room " + std::to_string(room) + " " + std::to_string(count));
  }
  void RebuildMatchList() override { calls.push_back("match list"); }
  void PostQuit() override { calls.push_back("quit"); }
  // Each log line with what had been shown so far: game lines, panel lines, ticker texts.
  std::vector<std::string> logs;
  void Log(const std::string& line) override {
    // The three counts freeze the state at the moment of the log call: "3 2/1/0" is the line "3"
    // written after two game lines and one panel line, with the ticker still empty.
    size_t gameLines = 0;
    for (auto& g : games)
      gameLines += g->calls.size();
    logs.push_back(line + " " + std::to_string(gameLines) + "/" +
                   std::to_string(panel ? panel->lines.size() : 0) + "/" +
                   std::to_string(ticker.size()));
  }
  std::vector<IChatGameDlg*> GameDlgs() override {
    std::vector<IChatGameDlg*> out;
    for (auto& g : games)
      out.push_back(g.get());
    return out;
  }
  IChatGameDlg* FindGameDlg(int32_t room) override {
    for (auto& g : games)
      if (g->RoomId() == room)
        return g.get();
    return nullptr;
  }
  IRoomRightPanel* RoomRight() override { return panel.get(); }
  std::string RoomPlayerNickname(int32_t, int32_t area, int32_t user) override {
    // Made from the ids alone, so an expected text shows which player was looked up: area 7, user
    // 1001 becomes "p7.1001".
    return "p" + std::to_string(area) + "." + std::to_string(user);
  }
  bool HasBag() override { return bag; }
  void BagAddProp(int32_t id, int32_t n) override {
    calls.push_back("bag+ " + std::to_string(id) + " " + std::to_string(n));
  }
  void BagSubProp(int32_t id, int32_t n) override {
    calls.push_back("bag- " + std::to_string(id) + " " + std::to_string(n));
  }
  std::string PropName(int32_t id) override { return "道具" + std::to_string(id); }
  void ShowReceipt(const GiveReceipt& r, bool gold) override {
    // Recorded twice: the content here for field checks, and a mark in `calls` to place the
    // receipt among the bag changes.
    receipts.push_back({r, gold});
    calls.push_back(std::string("receipt ") + (gold ? "gold" : "prop"));
  }
  void AddBalanceRow(const std::vector<std::string>& texts) override { rows.push_back(texts); }
  void UpdateBalanceRow(int32_t userId, const std::vector<std::string>& texts) override {
    std::vector<std::string> row{"update " + std::to_string(userId)};
    row.insert(row.end(), texts.begin(), texts.end());
    rows.push_back(row);
  }
  bool AddWheelWinner(const RouletteText& t, int flag) override {
    calls.push_back("wheel " + std::to_string(t.userId) + " " + std::to_string(flag));
    return true;
  }
};

// A chat message as a Python dict. Sender 3/4, receiver 5/6 and the value 9 all differ, so two
// swapped fields would show up in the recorded call.
std::string ChatValue(int target, int messageRoom, int kind, const std::string& text) {
  return "{'target': " + std::to_string(target) +
         ", 'noticeRoomId': " + std::to_string(messageRoom) + ", 'kind': " + std::to_string(kind) +
         ", 'senderAreaId': 3, 'senderUserId': 4, 'senderNickname': " + Py("小明") +
         ", 'receiverAreaId': 5, 'receiverUserId': 6, 'value2': 9, 'text': " + Py(text) + "}";
}

// Game windows of rooms 5 and 6, and the room right panel showing room 5.
void OpenGamesAndPanel(View& view) {
  view.games.push_back(std::make_unique<Game>(5, true));
  view.games.push_back(std::make_unique<Game>(6, true));
  view.panel = std::make_unique<Panel>();
  view.panel->room = 5;
}

// Pins down how kind, target and room choose the places. In these rows kind 0 goes to all games
// with target 0, but only to the message's room with target 1; kinds 4 to 6 go by the room of the
// connection and stay off the ticker; kinds 1 and 2 reach both games although the message names
// one room.
TEST(ChatHandlersTest, EachChatKindReachesItsPlaces) {
  const struct {
    const char* name;
    // The room named inside the message and the room of the link it came over are separate inputs:
    // "kind 6 from another room" names room 5 but arrives over room 6, and is shown nowhere.
    int kind, target, messageRoom, connectionRoom;
    bool panelShowsGame;
    std::vector<int32_t> gameRooms;  // the game windows that show the line
    const char* panelLine;           // "" for none
    bool ticker;
  } cases[] = {
      {"kind 3: panel and ticker, no game", 3, 1, 5, 0, true, {}, "[小明]: 你好 #259", true},
      {"kind 0 to all", 0, 0, 8, 0, true, {5, 6}, "[系统消息]: 你好 #256", true},
      {"kind 0 to room 6 only", 0, 1, 6, 0, true, {6}, "", true},
      {"kind 0 to the panel's room", 0, 1, 5, 0, true, {5}, "[系统消息]: 你好 #256", true},
      {"kind 2 to every game", 2, 1, 9, 0, true, {5, 6}, "[系统消息]: 你好 #258", true},
      {"kind 6 from another room: nowhere", 6, 1, 5, 6, true, {}, "", false},
      {"kind 6 from the panel's room", 6, 1, 5, 5, true, {5}, "", false},
      {"kind 4 from the panel's room", 4, 1, 5, 5, true, {5}, "[小明]: 你好 #260", false},
      {"kind 5 from another room", 5, 1, 5, 6, true, {}, "", false},
      {"panel without a game view", 1, 1, 5, 0, false, {5, 6}, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    View view;
    // A new view for each case, since the recorded lists only grow.
    OpenGamesAndPanel(view);
    view.panel->showsGame = c.panelShowsGame;
    const auto msg = FromCentre<MsgChat>(70, ChatValue(c.target, c.messageRoom, c.kind, "你好"));
    OnMSGCHAT(view, msg, c.connectionRoom);
    std::vector<int32_t> shown;
    for (auto& g : view.games) {
      if (g->calls.empty())
        continue;
      // Collected in the order of the windows, 5 before 6, which is the order the table uses.
      shown.push_back(g->RoomId());
      EXPECT_EQ(g->calls, std::vector<std::string>{"chat " + std::to_string(c.kind) +
                                                   " 小明 你好 9 3 4 5 6"});
    }
    EXPECT_EQ(shown, c.gameRooms);
    // An empty panelLine begins with the terminator, so it yields an empty list: nothing at all
    // may have reached the panel.
    EXPECT_EQ(view.panel->lines,
              *c.panelLine ? std::vector<std::string>{c.panelLine} : std::vector<std::string>{});
    EXPECT_EQ(view.ticker,
              c.ticker ? std::vector<std::string>{"你好"} : std::vector<std::string>{});
  }
}

// Checks the order of the steps and not only their outcome, by means of the counts that View::Log
// appends. The three conversion lines must come before anything is shown, and the numbered marks
// fall after the games, the panel and the ticker.
TEST(ChatHandlersTest, ChatLogMarksFallBetweenTheSteps) {
  const struct {
    const char* name;
    int kind, target, connectionRoom;
    // In the first case mark 2 finds 2/0/0, mark 3 finds 2/1/0 and mark 4 finds 2/1/1. Kind 4 uses
    // no ticker, so its marks 3 and 4 carry the same counts.
    std::vector<std::string> logs;
  } cases[] = {
      {"kind 0 to all: games, panel, ticker",
       0,
       0,
       0,
       {"初始化GB2312ToUTF_8 0/0/0", "初始化UTF_8ToASCII 0/0/0", "初始化完成 0/0/0", "1 0/0/0",
        "2 2/0/0", "3 2/1/0", "4 2/1/1"}},
      {"kind 4 from the panel's room: its game, then the panel",
       4,
       1,
       5,
       {"初始化GB2312ToUTF_8 0/0/0", "初始化UTF_8ToASCII 0/0/0", "初始化完成 0/0/0", "1 1/0/0",
        "2 1/0/0", "3 1/1/0", "4 1/1/0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    View view;
    OpenGamesAndPanel(view);
    OnMSGCHAT(view, FromCentre<MsgChat>(70, ChatValue(c.target, 5, c.kind, "你好")),
              c.connectionRoom);
    EXPECT_EQ(view.logs, c.logs);
  }
}

TEST(ChatHandlersTest, ShieldedWordsAreReplacedEverywhere) {
  View view;
  view.games.push_back(std::make_unique<Game>(5, true));
  view.panel = std::make_unique<Panel>();
  view.panel->room = 5;
  // Only the shielded word may change: the bracketed code behind it has to come through the filter
  // and the conversions to UTF-8 and back untouched.
  OnMSGCHAT(view, FromCentre<MsgChat>(70, ChatValue(0, 5, 0, "坏人[:3]")), 0);
  EXPECT_EQ(view.ticker, std::vector<std::string>{"**人[:3]"});
  EXPECT_EQ(view.panel->lines, std::vector<std::string>{"[系统消息]: **人[:3] #256"});
  EXPECT_EQ(view.games[0]->calls, std::vector<std::string>{"chat 0 小明 **人[:3] 9 3 4 5 6"});
}

// An answer to a gold transfer. `result` is the outcome, the first array element the stage, the
// last two the receiver's id and the sum. The default password field holds the bytes 0 to 32, so
// it begins with a zero byte and tests that the digest is carried by length.
std::string TransferValue(int result, int stage, const std::string& password = "bytes(range(33))") {
  return "{'value': " + std::to_string(result) + ", 'entry': {'value': [" + std::to_string(stage) +
         ", 0, 0, 0, 2002, 50000], 'password': " + password + ", " + "'nickname': " + Py("小红") +
         ", 'text': " + Py("R123") + "}}";
}

// The first seven codes name receiver and sum before the reason, the next two have a wording of
// their own, and an unlisted code such as -7 is quoted in the text. All are sent with stage 0,
// where result 0 would ask for confirmation instead.
TEST(ChatHandlersTest, GoldTransferFailuresAsOneTable) {
  const struct {
    int result;
    const char* text;
  } cases[] = {
      {100001, "赠送用户:小红 [2002]\n50000 金币失败，数据操作错误"},
      {100006, "赠送用户:小红 [2002]\n50000 金币失败，数字帐号错误"},
      {100007, "赠送用户:小红 [2002]\n50000 金币失败，密码错误"},
      {100040, "赠送用户:小红 [2002]\n50000 金币失败，超过转账上限"},
      {100041, "赠送用户:小红 [2002]\n50000 金币失败，不足转账下限"},
      {100042, "赠送用户:小红 [2002]\n50000 金币失败，银行资金不足)"},
      {111023, "赠送用户:小红 [2002]\n50000 金币失败，超过一天转账的总量"},
      {100033, "赠送失败，请先修改安全密码"},
      {100043, "赠送失败，操作不合法"},
      {-7, "赠送失败，其他错误 reason = -7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    View view;
    OnMSGRESBANKTRANSFER(view, FromCentre<MsgResBankTransfer>(11054, TransferValue(c.result, 0)));
    // The parentheses around Box{...} are needed: the macro would otherwise take the commas
    // between the braces as separators of its arguments.
    EXPECT_EQ(view.boxes, std::vector<Box>{(Box{3, 0, 1, 0x01, c.text})});
  }
}

// The same message type carries the whole exchange, told apart by the stage: 0 asks the player, 1
// shows the receipt, 2 shows nothing further. One view is used throughout, so the final counts
// cover all three steps.
TEST(ChatHandlersTest, GoldTransferAsksThenShowsTheReceipt) {
  View view;
  OnMSGRESBANKTRANSFER(view, FromCentre<MsgResBankTransfer>(11054, TransferValue(0, 0)));
  std::string digest;
  // Built byte by byte, because a string made from a C literal would end at the zero byte in
  // front.
  for (int i = 0; i < 33; ++i)
    digest += char(i);
  EXPECT_EQ(view.boxes,
            std::vector<Box>{(Box{21, 2002, 0, 0x81, "确定赠送 小红 [2002]\n50000金币吗？", 50000,
                                  digest, "小红"})});
  OnMSGRESBANKTRANSFER(view, FromCentre<MsgResBankTransfer>(11054, TransferValue(0, 1)));
  ASSERT_EQ(view.receipts.size(), 1u);
  const GiveReceipt& r = view.receipts[0].first;
  EXPECT_TRUE(view.receipts[0].second);
  EXPECT_EQ(r.number, "R123");
  // The sender does not come from the answer: id and nickname are those the view reports as its
  // own.
  EXPECT_EQ(r.senderId, kOwnUser);
  EXPECT_EQ(r.senderNickname, "我");
  EXPECT_EQ(r.receiverId, 2002);
  EXPECT_EQ(r.receiverNickname, "小红");
  EXPECT_EQ(r.item, kGoldItem);
  EXPECT_EQ(r.count, 50000);
  // The other receipt fields are fixed by the test; the time is not, so it only gets a lower
  // bound.
  EXPECT_GT(r.time, 1600000000);
  OnMSGRESBANKTRANSFER(view, FromCentre<MsgResBankTransfer>(11054, TransferValue(0, 2)));
  // Still the one box and the one receipt from before, so stage 2 added neither.
  EXPECT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(view.receipts.size(), 1u);
}

// A first answer whose digest fills its field without a terminator could not be handed
// back: the player is told, and no confirmation is asked that would send nothing.
TEST(ChatHandlersTest, AnUnterminatedDigestIsToldInsteadOfConfirmed) {
  View view;
  OnMSGRESBANKTRANSFER(view,
                       FromCentre<MsgResBankTransfer>(11054, TransferValue(0, 0, "b'A' * 33")));
  EXPECT_EQ(view.boxes,
            std::vector<Box>{(Box{3, 0, 1, 0x01, "赠送失败，服务器返回的数据有误，请重试"})});
  // Its terminator in the last byte is enough.
  View ok;
  OnMSGRESBANKTRANSFER(
      ok, FromCentre<MsgResBankTransfer>(11054, TransferValue(0, 0, "b'A' * 32 + bytes(1)")));
  ASSERT_EQ(ok.boxes.size(), 1u);
  EXPECT_EQ(ok.boxes[0].kind, 21);
}

// The value of a message that is a plain row of integers. The comma left after the last number is
// valid in a Python list.
std::string Ints(std::initializer_list<int> values) {
  std::string s = "{'value': [";
  for (int v : values)
    s += std::to_string(v) + ", ";
  return s + "]}";
}

// One row for each answer, with the boxes and calls it must cause. Where a handler tells players
// apart, the first two numbers are area and user: 7 and 1001 are the own player, 1002 is somebody
// else and must cause nothing.
TEST(ChatHandlersTest, ServiceAnswersShowTheirNotices) {
  using Handler = std::function<void(View&)>;
  const struct {
    const char* name;
    Handler run;
    std::vector<Box> boxes;
    std::vector<std::string> calls;
  } cases[] = {
      {"own system box",
       [](View& v) {
         OnSysMsgboxMsg(v, FromCentre<MsgSysMsgbox>(153, "{'value0': 7, 'value1': 1001, 'text': " +
                                                             Py("维护通知") + "}"));
       },
       {{3, 0, 0, 1, "维护通知"}},
       {}},
      {"another player's system box",
       [](View& v) {
         OnSysMsgboxMsg(v, FromCentre<MsgSysMsgbox>(
                               153, "{'value0': 7, 'value1': 1002, 'text': " + Py("x") + "}"));
       },
       {},
       {}},
      {"own kick",
       [](View& v) {
         // No box is expected, although the message carries a text: the own player is simply made
         // to quit.
         OnTickDownUserMsg(v, FromCentre<MsgTickDownUser>(
                                  151, "{'value0': 7, 'value1': 1001, 'text': " + Py("t") + "}"));
       },
       {},
       {"quit"}},
      {"wechat 1",
       [](View& v) {
         // The third number selects the wording: 1, 3 and 4 have texts of their own, and 9 stands
         // for the remaining values. The face is 0 for the first two and 1 for the others.
         OnWeiXinRegRes(v, FromCentre<MsgWeiXinRegRes>(154, Ints({7, 1001, 1})));
       },
       {{3, 0, 0, 1, "绑定成功!"}},
       {}},
      {"wechat 3",
       [](View& v) {
         OnWeiXinRegRes(v, FromCentre<MsgWeiXinRegRes>(154, Ints({7, 1001, 3})));
       },
       {{3, 0, 0, 1, "领取低保成功!"}},
       {}},
      {"wechat 4",
       [](View& v) {
         OnWeiXinRegRes(v, FromCentre<MsgWeiXinRegRes>(154, Ints({7, 1001, 4})));
       },
       {{3, 0, 1, 1, "操作成功!"}},
       {}},
      {"wechat other",
       [](View& v) {
         OnWeiXinRegRes(v, FromCentre<MsgWeiXinRegRes>(154, Ints({7, 1001, 9})));
       },
       {{3, 0, 1, 1, "处理成功!"}},
       {}},
      {"tickets exchanged in wan",
       [](View& v) {
         // Sums are shown in units of 10000, rounded down: 25000 tickets appear as 2 and 19999
         // gold as 1. Neither input is a multiple, so rounding up or to the nearest would fail.
         OnMSGLSRETICKET(v, FromCentre<MsgLsReTicket>(11132, Ints({0, 0, 0, 19999, 25000})));
       },
       {{3, 0, 1, 1, "兑换成功，本次花费2万奖券兑换了1万金币，请核实"}},
       {}},
      {"tickets short",
       [](View& v) {
         // The leading 1 means too few tickets; the amount quoted is the last number, 30000 shown
         // as 3.
         OnMSGLSRETICKET(v, FromCentre<MsgLsReTicket>(11132, Ints({1, 0, 0, 0, 30000})));
       },
       {{3, 0, 1, 1, "抱歉，奖券兑换不足3万"}},
       {}},
      {"tickets failed",
       [](View& v) {
         OnMSGLSRETICKET(v, FromCentre<MsgLsReTicket>(11132, Ints({5, 0, 0, 0, 0})));
       },
       {{3, 0, 1, 1, "抱歉，奖券兑换失败，给您造成不便还请谅解！"}},
       {}},
      {"gift receiver found",
       [](View& v) {
         // The prop is 1200, the count 3 and the receiver 2002. The box carries them on for the
         // confirmation: the prop as param, the receiver as value and the count as the string "3"
         // in text1.
         OnMSGLSREGETNICKNAME(
             v, FromCentre<MsgLsReGetNickname>(
                    11151,
                    "{'value': [0, 0, 0, 0, 1200, 3, 0, 2002], 'nickname': " + Py("小红") + "}"));
       },
       {{23, 1200, 0, 0x81, "获赠人昵称：小红  ID：2002\n您确定要将 3 个 道具1200 赠送给他吗？",
         2002, "3", ""}},
       {}},
      {"gift receiver missing",
       [](View& v) {
         OnMSGLSREGETNICKNAME(v,
                              FromCentre<MsgLsReGetNickname>(
                                  11151, "{'value': [1, 0, 0, 0, 0, 0, 0, 0], 'nickname': b''}"));
       },
       {{3, 0, 1, 1, "抱歉，获赠人ID不存在，请核实"}},
       {}},
      {"balance score changed",
       [](View& v) {
         OnMSGGMRESMODFIYBALANCESCORE(
             v, FromCentre<MsgGmResModfiyBalanceScore>(11223, Ints({0, 0, 2002, 1, 2, 3})));
       },
       {{3, 0, 0, 1, "修改【2002】平衡分成功"}},
       {}},
      {"balance score failed",
       [](View& v) {
         OnMSGGMRESMODFIYBALANCESCORE(
             v, FromCentre<MsgGmResModfiyBalanceScore>(11223, Ints({4, 0, 2002, 1, 2, 3})));
       },
       {{3, 0, 1, 1, "修改平衡分失败"}},
       {}},
      {"match error",
       [](View& v) { OnMSGMatchError(v, 5); },
       {},
       {"system 比赛 比赛人数不足，取消该比赛！"}},
      {"online counts",
       [](View& v) {
         // The total is shown first, then each room's count in message order, and the match list
         // is rebuilt once after the last room.
         OnMSGONLINE(v, FromCentre<MsgOnline>(50,
                                              "{'value': 321, 'count': 2, 'entries': "
                                              "[{'value0': 5, 'value1': 20}, {'value0': 6, "
                                              "'value1': 30}]}"));
       },
       {},
       {"online 321", "room 5 20", "room 6 30", "match list"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    View view;
    view.games.push_back(std::make_unique<Game>(5, true));
    c.run(view);
    // Whole lists are compared, so an extra box or call fails a case as surely as a missing one.
    EXPECT_EQ(view.boxes, c.boxes);
    EXPECT_EQ(view.calls, c.calls);
  }
}

// The array holds actor area and user, prop, action, count, then target area and user. Both areas
// are 7, the own area, so only the user ids decide who is meant.
std::string ItemValue(int actorUser, int prop, int action, int count, int targetUser) {
  return "{'value': [7, " + std::to_string(actorUser) + ", " + std::to_string(prop) + ", " +
         std::to_string(action) + ", " + std::to_string(count) + ", 7, " +
         std::to_string(targetUser) + "], 'text1': " + Py("甲") + ", 'text2': " + Py("乙") + "}";
}

// Action 0 adds to the bag, 1 uses a prop and 2 gives it away; 9 must do nothing. The counts of 3
// show the rates of the pots: 30000 gold for three silver ones, 3000000 for three gold ones. With
// actor and target the same, a gift is taken out, receipted and put back, in that order.
TEST(ChatHandlersTest, PropEventsFillTheBagTheNoticesAndTheGame) {
  const struct {
    const char* name;
    int actor, prop, action, count, target;
    std::vector<std::string> calls;
    std::vector<std::string> notices;
    // Players appear here as one 64-bit number with the area in the upper half: 7 * 4294967296 + 5
    // = 30064771077 for the actor, and the same with 1001 gives 30064772073 for the target.
    std::vector<std::string> gameCalls;
  } cases[] = {
      {"received", kOwnUser, 9, 0, 2, 5, {"bag+ 9 2"}, {}, {}},
      {"silver pot used",
       kOwnUser,
       1201,
       1,
       3,
       5,
       {"bag- 1201 3"},
       {"银壶成功兑换3万金币，请查收"},
       {}},
      {"gold pot used",
       kOwnUser,
       1200,
       1,
       3,
       5,
       {"bag- 1200 3"},
       {"金壶成功兑换300万金币，请查收"},
       {}},
      {"flowers by another player",
       5,
       1,
       1,
       1,
       kOwnUser,
       {},
       {},
       {"line 7 [p7.5]向[p7.1001]献上了一束鲜花", "item 30064771077 30064772073 1",
        "sound game\\zelpo\\..\\..\\prop\\1.mp3"}},
      {"own gift to oneself",
       kOwnUser,
       1201,
       2,
       4,
       kOwnUser,
       {"bag- 1201 4", "receipt prop", "bag+ 1201 4"},
       {"昵称：甲  ID：1001\n赠送您银壶  4个成功，请在背包核实"},
       {}},
      {"unknown action", kOwnUser, 1201, 9, 4, kOwnUser, {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    View view;
    view.games.push_back(std::make_unique<Game>(5, true));
    // The last argument is the room of the connection, 5, the same as the only game window.
    OnMSGREFRESHPLAYERITEM(view,
                           FromCentre<MsgRefreshPlayerItem>(
                               101, ItemValue(c.actor, c.prop, c.action, c.count, c.target)),
                           5);
    EXPECT_EQ(view.calls, c.calls);
    // Only the wording of the boxes is compared here; their kind, face and buttons are not part of
    // this table.
    std::vector<std::string> notices;
    for (const Box& b : view.boxes)
      notices.push_back(b.text);
    EXPECT_EQ(notices, c.notices);
    EXPECT_EQ(view.games[0]->calls, c.gameCalls);
  }
}

// The windows of a running lobby as the router's handlers reach them.
class RecordingWindows : public lobby_test::FakeLobbyWindows, public IChatWindows {
 public:
  // Boxes arrive here as lobby notices, one layer further out than the ShowMsgBox calls recorded
  // by View.
  std::vector<lobby::Notice> notices;
  std::vector<std::string> calls;
  void ShowNotice(const lobby::Notice& n) override { notices.push_back(n); }
  void AddTickerText(const std::string& text) override { calls.push_back("ticker " + text); }
  void RunSystemMessageBox(const std::string& caption, const std::string& text) override {
    calls.push_back("system " + caption + " " + text);
  }
  void PostQuit() override { calls.push_back("quit"); }
  // Without a room panel, the chat message below can leave its mark on the ticker alone.
  IRoomRightPanel* RoomRight() override { return nullptr; }
  void SetOnlineCount(int32_t) override {}
};

// Goes the whole way from header and body to the window calls, where the other tests call the
// handlers directly. One object serves as main and chat view, and the session holds the own ids,
// without which the system box and the kick would not be recognised as meant for this player.
TEST(ChatHandlersTest, TheLobbysRouterHandsEachMessageToItsHandler) {
  LobbyCore core;
  RecordingWindows windows;
  core.views.main = &windows;
  core.views.chat = &windows;
  core.session.areaId = kOwnArea;
  core.session.userId = kOwnUser;
  auto deliver = [&](int32_t id, const std::vector<uint8_t>& body, int room) {
    NetMsgHeader header;
    header.id = id;
    // The length goes with the body, and the sending kind is worked out from both id and content,
    // so that the message looks as if it came over the right server's link.
    header.len = int32_t(body.size());
    header.roomId = room;
    // Over the link of the server that sends it.
    header.kind =
        CMessageRouter::SendingKind(id, reinterpret_cast<const char*>(body.data()), body.size());
    core.router.Dispatch(header, reinterpret_cast<const char*>(body.data()));
  };
  // Encodes as FromCentre does but keeps the raw bytes, because here the router has to do the
  // reading.
  auto body = [](int id, const std::string& value) {
    const std::string program = "import sys; sys.path.insert(0, '" TEST_SOURCE_DIR
                                "/tests/peers'); "
                                "from gamecentre import records; "
                                "print(records.encode_received(" +
                                std::to_string(id) + ", " + value + ").hex())";
    std::string hex = testsupport::CommandOutput("python3 -c \"" + program + "\"");
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size() && hex[i] != '\n'; i += 2)
      out.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
  };
  deliver(MSGCHAT, body(70, ChatValue(1, 5, 3, "大家好")), 0);
  deliver(SysMsgboxMsg, body(153, "{'value0': 7, 'value1': 1001, 'text': " + Py("系统维护") + "}"),
          0);
  deliver(TickDownUserMsg, body(151, "{'value0': 7, 'value1': 1001, 'text': b''}"), 0);
  // Only the leading 5 is reflected in the expected text: it is the error that OnMSGMatchError was
  // given directly in the table above.
  deliver(MSGMatchError, body(13141, Ints({5, 113008})), 0);
  deliver(MSGRESBANKTRANSFER, body(11054, TransferValue(0, 0)), 0);
  // The system box and the transfer question go to `notices`, so just three of the five messages
  // appear here, in the order they were delivered.
  EXPECT_EQ(windows.calls, (std::vector<std::string>{"ticker 大家好", "quit",
                                                     "system 比赛 比赛人数不足，取消该比赛！"}));
  ASSERT_EQ(windows.notices.size(), 2u);
  EXPECT_EQ(windows.notices[0], (lobby::Notice{3, 0, 0, kMsgBtnOk, "系统维护"}));
  const lobby::Notice& confirm = windows.notices[1];
  EXPECT_EQ(confirm.kind, 21);
  EXPECT_EQ(confirm.param, 2002);
  EXPECT_EQ(confirm.buttons, kMsgBtnOk | kMsgBtnCancel);
  EXPECT_EQ(confirm.value, 50000);
  // The full field, zero byte in front included, has to survive the step from handler to notice.
  EXPECT_EQ(confirm.text1.size(), 33u);
  EXPECT_EQ(confirm.text2, "小红");
}

}  // namespace
}  // namespace lobby::chat

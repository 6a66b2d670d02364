// What the main window's own messages (chat input 1524, a prop used 2124, a table password's
// sit-down 1424) and the confirmed message boxes (1324) send, read back from the local
// game centre by the Python peer; and what the same messages show without a server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lobby/core/ui_messages.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/main_window/msgbox_answers.h"
#include "lobby/network/lobby_network.h"
#include "lobby/popups/msgbox.h"
#include "lobby/sums/lobby_core.h"
#include "main_window_fixture.h"
#include "protocol/msg_ids.h"

namespace lobby {
namespace {

using lobby_test::MainWindowTest;
using lobby_test::PumpUntil;
using lobby_test::SignedInTest;
using testing_records::FieldMap;

std::string Hx(const std::string& text) {
  return testing_records::Hex(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void SendChat(CLobbyDlg& dlg, const std::string& text, int kind) {
  platform::SendMessage(dlg.Handle(), WM_LOBBY_CHATINPUT,
                        reinterpret_cast<platform::WParam>(text.c_str()), kind);
}

constexpr char kChatTooLong[] = "您输出的聊天信息超过限制，请重新输入";

// ---- against the game centre ----

TEST_F(SignedInTest, ChatLinesUpTo125BytesReachTheLobbyServer) {
  const std::string longest = "你好" + std::string(121, 'a');  // 125 bytes
  const std::string tooLong = longest + "b";
  SendChat(*dlg_, longest, 1);
  // Refused, or for a game room the player is not in: nothing leaves.
  SendChat(*dlg_, tooLong, 1);
  SendChat(*dlg_, "房间里", 5);
  SendChat(*dlg_, "再见", 1);
  struct Sent {
    std::string text;
  };
  const Sent sent[] = {{longest}, {"再见"}};
  for (int i = 0; i < 2; ++i) {
    FieldMap f = Received("lobby", MSGCHAT, i);
    ASSERT_FALSE(f.empty()) << i;
    EXPECT_EQ(f["kind"], "1");
    EXPECT_EQ(f["senderAreaId"], "1");
    EXPECT_EQ(f["senderUserId"], "10001");
    EXPECT_EQ(f["senderNickname"], Hx("player1"));
    EXPECT_EQ(f["text"], Hx(sent[i].text)) << i;
  }
  EXPECT_EQ(Seen("RECV lobby " + std::to_string(MSGCHAT) + " "), 2);
  EXPECT_TRUE(dlg_->Noticed(kChatTooLong));
}

TEST_F(SignedInTest, ConfirmedBoxesSendWhatWasConfirmed) {
  lobby_test::PropBag bag;
  bag.counts[51] = 5;
  ScopedView<IBagView> port(dlg_->Core().views.bag, &bag);
  const std::string digest = "0123456789ABCDEF0123456789ABCDEF";
  struct Case {
    MsgBoxRequest request;
    int button;
    int32_t message;  // 0: nothing is sent
    FieldMap fields;  // expected among the decoded ones
  };
  const Case cases[] = {
      // A gold transfer: the confirmation flag, both parties, the amount and the texts.
      {{21, 10002, 500, digest, "player2"},
       kMsgIdOk,
       MSGBANKTRANSFER,
       {{"value[0]", "1"},
        {"value[1]", "1"},
        {"value[2]", "10001"},
        {"value[3]", "1"},
        {"value[4]", "10002"},
        {"value[5]", "500"},
        {"nickname", Hx("player2")}}},
      {{21, 10002, 500, digest, "player2"}, kMsgIdCancel, 0, {}},
      // A prop gift: the count read from the first text, to the receiver in our area.
      {{23, 51, 10002, "3", ""},
       kMsgIdOk,
       MSGPLAYERITEMACT,
       {{"propId", "51"},
        {"value[0]", "3"},
        {"value[1]", "2"},
        {"value[2]", "1"},
        {"value[3]", "10002"}}},
      {{23, 51, 10002, "3", ""}, kMsgIdClose, 0, {}},
      // Binding and unbinding the machine.
      {{7, 0, 0, "", ""}, kMsgIdOk, MSGLSBINDMACHINE, {{"flag", "1"}}},
      {{8, 0, 0, "", ""}, kMsgIdOk, MSGLSBINDMACHINE, {{"flag", "0"}}},
      {{8, 0, 0, "", ""}, kMsgIdCancel, 0, {}},
  };
  std::map<int32_t, int> count;
  for (const Case& c : cases) {
    platform::SendMessage(dlg_->Handle(), WM_LOBBY_MSGBOXRESULT, c.button,
                          reinterpret_cast<platform::LParam>(&c.request));
    if (c.message == 0)
      continue;
    FieldMap f = Received("lobby", c.message, count[c.message]++);
    ASSERT_FALSE(f.empty()) << c.request.kind;
    for (const auto& [path, value] : c.fields)
      EXPECT_EQ(f[path], value) << "kind " << c.request.kind << " " << path;
    if (c.message == MSGBANKTRANSFER) {
      EXPECT_EQ(f["password"].substr(0, 64), Hx(digest));
    }
  }
  // The answers that send nothing left nothing between the others.
  for (const auto& [message, n] : count)
    EXPECT_EQ(Seen("RECV lobby " + std::to_string(message) + " "), n) << message;
}

TEST_F(SignedInTest, ALobbyPropIsUsedWhileTheBagHoldsEnough) {
  lobby_test::PropBag bag;
  bag.counts[51] = 2;
  ScopedView<IBagView> port(dlg_->Core().views.bag, &bag);
  platform::SendMessage(dlg_->Handle(), WM_LOBBY_USEPROP, 51, 3);
  EXPECT_TRUE(dlg_->Noticed("您的记牌器不足，快去购买吧"));
  platform::SendMessage(dlg_->Handle(), WM_LOBBY_USEPROP, 51, 2);
  FieldMap f = Received("lobby", MSGPLAYERITEMACT);
  ASSERT_FALSE(f.empty());
  const FieldMap expected = {{"areaId", "1"},      {"userId", "10001"}, {"propId", "51"},
                             {"value[0]", "2"},    {"value[1]", "1"},   {"value[2]", "1"},
                             {"value[3]", "10001"}};
  for (const auto& [path, value] : expected)
    EXPECT_EQ(f[path], value) << path;
  EXPECT_EQ(Seen("RECV lobby " + std::to_string(MSGPLAYERITEMACT) + " "), 1);
}

TEST_F(SignedInTest, ATablePasswordSitsThePlayerDownInTheRoom) {
  dlg_->Network().Connect(CLIENT_GAME, "127.0.0.1", centre_.Port("game"), 101);
  ASSERT_TRUE(PumpUntil([&] { return Seen("GAMEENTER 10001 101 0") == 1; }))
      << ::testing::PrintToString(centre_.Seen());
  // Table 2 is locked with "demo1234" by its demo player; table 1 is at play (and may be
  // watched); table 0 has idle players only (nothing to watch).
  struct Case {
    int32_t table, seat;
    std::string password;
    uint8_t watch;
    std::string answer;
  };
  const Case cases[] = {{2, 1, "wrong", 0, "SIT 10001 2 1 113013"},
                        {2, 1, "demo1234", 0, "SIT 10001 2 1 0"},
                        {0, 0, "", 1, "SIT 10001 0 0 113030"},
                        {1, 0, "", 1, "SIT 10001 1 0 0"}};
  // The centre tells each request as it decoded it: the sit-down from the password dialog
  // carries flag 1 = 1, and flag 2 says whether the player only watches.
  for (const Case& c : cases) {
    const std::string asked =
        "SEATASK 10001 " + std::to_string(c.table) + " " + std::to_string(c.seat) + " ";
    const int before = Seen(asked);
    SitDownRequest request;
    request.roomId = 101;
    request.table = c.table;
    request.seat = c.seat;
    request.password = c.password;
    request.flag = c.watch;
    platform::SendMessage(dlg_->Handle(), WM_LOBBY_SITDOWN,
                          reinterpret_cast<platform::WParam>(&request), 0);
    EXPECT_TRUE(PumpUntil([&] { return Seen(c.answer) == 1; }))
        << c.answer << ::testing::PrintToString(centre_.Seen());
    ASSERT_TRUE(PumpUntil([&] { return Seen(asked) > before; }));
    std::string told;
    for (const std::string& line : centre_.Seen())
      if (line.rfind(asked, 0) == 0)
        told = line;
    EXPECT_EQ(told, asked + "flag1=1 flag2=" + std::to_string(c.watch));
  }
}

// ---- without a server ----

TEST_F(MainWindowTest, PropsAreUsedWhereTheyCanBe) {
  std::filesystem::create_directories(scratch_.Program() + "prop");
  std::ofstream(scratch_.Program() + "prop/config.lua")
      << "propnum = 6\n"
      << "propinfo01 = { id = 20, type = 0, name = \"a\" }\n"
      << "propinfo02 = { id = 21, type = 2, name = \"b\" }\n"
      << "propinfo03 = { id = 22, type = 0, name = \"c\" }\n"
      << "propinfo04 = { id = 50, type = 0, name = \"d\" }\n"
      << "propinfo05 = { id = 60, type = 1, name = \"e\" }\n"
      << "propinfo06 = { id = 70, type = 0, name = \"f\" }\n";
  Open("");
  dlg_->Build();
  struct Case {
    int32_t prop;
    std::string notice;  // empty: none
  };
  const Case cases[] = {
      {20, "该道具只能在游戏桌面使用"},
      {21, "该道具只能在房间中使用"},
      {22, "喇叭只能在房间中使用"},
      {50, "该道具只能在房间中使用"},
      {60, ""},  // a prop of type 1
      {99, ""},  // not in the catalogue
      {70, "该道具在大厅不能使用，\n给您带来不便还请谅解!"},
  };
  for (const Case& c : cases) {
    dlg_->notices.clear();
    platform::SendMessage(dlg_->Handle(), WM_LOBBY_USEPROP, c.prop, 1);
    if (c.notice.empty()) {
      EXPECT_TRUE(dlg_->notices.empty()) << c.prop;
    } else {
      ASSERT_EQ(dlg_->notices.size(), 1u) << c.prop;
      EXPECT_EQ(dlg_->notices[0].text, c.notice);
      EXPECT_EQ(dlg_->notices[0].face, 1);
    }
  }
}

TEST_F(MainWindowTest, ChatLimitIsTheSameWithoutAServer) {
  Open("");
  for (size_t size : {size_t(125), size_t(126)}) {
    dlg_->notices.clear();
    SendChat(*dlg_, std::string(size, 'x'), 1);
    EXPECT_EQ(dlg_->Noticed(kChatTooLong), size > kMaxChatBytes) << size;
  }
}

TEST_F(MainWindowTest, TheSafetyLinkCarriesTheAccountAsOneQueryValue) {
  Open("[playerdata]\nusersafe=http://example.test/safe\n");
  dlg_->SetSessionAccount("a&b c", "0123456789ABCDEF0123456789ABCDEF");
  MsgBoxRequest request;
  request.kind = 18;
  platform::SendMessage(dlg_->Handle(), WM_LOBBY_MSGBOXRESULT, kMsgIdOk,
                        reinterpret_cast<platform::LParam>(&request));
  EXPECT_EQ(dlg_->opened,
            (std::vector<std::string>{"http://example.test/safe?username=a%26b%20c"}));
  platform::SendMessage(dlg_->Handle(), WM_LOBBY_MSGBOXRESULT, kMsgIdCancel,
                        reinterpret_cast<platform::LParam>(&request));
  EXPECT_EQ(dlg_->opened.size(), 1u);
}

}  // namespace
}  // namespace lobby

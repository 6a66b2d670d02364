// What a sender does besides serialising: link down, link refusing, the authentication
// queue, and the counts and texts it must cut.
#include "protocol/senders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "protocol/msg_ids.h"
#include "tests/protocol/recorder.h"

namespace {

using testing_records::RecordingClient;

// Senders of the lobby, sign-up and game links drop a message while the link is down, and
// say so; a link that refuses the packet also gives false.
TEST(Senders, LinkDownOrRefusingReportsFailure) {
  const std::vector<std::pair<const char*, std::function<bool(RecordingClient&)>>> senders = {
      {"lobby login", [](RecordingClient& c) { return SendMsgLsLogin(c, LoginData{}); }},
      {"chat", [](RecordingClient& c) { return SendMsgChat(c, MsgChat{}); }},
      {"sign-up login", [](RecordingClient& c) { return SendMsgSsLogin(c, MsgSsLogin{}); }},
      {"client enter",
       [](RecordingClient& c) { return SendMsgGsClientEnter(c, MsgGsClientEnter{}); }},
      {"big wheel", [](RecordingClient& c) { return SendMsgLsBigWheel(c); }},
  };
  for (const auto& [what, send] : senders) {
    SCOPED_TRACE(what);
    RecordingClient down;
    down.connected = false;
    EXPECT_FALSE(send(down));
    EXPECT_TRUE(down.sent.empty());
    EXPECT_TRUE(down.queued.empty());

    RecordingClient refusing;
    refusing.linkAccepts = false;
    EXPECT_FALSE(send(refusing));
    EXPECT_EQ(refusing.sent.size(), 1u);

    RecordingClient up;
    EXPECT_TRUE(send(up));
    EXPECT_EQ(up.sent.size(), 1u);
  }
}

// Authentication requests made before the link is up wait in order, with the very bodies
// they would have been sent with.
TEST(Senders, AuthenticationRequestsQueueWhileDown) {
  MsgAuthLogin login;
  std::strcpy(login.login.account, "player01");
  login.login.areaId = 7;
  MsgAuth10030 a30;
  a30.value = 30;
  MsgAuth10040 a40;
  a40.value = 40;
  std::strcpy(a40.text, "x");

  RecordingClient down;
  down.connected = false;
  EXPECT_TRUE(SendMsgAuthLogin(down, login));
  EXPECT_TRUE(SendMsgAuth10030(down, a30));
  EXPECT_TRUE(SendMsgAuth10040(down, a40));
  EXPECT_TRUE(down.sent.empty());
  ASSERT_EQ(down.queued.size(), 3u);

  RecordingClient up;
  SendMsgAuthLogin(up, login);
  SendMsgAuth10030(up, a30);
  SendMsgAuth10040(up, a40);
  ASSERT_EQ(up.sent.size(), 3u);
  const int32_t ids[] = {MSGAUTHLOGIN, MSGAUTH10030, MSGAUTH10040};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(down.queued[i].id, ids[i]);
    EXPECT_EQ(down.queued[i].body, up.sent[i].body);
  }
}

TEST(Senders, BodiesOfKnownSize) {
  RecordingClient c;
  ASSERT_TRUE(SendMsgLsBigWheel(c));
  EXPECT_EQ(c.sent.back().id, MSGLSBIGWHEEL);
  EXPECT_TRUE(c.sent.back().body.empty());

  MsgGsClientEnter enter;
  std::memset(enter.passwordHash, 'A', 32);
  ASSERT_TRUE(SendMsgGsClientEnter(c, enter));
  EXPECT_EQ(c.sent.back().body.size(), 4u + 4 + 4 + 1 + 32 + 16);

  // A 1024-byte chat text goes out with the escaped length 0xFF, 0x0400.
  MsgChat chat;
  std::memset(chat.text, 'c', 1024);
  ASSERT_TRUE(SendMsgChat(c, chat));
  const auto& body = c.sent.back().body;
  const size_t textAt = 5 * 4 + 1 + 3 * 4;  // five int32, empty nickname, three int32
  ASSERT_EQ(body.size(), textAt + 3 + 1024);
  EXPECT_EQ(body[textAt], 0xFF);
  EXPECT_EQ(body[textAt + 1], 0x00);
  EXPECT_EQ(body[textAt + 2], 0x04);
}

// Counts are cut to what the record holds, texts to their field.
TEST(Senders, CountsAndTextsAreCut) {
  struct Case {
    const char* what;
    std::function<bool(RecordingClient&)> send;
    size_t bodySize;
    size_t countAt;
    int32_t countSent;
    int countWidth;
  };
  const std::vector<Case> cases = {
      {"match list 100 ids",
       [](RecordingClient& c) {
         MsgSsGetMatchList m;
         m.count = 100;
         return SendMsgSsGetMatchList(c, m);
       },
       2 + 80 * 4 + 8, 0, 80, 2},
      {"match list -1 ids",
       [](RecordingClient& c) {
         MsgSsGetMatchList m;
         m.count = -1;
         return SendMsgSsGetMatchList(c, m);
       },
       2 + 8, 0, 0, 2},
      {"game message 9000 bytes",
       [](RecordingClient& c) {
         auto m = std::make_unique<MsgGameMsg>();
         m->length = 9000;
         return SendMsgGameMsg(c, *m);
       },
       8 + 8000, 4, 8000, 4},
      {"game message -5 bytes",
       [](RecordingClient& c) {
         MsgGameMsg m;
         m.length = -5;
         return SendMsgGameMsg(c, m);
       },
       8, 4, 0, 4},
      {"verification code without terminator",
       [](RecordingClient& c) {
         MsgVerifyCode m;
         std::memcpy(m.code, "ABCDEFG", 7);
         return SendMsgVerifyCode(c, m);
       },
       1 + 6, 0, 6, 1},
      // A table password may fill its 16-byte field; all 16 bytes go out.
      {"table password of 16 bytes",
       [](RecordingClient& c) {
         Msg13100 m;
         std::memcpy(m.rule.password, "0123456789abcdef", 16);
         return SendMsg13100(c, m);
       },
       3 * 4 + 4 + 3 + 4 * 4 + 1 + 16 + 3 * 4, 3 * 4 + 4 + 3 + 4 * 4, 16, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingClient client;
    ASSERT_TRUE(c.send(client));
    const auto& body = client.sent.back().body;
    ASSERT_EQ(body.size(), c.bodySize);
    int32_t count = 0;
    for (int i = 0; i < c.countWidth; ++i)
      count |= body[c.countAt + i] << (8 * i);
    EXPECT_EQ(count, c.countSent);
  }
}

}  // namespace

// The test centre's sample mails over a real lobby link: the lobby login brings two mails,
// which the lobby reads into its mail records, and a mail's attachments are given once, the
// other requests answered with their failure codes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lobby/sums/handlers_player.h"
#include "tests/lobby/centre_link.h"

namespace lobby {
namespace {

using lobby_test::PumpUntil;

// Logs a lobby link in at the test centre and checks the mail traffic that comes back. The fixture
// signs player1 in before the link exists, so the account's id, digest and token are ready when
// the connected event makes the window send its login. The mail list that follows lands in
// mailInfos, and set-up waits for it, so a test body begins with the mails in hand. Requests go
// out through MarkMail, and their answers gather in results while the window's messages are
// pumped.
class MailSession : public centretest::CentreLink {
 public:
  std::vector<MsgPlayerMailInfo> mailInfos;
  std::vector<MsgResult> results;

  void MarkMail(int32_t mailId, int16_t operation) {
    MsgMarkMail m;
    m.value = operation;
    m.areaId = session.areaId;
    m.userId = session.userId;
    m.mailId = mailId;
    SendMsgMarkMail(*Lobby(), m);
  }

 protected:
  void OnServerMessage(const NetMsgHeader& h, const char* body) override {
    if (h.id == MSGPLAYERMAILINFO)
      Read<MsgPlayerMailInfo>(body, h.len,
                              [&](const MsgPlayerMailInfo& m) { mailInfos.push_back(m); });
    else if (h.id == MSGRESULT)
      Read<MsgResult>(body, h.len, [&](const MsgResult& m) {
        // Results of other requests are left out, so the size of results counts mail answers
        // alone.
        if (m.request == MSGMARKMAIL)
          results.push_back(m);
      });
  }
};

class CentreMailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(centre_.Start());
    ASSERT_TRUE(link_.session.Open(centre_, "player1"));
    ASSERT_TRUE(link_.Start("MailSession"));
    link_.ConnectLobby("127.0.0.1", centre_.Port("lobby"));
    // The login is sent from the window's message handler, so this thread has to pump for the
    // mails to arrive at all.
    ASSERT_TRUE(PumpUntil([&] { return !link_.mailInfos.empty(); }))
        << ::testing::PrintToString(centre_.Seen());
  }
  // This also runs after a failed set-up; Stop returns at once when no pool was created.
  void TearDown() override { link_.Stop(); }
  std::string Line(const std::string& prefix) { return centretest::AwaitLine(centre_, prefix); }
  signintest::GameCentre centre_;
  MailSession link_;
};

TEST_F(CentreMailTest, TheLoginBringsAWelcomeAndAGiftWithTenHorns) {
  const MsgPlayerMailInfo& info = link_.mailInfos.front();
  EXPECT_EQ(info.userId, link_.session.userId);
  ASSERT_EQ(info.count, 2);
  const MailRecord welcome = MakeMailRecord(info.mails[0]);
  EXPECT_EQ(welcome.id, 1);
  EXPECT_STREQ(welcome.title, "欢迎来到游戏中心");
  EXPECT_STREQ(welcome.text2, "系统");
  EXPECT_EQ(welcome.value4, 0) << "unread";
  EXPECT_EQ(welcome.attachmentCount, 0);
  EXPECT_NE(std::string(info.mails[0].body).find("比大小"), std::string::npos)
      << "it tells how to play the sample game";
  const MailRecord gift = MakeMailRecord(info.mails[1]);
  EXPECT_EQ(gift.id, 2);
  EXPECT_STREQ(gift.text2, "客服");
  ASSERT_EQ(gift.attachmentCount, 1);
  EXPECT_EQ(gift.attachments[0][0], 22) << "the horn";
  EXPECT_EQ(gift.attachments[0][1], 10);
  EXPECT_EQ(welcome.value3, gift.value3) << "sent at the same time";
  EXPECT_GT(gift.value3, 0);
}

TEST_F(CentreMailTest, AttachmentsAreGivenOnce) {
  struct Case {
    int32_t mail;
    int16_t operation;
    int code;  // -1: no answer
  };
  // The order matters: the second take of mail 2 fails only because the first one succeeded.
  const Case cases[] = {
      {1, 2, -1},      // marked read: nothing to answer
      {2, 3, 0},       // the horns
      {2, 3, 100071},  // taken already
      {1, 3, 100072},  // nothing attached
      {9, 3, 100070},  // no such mail
  };
  const std::string me = std::to_string(link_.session.userId);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mail);
    // Taken before the request goes out, so the wait below ends on this request's own answer.
    const size_t answered = link_.results.size();
    link_.MarkMail(c.mail, c.operation);
    // The centre prints user, operation, mail and code: the first case ends in "2 1 -", the second
    // in "3 2 0".
    EXPECT_EQ(Line("MAIL "), "MAIL " + me + " " + std::to_string(c.operation) + " " +
                                 std::to_string(c.mail) + " " +
                                 (c.code < 0 ? "-" : std::to_string(c.code)));
    if (c.code < 0)
      continue;
    ASSERT_TRUE(PumpUntil([&] { return link_.results.size() == answered + 1; }));
    EXPECT_EQ(link_.results.back().code, c.code);
    EXPECT_EQ(link_.results.back().value1, c.mail);
  }
  // Five requests less the one marked read; a late answer to that one would have spoilt the counts
  // above.
  EXPECT_EQ(link_.results.size(), 4u) << "only the takes were answered";
}

}  // namespace
}  // namespace lobby

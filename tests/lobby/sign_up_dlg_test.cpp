// The sign-up card: its one action button by the match's status and the player's sign-up,
// the value texts of a timed and a full-start match, its sign-up and withdraw asks (and
// that the other buttons only hide it), and a match shown twice refreshing its page.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "lobby/matches/sign_up_dlg.h"
#include "platform/files.h"
#include "platform/gfx/picture_file.h"
#include "platform/web/html_view.h"
#include "tests/support/dated_files.h"
#include "utility/text/time_format.h"

namespace lobby {
namespace {

// Stands in for the main window: it answers the card from a table the tests edit and records what
// the card asks for.
class Host : public SignUpHost {
 public:
  std::map<int32_t, RoomInfo> matches;
  std::vector<std::pair<int32_t, int32_t>> posted;
  // Returns a copy, so an edit to the table reaches the card when it asks again. An unknown id
  // yields a default RoomInfo instead of a failure.
  RoomInfo GetMatchInfo(int32_t roomId) override {
    auto it = matches.find(roomId);
    return it == matches.end() ? RoomInfo{} : it->second;
  }
  void PostMatchState(int32_t roomId, int32_t bits) override { posted.emplace_back(roomId, bits); }
};

// Each test starts with a card created on a fresh skin folder and with match 7 in the host: a
// full-start match for 6 players, 2 of them signed up, no fee set.
class SignUpDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RoomInfo m;
    m.roomid = 7;
    m.roomname = "快速赛";
    m.gamename = "比大小";
    m.matchtype = 0;
    m.total = 6;
    m.count1 = 2;
    m.expterm = "满人即开";
    m.expreward = "1000金币";
    m.matchdetailedlink = "http://127.0.0.1:1/detail";
    host_.matches[7] = m;
    ASSERT_FALSE(scratch_.Path().empty());
    const std::string skin = scratch_.Path() + "/room/";
    ASSERT_TRUE(platform::MakeDirectory(skin));
    // One plain grey picture serves for all six buttons, as the tests look at which button is
    // visible and not at its image. The files must be in place before Create is given the folder.
    platform::Surface picture(120, 30);
    picture.Fill(0xFF808080);
    for (const char* name : {"btn_close.png", "btn_ready.png", "btn_sign.png", "btn_out.png",
                             "btn_start.png", "btn_over.png"})
      ASSERT_TRUE(platform::WritePngFile(skin + name, picture));
    ASSERT_TRUE(card_.Create(skin, false));
  }
  // Walks the button ids from close to over, so it relies on them being consecutive. The result is
  // in ascending order, which is why close comes first in the expected lists.
  std::vector<int> Shown() const {
    std::vector<int> out;
    for (int id = kSignUpClose; id <= kSignUpOver; ++id)
      if (card_.BtnGroup()->IsBtnVisible(id))
        out.push_back(id);
    return out;
  }
  testsupport::ScratchFolder scratch_{"signupcard"};
  Host host_;
  // Declared last because it is built with host_; it is also destroyed first, before the host and
  // the skin folder.
  CSignUpDlg card_{nullptr, host_};
};

// Status 0 shows the not-open button whether or not the player signed up. In status 1 the sign-up
// decides between signing up and withdrawing.
TEST_F(SignUpDlgTest, OneActionButtonByStatusAndSignUp) {
  const struct {
    int32_t status;
    bool signedUp;
    int shown;
  } cases[] = {{0, false, kSignUpReady}, {0, true, kSignUpReady},   {1, false, kSignUpSign},
               {1, true, kSignUpOut},    {2, true, kSignUpStarted}, {3, false, kSignUpOver}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.status << " " << c.signedUp);
    host_.matches[7].status = c.status;
    host_.matches[7].bsignup = c.signedUp;
    card_.SetMatch(7);
    EXPECT_EQ(Shown(), (std::vector<int>{kSignUpClose, c.shown}));
  }
  // A status the card does not know changes nothing.
  host_.matches[7].status = 4;
  // The last case left the over button showing, so that is the one that must remain.
  card_.UpdateButtons();
  EXPECT_EQ(Shown(), (std::vector<int>{kSignUpClose, kSignUpOver}));
}

// A full-start match (type 0) builds its start text from the total of 6, and an empty fee reads
// "免费". A timed match (type 1) formats its start time instead.
TEST_F(SignUpDlgTest, TheValueTextsOfFullStartAndTimedMatches) {
  card_.SetMatch(7);
  EXPECT_EQ(card_.ValueText(CSignUpDlg::kTitle), "比大小 - 快速赛");
  EXPECT_EQ(card_.ValueText(CSignUpDlg::kStartTime), "满6人开赛");
  EXPECT_EQ(card_.ValueText(CSignUpDlg::kFee), "免费");
  EXPECT_EQ(card_.ValueText(CSignUpDlg::kCount), "2人");
  EXPECT_EQ(card_.ValueText(CSignUpDlg::kCondition), "满人即开");
  EXPECT_EQ(card_.ValueText(CSignUpDlg::kReward), "1000金币");
  // A reference into the host's table: the edits below become visible to the card with the next
  // SetMatchInfo.
  RoomInfo& m = host_.matches[7];
  m.matchtype = 1;
  // The start time is in seconds, hence the division of the millisecond clock; 60 puts it a minute
  // ahead.
  m.starttime = static_cast<int32_t>(GetLocalTimeMs() / 1000) + 60;
  m.needgold = "500金币";
  card_.SetMatchInfo();
  EXPECT_EQ(card_.ValueText(CSignUpDlg::kStartTime), FormatRelativeDay(m.starttime));
  EXPECT_EQ(card_.ValueText(CSignUpDlg::kFee), "500金币");
  // A start time of 0 means none is set and must give an empty text, not a date from the clock's
  // origin.
  m.starttime = 0;
  card_.SetMatchInfo();
  EXPECT_EQ(card_.ValueText(CSignUpDlg::kStartTime), "");
  // An unknown room: only the separator, "免费", the not-open button.
  card_.SetMatch(99);
  EXPECT_EQ(card_.ValueText(CSignUpDlg::kTitle), " - ");
  EXPECT_EQ(card_.ValueText(CSignUpDlg::kFee), "免费");
  EXPECT_EQ(Shown(), (std::vector<int>{kSignUpClose, kSignUpReady}));
}

// Signing up posts 4 and withdrawing posts 8, each with the room id; the other buttons listed post
// nothing.
TEST_F(SignUpDlgTest, SignUpAndWithdrawAskTheMainWindowTheOtherButtonsOnlyHide) {
  const struct {
    int button;
    std::vector<std::pair<int32_t, int32_t>> posted;
  } cases[] = {{kSignUpSign, {{7, 4}}},
               {kSignUpOut, {{7, 8}}},
               {kSignUpClose, {}},
               {kSignUpReady, {}},
               {kSignUpOver, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    host_.posted.clear();
    card_.SetMatch(7);
    // Shown again for every case, since otherwise the check that the click hides the card would
    // prove nothing.
    card_.Show(platform::ShowMode::kShow);
    card_.OnBtnClick(c.button);
    EXPECT_FALSE(card_.IsShown());
    EXPECT_EQ(host_.posted, c.posted);
  }
}

// The first SetMatch navigates to the detail link. The second finds the same match and refreshes,
// so there is one navigation and one refresh.
TEST_F(SignUpDlgTest, TheSameMatchTwiceRefreshesItsPageInsteadOfOpeningItAgain) {
  platform::web::HtmlViewNoScroll* page = card_.DetailPage();
  ASSERT_NE(page, nullptr);
  card_.SetMatch(7);
  card_.SetMatch(7);
  EXPECT_EQ(page->Navigations(), std::vector<std::string>{"http://127.0.0.1:1/detail"});
  EXPECT_EQ(page->Refreshes(), 1);
}

}  // namespace
}  // namespace lobby

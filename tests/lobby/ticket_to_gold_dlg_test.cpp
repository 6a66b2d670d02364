// The ticket exchange against a test host: each offer asks first and sends the gold it
// brings only on OK, the dialog stays open, the gift button opens the page, close and Escape
// hide it, and it stands centred on its owner from its creation on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lobby/shop/ticket_to_gold_dlg.h"
#include "tests/lobby/lobby_test_support.h"

namespace lobby {
namespace {

// Stands in for the dialog's host: it records each call instead of acting on it, and answers the
// confirmation with whatever the test last put in answer.
class TicketHost : public ITicketHost {
 public:
  bool answer = true;
  std::vector<std::string> asked;
  std::vector<int32_t> sent;
  int pagesOpened = 0;
  platform::Window* askedOver = nullptr;

  bool ConfirmExchange(platform::Window* parent, const std::string& text) override {
    askedOver = parent;
    asked.push_back(text);
    return answer;
  }
  void RequestTicketToGold(int32_t gold) override { sent.push_back(gold); }
  void OpenTicketPage() override { ++pagesOpened; }
};

class TicketDlgTest : public lobby_test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    platform::Window::CreateParams p;
    // The owner is 600 by 500 and stands away from the origin, so a dialog placed without adding
    // the owner's own left and top would fail the centring test.
    p.rect = {100, 80, 700, 580};
    p.className = "WheelPanel";
    ASSERT_TRUE(owner_.Create(p));
    ASSERT_TRUE(dlg_.Init(&owner_, (lobby_test::BinFolder() / "bigwheel").string() + "/"));
  }
  void TearDown() override {
    dlg_.Destroy();
    owner_.Destroy();
    WindowTest::TearDown();
  }

  // Declared before dlg_, which is built with its address: members are destroyed in reverse order,
  // so the host outlives the dialog that points to it.
  TicketHost host_;
  platform::Window owner_;
  CTicketToGoldDlg dlg_{&host_};
};

// The question counts in 万, ten thousand, while the host is asked for single coins: kTicket8w asks
// about 8万 and sends 80000. The fourth case repeats the second offer with a refusal, so the
// question is recorded but the list of sent amounts must stay empty.
TEST_F(TicketDlgTest, EachOfferAsksAndSendsTheGoldItBrings) {
  struct Case {
    int button;
    bool ok;
    const char* question;
    std::vector<int32_t> sent;
  } cases[] = {
      {kTicket8w, true, "您确定用100万奖券兑换8万金币吗？", {80000}},
      {kTicket29w, true, "您确定用300万奖券兑换29万金币吗？", {290000}},
      {kTicket40w, true, "您确定用399万奖券兑换40万金币吗？", {400000}},
      {kTicket29w, false, "您确定用300万奖券兑换29万金币吗？", {}},
  };
  dlg_.Show(platform::ShowMode::kShowNoActivate);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    // Both records start empty for each case, because whole lists are compared below: a second
    // question or a second request would fail as well.
    host_.asked.clear();
    host_.sent.clear();
    host_.answer = c.ok;
    dlg_.OnBtnClick(c.button);
    EXPECT_EQ(host_.asked, std::vector<std::string>{c.question});
    EXPECT_EQ(host_.askedOver, &dlg_);
    EXPECT_EQ(host_.sent, c.sent);
    EXPECT_TRUE(dlg_.IsShown()) << "the dialog stays open";
  }
  dlg_.OnBtnClick(kTicketShop);
  EXPECT_EQ(host_.pagesOpened, 1);
  EXPECT_TRUE(dlg_.IsShown());
}

TEST_F(TicketDlgTest, CloseAndEscapeHideIt) {
  for (bool escape : {false, true}) {
    dlg_.Show(platform::ShowMode::kShow);
    Pump();
    if (escape)
      platform::Input::KeyDown(platform::kKeyEscape);
    else
      dlg_.OnBtnClick(kTicketClose);
    Pump();
    EXPECT_FALSE(dlg_.IsShown());
  }
  EXPECT_TRUE(host_.asked.empty());
}

TEST_F(TicketDlgTest, ItStandsCentredOnItsOwnerAtCreationOnly) {
  Utility::PicturePtr background =
      Utility::LoadImageFile((lobby_test::BinFolder() / "bigwheel" / "bkg_ticket.png").string());
  ASSERT_TRUE(background);
  const platform::Rect owner = owner_.WindowRect();
  const platform::Rect r = dlg_.WindowRect();
  EXPECT_EQ(r.GetSize(), (platform::Size{background->Width(), background->Height()}));
  // With the owner at 100 and 600 wide, a background 400 wide would give 100 + (600 - 400) / 2 =
  // 200.
  EXPECT_EQ(r.left, owner.left + (owner.Width() - r.Width()) / 2);
  EXPECT_EQ(r.top, owner.top + (owner.Height() - r.Height()) / 2);
  EXPECT_EQ(dlg_.BtnGroup()->GetBtnRect(kTicket40w).TopLeft(), (platform::Point{63, 185}));
  EXPECT_EQ(dlg_.BtnGroup()->GetBtnRect(kTicketClose).TopLeft(), (platform::Point{348, 10}));
  // Moved by the player, shown again where it was left.
  dlg_.SetPosition({10, 20});
  dlg_.Show(platform::ShowMode::kShowNoActivate);
  // The hide in between matters: the next Show brings back a hidden dialog, which is when a
  // repeated centring would move it away from {10, 20}.
  dlg_.OnBtnClick(kTicketClose);
  dlg_.Show(platform::ShowMode::kShowNoActivate);
  EXPECT_EQ(dlg_.WindowRect().TopLeft(), (platform::Point{10, 20}));
}

}  // namespace
}  // namespace lobby

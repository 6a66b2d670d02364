// The mail window over a mail box, against a fake main window: pages and counts, marking
// read once, the notices of an empty delete and of a take in a game, the take's answer,
// deleting the open mail with its files, a window made after the mails came, and one made
// after a skin switch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lobby/core/game_store.h"
#include "lobby/mail/mail_wnd.h"
#include "lobby/popups/tip_card_dlg.h"
#include "platform/gfx/device_context.h"
#include "platform/gfx/surface.h"
#include "tests/lobby/lobby_test_support.h"
#include "utility/files/ini_profile.h"

namespace lobby {
namespace {

namespace fs = std::filesystem;

class FakeMailHost : public IMailHost {
 public:
  std::vector<std::pair<int32_t, int16_t>> marks;
  std::vector<std::pair<int32_t, std::string>> notices;
  int badge = -1;
  int roomShown = 0;
  bool inGame = false;

  void RequestMarkMail(int32_t mailId, int16_t operation) override {
    marks.emplace_back(mailId, operation);
  }
  bool IsInGame() override { return inGame; }
  void ShowMailNotice(int32_t face, const std::string& text) override {
    notices.emplace_back(face, text);
  }
  void SetMailBadge(int unread) override { badge = unread; }
  void ShowRoomPanel() override { ++roomShown; }
  bool FindPropInfo(int32_t propId, PropInfo* info) override {
    info->id = propId;
    info->name = "喇叭";
    return propId == 22;
  }
};

MailRecord Mail(int32_t id, int32_t attachments = 0) {
  MailRecord r;
  r.id = id;
  std::snprintf(r.title, sizeof r.title, "mail %d", id);
  std::snprintf(r.text2, sizeof r.text2, "kf");
  r.value3 = 1704067200;
  r.attachmentCount = attachments;
  if (attachments) {
    r.attachments[0][0] = 22;
    r.attachments[0][1] = 10;
  }
  return r;
}

// The window's own painting, into a surface of its size.
class PaintedMailWnd : public CMailWnd {
 public:
  using CMailWnd::CMailWnd;
  platform::Surface Paint() {
    platform::Surface surface(GetSize().width, GetSize().height);
    platform::DeviceContext dc(surface);
    OnPaintContent(dc);
    return surface;
  }
};

class MailWndTest : public lobby_test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(lobby_test::CreateStandInMain(main_));
    box_.SetHost(&host_);
    wnd_ = std::make_unique<PaintedMailWnd>(&host_, box_, false, false, false);
    ASSERT_TRUE(wnd_->Create(&main_, (lobby_test::BinFolder() / "resource/mail/").string()));
    ASSERT_TRUE(box_.Open(scratch_.Program() + "mail/", "player1"));
    EXPECT_EQ(views_.mail, &box_);
  }
  void TearDown() override {
    wnd_.reset();
    box_.Close();
    EXPECT_EQ(views_.mail, nullptr) << "the port goes with the lobby";
    main_.Destroy();
    WindowTest::TearDown();
  }
  // A mail as the handlers store it.
  void Arrive(const MailRecord& m, const std::string& body = "<p>hi</p>") {
    views_.mail->Add(m);
    views_.mail->SaveBody(m.id, body);
    views_.mail->SaveRecord(m);
    views_.mail->SaveIndex();
  }
  std::unique_ptr<PaintedMailWnd> MakeWindow(bool red, bool reskinned) {
    auto wnd = std::make_unique<PaintedMailWnd>(&host_, box_, false, red, reskinned);
    const char* skin = red ? "res/mail/" : "resource/mail/";
    EXPECT_TRUE(wnd->Create(&main_, (lobby_test::BinFolder() / skin).string()));
    return wnd;
  }
  std::string Folder() const { return scratch_.Program() + "mail/player1/"; }

  platform::Window main_;
  FakeMailHost host_;
  LobbyViews views_;
  MailBox box_{views_};
  std::unique_ptr<PaintedMailWnd> wnd_;
};

TEST_F(MailWndTest, NineMailsMakeTwoPagesAndTheCountAndBadgeFollow) {
  EXPECT_EQ(wnd_->PageText(), "") << "an empty mailbox shows no page label";
  for (int32_t id = 1; id <= 9; ++id)
    Arrive(Mail(id));
  EXPECT_EQ(wnd_->CountText(), "邮件: 9 封 （9 封 未读）");
  EXPECT_EQ(host_.badge, 9);
  EXPECT_EQ(wnd_->PageText(), "1/2");
  wnd_->OnBtnClick(CMailWnd::kBtnNextPage);
  EXPECT_EQ(wnd_->PageText(), "2/2");
  wnd_->OnBtnClick(CMailWnd::kBtnNextPage);
  EXPECT_EQ(wnd_->PageText(), "2/2");
  // The second page's rows stand where the first page's first rows stood.
  EXPECT_EQ(wnd_->RowRect(7), wnd_->RowRect(0));
  EXPECT_GT(wnd_->RowRect(1).top, wnd_->RowRect(0).top);
  wnd_->OnBtnClick(CMailWnd::kBtnPreviousPage);
  EXPECT_EQ(wnd_->PageText(), "1/2");
  // Deleting page after page: the label follows, and reads 1/1 once the last mail goes.
  for (const char* page : {"1/1", "1/1"}) {
    wnd_->OnCheckClick(CMailWnd::kCheckAll, true);
    wnd_->OnBtnClick(CMailWnd::kBtnDeleteChecked);
    EXPECT_EQ(wnd_->PageText(), page);
  }
  EXPECT_EQ(wnd_->List().Count(), 0);
  EXPECT_EQ(host_.badge, 0);
}

TEST_F(MailWndTest, OpeningMarksReadOnceAndShowsTheStoredBody) {
  MailRecord first = Mail(1);
  first.value1 = 4;  // the message's spare values reach the first write only
  first.value2 = 5;
  Arrive(first, "<p>one</p>");
  Arrive(Mail(2), "\"><p>two</p>");
  wnd_->ShowPanel();
  EXPECT_TRUE(wnd_->IsVisible());
  EXPECT_EQ(wnd_->List().OpenId(), 2);
  ASSERT_NE(wnd_->ReaderView(), nullptr);
  EXPECT_EQ(wnd_->ReaderView()->LoadedHtml(), std::string(kMailBodyPrefix) + "\"><p>two</p>");
  wnd_->OnBtnClick(CMailWnd::kBtnNextMail);
  EXPECT_EQ(wnd_->List().OpenId(), 1);
  EXPECT_EQ(wnd_->ReaderView()->LoadedHtml(), std::string(kMailBodyPrefix) + "\"><p>one</p>");
  wnd_->OnBtnClick(CMailWnd::kBtnPreviousMail);
  wnd_->OnBtnClick(CMailWnd::kBtnPreviousMail);  // the first has none before it
  EXPECT_EQ(wnd_->List().OpenId(), 2);
  using Mark = std::pair<int32_t, int16_t>;
  EXPECT_EQ(host_.marks, (std::vector<Mark>{{2, 2}, {1, 2}})) << "each once";
  EXPECT_EQ(host_.badge, 0);
  // The read rewrite: the read flag set, both spare values 0.
  {
    std::ifstream in(Folder() + "1.mail", std::ios::binary);
    const std::optional<MailRecord> stored =
        DecodeMailRecord(std::string(std::istreambuf_iterator<char>(in), {}));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value4, 1);
    EXPECT_EQ(stored->value1, 0);
    EXPECT_EQ(stored->value2, 0);
  }
  // The back button hands over to the room window.
  wnd_->OnBtnClick(CMailWnd::kBtnBack);
  EXPECT_EQ(host_.roomShown, 1);
  EXPECT_FALSE(wnd_->IsVisible());
}

TEST_F(MailWndTest, TakingAttachmentsAsksOutsideAGameAndTheAnswerClearsThem) {
  Arrive(Mail(5, 1));
  wnd_->ShowPanel();
  ASSERT_TRUE(wnd_->Buttons()->IsBtnVisible(CMailWnd::kBtnTake));
  host_.marks.clear();
  host_.inGame = true;
  wnd_->OnBtnClick(CMailWnd::kBtnTake);
  EXPECT_TRUE(host_.marks.empty());
  ASSERT_EQ(host_.notices.size(), 1u);
  EXPECT_EQ(host_.notices[0], (std::pair<int32_t, std::string>{0, "该功能退出房间才能用"}));
  host_.inGame = false;
  wnd_->OnBtnClick(CMailWnd::kBtnTake);
  ASSERT_EQ(host_.marks.size(), 1u);
  EXPECT_EQ(host_.marks[0], (std::pair<int32_t, int16_t>{5, 3}));
  EXPECT_EQ(wnd_->Reader().attachmentCount, 1) << "nothing changes before the answer";
  views_.mail->OnAttachmentTaken(5);
  EXPECT_EQ(wnd_->Reader().attachmentCount, 0);
  EXPECT_FALSE(wnd_->Buttons()->IsBtnVisible(CMailWnd::kBtnTake));
  // A repeated mail brings its attachments back (the server still owns them).
  views_.mail->Add(Mail(5, 1));
  EXPECT_EQ(wnd_->Reader().attachmentCount, 1);
}

TEST_F(MailWndTest, AnAttachmentWithoutItsPictureStillShowsItsAmount) {
  // No prop picture in the program folder for this id: the slot is drawn bare.
  MailRecord m = Mail(5, 1);
  m.attachments[0][0] = 987654;
  auto slotPixels = [&](int32_t amount) {
    m.attachments[0][1] = amount;
    views_.mail->Add(m);
    wnd_->ShowPanel();
    EXPECT_EQ(wnd_->Reader().attachments[0][1], amount);
    const platform::Surface painted = wnd_->Paint();
    const platform::Rect slot = wnd_->SlotRect(0);
    std::vector<uint32_t> pixels;
    for (int y = slot.top; y < slot.bottom; ++y)
      for (int x = slot.left; x < slot.right; ++x)
        pixels.push_back(painted.PixelAt(x, y));
    return pixels;
  };
  const std::vector<uint32_t> one = slotPixels(1), many = slotPixels(88888);
  ASSERT_EQ(one.size(), many.size());
  size_t differ = 0;
  for (size_t i = 0; i < one.size(); ++i)
    differ += one[i] != many[i];
  EXPECT_GT(differ, 20u) << "the amount is drawn in the slot";
}

TEST_F(MailWndTest, DeletingNeedsACheckAndRemovesTheFiles) {
  Arrive(Mail(1));
  Arrive(Mail(2));
  Arrive(Mail(3));
  wnd_->ShowPanel();
  wnd_->OnBtnClick(CMailWnd::kBtnDeleteChecked);
  ASSERT_EQ(host_.notices.size(), 1u);
  EXPECT_EQ(host_.notices[0], (std::pair<int32_t, std::string>{1, "请您先选择邮件"}));
  EXPECT_EQ(wnd_->List().Count(), 3);
  // Delete the open mail (3, the first): the one after it opens.
  wnd_->OnBtnClick(CMailWnd::kBtnDeleteOpen);
  EXPECT_EQ(wnd_->List().OpenId(), 2);
  EXPECT_FALSE(fs::exists(Folder() + "3.mail"));
  EXPECT_FALSE(fs::exists(Folder() + "3.html"));
  EXPECT_EQ(IniGetString("mail", "mails", Folder() + "mail.ini"), "2,1");
  // Select all on the page and delete: the list and the reader are empty, the index too.
  wnd_->OnCheckClick(CMailWnd::kCheckAll, true);
  wnd_->OnBtnClick(CMailWnd::kBtnDeleteChecked);
  EXPECT_EQ(wnd_->List().Count(), 0);
  EXPECT_EQ(wnd_->Reader().id, 0);
  EXPECT_EQ(wnd_->PageText(), "1/1");
  EXPECT_EQ(IniGetString("mail", "mails", Folder() + "mail.ini"), "");
  EXPECT_FALSE(fs::exists(Folder() + "1.mail"));
  EXPECT_EQ(host_.notices.size(), 1u);
}

TEST_F(MailWndTest, MailsTheIndexCannotListLeaveTheListWithTheirFiles) {
  // Six-digit ids: 146 fit in the index's 1023 characters.
  constexpr int32_t kFirst = 100001;
  constexpr int kMails = 150;
  for (int32_t id = kFirst; id < kFirst + kMails; ++id)
    Arrive(Mail(id));
  const std::vector<int32_t> listed =
      ParseMailIndex(IniGetString("mail", "mails", Folder() + "mail.ini"));
  ASSERT_EQ(listed.size(), 146u);
  EXPECT_EQ(wnd_->List().Ids(), listed) << "the window lists what the disk holds";
  EXPECT_EQ(wnd_->CountText(), "邮件: 146 封 （146 封 未读）");
  EXPECT_EQ(host_.badge, 146);
  for (int32_t id = kFirst; id < kFirst + kMails; ++id) {
    const bool kept = wnd_->List().Find(id) != nullptr;
    EXPECT_EQ(fs::exists(Folder() + std::to_string(id) + ".mail"), kept) << id;
    EXPECT_EQ(fs::exists(Folder() + std::to_string(id) + ".html"), kept) << id;
  }
}

TEST_F(MailWndTest, AnUnclaimedAttachmentIsNeverWhatTheIndexDrops) {
  // Six-digit ids: 146 fit in the index. The first mails carry attachments; once read they
  // sort last, where an overflow takes mails from, and still they stay.
  constexpr int32_t kFirst = 100001, kLast = kFirst + 145;
  for (int32_t id = kFirst; id <= kLast; ++id)
    Arrive(Mail(id, id < kFirst + 3 ? 1 : 0));
  for (int32_t id = kFirst; id < kFirst + 5; ++id)
    ASSERT_TRUE(box_.OpenMail(id));
  for (int32_t id = kLast + 1; id <= kLast + 4; ++id)
    Arrive(Mail(id));
  // Four went: the oldest read mails without an attachment (the fourth and fifth), then
  // the oldest unread ones.
  for (int32_t id : {kFirst + 3, kFirst + 4, kFirst + 5, kFirst + 6})
    EXPECT_EQ(wnd_->List().Find(id), nullptr) << id;
  for (int32_t id = kFirst; id < kFirst + 3; ++id) {
    ASSERT_NE(wnd_->List().Find(id), nullptr) << id;
    EXPECT_EQ(wnd_->List().Find(id)->record.attachmentCount, 1);
    EXPECT_TRUE(fs::exists(Folder() + std::to_string(id) + ".mail")) << id;
  }
  EXPECT_EQ(wnd_->List().Count(), 146);
  EXPECT_EQ(ParseMailIndex(IniGetString("mail", "mails", Folder() + "mail.ini")),
            wnd_->List().Ids());
}

TEST_F(MailWndTest, AnOpenMailTheIndexDropsClosesTheReaderAndOpensNoOther) {
  // Six-digit ids: 146 fit in the index. The open mail, now read, sorts last at the next
  // merge, so the next mail to arrive pushes it out of the index.
  constexpr int32_t kFirst = 100001, kLast = kFirst + 145;
  for (int32_t id = kFirst; id <= kLast; ++id)
    Arrive(Mail(id));
  wnd_->ShowPanel();
  ASSERT_EQ(wnd_->List().OpenId(), kLast);
  host_.marks.clear();
  // The program's empty page, which the reader shows with no mail open.
  const std::string emptyPage = "<p>no mail open</p>";
  std::ofstream(scratch_.Program() + "mail/0.html", std::ios::binary) << emptyPage;
  Arrive(Mail(kLast + 1));
  EXPECT_EQ(wnd_->List().Find(kLast), nullptr);
  EXPECT_EQ(wnd_->List().OpenId(), 0);
  EXPECT_EQ(wnd_->Reader().id, 0);
  EXPECT_FALSE(wnd_->Buttons()->IsBtnVisible(CMailWnd::kBtnTake));
  EXPECT_EQ(wnd_->ReaderView()->LoadedHtml(), emptyPage);
  EXPECT_TRUE(host_.marks.empty()) << "no mail is marked read that the player did not open";
  EXPECT_EQ(wnd_->CountText(), "邮件: 146 封 （146 封 未读）");
  EXPECT_EQ(host_.badge, 146);
}

TEST_F(MailWndTest, TheTipCardTakesItsTwoColoursAsFrameAndFill) {
  struct Case {
    bool red;
    platform::ColorRef frame, fill;
  };
  for (const Case& c : {Case{false, 0x604114, 0x9D9C1A}, Case{true, 0x002F35, 0x079487}}) {
    LobbyViews views;
    MailBox box(views);
    CMailWnd wnd(&host_, box, false, c.red, false);
    ASSERT_TRUE(wnd.Create(&main_, (lobby_test::BinFolder() / "resource/mail/").string()));
    ASSERT_NE(wnd.Tip(), nullptr);
    EXPECT_EQ(wnd.Tip()->FrameColor(), c.frame) << c.red;
    EXPECT_EQ(wnd.Tip()->FillColor(), c.fill) << c.red;
    // A skin switch keeps them in place.
    wnd.Reskin((lobby_test::BinFolder() / "resource/mail/").string(), c.red);
    EXPECT_EQ(wnd.Tip()->FrameColor(), c.frame) << c.red;
    EXPECT_EQ(wnd.Tip()->FillColor(), c.fill) << c.red;
  }
}

TEST_F(MailWndTest, TheStoredMailsListAgainInANewWindow) {
  Arrive(Mail(1));
  Arrive(Mail(2, 1));
  wnd_->ShowPanel();  // 2 read
  wnd_.reset();
  box_.Close();
  EXPECT_EQ(box_.List().Count(), 0);
  wnd_ = std::make_unique<PaintedMailWnd>(&host_, box_, false, false, false);
  ASSERT_TRUE(wnd_->Create(&main_, (lobby_test::BinFolder() / "resource/mail/").string()));
  ASSERT_TRUE(box_.Open(scratch_.Program() + "mail/", "player1"));
  EXPECT_EQ(wnd_->List().Ids(), (std::vector<int32_t>{1, 2})) << "unread first";
  EXPECT_EQ(wnd_->List().Find(2)->record.value4, 1);
  EXPECT_EQ(wnd_->List().Find(2)->record.attachmentCount, 0);
  EXPECT_EQ(host_.badge, 1);
}

// Mails that come, are read and lose their attachments while no window exists are saved
// and counted as with one; a window made then shows them as one made at once would.
TEST_F(MailWndTest, AWindowMadeAfterTheMailsCameShowsWhatTheBoxHolds) {
  wnd_.reset();
  for (int32_t id = 1; id <= 9; ++id)
    Arrive(Mail(id, id == 9 ? 1 : 0));
  EXPECT_EQ(host_.badge, 9);
  views_.mail->OnAttachmentTaken(9);
  EXPECT_EQ(host_.badge, 8) << "taken, the mail is read";
  {
    std::ifstream in(Folder() + "9.mail", std::ios::binary);
    const std::optional<MailRecord> stored =
        DecodeMailRecord(std::string(std::istreambuf_iterator<char>(in), {}));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value4, 1) << "the read mark reached the disk without a window";
  }
  wnd_ = MakeWindow(false, false);
  EXPECT_EQ(wnd_->List().Count(), 9);
  EXPECT_EQ(wnd_->CountText(), "邮件: 9 封 （8 封 未读）");
  EXPECT_EQ(wnd_->PageText(), "1/2");
  EXPECT_EQ(wnd_->Reader().id, 0);
  EXPECT_TRUE(host_.marks.empty()) << "making the window reads nothing";
  // The first of the list opens: the mail read by its take keeps its place until the next
  // merge, as in a window made at once.
  wnd_->ShowPanel();
  EXPECT_EQ(wnd_->List().OpenId(), 9);
  EXPECT_TRUE(host_.marks.empty()) << "it was read already";
  wnd_->OnBtnClick(CMailWnd::kBtnNextMail);
  EXPECT_EQ(wnd_->List().OpenId(), 8);
  EXPECT_EQ(host_.marks, (std::vector<std::pair<int32_t, int16_t>>{{8, 2}}));
  EXPECT_EQ(host_.badge, 7);
  // What the window deletes leaves the disk too.
  wnd_->OnBtnClick(CMailWnd::kBtnDeleteOpen);
  EXPECT_FALSE(fs::exists(Folder() + "8.mail"));
  EXPECT_EQ(ParseMailIndex(IniGetString("mail", "mails", Folder() + "mail.ini")),
            box_.List().Ids());
  EXPECT_EQ(box_.List().Count(), 8);
}

// Two windows over the box: the one that goes first leaves the box shown by the other.
TEST_F(MailWndTest, AWindowThatGoesLeavesTheBoxToTheWindowThatTookItOver) {
  std::unique_ptr<PaintedMailWnd> second = MakeWindow(false, false);
  wnd_.reset();
  Arrive(Mail(1));
  Arrive(Mail(2));
  EXPECT_EQ(second->CountText(), "邮件: 2 封 （2 封 未读）");
  EXPECT_EQ(second->PageText(), "1/1");
}

// A window made after a skin switch paints as one made before it and switched with it, and
// unlike one that never saw a switch.
TEST_F(MailWndTest, AWindowMadeAfterASkinSwitchPaintsAsOneThatWasSwitched) {
  ASSERT_TRUE(fs::exists(lobby_test::BinFolder() / "res/mail/")) << "the red skin beside the tests";
  Arrive(Mail(1, 1));
  Arrive(Mail(2));
  wnd_->ShowPanel();
  ASSERT_EQ(wnd_->List().OpenId(), 2);
  wnd_->Reskin((lobby_test::BinFolder() / "res/mail/").string(), true);
  const platform::Surface switched = wnd_->Paint();
  wnd_.reset();
  wnd_ = MakeWindow(true, true);
  ASSERT_EQ(wnd_->Reader().id, 2) << "the open mail stays open";
  const platform::Surface late = wnd_->Paint();
  wnd_.reset();
  wnd_ = MakeWindow(true, false);
  const platform::Surface unswitched = wnd_->Paint();
  auto same = [](const platform::Surface& a, const platform::Surface& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height())
      return false;
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x)
        if (a.PixelAt(x, y) != b.PixelAt(x, y))
          return false;
    return true;
  };
  EXPECT_TRUE(same(switched, late));
  EXPECT_FALSE(same(unswitched, late)) << "the palette after a switch is not the first one";
}

}  // namespace
}  // namespace lobby

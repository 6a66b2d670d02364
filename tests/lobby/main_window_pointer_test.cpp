// The main window's own surface under the pointer (hover areas, the labels' tips, the
// avatar frame, the cursor, presses and the drag bar), its timed prompts (the VIP check,
// the horn reminder, the day's gift bag), the pages ShowSubWnd loads again, and what its
// destruction takes with it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/btn_group.h"
#include "lobby/account/login_dlg.h"
#include "lobby/account/set_wnd.h"
#include "lobby/bank/gift_bag_dlg.h"
#include "lobby/main_window/lobby_buttons.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/main_window/main_window_pointer.h"
#include "lobby/main_window/main_window_prompts.h"
#include "lobby/main_window/user_settings_host.h"
#include "lobby/network/lobby_network.h"
#include "lobby/popups/menu_dlg.h"
#include "lobby/popups/msgbox.h"
#include "lobby/popups/quit_lobby_dlg.h"
#include "lobby/popups/text_tip_dlg.h"
#include "lobby/room/room_wnd.h"
#include "lobby/shop/bag_view.h"
#include "lobby/sums/lobby_core.h"
#include "lobby/web/web_link_token.h"
#include "lobby/web/web_panels.h"
#include "main_window_fixture.h"
#include "net/clients.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "protocol/msg_ids.h"
#include "tests/controls/controls_test_support.h"
#include "tests/lobby/fake_views_test.h"

namespace lobby {
namespace {

using lobby_test::MainWindowTest;
using platform::Point;
using platform::Rect;

constexpr char kIngotsTip[] = "用于道具商城购买物品，充值获得";
constexpr char kGoldTip[] = "用金条购买指定物品获赠";
constexpr char kTicketsTip[] = "用于奖品乐园换取实物奖励";
constexpr char kWagesTip[] = "工资可提取成金币";

Point Inside(const Rect& r) {
  return {r.left + r.Width() / 2, r.top + r.Height() / 2};
}

// ---- what lies under the pointer ----

TEST(MainWindowPointer, TipsAndHoverAreasFollowTheLabels) {
  MainWindowPaint paint;
  paint.nickname.rect = {140, 46, 260, 64};
  paint.ingots.rect = {290, 78, 410, 96};
  paint.gold.rect = {108, 78, 228, 96};
  paint.tickets.rect = {108, 108, 228, 128};
  paint.wages.rect = {290, 108, 410, 128};
  paint.avatar.rect = {6, 43, 66, 103};
  struct Case {
    Point at;
    bool quvo;
    const char* tip;  // null: none
    bool hover;
  };
  const Case cases[] = {
      {{290, 78}, true, kIngotsTip, true},   {{409, 95}, true, kIngotsTip, true},
      {{410, 95}, true, nullptr, false},     {{150, 90}, true, kGoldTip, true},
      {{108, 127}, true, kTicketsTip, true}, {{300, 110}, true, kWagesTip, true},
      {{300, 110}, false, nullptr, false},   {{200, 50}, true, nullptr, true},
      {{6, 43}, true, nullptr, true},        {{66, 103}, true, nullptr, false},
      {{600, 400}, true, nullptr, false},
  };
  for (const Case& c : cases) {
    paint.quvo = c.quvo;
    const char* tip = WealthTipAt(paint, c.at);
    EXPECT_STREQ(tip, c.tip) << c.at.x << "," << c.at.y;
    EXPECT_EQ(InHoverArea(paint, c.at), c.hover) << c.at.x << "," << c.at.y;
  }
}

class MainWindowSurfaceTest : public MainWindowTest {
 protected:
  // The signed-in window at (0, 0) with its buttons; the login panel out of the way.
  void OpenSignedIn(const std::string& config = "") {
    Open(config);
    const MainWindowLayout& layout = dlg_->Layout();
    dlg_->Move(Rect::FromXYWH(0, 0, layout.width, layout.height));
    dlg_->Show(platform::ShowMode::kShow);
    dlg_->LoginDlg()->Show(platform::ShowMode::kHide);
    dlg_->ReadGameCatalogue();
    dlg_->LoadLobbyPictures();
    dlg_->Build();
    // The room window, shown from the start, lies over the VIP badge's place; these tests
    // press and read the main window's own surface.
    if (dlg_->RoomWnd())
      dlg_->RoomWnd()->Show(platform::ShowMode::kHide);
    Pump();
  }
  void MoveTo(Point p) {
    platform::Input::MouseMove(p);
    Pump();
  }
  CTextTipDlg& Tip() { return *dlg_->TextTip(); }
  // The tip's text while it shows; empty when hidden (its fade-out ended).
  std::string TipShown() { return Tip().IsShown() ? Tip().Prompt().text : std::string(); }
  bool HandCursor() {
    return platform::CurrentCursor() == platform::Cursor::Standard(platform::StandardCursor::kHand);
  }
};

TEST_F(MainWindowSurfaceTest, ALabelsTipShowsAfterTheHoverDelayAndGoesWithThePointer) {
  OpenSignedIn();
  const MainWindowPaint& paint = dlg_->PaintState();
  ASSERT_TRUE(paint.quvo);
  struct Step {
    Point at;
    uint64_t rest;    // ms the pointer rests there
    std::string tip;  // shown afterwards
  };
  // From label to label without crossing the tip, which shows below the pointer.
  const Step steps[] = {
      {Inside(paint.tickets.rect), kWealthTipHoverMs - 1, ""},
      {Inside(paint.tickets.rect), 1, kTicketsTip},
      {Inside(paint.wages.rect), kWealthTipHoverMs, kWagesTip},
      {Inside(paint.gold.rect), kWealthTipHoverMs, kGoldTip},
      {Inside(paint.ingots.rect), kWealthTipHoverMs, kIngotsTip},
      // Off the labels (the nickname has no tip) the tip fades out.
      {Inside(paint.nickname.rect), 1000, ""},
      {Inside(paint.gold.rect), kWealthTipHoverMs, kGoldTip},
      {{600, 400}, 1000, ""},
  };
  for (const Step& s : steps) {
    // The first step's move starts the wait; the second only lets the time run on.
    if (&s != &steps[1])
      MoveTo(s.at);
    Advance(s.rest);
    EXPECT_EQ(TipShown(), s.tip) << s.at.x << "," << s.at.y;
    if (!s.tip.empty()) {
      EXPECT_EQ(platform::GetFocus(), dlg_->Handle());
    }
  }
  // Leaving the window hides a tip that shows.
  MoveTo(Inside(paint.gold.rect));
  Advance(kWealthTipHoverMs);
  ASSERT_EQ(TipShown(), kGoldTip);
  MoveTo({1275, 1000});
  Advance(1000);
  EXPECT_EQ(TipShown(), "");
  EXPECT_FALSE(dlg_->IsTrackingLeave());
}

TEST_F(MainWindowSurfaceTest, AvatarFrameAndHandCursorFollowThePointer) {
  OpenSignedIn();
  const MainWindowPaint& paint = dlg_->PaintState();
  ASSERT_FALSE(paint.avatar.rect.IsEmpty());
  const Rect close = dlg_->LobbyButtons()->GetBtnRect(kBtnClose);
  struct Case {
    Point at;
    bool frame;
    bool hand;
  };
  const Case cases[] = {
      {Inside(paint.avatar.rect), true, true},
      {Inside(paint.gold.rect), false, true},  // a press shows the get-gold panel
      {Inside(close), false, true},
      {{paint.avatar.rect.left, paint.avatar.rect.top}, true, true},
      {{600, 400}, false, false},
  };
  for (const Case& c : cases) {
    MoveTo(c.at);
    EXPECT_EQ(paint.pointerOverAvatar, c.frame) << c.at.x << "," << c.at.y;
    EXPECT_EQ(HandCursor(), c.hand) << c.at.x << "," << c.at.y;
  }
  // The frame goes when the pointer leaves the window straight from the avatar.
  MoveTo(Inside(paint.avatar.rect));
  ASSERT_TRUE(paint.pointerOverAvatar);
  MoveTo({1275, 1000});
  EXPECT_FALSE(paint.pointerOverAvatar);
}

TEST_F(MainWindowSurfaceTest, PressesOnTheBadgeTheAvatarTheButtonsAndTheDragBar) {
  OpenSignedIn("[main]\nviplink=http://example.test/vip\n");
  const MainWindowPaint& paint = dlg_->PaintState();
  ASSERT_FALSE(paint.vip.rect.IsEmpty());
  dlg_->quitAnswer = kQuitIdClose;
  const Point close = Inside(dlg_->LobbyButtons()->GetBtnRect(kBtnClose));
  struct Case {
    Point at;
    int dx;  // the pointer moves so far to the right before the release
    std::vector<std::string> opened;
    std::vector<int> clicks;
    bool drags;  // the top 31 rows outside the buttons are the drag bar
  };
  const Case cases[] = {
      {Inside(paint.vip.rect), 0, {"http://example.test/vip"}, {}, false},
      {Inside(paint.avatar.rect), 0, {}, {kBtnPlayerData}, false},
      {close, 0, {}, {kBtnClose}, false},
      // Released off the button: no click, and no drag either.
      {close, 40, {}, {}, false},
      {{600, 0}, 40, {}, {}, true},
      {{600, 30}, 40, {}, {}, true},
      {{600, 31}, 40, {}, {}, false},
  };
  for (const Case& c : cases) {
    dlg_->opened.clear();
    dlg_->clicks.clear();
    const Rect before = dlg_->WindowRect();
    platform::Input::ButtonDown(platform::MouseButton::kLeft, c.at);
    MoveTo({c.at.x + c.dx, c.at.y});
    platform::Input::ButtonUp(platform::MouseButton::kLeft, {c.at.x + c.dx, c.at.y});
    Pump();
    EXPECT_EQ(dlg_->opened, c.opened) << c.at.x << "," << c.at.y;
    EXPECT_EQ(dlg_->clicks, c.clicks) << c.at.x << "," << c.at.y;
    EXPECT_EQ(dlg_->WindowRect().left - before.left, c.drags ? c.dx : 0) << c.at.y;
    dlg_->Move(Rect::FromXYWH(0, 0, before.Width(), before.Height()));
  }
}

// ---- timed prompts ----

TEST(MainWindowPrompts, VipCheckAndHornPeriods) {
  const int64_t now = 1700000000;
  struct Vip {
    int64_t end;
    VipCheck check;
  };
  const Vip vips[] = {
      {now + 1, {false, 11000}},
      {now + 3600, {false, 3610000}},
      {now, {true, 0}},
      {now - 5, {true, 0}},
      {0, {true, 0}},
      // Months ahead: the longest timer, after which the check runs again.
      {0x7FFFFFFF, {false, kLongestTimerMs}},
  };
  for (const Vip& v : vips)
    EXPECT_EQ(CheckVip(static_cast<int32_t>(v.end), now), v.check) << v.end;

  struct Horn {
    int32_t minutes;
    const char* text;
    uint32_t period;
  };
  const Horn horns[] = {
      {3, "大家好", 180000}, {10, "x", 600000},
      {2, "大家好", 0},      {3, "", 0},
      {-5, "x", 0},          {0x7FFFFFFF, "x", kLongestTimerMs},
  };
  for (const Horn& h : horns)
    EXPECT_EQ(HornReminderPeriodMs(h.minutes, h.text), h.period) << h.minutes << h.text;
}

TEST_F(MainWindowSurfaceTest, VipBadgeRunsUntilTenSecondsAfterTheEnd) {
  OpenSignedIn();
  const Rect vip = dlg_->PaintState().vip.rect;
  auto badgePixels = [&] {
    dlg_->InvalidateAll();
    dlg_->UpdateNow();
    std::vector<uint32_t> pixels;
    for (int y = vip.top; y < vip.bottom; ++y)
      for (int x = vip.left; x < vip.right; ++x)
        pixels.push_back(dlg_->GetSurface().PixelAt(x, y));
    return pixels;
  };
  const std::vector<uint32_t> without = badgePixels();
  PlayerBaseInfo& base = dlg_->Session().baseInfo;
  base.value[PlayerBaseInfo::kVipLevel] = 2;
  base.value[PlayerBaseInfo::kVipEnd] = static_cast<int32_t>(clock_->WallMs() / 1000 + 1);
  dlg_->RefreshPlayerLabels();
  EXPECT_FALSE(dlg_->VipExpired());
  EXPECT_TRUE(dlg_->HasTimer(kTimerVipCheck));
  EXPECT_NE(badgePixels(), without);
  Advance(10999);
  EXPECT_FALSE(dlg_->VipExpired());
  Advance(1);
  EXPECT_TRUE(dlg_->VipExpired());
  EXPECT_FALSE(dlg_->HasTimer(kTimerVipCheck));
  EXPECT_EQ(badgePixels(), without);
  // An end already past is expired at once, with no timer.
  base.value[PlayerBaseInfo::kVipEnd] = static_cast<int32_t>(clock_->WallMs() / 1000 - 1);
  dlg_->UpdateVip();
  EXPECT_TRUE(dlg_->VipExpired());
  EXPECT_FALSE(dlg_->HasTimer(kTimerVipCheck));
}

// The player's labels carry the VIP check to the pages that show the VIP state: the base-data
// page gets the level and whether it ran out (and nothing else, so its unsent choices stay),
// and the table settings learn whether the VIP time runs.
TEST_F(MainWindowSurfaceTest, PlayerLabelsPassTheVipStateToThePages) {
  OpenSignedIn();
  struct Pages : lobby_test::FakeLobbyWindows {
    std::vector<bool> vip;
    std::vector<std::pair<int32_t, bool>> badges;
    int baseReads = 0;
    void SyncTableSettings(bool active) override { vip.push_back(active); }
    void SetInfo(const CSession&) override { ++baseReads; }
    void RefreshVip(int32_t level, bool expired) override { badges.emplace_back(level, expired); }
  } pages;
  LobbyViews& views = dlg_->Core().views;
  IRoomView* const room = views.room;
  IPlayerBaseView* const playerBase = views.playerBase;
  views.room = &pages;
  views.playerBase = &pages;
  const int64_t now = int64_t(clock_->WallMs() / 1000);
  struct Case {
    int32_t level;
    int64_t end;
    bool vip;
  };
  const Case cases[] = {
      {2, now + 1, true},    {2, now, false},       {2, now - 1, false},
      {0, now + 100, false}, {1, 0x7FFFFFFF, true},
  };
  for (const Case& c : cases) {
    PlayerBaseInfo& base = dlg_->Session().baseInfo;
    base.value[PlayerBaseInfo::kVipLevel] = c.level;
    base.value[PlayerBaseInfo::kVipEnd] = static_cast<int32_t>(c.end);
    pages.vip.clear();
    pages.badges.clear();
    pages.baseReads = 0;
    dlg_->RefreshPlayerLabels();
    EXPECT_EQ(pages.vip, std::vector<bool>{c.vip}) << c.level << " " << c.end - now;
    const bool expired = c.end <= now;
    EXPECT_EQ(pages.badges, (std::vector<std::pair<int32_t, bool>>{{c.level, expired}}))
        << c.level << " " << c.end - now;
    EXPECT_EQ(pages.baseReads, 0) << "the page's unsent choices stay";
  }
  views.room = room;
  views.playerBase = playerBase;
}

TEST_F(MainWindowSurfaceTest, HornReminderAsksToBuyWhenTheBagHasNoBigHorn) {
  OpenSignedIn();
  const Notice buy{17, 0, 0, kMsgBtnBuy | kMsgBtnCancel, "您的大喇叭不足，快去购买吧"};
  dlg_->SetSpeakerReminder(3, "大家好");
  Advance(179999);
  EXPECT_TRUE(dlg_->notices.empty());
  Advance(1);
  EXPECT_EQ(dlg_->notices, (std::vector<Notice>{buy}));
  // A bag without big horns asks the same, on every period.
  lobby_test::PropBag bag;
  ScopedView<IBagView> port(dlg_->Core().views.bag, &bag);
  Advance(180000);
  EXPECT_EQ(dlg_->notices.size(), 2u);
  // With a horn the text is sent instead (no lobby link here: nothing leaves).
  bag.counts[kBigHornProp] = 1;
  Advance(180000);
  EXPECT_EQ(dlg_->notices.size(), 2u);
  // Too short a period or no text only stops the reminder.
  for (auto [minutes, text] : {std::pair{2, "大家好"}, std::pair{5, ""}}) {
    dlg_->SetSpeakerReminder(3, "x");
    ASSERT_TRUE(dlg_->HasTimer(kTimerHornReminder));
    dlg_->SetSpeakerReminder(minutes, text);
    EXPECT_FALSE(dlg_->HasTimer(kTimerHornReminder)) << minutes;
  }
}

// The day's first login: the gift bag shows half a second later over the main window.
TEST_F(MainWindowSurfaceTest, DaysFirstLoginShowsTheGiftBagHalfASecondLater) {
  OpenSignedIn();
  controls::CSkinWnd* bag = dlg_->SubWnd(SubWindow::kGiftBag);
  ASSERT_NE(bag, nullptr);
  dlg_->Move(Rect::FromXYWH(20, 10, dlg_->Layout().width, dlg_->Layout().height));
  for (uint8_t flag : {uint8_t{0}, uint8_t{1}}) {
    const uint8_t body[] = {flag, 0, 0, 0, 0};
    NetMsgHeader header;
    header.id = MSGLSDAYFIRSTLOGIN;
    header.len = sizeof body;
    header.kind = CLIENT_LOBBY;
    platform::SendMessage(dlg_->Handle(), WM_LOBBY_NETMSG,
                          reinterpret_cast<platform::WParam>(&header),
                          reinterpret_cast<platform::LParam>(body));
    Advance(499);
    EXPECT_FALSE(bag->IsShown()) << int(flag);
    Advance(1);
    EXPECT_EQ(bag->IsShown(), flag != 0);
  }
  const Rect at = bag->WindowRect();
  EXPECT_EQ(at.left, 20 + 340);
  EXPECT_EQ(at.top, 10 + 330);
  EXPECT_EQ(at.GetSize(), bag->ClientRect().GetSize());
  EXPECT_FALSE(dlg_->HasTimer(kTimerGiftBag));
}

// Hidden again (it shows once a day), the gift bag and its shaped frame hold none of their
// pictures, a skin switch meanwhile included; shown again, both draw pixel for pixel as they
// did.
TEST_F(MainWindowSurfaceTest, AHiddenGiftBagLetsItsPicturesGoAndDrawsTheSameWhenShownAgain) {
  using controls::testing::DifferingPixels;
  using controls::testing::HoldsPicture;
  OpenSignedIn();
  auto* bag = dynamic_cast<CGiftBagDlg*>(dlg_->SubWnd(SubWindow::kGiftBag));
  ASSERT_NE(bag, nullptr);
  CPngDlg* frame = bag->Frame();
  ASSERT_NE(frame, nullptr);
  const char* pictures[] = {"giftbag/bkg.png", "giftbag/pngbkg.png", "giftbag/btn_get.png"};
  struct Look {
    platform::Surface bag, frame;
  };
  auto show = [&] {
    bag->Show(platform::ShowMode::kShow);
    Pump();
    bag->UpdateNow();
    frame->UpdateNow();
    return Look{bag->GetSurface(), frame->GetSurface()};
  };
  const Look first = show();
  ASSERT_FALSE(first.bag.IsEmpty());
  ASSERT_FALSE(first.frame.IsEmpty());
  for (const char* p : pictures)
    EXPECT_TRUE(HoldsPicture(p)) << p;

  bag->OnBtnClick(CGiftBagDlg::kCloseButton);
  Pump();
  EXPECT_FALSE(frame->IsShown());
  for (const char* p : pictures)
    EXPECT_FALSE(HoldsPicture(p)) << p << " held while hidden";
  // A skin switch reaches the hidden bag: it reads its pictures anew but keeps none.
  bag->ReloadSkin(bag->SkinFolder());
  Pump();
  for (const char* p : pictures)
    EXPECT_FALSE(HoldsPicture(p)) << p << " held after a skin switch while hidden";

  const Look again = show();
  EXPECT_EQ(DifferingPixels(again.bag, first.bag, first.bag.Bounds()), 0);
  EXPECT_EQ(DifferingPixels(again.frame, first.frame, first.frame.Bounds()), 0);
  for (const char* p : pictures)
    EXPECT_TRUE(HoldsPicture(p)) << p;
}

// ---- content panels ----

TEST_F(MainWindowSurfaceTest, ShowingAWebPageLoadsItAgainWithAFreshToken) {
  OpenSignedIn(
      "[activity]\nactivitylink=http://example.test/activity?t=\n"
      "[getpaid]\ngetpaidlink=http://example.test/getpaid?t=\n"
      "[sweeprecharge]\nlink=http://example.test/getlow?t=\n"
      "[bindwinxin]\nbindwinxinlink=http://example.test/recharge?t=\n"
      "[quickchg]\nquickchglink=http://example.test/quickchg?t=\n");
  struct Case {
    SubWindow id;
    bool reloads;
  };
  const Case cases[] = {{SubWindow::kActivity, true},    {SubWindow::kGetPaid, true},
                        {SubWindow::kGetLow, true},      {SubWindow::kRecharge, true},
                        {SubWindow::kQuickCharge, true}, {SubWindow::kGetGold, false}};
  int32_t user = 10001;
  for (const Case& c : cases) {
    auto* page = dynamic_cast<CWebPageWnd*>(dlg_->SubWnd(c.id));
    ASSERT_NE(page, nullptr);
    // Signed in as someone else since the page was made: a reload carries the new token.
    dlg_->Session().userId = ++user;
    // A page may open its page in a new view (window handles are never reused).
    const platform::web::WebView* view = page->View();
    const platform::WindowHandle handle = view ? view->Handle() : platform::kNoWindow;
    const size_t before = view ? view->Navigations().size() : 0;
    dlg_->ShowSubWnd(c.id);
    EXPECT_TRUE(page->IsShown()) << int(c.id);
    const platform::web::WebView* now = page->View();
    const bool reloaded = now && (now->Handle() != handle || now->Navigations().size() > before);
    EXPECT_EQ(reloaded, c.reloads) << int(c.id);
    if (c.reloads) {
      const std::string& address = now->Navigations().back();
      EXPECT_EQ(address.rfind("http://example.test/", 0), 0u) << address;
      EXPECT_NE(address.find(WebLink::MakeWebLinkToken(user, dlg_->Session().account)),
                std::string::npos)
          << address;
    }
  }
  // The brnn pop-up is one of the panels the switch hides.
  controls::CSkinWnd* brnn = dlg_->SubWnd(SubWindow::kBrnn);
  ASSERT_NE(brnn, nullptr);
  brnn->Show(platform::ShowMode::kShow);
  dlg_->ShowSubWnd(SubWindow::kGetPaid);
  EXPECT_FALSE(brnn->IsShown());
  EXPECT_FALSE(dlg_->SubWnd(SubWindow::kActivity)->IsShown());
}

// ---- destruction ----

TEST_F(MainWindowSurfaceTest, DestructionTakesEveryWindowAndTimerWithIt) {
  OpenSignedIn();
  dlg_->Settings().BuildPage();
  dlg_->SetSpeakerReminder(3, "x");
  dlg_->SubWnd(SubWindow::kGiftBag)->Show(platform::ShowMode::kShow);
  std::vector<platform::WindowHandle> windows = {
      dlg_->LoginDlg()->Handle(), dlg_->TextTip()->Handle(), dlg_->MenuDlg()->Handle(),
      dlg_->Settings().Page()->Handle(), dlg_->RightTopWeb()->Handle()};
  for (const SubWindowFactory& f : SubWindowFactories()) {
    ASSERT_NE(dlg_->SubWnd(f.id), nullptr);
    windows.push_back(dlg_->SubWnd(f.id)->Handle());
  }
  for (const auto& box : dlg_->MsgBoxPool())
    windows.push_back(box->Handle());
  for (platform::WindowHandle w : windows)
    ASSERT_TRUE(platform::IsWindow(w));

  dlg_->Destroy();
  for (platform::WindowHandle w : windows)
    EXPECT_FALSE(platform::IsWindow(w));
  for (const SubWindowFactory& f : SubWindowFactories())
    EXPECT_EQ(dlg_->SubWnd(f.id), nullptr);
  EXPECT_EQ(dlg_->Settings().Page(), nullptr);
  EXPECT_EQ(dlg_->MenuDlg(), nullptr);
  EXPECT_EQ(dlg_->TextTip(), nullptr);
  EXPECT_EQ(dlg_->LoginDlg(), nullptr);
  EXPECT_EQ(dlg_->LobbyButtons(), nullptr);
  EXPECT_EQ(dlg_->RightTopWeb(), nullptr);
  EXPECT_TRUE(dlg_->MsgBoxPool().empty());
  EXPECT_EQ(dlg_->Network().Registry(), nullptr);
  EXPECT_FALSE(dlg_->IsCreated());
  // Nothing of the window runs on: time passes without a notice or a crash.
  Advance(600000);
  EXPECT_TRUE(dlg_->notices.empty());
}

}  // namespace
}  // namespace lobby

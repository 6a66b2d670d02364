// The lobby's web pages without a display: each opens its configured link with the
// player's token where it carries one and without where it does not, with the skin and
// layout suffixes; the detail and gift-bag pages open when made and on a skin switch only,
// hidden and shown again as they are; the pages' window.external calls reach the right
// handler; the gift bag's get button and Enter send one request each; the allowance claim's
// decision; the get-gold buttons; the lobby web view's one reload on timer 1013.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lobby/account/account_pages.h"
#include "lobby/bank/get_gold_wnd.h"
#include "lobby/bank/get_low_dlg.h"
#include "lobby/bank/gift_bag_dlg.h"
#include "lobby/web/lobby_web_refresh.h"
#include "lobby/web/web_panels.h"
#include "platform/clock.h"
#include "platform/ui/input.h"
#include "tests/lobby/centre_tokens.h"
#include "tests/lobby/lobby_test_support.h"
#include "tests/platform/gfx_test_png.h"

namespace lobby {
namespace {

using platform::web::WM_HTML_MSG;
using platform::web::WM_HTML_TOLOBBY;

// The main window as the pages see it: configured links, the player, and a record of what
// the pages asked of it.
class FakeMain : public platform::Window, public IWebPageHost {
 public:
  std::map<std::string, std::string> config;  // "section/key" -> link
  int32_t userId = 123;
  std::string account = "abc";
  bool red = false, small = false, roomWindow = true, inGameRoom = false;
  int32_t carried = 0, bank = 0, threshold = 0;
  std::vector<std::string> calls;

  FakeMain() {
    CreateParams p;
    p.className = "FakeMain";
    p.rect = platform::Rect{0, 0, 1227, 909};
    Create(p);
  }
  ~FakeMain() override { Destroy(); }

  std::string ConfigText(const std::string& section, const std::string& key) const override {
    auto it = config.find(section + "/" + key);
    return it == config.end() ? std::string() : it->second;
  }
  int32_t UserId() const override { return userId; }
  std::string Account() const override { return account; }
  bool RedSkin() const override { return red; }
  bool SmallLayout() const override { return small; }
  void ShowMsgBox(const std::string& text, int face) override {
    calls.push_back("msgbox " + std::to_string(face) + " " + text);
  }
  bool HasRoomWindow() const override { return roomWindow; }
  void ShowRoomWindow() override { calls.push_back("show room"); }
  void ShowRoomSubWindow() override { calls.push_back("room sub-window"); }
  void PostGameClick(int32_t gameId) override {
    calls.push_back("game click " + std::to_string(gameId));
  }
  bool InGameRoom() const override { return inGameRoom; }
  void LobbyButton(int id) override { calls.push_back("lobby button " + std::to_string(id)); }
  void RequestOpenGiftBag() override { calls.push_back("request 11093"); }
  void RequestGetLow() override { calls.push_back("request 11091"); }
  int32_t CarriedGold() const override { return carried; }
  int32_t BankGold() const override { return bank; }
  int32_t AllowanceThreshold() const override { return threshold; }
};

class WebPagesTest : public lobby_test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    for (const char* key : {"activity/activitylink", "getpaid/getpaidlink", "brnn/detail",
                            "giftbag/giftbaglink", "sweeprecharge/link", "quickchg/quickchglink",
                            "bindwinxin/bindwinxinlink", "update/link"})
      main_.config[key] = std::string("http://127.0.0.1:8/") + key + "?t=";
  }
  std::string Skin(const char* folder) const { return scratch_.Program() + "resource/" + folder; }
  std::string LinkOf(const char* key) { return main_.config[key]; }
  static std::string LastPage(const CWebPageWnd& page) {
    const auto* view = page.View();
    return view && !view->Navigations().empty() ? view->Navigations().back() : std::string();
  }
  // What a page's script calls on window.external, sent by its view to the page.
  static void PageCalls(CWebPageWnd& page, uint32_t message, int32_t code, const char* text = "") {
    auto* view = page.View();
    ASSERT_NE(view, nullptr);
    if (message == WM_HTML_MSG)
      EXPECT_TRUE(view->CallHtmlMsg(code, text));
    else
      EXPECT_TRUE(view->CallHtmlToLobbyMsg(code));
  }

  FakeMain main_;
  // The centre's token of "123|abc".
  const std::string token_ = webtest::CentreTokens({"123|abc"}).at(0);
};

TEST_F(WebPagesTest, PlayerPagesCarryTheTokenAndTheLayoutSuffix) {
  for (bool small : {false, true}) {
    SCOPED_TRACE(small ? "small layout" : "normal layout");
    main_.small = small;
    const std::string min = small ? "&r=min" : "";
    CActivityWnd activity(&main_);
    CGetPaidWnd getPaid(&main_);
    CQuickChgWnd quick(&main_);
    CRechargeDlg recharge(&main_);
    CGetLowDlg getLow(&main_);
    ASSERT_TRUE(activity.Create(&main_, Skin("activity/")));
    ASSERT_TRUE(getPaid.Create(&main_, Skin("getpaid/")));
    ASSERT_TRUE(quick.Init(&main_, Skin("quickchg/")));
    ASSERT_TRUE(recharge.Init(&main_, Skin("recharge/")));
    ASSERT_TRUE(getLow.Create(&main_, Skin("getlow/")));
    EXPECT_EQ(LastPage(activity), LinkOf("activity/activitylink") + token_);  // never "&r=min"
    EXPECT_EQ(LastPage(getPaid), LinkOf("getpaid/getpaidlink") + token_ + min);
    EXPECT_EQ(LastPage(quick), LinkOf("quickchg/quickchglink") + token_ + min);
    EXPECT_EQ(LastPage(recharge), LinkOf("bindwinxin/bindwinxinlink") + token_ + min);
    // The allowance page adds the skin suffix when it is built, not when it is shown again.
    EXPECT_EQ(LastPage(getLow), LinkOf("sweeprecharge/link") + token_ + "&skin=blue" + min);
    getLow.Navigate();
    EXPECT_EQ(LastPage(getLow), LinkOf("sweeprecharge/link") + token_ + min);
    // Sizes and views of the layout.
    const platform::Rect view =
        small ? platform::Rect{4, 26, 711, 510} : platform::Rect{4, 26, 888, 693};
    EXPECT_EQ(getPaid.View()->RectInParent(), view);
    EXPECT_EQ(recharge.View()->RectInParent(), view);
    EXPECT_EQ(getLow.View()->RectInParent(), view);
    // The activity page takes the same view; at its big size it would reach under the
    // small layout's right column and below the window.
    EXPECT_EQ(activity.View()->RectInParent(), view);
    if (small) {
      EXPECT_EQ(getPaid.GetSize(), (platform::Size{712, 518}));
      EXPECT_EQ(activity.GetSize(), (platform::Size{712, 518}));
      EXPECT_EQ(activity.BtnGroup()->GetBtnRect(1001).TopLeft(), (platform::Point{634, 2}));
    } else {
      EXPECT_EQ(activity.GetSize(), (platform::Size{893, 698}));  // the background plus one
    }
    EXPECT_TRUE(activity.View()->IsShown());
    EXPECT_FALSE(activity.IsShown());  // the main window shows the page
  }
}

TEST_F(WebPagesTest, EachShowingBuildsAFreshTokenFromTheCurrentLogin) {
  CActivityWnd activity(&main_);
  CGetPaidWnd getPaid(&main_);
  ASSERT_TRUE(activity.Create(&main_, Skin("activity/")));
  ASSERT_TRUE(getPaid.Create(&main_, Skin("getpaid/")));
  main_.userId = -42;
  main_.account = "玩家";
  const std::string token = webtest::CentreTokens({"-42|玩家"}).at(0);
  activity.Navigate();
  getPaid.Navigate();
  EXPECT_EQ(LastPage(activity), LinkOf("activity/activitylink") + token);
  EXPECT_EQ(LastPage(getPaid), LinkOf("getpaid/getpaidlink") + token);
  EXPECT_EQ(activity.View()->Navigations().size(), 2u);
}

TEST_F(WebPagesTest, SkinPagesCarryNoTokenOnlyTheSkinSuffix) {
  for (bool red : {false, true}) {
    main_.red = red;
    const std::string skin = red ? "&skin=red" : "&skin=blue";
    CBrnnWnd brnn(&main_);
    CGiftBagDlg giftBag(&main_);
    CUpdateDlg update(&main_);
    ASSERT_TRUE(brnn.Create(&main_, Skin("brnn/")));
    ASSERT_TRUE(giftBag.Create(&main_, Skin("giftbag/")));
    ASSERT_TRUE(update.Init(&main_, Skin("lobby/")));
    EXPECT_EQ(LastPage(brnn), LinkOf("brnn/detail") + skin);
    EXPECT_EQ(LastPage(giftBag), LinkOf("giftbag/giftbaglink") + skin);
    EXPECT_EQ(LastPage(update), LinkOf("update/link"));  // neither token nor suffix
  }
  // Without a main window the red set is used.
  CGiftBagDlg alone(nullptr);
  ASSERT_TRUE(alone.Create(&main_, Skin("giftbag/")));
  const std::string address = alone.Address();
  EXPECT_EQ(address.substr(address.size() - 9), "&skin=red");
}

// The detail and gift-bag pages are opened when made and on a skin switch only: hidden and
// shown again (the gift bag each day it pops up, the detail by the side panel's "more"
// button) each keeps the same view with its page, neither navigated nor reloaded.
// Without a display this guards the views' navigations only, not the requests a browser makes.
TEST_F(WebPagesTest, DetailAndGiftBagPagesOpenWhenMadeAndOnASkinSwitchOnly) {
  CBrnnWnd brnn(&main_);
  CGiftBagDlg giftBag(&main_);
  ASSERT_TRUE(brnn.Create(&main_, Skin("brnn/")));
  ASSERT_TRUE(giftBag.Create(&main_, Skin("giftbag/")));
  const struct {
    const char* name;
    CWebPageWnd& page;
    std::string folder;
    std::string address;
  } pages[] = {
      {"brnn", brnn, Skin("brnn/"), brnn.Address()},
      {"gift bag", giftBag, Skin("giftbag/"), giftBag.Address()},
  };
  for (const auto& p : pages) {
    SCOPED_TRACE(p.name);
    platform::web::WebView* const view = p.page.View();
    ASSERT_NE(view, nullptr);
    const platform::WindowHandle handle = view->Handle();
    for (int round = 0; round < 3; ++round) {
      p.page.Show(platform::ShowMode::kShowNoActivate);
      EXPECT_TRUE(view->IsVisible());
      p.page.Show(platform::ShowMode::kHide);
    }
    EXPECT_EQ(p.page.View(), view);
    EXPECT_EQ(view->Handle(), handle);
    EXPECT_EQ(view->Navigations(), std::vector<std::string>{p.address});
    EXPECT_EQ(view->Refreshes(), 0);
    // A skin switch, shown or hidden, opens the page again in the same view.
    p.page.ReloadSkin(p.folder);
    p.page.Show(platform::ShowMode::kShowNoActivate);
    EXPECT_EQ(p.page.View(), view);
    EXPECT_EQ(view->Navigations(), (std::vector<std::string>{p.address, p.address}));
    EXPECT_EQ(view->Refreshes(), 0);
    p.page.Show(platform::ShowMode::kHide);
  }
}

TEST_F(WebPagesTest, AMissingLinkOpensNothing) {
  main_.config.clear();
  CGetPaidWnd getPaid(&main_);
  ASSERT_TRUE(getPaid.Create(&main_, Skin("getpaid/")));
  EXPECT_EQ(getPaid.Address(), token_);  // the token alone: no address to open
  EXPECT_TRUE(getPaid.View()->Navigations().empty());
}

TEST_F(WebPagesTest, QuickRechargeReplacesItsViewOnEveryShowing) {
  CQuickChgWnd quick(&main_);
  ASSERT_TRUE(quick.Init(&main_, Skin("quickchg/")));
  const platform::WindowHandle first = quick.View()->Handle();
  quick.Navigate();
  EXPECT_FALSE(platform::IsWindow(first));
  EXPECT_TRUE(platform::IsWindow(quick.View()->Handle()));
  EXPECT_EQ(quick.View()->Navigations().size(), 1u);
  quick.Show(platform::ShowMode::kShow);
  quick.OnBtnClick(10200);  // back: hidden, view gone, room shown
  EXPECT_FALSE(quick.IsShown());
  EXPECT_EQ(quick.View(), nullptr);
  EXPECT_EQ(main_.calls, (std::vector<std::string>{"show room"}));
}

TEST_F(WebPagesTest, ActivityPageNumbersReachTheActivityHandler) {
  struct Case {
    int32_t number;
    bool roomWindow, inGameRoom;
    std::vector<std::string> calls;
    bool stillShown;
  } cases[] = {
      {1, true, false, {"show room", "game click 2001"}, false},
      {1, true, true, {std::string("msgbox 1 ") + kActivityInRoom}, true},
      {1, false, false, {}, true},
      {2, true, false, {}, true},
      {0, true, false, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    main_.roomWindow = c.roomWindow;
    main_.inGameRoom = c.inGameRoom;
    main_.calls.clear();
    CActivityWnd activity(&main_);
    ASSERT_TRUE(activity.Create(&main_, Skin("activity/")));
    activity.Show(platform::ShowMode::kShow);
    PageCalls(activity, WM_HTML_TOLOBBY, c.number);
    EXPECT_EQ(main_.calls, c.calls);
    EXPECT_EQ(activity.IsShown(), c.stillShown);
    // HtmlMsg is not the activity page's message.
    main_.calls.clear();
    PageCalls(activity, WM_HTML_MSG, 1, "x");
    EXPECT_TRUE(main_.calls.empty());
  }
}

TEST_F(WebPagesTest, RechargePageAsksForTheBankWithTwo) {
  for (int32_t code : {2, 1, 3}) {
    SCOPED_TRACE(code);
    main_.calls.clear();
    CRechargeDlg recharge(&main_);
    ASSERT_TRUE(recharge.Init(&main_, Skin("recharge/")));
    recharge.Show(platform::ShowMode::kShow);
    PageCalls(recharge, WM_HTML_TOLOBBY, code);
    if (code == 2) {
      EXPECT_EQ(main_.calls, (std::vector<std::string>{"show room", "lobby button 11"}));
      EXPECT_FALSE(recharge.IsShown());
    } else {
      EXPECT_TRUE(main_.calls.empty());
      EXPECT_TRUE(recharge.IsShown());
    }
  }
}

TEST_F(WebPagesTest, GiftBagGetButtonAndEnterSendTheRequestOnce) {
  CGiftBagDlg giftBag(&main_);
  ASSERT_TRUE(giftBag.Create(&main_, Skin("giftbag/")));
  giftBag.Move(
      platform::Rect::FromXYWH(400, 400, giftBag.GetSize().width, giftBag.GetSize().height));
  giftBag.Show(platform::ShowMode::kShow);
  Pump();
  // A click on the get button.
  const platform::Rect get = giftBag.BtnGroup()->GetBtnRect(CGiftBagDlg::kGetButton);
  ASSERT_FALSE(get.IsEmpty());
  const platform::Point at = giftBag.ClientToScreen(
      platform::Point{(get.left + get.right) / 2, (get.top + get.bottom) / 2});
  platform::Input::MouseMove(at);
  platform::Input::Click(at);
  Pump();
  EXPECT_EQ(main_.calls, (std::vector<std::string>{"request 11093"}));
  EXPECT_FALSE(giftBag.IsShown());
  // Enter does the same; Escape and the close button only hide.
  giftBag.Show(platform::ShowMode::kShow);
  platform::Input::KeyDown(platform::kKeyEnter);
  Pump();
  EXPECT_EQ(main_.calls.size(), 2u);
  giftBag.Show(platform::ShowMode::kShow);
  giftBag.OnBtnClick(CGiftBagDlg::kCloseButton);
  EXPECT_FALSE(giftBag.IsShown());
  EXPECT_EQ(main_.calls.size(), 2u);
}

TEST_F(WebPagesTest, GiftBagFrameFollowsTheDialogWhileShown) {
  CGiftBagDlg giftBag(&main_);
  ASSERT_TRUE(giftBag.Create(&main_, Skin("giftbag/")));
  CPngDlg* frame = giftBag.Frame();
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(frame->HasPicture());
  EXPECT_EQ(frame->GetSize(), (platform::Size{517, 300}));
  giftBag.SetPosition({400, 400});
  giftBag.Show(platform::ShowMode::kShow);
  EXPECT_TRUE(frame->IsShown());
  EXPECT_EQ(frame->WindowRect().TopLeft(), (platform::Point{320, 335}));
  giftBag.SetPosition({500, 450});
  EXPECT_EQ(frame->WindowRect().TopLeft(), (platform::Point{420, 385}));
  giftBag.Show(platform::ShowMode::kHide);
  EXPECT_FALSE(frame->IsShown());
  giftBag.SetPosition({600, 600});  // hidden: the frame stays where it is
  EXPECT_EQ(frame->WindowRect().TopLeft(), (platform::Point{420, 385}));
}

// Neither the gift bag nor its frame takes a size its picture does not bear out: a header
// beyond the picture cache's bound is refused at once (a 70-byte file claiming 4096 x 4096),
// and a window sized by a header whose picture does not decode, be it larger than the screen,
// takes back the size it was created with as it shows.
TEST_F(WebPagesTest, TheGiftBagAndItsFrameTakeNoSizeTheirPictureDoesNotBearOut) {
  namespace fs = std::filesystem;
  const fs::path skin = scratch_.Root() / "skin";
  fs::create_directories(skin / "giftbag");
  fs::create_directory_symlink(lobby_test::BinFolder() / "resource/common", skin / "common");
  for (const fs::directory_entry& entry :
       fs::directory_iterator(lobby_test::BinFolder() / "resource/giftbag"))
    fs::copy_file(entry.path(), skin / "giftbag" / entry.path().filename());
  const std::string folder = (skin / "giftbag").string() + "/";
  struct Sizes {
    platform::Size dialog, frame;
  };
  // The sizes once made and once shown.
  auto sizes = [&]() -> std::pair<Sizes, Sizes> {
    CGiftBagDlg giftBag(&main_);
    EXPECT_TRUE(giftBag.Create(&main_, folder));
    const Sizes made{giftBag.GetSize(), giftBag.Frame()->GetSize()};
    giftBag.SetPosition({400, 400});
    giftBag.Show(platform::ShowMode::kShow);
    Pump();
    EXPECT_EQ(giftBag.Frame()->IsShown(), true);
    return {made, {giftBag.GetSize(), giftBag.Frame()->GetSize()}};
  };
  const auto [intact, intactShown] = sizes();
  ASSERT_GT(intact.dialog.width, 0);
  ASSERT_GT(intact.frame.width, 0);
  EXPECT_EQ(intactShown.dialog, intact.dialog);
  EXPECT_EQ(intactShown.frame, intact.frame);
  for (const char* file : {"bkg.png", "pngbkg.png"}) {
    const bool dialog = std::string(file) == "bkg.png";
    const fs::path path = skin / "giftbag" / file;
    fs::path kept = path;
    kept += ".kept";
    fs::rename(path, kept);
    const auto [missing, missingShown] = sizes();  // the sizes the windows are made with
    auto of = [dialog](const Sizes& s) { return dialog ? s.dialog : s.frame; };
    struct Case {
      const char* what;
      std::vector<uint8_t> bytes;
      platform::Size made;  // (0, 0): the size made without the picture
    };
    const Case cases[] = {
        {"a 70-byte file claiming 4096 x 4096", gfx_test::PngClaiming(4096, 4096), {}},
        {"a 70-byte file claiming 2000 x 300, wider than the screen",
         gfx_test::PngClaiming(2000, 300),
         {2000, 300}},
        {"a 70-byte file claiming 300 x 200", gfx_test::PngClaiming(300, 200), {300, 200}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(file) + ": " + c.what);
      gfx_test::WriteFile(path.string(), c.bytes);
      const auto [made, shown] = sizes();
      EXPECT_EQ(of(made), c.made.width > 0 ? c.made : of(missing));
      EXPECT_EQ(of(shown), of(missingShown)) << "shown at a size its picture does not bear out";
    }
    fs::remove(path);
    fs::rename(kept, path);
  }
}

TEST_F(WebPagesTest, AllowanceClaimIsSentOnlyBelowTheThreshold) {
  struct Case {
    int32_t carried, bank, threshold;
    bool sent;
  } cases[] = {
      {1000, 1999, 3000, true},
      {1000, 2000, 3000, false},
      {-500, 0, 0, true},
      {0, 0, 0, false},                       // no threshold yet
      {2147483647, 2147483647, 1000, false},  // a fortune never wraps below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.carried) + "+" + std::to_string(c.bank));
    EXPECT_EQ(AllowanceClaimable(c.carried, c.bank, c.threshold), c.sent);
    main_.carried = c.carried;
    main_.bank = c.bank;
    main_.threshold = c.threshold;
    main_.calls.clear();
    CGetLowDlg getLow(&main_);
    ASSERT_TRUE(getLow.Create(&main_, Skin("getlow/")));
    getLow.Show(platform::ShowMode::kShow);
    getLow.OnBtnClick(CGetLowDlg::kClaim);
    ASSERT_EQ(main_.calls.size(), 1u);
    if (c.sent) {
      EXPECT_EQ(main_.calls[0], "request 11091");
    } else {
      EXPECT_EQ(main_.calls[0],
                "msgbox 1 很抱歉，金币少于" + std::to_string(c.threshold) + "才能领取低保");
    }
    EXPECT_FALSE(getLow.IsShown());  // hidden either way
  }
}

TEST_F(WebPagesTest, GetGoldButtonsStandForLobbyButtons) {
  struct Case {
    int id;
    std::vector<std::string> calls;
  } cases[] = {
      {1001, {"room sub-window"}}, {1002, {"lobby button 18"}}, {1004, {"lobby button 18"}},
      {1003, {"lobby button 19"}}, {1005, {"lobby button 21"}}, {1006, {}},
  };
  CGetGoldWnd panel(&main_);
  ASSERT_TRUE(panel.Create(&main_, Skin("getgold/")));
  CGetGoldWnd alone(nullptr);
  ASSERT_TRUE(alone.Create(&main_, Skin("getgold/")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    main_.calls.clear();
    panel.OnBtnClick(c.id);
    EXPECT_EQ(main_.calls, c.calls);
    main_.calls.clear();
    alone.OnBtnClick(c.id);  // without a main window nothing happens
    EXPECT_TRUE(main_.calls.empty());
  }
  EXPECT_TRUE(panel.BtnGroup()->IsBtnVisible(1005));
}

TEST_F(WebPagesTest, Timer1013ReloadsTheLobbyWebViewOnce) {
  // The main window's timer drives the refresher, as the main window does.
  class Host : public platform::Window {
   public:
    LobbyWebRefresh refresh;
    platform::web::WebView* view = nullptr;
    ~Host() override { Destroy(); }

   protected:
    void OnTimer(uint32_t id) override {
      if (id == kTimerLobbyWebRefresh)
        refresh.OnTick(view);
    }
  } host;
  platform::Window::CreateParams p;
  p.rect = platform::Rect{0, 0, 300, 200};
  ASSERT_TRUE(host.Create(p));
  platform::web::HtmlView view;
  ASSERT_TRUE(view.Create(&host, platform::Rect{0, 0, 200, 100}, 1));
  view.Navigate("http://127.0.0.1:8/righttop");
  host.view = &view;
  host.SetTimer(kTimerLobbyWebRefresh, kLobbyWebRefreshMs);
  Advance(kLobbyWebRefreshMs - 1);
  EXPECT_EQ(view.Refreshes(), 0);
  Advance(1);
  EXPECT_EQ(view.Refreshes(), 1);
  EXPECT_FALSE(host.refresh.Due());
  Advance(kLobbyWebRefreshMs * 3);
  EXPECT_EQ(view.Refreshes(), 1);  // once per program run
}

}  // namespace
}  // namespace lobby

// The lucky wheel panel against a test host, on the test clock: the sectors of its
// config.lua, a spin from the start button through the grant, the full speed, the automatic
// stop and the braking onto the prize, with the buttons' states along the way, the prize
// shown once, the values asked again and the tickets counted from the bag; a prize the wheel
// does not list; a refused spin; the player's own win held until the pointer rests; the
// winners' rows; the pointer drawn turned; close, rules and ticket exchange.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lobby/chat/chat_handlers.h"
#include "lobby/shop/bag_view.h"
#include "lobby/sums/lobby_core.h"
#include "lobby/wheel/big_wheel_detail.h"
#include "lobby/wheel/big_wheel_wnd.h"
#include "lobby/wheel/wheel_awards.h"
#include "platform/gfx/picture_file.h"
#include "platform/ui/message_queue.h"
#include "tests/lobby/lobby_test_support.h"
#include "tests/lobby/modal_presser.h"
#include "tests/lobby/player_input.h"
#include "tests/support/time_zone.h"
#include "utility/draw/picture.h"

namespace lobby {
namespace {

using controls::kBtnDisabled;
using controls::kBtnNormal;

class WheelHost : public IWheelHost {
 public:
  bool sends = true;
  int requests = 0;
  std::vector<std::string> prizes;
  int refreshes = 0;
  int roomShown = 0;

  bool RequestSpinWheel() override {
    ++requests;
    return sends;
  }
  void ShowPrize(const std::string& text) override { prizes.push_back(text); }
  void RequestRefreshInfo() override { ++refreshes; }
  int32_t OwnAreaId() override { return 3; }
  int32_t OwnUserId() override { return 10001; }
  void ShowRoomPanel() override { ++roomShown; }
};

class TicketHost : public ITicketHost {
 public:
  bool ConfirmExchange(platform::Window*, const std::string&) override { return false; }
  void RequestTicketToGold(int32_t) override {}
  void OpenTicketPage() override {}
};

class Bag : public IBagView {
 public:
  int32_t tickets = 0;
  int32_t PropCount(int32_t propId) override { return propId == kLuckyTicket ? tickets : 0; }
  void SetPropCount(int32_t, int32_t) override {}
  void AddProp(int32_t, int32_t) override {}
  void SubProp(int32_t, int32_t) override {}
  void SetExpiry(int32_t, const std::string&) override {}
  void RefreshPageText() override {}
};

// The panel with its paint open to the test.
class PaintedWheel : public CBigWheelWnd {
 public:
  using CBigWheelWnd::CBigWheelWnd;
  platform::Surface Painted() {
    platform::Surface s(GetSize().width, GetSize().height);
    platform::DeviceContext dc(s);
    OnPaint(dc);
    return s;
  }
};

RouletteText Winner(int32_t userId, int32_t type, int32_t time, const char* name,
                    const char* prize) {
  RouletteText t;
  t.areaId = 3;
  t.userId = userId;
  t.type = type;
  t.time = time;
  std::strncpy(t.name, name, sizeof t.name - 1);
  std::strncpy(t.prize, prize, sizeof t.prize - 1);
  return t;
}

std::string Folder() {
  return (lobby_test::BinFolder() / "bigwheel").string() + "/";
}

class BigWheelTest : public lobby_test::WindowTest {
 protected:
  // The winners' rows show their times of day in the machine's zone.
  testsupport::ScopedTimeZone zone_{"America/New_York"};

  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(lobby_test::CreateStandInMain(main_));
    views_.bag = &bag_;
    ASSERT_TRUE(wheel_.Create(&main_, Folder()));
    wheel_.Show(platform::ShowMode::kShowNoActivate);
  }
  void TearDown() override {
    wheel_.Destroy();
    main_.Destroy();
    WindowTest::TearDown();
  }
  controls::IBtnGroup& Buttons() { return *wheel_.Buttons(); }
  // Runs the 15 ms ticks on the test clock until the pointer rests; the ticks it took.
  int TicksToRest(int limit = 2000) {
    int ticks = 0;
    while (wheel_.Spin().State() != SpinIdle && ticks < limit) {
      Advance(CBigWheelWnd::kTickMs);
      ++ticks;
    }
    return ticks;
  }

  WheelHost host_;
  TicketHost tickets_;
  Bag bag_;
  LobbyViews views_;
  WheelModel winners_{views_};
  platform::Window main_;
  PaintedWheel wheel_{&host_, &tickets_, views_, winners_};
};

// The chat's winners reach the core's list while no wheel window exists (they used to be
// dropped), the player's own win waiting for the pointer as before.
TEST(WheelModelTest, TheChatsWinnersAreKeptByTheCoreWithoutAWindow) {
  LobbyCore core;
  core.session.areaId = 3;
  core.session.userId = 10001;
  MsgLsRouletteTextList list{};
  list.count = 2;
  list.texts[0] = Winner(7, 1, 0, "小明", "1000金币");
  list.texts[1] = Winner(8, 1, 60, "小红", "5000金币");
  chat::OnMSGLSROULETTETEXTLIST(core.chatView, list);
  chat::OnMSGLSROULETTETEXT(core.chatView, Winner(10001, 1, 120, "我", "1000金币"));
  ASSERT_EQ(core.views.wheel, nullptr);
  ASSERT_EQ(core.wheel.Winners().Entries().size(), 2u);
  EXPECT_EQ(core.wheel.Winners().Entries()[1].userId, 8);
  EXPECT_EQ(core.wheel.Winners().Pending().userId, 10001) << "listed when the pointer rests";
  EXPECT_TRUE(core.wheel.TakePending(3, 10001));
  EXPECT_EQ(core.wheel.Winners().Entries().size(), 3u);
}

TEST(WheelAwardsTest, ReadsTheSectorsOfConfigLua) {
  const auto awards = LoadWheelAwards(Folder());
  ASSERT_EQ(awards.size(), 4u);
  EXPECT_EQ(awards.at(2).angle, 90);
  EXPECT_EQ(awards.at(2).name, "5000金币");
  EXPECT_EQ(awards.at(2).dsp, "恭喜您抽中5000金币");
  EXPECT_EQ(awards.at(4).angle, 270);
}

TEST(WheelAwardsTest, MissingFieldsDuplicatesAndBrokenFiles) {
  const lobby_test::ScratchFolder scratch;
  const std::filesystem::path dir = scratch.Root() / "bigwheel";
  std::filesystem::create_directories(dir);
  const std::string folder = dir.string() + "/";
  struct Case {
    const char* lua;                    // null: no file
    std::vector<std::string> expected;  // "id angle name dsp" by id
  } cases[] = {
      {nullptr, {}},
      {"awardnum = ", {}},
      {"awardnum = 2\nawardinfo01 = {id = 5, angle = 10, name = 'a', dsp = 'x'}\n"
       "awardinfo02 = {id = 5, angle = 20, name = 'b'}",
       {"5 20 b "}},
      {"awardnum = 2\nawardinfo01 = {id = 1}\n", {"0 0  ", "1 0  "}},
      // A count far past any wheel is cut; texts are cut to what the window shows.
      {"awardnum = 2147483647\nawardinfo01 = {id = 1, angle = 5, name = 'n', dsp = 'd'}\n",
       {"0 0  ", "1 5 n d"}},
      {"s = string.rep('x', 5000000)\nawardnum = 1\nawardinfo01 = {id = 3, name = s, dsp = s}\n",
       {"3 0 " + std::string(1023, 'x') + " " + std::string(1023, 'x')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lua ? c.lua : "(no file)");
    std::filesystem::remove(dir / "config.lua");
    if (c.lua)
      std::ofstream(dir / "config.lua") << c.lua;
    std::vector<std::string> got;
    const auto start = std::chrono::steady_clock::now();
    for (const auto& [id, a] : LoadWheelAwards(folder))
      got.push_back(std::to_string(a.id) + " " + std::to_string(a.angle) + " " + a.name + " " +
                    a.dsp);
    EXPECT_EQ(got, c.expected);
    // Generous for a loaded machine: an uncut count took half an hour.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  }
  std::filesystem::remove_all(dir);
}

TEST_F(BigWheelTest, StandsAtItsBackgroundsSizeWithTheButtonsOfAnIdleWheel) {
  const Utility::PicturePtr background = Utility::LoadImageFile(Folder() + "bkg.png");
  ASSERT_TRUE(background);
  EXPECT_EQ(wheel_.GetSize(), background->surface.GetSize());
  for (int id : {CBigWheelWnd::kBtnClose, CBigWheelWnd::kBtnStart, CBigWheelWnd::kBtnRules,
                 CBigWheelWnd::kBtnTickets})
    EXPECT_TRUE(Buttons().IsBtnVisible(id)) << id;
  EXPECT_FALSE(Buttons().IsBtnVisible(CBigWheelWnd::kBtnStop));
  EXPECT_EQ(Buttons().GetBtnRect(CBigWheelWnd::kBtnStart).left, 208);
  EXPECT_EQ(Buttons().GetBtnRect(CBigWheelWnd::kBtnStart).top, 180);
  EXPECT_EQ(wheel_.Awards().size(), 4u);
}

TEST_F(BigWheelTest, ASpinRunsFromTheStartButtonToRestOnThePrize) {
  bag_.tickets = 3;
  wheel_.OnBtnClick(CBigWheelWnd::kBtnStart);
  EXPECT_EQ(host_.requests, 1);
  EXPECT_EQ(Buttons().GetBtnState(CBigWheelWnd::kBtnStart), kBtnDisabled);

  // The grant for award 2 (90 degrees): the stop shows, disabled until full speed.
  bag_.tickets = 2;  // the server took one
  wheel_.StartSpin(2);
  EXPECT_FALSE(Buttons().IsBtnVisible(CBigWheelWnd::kBtnStart));
  EXPECT_TRUE(Buttons().IsBtnVisible(CBigWheelWnd::kBtnStop));
  EXPECT_EQ(Buttons().GetBtnState(CBigWheelWnd::kBtnStop), kBtnDisabled);
  for (int i = 0; i < 60; ++i)
    Advance(CBigWheelWnd::kTickMs);
  EXPECT_EQ(wheel_.Spin().State(), SpinSpeedUp);
  EXPECT_EQ(Buttons().GetBtnState(CBigWheelWnd::kBtnStop), kBtnDisabled);
  Advance(CBigWheelWnd::kTickMs);
  EXPECT_EQ(wheel_.Spin().State(), SpinFull) << "full speed on the 61st tick";
  EXPECT_EQ(Buttons().GetBtnState(CBigWheelWnd::kBtnStop), kBtnNormal);

  // Nobody presses stop: it stops by itself 5 s after the grant.
  for (int ms = 61 * 15; ms < 5000 - 15 && wheel_.Spin().State() == SpinFull; ms += 15)
    Advance(CBigWheelWnd::kTickMs);
  EXPECT_EQ(wheel_.Spin().State(), SpinFull);
  Advance(CBigWheelWnd::kTickMs);
  EXPECT_EQ(wheel_.Spin().State(), SpinSlowDown);
  EXPECT_FALSE(Buttons().IsBtnVisible(CBigWheelWnd::kBtnStop));
  EXPECT_TRUE(Buttons().IsBtnVisible(CBigWheelWnd::kBtnStart));
  EXPECT_EQ(Buttons().GetBtnState(CBigWheelWnd::kBtnStart), kBtnDisabled);
  EXPECT_TRUE(host_.prizes.empty()) << "no prize before the pointer rests";

  const int ticks = TicksToRest();
  EXPECT_GE(ticks, 490);
  EXPECT_LE(ticks, 510);
  EXPECT_EQ(wheel_.Spin().Angle(), 90.0f);
  EXPECT_EQ(host_.prizes, std::vector<std::string>{"恭喜您抽中5000金币"});
  EXPECT_EQ(host_.refreshes, 1);
  EXPECT_EQ(wheel_.Tickets(), 2);
  EXPECT_EQ(wheel_.TicketText(), "您的幸运券：2 张");
  EXPECT_EQ(Buttons().GetBtnState(CBigWheelWnd::kBtnStart), kBtnNormal);
  // At rest nothing more happens, however long the panel stays.
  Advance(10000);
  EXPECT_EQ(host_.prizes.size(), 1u);
  EXPECT_EQ(wheel_.Spin().Angle(), 90.0f);
}

TEST_F(BigWheelTest, TheStopButtonBrakesAtOnceAndASecondStopChangesNothing) {
  wheel_.StartSpin(4);
  for (int i = 0; i < 70; ++i)
    Advance(CBigWheelWnd::kTickMs);
  wheel_.OnBtnClick(CBigWheelWnd::kBtnStop);
  EXPECT_EQ(wheel_.Spin().State(), SpinSlowDown);
  EXPECT_EQ(wheel_.Spin().Angle(), 270.0f - 285.0f);
  Advance(CBigWheelWnd::kTickMs);
  const float angle = wheel_.Spin().Angle();
  // The automatic stop falls due during the braking: the pointer goes on braking.
  Advance(5000);
  wheel_.StopSpin();
  EXPECT_EQ(wheel_.Spin().State(), SpinSlowDown);
  EXPECT_NE(wheel_.Spin().Angle(), angle - 285.0f);
  TicksToRest();
  EXPECT_EQ(wheel_.Spin().Angle(), 270.0f);
  EXPECT_EQ(host_.prizes, std::vector<std::string>{"恭喜您抽中10万金币"});
}

TEST_F(BigWheelTest, APrizeTheWheelDoesNotListStopsByItselfWithoutAPrizeText) {
  wheel_.StartSpin(3);  // first a listed one: the target becomes 180
  for (int i = 0; i < 70; ++i)
    Advance(CBigWheelWnd::kTickMs);
  wheel_.StopSpin();
  TicksToRest();
  host_.prizes.clear();

  wheel_.StartSpin(99);
  for (int i = 0; i < 100; ++i)
    Advance(CBigWheelWnd::kTickMs);
  EXPECT_EQ(wheel_.Spin().State(), SpinFull);
  EXPECT_EQ(Buttons().GetBtnState(CBigWheelWnd::kBtnStop), kBtnDisabled);
  Advance(5000);
  EXPECT_EQ(wheel_.Spin().State(), SpinSlowDown);
  TicksToRest();
  EXPECT_EQ(wheel_.Spin().Angle(), 180.0f) << "rests on the previous target";
  EXPECT_TRUE(host_.prizes.empty());
  EXPECT_EQ(host_.refreshes, 2);
  EXPECT_EQ(Buttons().GetBtnState(CBigWheelWnd::kBtnStart), kBtnNormal);
}

TEST_F(BigWheelTest, TheStartButtonComesBackAfterARefusal) {
  struct Case {
    const char* what;
    bool sent;
    bool refused;
    int expected;
  } cases[] = {
      {"nothing sent (no ticket, no link)", false, false, kBtnNormal},
      {"sent, waiting for the answer", true, false, kBtnDisabled},
      {"sent and refused", true, true, kBtnNormal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Buttons().SetBtnState(CBigWheelWnd::kBtnStart, kBtnNormal);
    host_.sends = c.sent;
    wheel_.OnBtnClick(CBigWheelWnd::kBtnStart);
    if (c.refused)
      wheel_.RefuseSpin();
    EXPECT_EQ(Buttons().GetBtnState(CBigWheelWnd::kBtnStart), c.expected);
  }
  // A refusal during a spin leaves its buttons alone.
  wheel_.StartSpin(1);
  wheel_.RefuseSpin();
  EXPECT_FALSE(Buttons().IsBtnVisible(CBigWheelWnd::kBtnStart));
}

TEST_F(BigWheelTest, TheOwnWinIsListedWhenThePointerRestsAndRowsShowNewestFirst) {
  winners_.AddWinner(false, Winner(7, 1, 0, "小明", "1000金币"));
  winners_.AddWinner(false, Winner(8, 2, 3600 * 20, "小红", "10万金币"));
  wheel_.StartSpin(1);
  winners_.AddWinner(true, Winner(10001, 1, 3600 * 10, "我", "1000金币"));
  EXPECT_EQ(wheel_.Winners().Entries().size(), 2u);
  for (int i = 0; i < 70; ++i)
    Advance(CBigWheelWnd::kTickMs);
  wheel_.StopSpin();
  TicksToRest(10);
  EXPECT_EQ(wheel_.Winners().Entries().size(), 2u) << "still braking";
  TicksToRest();
  ASSERT_EQ(wheel_.Winners().Entries().size(), 3u);
  // Times of day in the machine's zone, the fixture's New York (UTC-5 in January 1970):
  // 20:00 UTC is 15:00 there, 10:00 UTC 05:00; the time 0 shows "00:00:00".
  const std::vector<std::string> rows = wheel_.WinnerRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], "\"小红\" 抽中 10万金币|15:00:00");
  EXPECT_EQ(rows[1], "\"我\" 抽中 1000金币|05:00:00");
  EXPECT_EQ(rows[2], "\"小明\" 抽中 1000金币|00:00:00");
}

TEST_F(BigWheelTest, TheWinnersListKeepsFiveAfterEachAddition) {
  for (int i = 0; i < 8; ++i) {
    winners_.AddWinner(false, Winner(100 + i, 1, 1000 + i, "某人", "奖品"));
    EXPECT_LE(wheel_.Winners().Entries().size(), 5u);
  }
  EXPECT_EQ(wheel_.Winners().Entries().front().userId, 103) << "the oldest went";
}

// The winners told while no wheel window exists: the window made afterwards lists and draws
// them as the window that was open when they came.
TEST_F(BigWheelTest, AWindowMadeAfterTheWinnersCameShowsThemAsAnOpenOneDoes) {
  LobbyViews laterViews;
  WheelModel laterWinners{laterViews};
  const RouletteText told[] = {Winner(7, 1, 0, "小明", "1000金币"),
                               Winner(8, 2, 3600 * 20, "小红", "10万金币"),
                               Winner(9, 1, 3600 * 3, "小刚", "5000金币")};
  for (const RouletteText& t : told) {
    winners_.AddWinner(false, t);
    laterWinners.AddWinner(false, t);
  }
  EXPECT_EQ(laterViews.wheel, nullptr);
  ASSERT_EQ(laterWinners.Winners().Entries().size(), 3u);

  PaintedWheel later{&host_, &tickets_, laterViews, laterWinners};
  ASSERT_TRUE(later.Create(&main_, Folder()));
  later.Show(platform::ShowMode::kShowNoActivate);
  EXPECT_EQ(laterViews.wheel, &later);
  ASSERT_EQ(later.WinnerRows().size(), 3u);
  EXPECT_EQ(later.WinnerRows(), wheel_.WinnerRows());
  EXPECT_EQ(later.WinnerRows()[0], "\"小红\" 抽中 10万金币|15:00:00");
  // Drawn alike, pixel for pixel; and not as a wheel without winners.
  LobbyViews blankViews;
  WheelModel none{blankViews};
  PaintedWheel blank{&host_, &tickets_, blankViews, none};
  ASSERT_TRUE(blank.Create(&main_, Folder()));
  const platform::Surface open = wheel_.Painted(), made = later.Painted(), empty = blank.Painted();
  const platform::Rect rows = CBigWheelWnd::kWinnersRect;
  int differing = 0, inked = 0;
  for (int y = rows.top; y < rows.bottom; ++y)
    for (int x = rows.left; x < rows.right; ++x) {
      differing += open.PixelAt(x, y) != made.PixelAt(x, y);
      inked += made.PixelAt(x, y) != empty.PixelAt(x, y);
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(inked, 100) << "the rows are drawn";
  blank.Destroy();
  later.Destroy();
}

TEST_F(BigWheelTest, ThePointerIsDrawnTurnedAboutTheWheelsCentre) {
  // The pointer, 90 px out from the centre (beyond the hub button), at its angle and
  // nowhere else.
  const auto along = [](float degrees, int distance) {
    const double a = degrees * 3.14159265358979 / 180.0;
    return platform::Point{int(std::lround(CBigWheelWnd::kCentreX + distance * std::sin(a))),
                           int(std::lround(CBigWheelWnd::kCentreY - distance * std::cos(a)))};
  };
  const platform::Surface idle = wheel_.Painted();
  wheel_.StartSpin(2);
  for (int i = 0; i < 70; ++i)
    Advance(CBigWheelWnd::kTickMs);
  wheel_.StopSpin();
  TicksToRest();
  const platform::Surface turned = wheel_.Painted();
  const platform::Point up = along(0, 90), right = along(90, 90);
  EXPECT_EQ(turned.PixelAt(right.x, right.y), idle.PixelAt(up.x, up.y))
      << "the pointer at 90 degrees looks as it did upright";
  EXPECT_NE(turned.PixelAt(up.x, up.y), idle.PixelAt(up.x, up.y)) << "the upright pointer is gone";
  EXPECT_NE(idle.PixelAt(right.x, right.y), idle.PixelAt(up.x, up.y));
}

TEST_F(BigWheelTest, TicketsComeFromTheBagEachTimeThePanelIsCounted) {
  struct Case {
    bool bag;
    int32_t held;
    const char* text;
  } cases[] = {{false, 5, "您的幸运券：0 张"},
               {true, 0, "您的幸运券：0 张"},
               {true, 12, "您的幸运券：12 张"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    views_.bag = c.bag ? &bag_ : nullptr;
    bag_.tickets = c.held;
    wheel_.RefreshTickets();
    EXPECT_EQ(wheel_.TicketText(), c.text);
  }
}

TEST_F(BigWheelTest, CloseRulesAndTicketExchange) {
  wheel_.OnBtnClick(CBigWheelWnd::kBtnClose);
  EXPECT_EQ(host_.roomShown, 1);

  bool seen = false;
  lobby_test::PressInModal<CBigWheelDetail>(
      [](CBigWheelDetail& rules) {
        EXPECT_EQ(rules.GetSize(), (platform::Size{440, 300}));
        EXPECT_TRUE(rules.Buttons()->IsBtnVisible(CBigWheelDetail::kBtnOk));
        rules.OnBtnClick(CBigWheelDetail::kBtnOk);
      },
      &seen);
  wheel_.OnBtnClick(CBigWheelWnd::kBtnRules);
  EXPECT_TRUE(seen);

  EXPECT_EQ(wheel_.TicketDlg(), nullptr);
  wheel_.OnBtnClick(CBigWheelWnd::kBtnTickets);
  CTicketToGoldDlg* dlg = wheel_.TicketDlg();
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(dlg->IsShown());
  EXPECT_EQ(dlg->Owner(), &main_) << "over the main window";
  dlg->OnBtnClick(kTicketClose);
  wheel_.OnBtnClick(CBigWheelWnd::kBtnTickets);
  EXPECT_EQ(wheel_.TicketDlg(), dlg) << "made once";
  EXPECT_TRUE(dlg->IsShown());
}

// The rules dialog sizes itself to its picture (here not the size it is created at) and
// centres on the main window; Enter leaves it running, Escape ends it as its OK does.
TEST_F(BigWheelTest, TheRulesDialogCentresOnTheMainWindowAndOnlyEscapeOrOkEndIt) {
  const std::filesystem::path skin = scratch_.Root() / "rules";
  std::filesystem::create_directories(skin);
  platform::Surface picture(300, 200);
  picture.Fill(0xFF204060);
  ASSERT_TRUE(platform::WritePngFile((skin / "detail.png").string(), picture));
  std::filesystem::copy_file(Folder() + "btn_ok.png", skin / "btn_ok.png");
  platform::Window main;
  ASSERT_TRUE(lobby_test::CreateStandInMain(main, platform::Rect::FromXYWH(37, 21, 900, 700)));

  for (uint32_t endKey : {uint32_t(platform::kKeyEscape), 0u}) {
    SCOPED_TRACE(endKey == 0 ? "OK" : "Escape");
    CBigWheelDetail rules(&main);
    rules.SetSkinFolder(skin.string() + "/");
    bool seen = false;
    lobby_test::PressInModal<CBigWheelDetail>(
        [endKey](CBigWheelDetail& shown) {
          EXPECT_EQ(shown.GetSize(), (platform::Size{300, 200}));
          EXPECT_EQ(shown.WindowRect().TopLeft(), (platform::Point{37 + 300, 21 + 250}));
          shown.SetFocus();
          lobby_test::Stroke(platform::kKeyEnter);
          int code = 0;
          EXPECT_FALSE(platform::detail::ModalEnded(shown, &code)) << "Enter ended it: " << code;
          if (endKey != 0)
            lobby_test::Stroke(endKey);
          else
            shown.OnBtnClick(CBigWheelDetail::kBtnOk);
        },
        &seen);
    EXPECT_EQ(rules.DoModal(), CBigWheelDetail::kBtnOk);
    EXPECT_TRUE(seen);
  }
  main.Destroy();
}

}  // namespace
}  // namespace lobby

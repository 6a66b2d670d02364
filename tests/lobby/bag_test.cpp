// The bag: its counts (adding, setting, the server's list entries, taking away, the special
// props' switch) in the model that holds them with or without the window, its pages and
// their text (also for a window made after the props came), hover and selection over its
// grid, the prop panel's contents and buttons, and what a double click or the panel does
// with a prop.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/log_thread.h"
#include "lobby/shop/bag_dlg.h"
#include "lobby/shop/prop_giving_dlg.h"
#include "lobby/shop/sale_dlg.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/queue_state.h"
#include "platform/ui/screen.h"
#include "tests/lobby/fake_prop_host.h"
#include "tests/lobby/lobby_test_support.h"
#include "tests/lobby/modal_presser.h"
#include "tests/support/log_capture.h"
#include "utility/text/time_format.h"

namespace lobby {
namespace {

using Base::CLogThread;
using lobby_test::FakePropHost;

std::vector<int32_t> Ids(const BagProps& bag) {
  return bag.Ids();
}

TEST(BagProps, AddAndTakeAwayKeepTheListInArrivalOrder) {
  BagProps bag(false);
  EXPECT_TRUE(bag.AddProp(22, 3));
  EXPECT_TRUE(bag.AddProp(5, 1));
  EXPECT_TRUE(bag.AddProp(22, 2));
  EXPECT_EQ(Ids(bag), (std::vector<int32_t>{22, 5}));
  EXPECT_EQ(bag.GetPropCount(22), 5);
  EXPECT_TRUE(bag.SubProp(22, 5));
  EXPECT_EQ(Ids(bag), (std::vector<int32_t>{5})) << "at 0 the prop leaves the list";
  EXPECT_EQ(bag.GetPropCount(22), 0);
  EXPECT_TRUE(bag.SubProp(5, 0)) << "taking nothing away keeps the prop";
  EXPECT_EQ(Ids(bag), (std::vector<int32_t>{5}));
}

TEST(BagProps, RefusedSubtractionsChangeNothingAndAreLogged) {
  struct Case {
    const char* name;
    int32_t id, count;
    const char* line;
  } cases[] = {
      {"unknown prop", 9, 1, "CBagDlg::SubProp 没有找到对应的道具 id = 9\n"},
      {"more than held", 22, 4,
       "CBagDlg::SubProp 对应的道具数量不够 id = 22, number = 3, num = 4\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BagProps bag(false);
    bag.AddProp(22, 3);
    testsupport::LogCapture log;
    EXPECT_FALSE(bag.SubProp(c.id, c.count));
    EXPECT_EQ(Ids(bag), (std::vector<int32_t>{22}));
    EXPECT_EQ(bag.GetPropCount(22), 3);
    EXPECT_EQ(log.TextAt(CLogThread::kError), c.line);
  }
}

TEST(BagProps, TheSpecialPropsNeedTheirSwitch) {
  struct Case {
    int32_t id;
    bool on;
    bool kept;
  } cases[] = {{1202, false, false}, {1206, false, false}, {1202, true, true},
               {1206, true, true},   {1200, false, true},  {1201, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << (c.on ? " on" : " off"));
    BagProps bag(c.on);
    EXPECT_EQ(bag.AddProp(c.id, 5), c.kept);
    EXPECT_EQ(bag.SetPropCount(c.id, 2), c.kept);
    EXPECT_EQ(bag.SetPropEntry(c.id, 4, 1700000000), c.kept);
    EXPECT_EQ(bag.GetPropCount(c.id), c.kept ? 4 : 0);
    EXPECT_EQ(bag.Ids().size(), c.kept ? 1u : 0u);
    EXPECT_EQ(bag.Validity(c.id).empty(), !c.kept);
  }
}

TEST(BagProps, ListEntriesSetCountsAboveZeroAndRecordExpiry) {
  BagProps bag(false);
  EXPECT_TRUE(bag.SetPropCount(7, 0));
  EXPECT_EQ(Ids(bag), (std::vector<int32_t>{7})) << "a set count of 0 still lists the prop";
  BagProps entries(false);
  entries.SetPropEntry(7, 0, 1700000000);
  EXPECT_TRUE(entries.Ids().empty()) << "an entry without count only records its expiry";
  EXPECT_EQ(entries.Validity(7), FormatDateTime(1700000000));
  entries.SetPropEntry(7, 3, 0);
  EXPECT_EQ(entries.GetPropCount(7), 3);
  EXPECT_EQ(entries.Validity(7), FormatDateTime(1700000000)) << "expiry 0 keeps the text";
}

class BagDlgTest : public lobby_test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    host_.main = &main_;
    platform::Window::CreateParams p;
    p.rect = {0, 0, 1200, 900};
    p.className = "BagTestMain";
    ASSERT_TRUE(main_.Create(p));
    MakeBag();
  }
  void MakeBag() {
    bag_ = std::make_unique<CBagDlg>(host_, model_);
    ASSERT_TRUE(bag_->Create(&main_, scratch_.Program() + "resource/bag/"));
  }
  void TearDown() override {
    bag_.reset();
    main_.Destroy();
    WindowTest::TearDown();
  }
  platform::Point CellCentre(int cell) const {
    const platform::Rect r = bag_->CellHighlightRect(bag_->Page() * bag_->Cells() + cell);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  FakePropHost host_;
  BagModel model_{[this] { return host_.specialItems; },
                  [this](int32_t count) { host_.forwarded.push_back(count); }};
  platform::Window main_;
  std::unique_ptr<CBagDlg> bag_;
};

TEST_F(BagDlgTest, ItListensToTheModelWhileItLivesAndReadsItsGridFromTheSkin) {
  EXPECT_EQ(model_.Listener(), bag_.get());
  EXPECT_EQ(bag_->Cells(), 12);
  EXPECT_EQ(bag_->HitCell({25, 50}), 0);
  EXPECT_EQ(bag_->HitCell({535, 320}), 11);
  EXPECT_EQ(bag_->HitCell({5, 5}), -1);
  bag_.reset();
  EXPECT_EQ(model_.Listener(), nullptr);
  // The model keeps counting without a window.
  model_.AddProp(22, 2);
  model_.SetPropEntry(5, 1, 0);
  EXPECT_EQ(model_.PropCount(22), 2);
  EXPECT_EQ(model_.Props().Ids(), (std::vector<int32_t>{22, 5}));
}

TEST_F(BagDlgTest, TheGamePropsCountGoesToTheGameWindowsWithOrWithoutTheBag) {
  for (const bool withBag : {true, false}) {
    SCOPED_TRACE(withBag ? "with the bag" : "without the bag");
    if (!withBag)
      bag_.reset();
    host_.forwarded.clear();
    model_.SubProp(22, model_.PropCount(22));
    host_.forwarded.clear();
    model_.AddProp(22, 3);
    model_.SubProp(22, 1);
    model_.SubProp(22, 5);  // refused: the count stays and is handed on again
    model_.SubProp(22, 2);
    model_.SubProp(22, 1);       // not listed any more: only logged
    model_.SetPropCount(22, 4);  // setting does not hand it on
    model_.AddProp(5, 1);
    EXPECT_EQ(host_.forwarded, (std::vector<int32_t>{3, 2, 2, 0}));
  }
}

TEST_F(BagDlgTest, TheSpecialPropsFollowTheSwitchAsItIsAtEachChange) {
  // The configuration comes after the model is made: the switch is read when a prop comes.
  model_.AddProp(1202, 1);
  EXPECT_EQ(model_.PropCount(1202), 0);
  host_.specialItems = true;
  model_.AddProp(1202, 1);
  model_.SetExpiry(1206, "2030-01-01 00:00:00");
  model_.SetPropEntry(1206, 2, 0);
  EXPECT_EQ(model_.PropCount(1202), 1);
  EXPECT_EQ(model_.Props().Ids(), (std::vector<int32_t>{1202, 1206}));
  EXPECT_EQ(model_.Props().Validity(1206), "2030-01-01 00:00:00");
}

TEST_F(BagDlgTest, ABagMadeAfterThePropsCameShowsThemWithTheLabelABuiltOneWouldShow) {
  // What a bag made before the props shows, then the same props before a bag is made.
  struct Step {
    const char* name;
    std::function<void(BagModel&)> run;
  };
  const std::vector<Step> steps = {
      {"no props yet", [](BagModel&) {}},
      {"a list without counts", [](BagModel& m) { m.SetPropEntry(3, 0, 0); }},
      {"thirteen list entries",
       [](BagModel& m) {
         for (int32_t id = 100; id < 113; ++id)
           m.SetPropEntry(id, 1, 1700000000);
       }},
      {"props added after the list's refresh",
       [](BagModel& m) {
         for (int32_t id = 100; id < 112; ++id)
           m.SetPropEntry(id, 1, 0);
         for (int32_t id = 200; id < 214; ++id)
           m.AddProp(id, 2);
       }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    BagModel early([] { return false; }, [](int32_t) {});
    CBagDlg built(host_, early);
    ASSERT_TRUE(built.Create(&main_, scratch_.Program() + "resource/bag/"));
    step.run(early);

    BagModel late([] { return false; }, [](int32_t) {});
    step.run(late);
    CBagDlg made(host_, late);
    ASSERT_TRUE(made.Create(&main_, scratch_.Program() + "resource/bag/"));

    EXPECT_EQ(made.PageText(), built.PageText());
    EXPECT_EQ(made.Props().Ids(), built.Props().Ids());
    for (int32_t id : built.Props().Ids()) {
      EXPECT_EQ(made.GetPropCount(id), built.GetPropCount(id)) << id;
      EXPECT_EQ(made.Props().Validity(id), built.Props().Validity(id)) << id;
    }
    EXPECT_EQ(made.Page(), 0);
    EXPECT_EQ(made.SelectedIndex(), -1);
    EXPECT_EQ(made.HoverIndex(), -1);
  }
}

TEST_F(BagDlgTest, OnlyListEntriesAndPageButtonsRewriteThePageText) {
  for (int32_t id = 100; id < 112; ++id)
    model_.SetPropEntry(id, 1, 0);
  EXPECT_EQ(bag_->PageText(), "1/1");
  model_.AddProp(200, 1);  // a thirteenth prop opens a second page
  EXPECT_EQ(bag_->PageText(), "1/1");
  bag_->OnBtnClick(kBagNext);
  EXPECT_EQ(bag_->PageText(), "2/2");
  EXPECT_EQ(bag_->Page(), 1);
  bag_->OnBtnClick(kBagNext);
  EXPECT_EQ(bag_->Page(), 1) << "no page after the last";
  // Removing the only item of the last page leaves the bag there, with its old text.
  model_.SubProp(200, 1);
  EXPECT_EQ(bag_->Page(), 1);
  EXPECT_EQ(bag_->PageText(), "2/2");
  bag_->OnBtnClick(kBagNext);
  EXPECT_EQ(bag_->Page(), 1);
  bag_->OnBtnClick(kBagPrevious);
  EXPECT_EQ(bag_->Page(), 0);
  EXPECT_EQ(bag_->PageText(), "1/1");
}

TEST_F(BagDlgTest, ListEntriesWithoutCountLeaveTheListEmpty) {
  model_.SetPropEntry(3, 0, 0);
  model_.SetPropEntry(4, 0, 0);
  EXPECT_TRUE(bag_->Props().Ids().empty());
  EXPECT_EQ(bag_->PageText(), "1/0");
}

TEST_F(BagDlgTest, HoverAndSelectionFollowTheMouseOverFilledCells) {
  model_.AddProp(22, 1);
  model_.AddProp(1201, 2);
  bag_->Show(platform::ShowMode::kShowNoActivate);
  Pump();
  const platform::Point second = CellCentre(1);
  platform::Input::MouseMove(bag_->ClientToScreen(second));
  Pump();
  EXPECT_EQ(bag_->HoverIndex(), 1);
  platform::Input::MouseMove(bag_->ClientToScreen(CellCentre(5)));  // an empty cell
  Pump();
  EXPECT_EQ(bag_->HoverIndex(), 1) << "an empty cell changes nothing";
  platform::Input::MouseMove(bag_->ClientToScreen(platform::Point{5, 480}));
  Pump();
  EXPECT_EQ(bag_->HoverIndex(), -1) << "outside every cell the highlight goes";
  platform::Input::Click(bag_->ClientToScreen(second));
  Pump();
  EXPECT_EQ(bag_->SelectedIndex(), 1);
  ASSERT_TRUE(bag_->Tip().IsShown());
  EXPECT_EQ(bag_->Tip().PropId(), 1201);
  const platform::Rect tip = bag_->Tip().WindowRect();
  EXPECT_EQ(tip.TopLeft(), (platform::Point{bag_->WindowRect().right, bag_->WindowRect().top}));
  EXPECT_EQ(tip.GetSize(), kBagTipSize);
  // Moving the bag drags the panel along, even off the screen.
  const platform::Rect screen = platform::WorkArea();
  bag_->SetPosition({screen.right - bag_->WindowRect().Width() - 100, 60});
  Pump();
  EXPECT_EQ(bag_->Tip().WindowRect(), BagTipRect(bag_->WindowRect()));
  // A click there moves the bag left just enough for the panel to show whole.
  platform::Input::Click(bag_->ClientToScreen(CellCentre(0)));
  Pump();
  EXPECT_EQ(bag_->Tip().PropId(), 22);
  EXPECT_EQ(bag_->WindowRect().right, screen.right - kBagTipSize.width);
  EXPECT_EQ(bag_->WindowRect().top, 60);
  EXPECT_EQ(bag_->Tip().WindowRect(), BagTipRect(bag_->WindowRect()));
  bag_->OnBtnClick(kBagClose);
  EXPECT_FALSE(bag_->IsShown());
  EXPECT_FALSE(bag_->Tip().IsShown());
}

// The bag is centred over what showed it, then moved left and up no further than its prop
// panel, docked at its right edge, needs to stay on the screen.
TEST(BagOrigin, CentresTheBagAndKeepsItsDockedPanelOnTheScreen) {
  const platform::Size bag{719, 500};
  EXPECT_EQ(BagTipRect(platform::Rect::FromXYWH(75, 195, 719, 500)),
            platform::Rect::FromXYWH(794, 195, 228, 504));
  const struct {
    const char* name;
    platform::Rect over, screen;
    platform::Point expected;
  } cases[] = {
      {"anywhere", {100, 100, 1000, 700}, {}, {190, 150}},
      {"room beside it", {100, 100, 1000, 700}, {0, 0, 1366, 768}, {190, 150}},
      {"over a narrower window", {75, 176, 790, 728}, {0, 0, 1366, 768}, {75, 202}},
      {"no room on the right", {600, 100, 1366, 700}, {0, 0, 1366, 768}, {1366 - 719 - 228, 150}},
      {"no room below", {75, 240, 794, 760}, {0, 0, 1366, 728}, {75, 728 - 504}},
      {"a screen narrower than both", {0, 0, 800, 600}, {0, 0, 800, 600}, {0, 50}},
      // The small layout's content area centred on a 1366 x 768 screen, the big layout's on
      // a 1280 x 1024 one (the shop over it).
      {"the small layout's shop", {246, 205, 956, 725}, {0, 0, 1366, 728}, {246, 215}},
      {"the big layout's shop", {101, 233, 996, 933}, {0, 0, 1280, 984}, {189, 333}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const platform::Point at = BagOrigin(c.over, bag, c.screen);
    EXPECT_EQ(at, c.expected);
    if (!c.screen.IsEmpty() && c.screen.Width() >= bag.width + kBagTipSize.width) {
      const platform::Rect both{at.x, at.y, at.x + bag.width + kBagTipSize.width,
                                at.y + kBagTipSize.height};
      EXPECT_EQ(both.Intersected(c.screen), both) << "the bag and its panel leave the screen";
    }
  }
}

TEST(BagTipItems, TheLinesStackByTheLengthOfTheirTexts) {
  struct Case {
    const char* name;
    PropInfo prop;
    std::string validity;
    int useBottom, dspTop, dspBottom;
    bool validityLine;
  } cases[] = {
      {"short texts", {5, 0, "卡", "清零", "短"}, "", 255, 265, 285, false},
      {"a use of 30 bytes", {5, 0, "卡", std::string(30, 'u'), "短"}, "", 275, 285, 305, false},
      {"a use of 49 bytes", {5, 0, "卡", std::string(49, 'u'), "短"}, "", 295, 305, 325, false},
      {"a description of 46 bytes",
       {5, 0, "卡", "u", std::string(46, 'd')},
       "",
       255,
       265,
       305,
       false},
      {"a description of 47 bytes",
       {5, 0, "卡", "u", std::string(47, 'd')},
       "",
       255,
       265,
       425,
       false},
      {"a prop that runs out", {7, 1, "卡", "u", "d"}, "2024-01-02 03:04:05", 255, 295, 315, true},
      {"a prop of type 0 shows no validity",
       {7, 0, "卡", "u", "d"},
       "2024-01-02 03:04:05",
       255,
       265,
       285,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<controls::EditPrompt> items = BagTipItems(c.prop, c.validity);
    ASSERT_EQ(items.size(), c.validityLine ? 7u : 5u);
    EXPECT_EQ(items[0].text, c.prop.name);
    EXPECT_EQ(items[2].rect.bottom, c.useBottom);
    EXPECT_EQ(items.back().text, c.prop.dsp);
    EXPECT_EQ(items.back().rect.top, c.dspTop);
    EXPECT_EQ(items.back().rect.bottom, c.dspBottom);
    if (c.validityLine) {
      EXPECT_EQ(items[3].text, "有效期： ");
      EXPECT_EQ(items[4].text, c.validity);
    }
  }
}

TEST_F(BagDlgTest, ADoubleClickSellsGoldPotsAndUsesTheRest) {
  model_.AddProp(1201, 12);
  model_.AddProp(5, 1);
  bag_->Show(platform::ShowMode::kShowNoActivate);
  // Prop 5 is used at once, with the count 0.
  bag_->OnItemDoubleClick(5);
  EXPECT_EQ(host_.used, (std::vector<std::pair<int32_t, int32_t>>{{5, 0}}));
  // Prop 1201 opens the sale dialog with what the bag holds; its "all" and OK sell 12.
  bool seen = false;
  lobby_test::PressInModal<CSaleDlg>(
      [](CSaleDlg& sale) {
        sale.OnBtnClick(kSaleAll);
        EXPECT_EQ(sale.Quantity(), 12);
        EXPECT_EQ(sale.ValueText(), "12万金币");
        sale.OnBtnClick(kSaleOk);
      },
      &seen);
  bag_->OnItemDoubleClick(1201);
  EXPECT_TRUE(seen);
  EXPECT_EQ(host_.used, (std::vector<std::pair<int32_t, int32_t>>{{5, 0}, {1201, 12}}));
}

// A double click whose first click moved the bag (its panel would have left the screen) uses
// the prop it was made on, though another lies under the pointer by then, and its release
// keeps that prop in the panel.
TEST_F(BagDlgTest, ADoubleClickThatMovedTheBagUsesThePropItWasMadeOn) {
  model_.AddProp(5, 1);
  model_.AddProp(22, 2);
  model_.AddProp(51, 1);
  bag_->Show(platform::ShowMode::kShowNoActivate);
  Pump();
  // Placed so that the click moves the bag left by one cell.
  const int cellStep = CellCentre(2).x - CellCentre(1).x;
  const platform::Rect screen = platform::WorkArea();
  bag_->SetPosition({screen.right - bag_->WindowRect().Width() - kBagTipSize.width + cellStep, 60});
  Pump();
  const platform::Point at = bag_->ClientToScreen(CellCentre(1));
  platform::Input::Click(at);
  Pump();
  ASSERT_EQ(bag_->Tip().PropId(), 22);
  ASSERT_EQ(bag_->WindowRect().right, screen.right - kBagTipSize.width) << "the bag moved";
  ASSERT_EQ(bag_->ClientToScreen(CellCentre(2)), at) << "prop 51 lies under the pointer now";
  platform::Input::DoubleClick(platform::MouseButton::kLeft, at);
  platform::Input::ButtonUp(platform::MouseButton::kLeft, at);
  Pump();
  EXPECT_EQ(host_.used, (std::vector<std::pair<int32_t, int32_t>>{{22, 0}}));
  EXPECT_EQ(bag_->SelectedIndex(), 1);
  // A new click is where the bag lies now.
  platform::Input::Click(at);
  Pump();
  EXPECT_EQ(bag_->Tip().PropId(), 51);
}

TEST_F(BagDlgTest, ThePanelsButtonsUseGiveOrRefuse) {
  model_.AddProp(22, 2);
  model_.AddProp(1200, 3);
  // In a room the use waits.
  host_.inRoom = true;
  bag_->Tip().ShowProp(22, "");
  bag_->Tip().OnBtnClick(kBagTipBtnUse);
  EXPECT_EQ(host_.boxes.back().second, "该功能退出房间才能用");
  EXPECT_TRUE(bag_->Tip().IsShown());
  host_.inRoom = false;
  bag_->Tip().OnBtnClick(kBagTipBtnUse);
  EXPECT_FALSE(bag_->Tip().IsShown());
  ASSERT_TRUE(lobby_test::PumpUntil([&] { return !host_.used.empty(); }));
  EXPECT_EQ(host_.used, (std::vector<std::pair<int32_t, int32_t>>{{22, 1}}));
  // The horn cannot be given.
  bag_->OnTipAction(22, kBagTipGive);
  EXPECT_EQ(host_.boxes.back().second, "抱歉，该道具不能赠送");
  // A gold pot opens the gift dialog with the count held.
  bool seen = false;
  lobby_test::PressInModal<CPropGivingDlg>(
      [](CPropGivingDlg& giving) {
        giving.ReceiverEdit()->SetText("20002");
        giving.CountEdit()->SetText("3");
        giving.OnBtnClick(kGivingOk);
      },
      &seen);
  bag_->OnTipAction(1200, kBagTipGive);
  EXPECT_TRUE(seen);
  EXPECT_EQ(host_.given, (std::vector<FakePropHost::Gift>{{1200, 3, 20002}}));
}

}  // namespace
}  // namespace lobby

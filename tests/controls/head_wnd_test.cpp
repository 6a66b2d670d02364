// The avatar grid: cells laid out by the frame picture's size, hot and selected looks, the
// click notice, scrolling clamped at both ends, and a picture against a reference.
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "controls/control_messages.h"
#include "controls/head_wnd.h"
#include "platform/ui/input.h"
#include "tests/controls/controls_test_support.h"

namespace controls::testing {
namespace {

namespace Input = platform::Input;
using platform::Point;
using platform::Rect;

class HeadWndTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    WriteGrid(dir.Path("headbkg.png"), 40, 40, 3, 1, 3);  // cells of 45 x 45
    WriteGrid(dir.Path("scrollbar.png"), 14, 14, 7, 3);
    for (int i = 0; i < 8; ++i) {
      heads.emplace_back();
      heads.back().surface = platform::Surface(30, 30);
      heads.back().surface.Fill(CellColor(i + 4));
    }
    owner.Make({100, 100, 500, 500});
    owner.onMessage = [this](uint32_t id, platform::WParam w, platform::LParam l) {
      if (id == WM_HEADWND_CLICK) {
        EXPECT_EQ(l, 0);
        clicked.push_back(reinterpret_cast<const HeadItem*>(w)->id);
      }
    };
    ASSERT_TRUE(view.Create(&owner));
    EXPECT_EQ(view.Id(), 1015);
  }
  void Init(int count) {
    view.InitSkin(dir.Folder(), platform::MakeRgb(250, 250, 250), count, [this](int n) {
      return n < int(heads.size()) ? &heads[size_t(n)] : nullptr;  // later avatars missing
    });
    view.Move({5, 30, 335, 325});  // 330 x 295, as the avatar picker places it
    view.Show(platform::ShowMode::kShowNoActivate);
    owner.UpdateNow();
  }
  Point At(int x, int y) const { return view.ClientToScreen(Point{x, y}); }

  std::vector<Utility::Picture> heads;
  RecordingOwner owner;
  CHeadWnd view;
  std::vector<int> clicked;
};

TEST_F(HeadWndTest, TwelveAvatarsFillSevenColumns) {
  Init(12);
  EXPECT_EQ(view.CellSize(), (platform::Size{45, 45}));
  EXPECT_EQ(view.Columns(), (330 - 14) / 45);
  struct Case {
    int id;
    Rect cell;
  };
  for (const Case& c : {Case{0, {0, 0, 45, 45}}, Case{6, {270, 0, 315, 45}},
                        Case{7, {0, 45, 45, 90}}, Case{11, {180, 45, 225, 90}}})
    EXPECT_EQ(view.Items().at(c.id).rect, c.cell) << c.id;
  EXPECT_EQ(view.ContentHeight(), 295) << "two rows fit: the content is the window's height";
  EXPECT_FALSE(view.ScrollBar().IsShown());
}

TEST_F(HeadWndTest, HoverClickAndSelection) {
  Init(12);
  Input::MouseMove(At(100, 20));
  EXPECT_EQ(view.HotId(), 2);
  Input::MouseMove(At(320, 20));  // the bar's strip keeps the hot avatar
  EXPECT_EQ(view.HotId(), 2);
  Input::MouseMove(At(250, 60));  // no avatar there (id 12 would be)
  EXPECT_EQ(view.HotId(), -1);
  Input::Click(At(50, 60));    // avatar 8
  Input::Click(At(50, 60));    // already selected: nothing
  Input::Click(At(250, 200));  // no avatar
  EXPECT_EQ(clicked, std::vector<int>{8});
  EXPECT_EQ(view.SelectedId(), 8);
  Input::MouseMove(At(10, 10));
  EXPECT_EQ(view.HotId(), 0);
  Input::MouseMove({5, 5});  // out of the view
  Pump();
  EXPECT_EQ(view.HotId(), -1);
  view.SelectHead(99);  // no such avatar: nothing drawn, nothing sent
  EXPECT_EQ(view.SelectedId(), 99);
  EXPECT_EQ(clicked.size(), 1u);
}

TEST_F(HeadWndTest, NoAvatarsAndManyAvatars) {
  Init(0);
  EXPECT_EQ(view.ContentHeight(), 295);
  Input::Click(At(20, 20));
  EXPECT_TRUE(clicked.empty());
  // 100 avatars: 15 rows of 45 = 675; positions from the bar are clamped.
  view.InitSkin(dir.Folder(), 0, 100, nullptr);
  owner.UpdateNow();
  EXPECT_EQ(view.ContentHeight(), 675);
  EXPECT_TRUE(view.ScrollBar().IsShown());
  for (auto [sent, want] : {std::pair(10000, 675 - 295), std::pair(-5, 0), std::pair(90, 90)}) {
    platform::SendMessage(view.Handle(), WM_SCROLLWND_POS, 1, sent);
    EXPECT_EQ(view.ScrollOffset(), want) << sent;
  }
  Input::Click(At(10, 10));  // content y 100: row 2
  EXPECT_EQ(clicked, std::vector<int>{14});
  owner.UpdateNow();  // the bar is placed for the new offset
  Input::Wheel(At(10, 10), -120);
  EXPECT_GT(view.ScrollOffset(), 90);
  for (int i = 0; i < 40; ++i)
    Input::Wheel(At(10, 10), 120);
  EXPECT_EQ(view.ScrollOffset(), 0);
}

TEST_F(HeadWndTest, LooksLikeTheReference) {
  Init(12);
  Input::Click(At(100, 20));
  Input::MouseMove(At(150, 60));
  owner.UpdateNow();
  ExpectMatchesReference(owner.GetSurface(), {5, 30, 335, 325}, "head_wnd_reference");
}

}  // namespace
}  // namespace controls::testing

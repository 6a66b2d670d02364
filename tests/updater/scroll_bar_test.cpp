// The updater's skinned scroll bar: its thumb, arrow repeat and thumb drag figures, heard
// through the scroll notices of the window that carries it, and its buffered paint.
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/gfx/device_context.h"
#include "platform/gfx/surface.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/scroll_bars.h"
#include "platform/ui/window.h"
#include "updater/buffer_dc.h"
#include "updater/scroll_bar.h"

namespace {

using platform::Point;
using platform::ScrollBars;

struct Notice {
  uint32_t code;
  int pos;
  friend bool operator==(const Notice&, const Notice&) = default;
};

// A window at (100, 100), 200 x 300 (client 0..200 x 0..300), whose vertical bar is the
// updater's and whose position follows the notices as the task list's does.
class BarWindow : public platform::Window {
 public:
  ~BarWindow() override { Destroy(); }
  std::vector<Notice> notices;

 protected:
  platform::LResult OnMessage(uint32_t id, platform::WParam w, platform::LParam) override {
    if (id != platform::kMsgVScroll)
      return 0;
    const uint32_t code = uint32_t(w & 0xFFFF);
    const int pos = int16_t(uint16_t(w >> 16));
    notices.push_back({code, pos});
    platform::ScrollInfo info;
    info.mask = platform::kSifAll;
    platform::GetScrollInfo(*this, platform::kSbVert, info);
    int next = info.pos;
    if (code == platform::kSbLineUp)
      next -= 1;
    else if (code == platform::kSbLineDown)
      next += 1;
    else if (code == platform::kSbThumbTrack || code == platform::kSbThumbPosition)
      next = pos;
    else
      return 0;
    platform::SetScrollPos(*this, platform::kSbVert, next, true);
    return 0;
  }
};

class UpdaterScrollBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Input::Reset();
    platform::Window::CreateParams p;
    p.rect = platform::Rect::FromXYWH(100, 100, 200, 300);
    p.visible = true;
    ASSERT_TRUE(window.Create(p));
    bars = ScrollBars::Attach(window, std::make_unique<TBScrollBar>());
    ASSERT_NE(bars, nullptr);
    bars->SetBehaviour(TBScrollBar::kBehaviour);
  }
  void Vertical(int min, int max, uint32_t page, int pos) {
    platform::ScrollInfo info;
    info.mask = platform::kSifRange | platform::kSifPage | platform::kSifPos;
    info.min = min, info.max = max, info.page = page, info.pos = pos;
    platform::SetScrollInfo(window, platform::kSbVert, info, true);
  }
  Point At(int x, int y) const { return window.ClientToScreen(Point{x, y}); }
  int Count(uint32_t code) const {
    int n = 0;
    for (const Notice& notice : window.notices)
      n += notice.code == code;
    return n;
  }
  void Tick(int ms) {
    clock->Advance(ms);
    platform::MessageQueue::Current().PumpPending();
  }
  int ThumbLength() const {
    const ScrollBars::Layout l = bars->BarLayout(true);
    return l.hasThumb ? l.thumbEnd - l.thumbStart : 0;
  }

  platform::ScopedManualClock clock;
  BarWindow window;
  ScrollBars* bars = nullptr;
};

TEST_F(UpdaterScrollBarTest, ThumbIsTheBarsShareOfTheTrackAndNeverBelowEightPixels) {
  // The track is 300 - 2 x 14 = 272 pixels.
  struct Case {
    int max;
    uint32_t page;
    int length;
  } cases[] = {
      {99, 10, 27},  // 272 x 10 / 100 = 27.2
      {1000, 1, 8},  // 272 x 1 / 1001 rounds to 0
      {999, 30, 8},  // 272 x 30 / 1000 = 8.16: already 8
      {999, 32, 9},  // 8.7 rounds to 9
  };
  for (const Case& c : cases) {
    Vertical(0, c.max, c.page, 0);
    EXPECT_EQ(ThumbLength(), c.length) << c.max << "/" << c.page;
  }
}

TEST_F(UpdaterScrollBarTest, HeldArrowRepeatsEveryFiftyMsFromHalfASecondOn) {
  Vertical(0, 99, 10, 50);
  Point arrow = At(190, 5);
  platform::Input::MouseMove(arrow);
  platform::Input::ButtonDown(platform::MouseButton::kLeft, arrow);
  EXPECT_EQ(Count(platform::kSbLineUp), 1) << "the press steps at once";
  Tick(450);
  Tick(50);  // the delay ends at 500 ms and says nothing itself
  EXPECT_EQ(Count(platform::kSbLineUp), 1);
  Tick(49);
  EXPECT_EQ(Count(platform::kSbLineUp), 1);
  Tick(1);  // 550 ms
  EXPECT_EQ(Count(platform::kSbLineUp), 2);
  Tick(50);
  EXPECT_EQ(Count(platform::kSbLineUp), 3);
  // Off the arrow the press goes on but steps no more.
  platform::Input::MouseMove(At(190, 150));
  Tick(50);
  Tick(50);
  EXPECT_EQ(Count(platform::kSbLineUp), 3);
  EXPECT_TRUE(bars->IsPressed());
  platform::Input::ButtonUp(platform::MouseButton::kLeft, At(190, 150));
}

TEST_F(UpdaterScrollBarTest, ThumbDraggedFarSidewaysGoesBackToWhereTheDragStarted) {
  Vertical(0, 99, 10, 0);  // thumb 14..41 of a 272-pixel track: 245 pixels free
  platform::Input::MouseMove(At(190, 20));
  platform::Input::ButtonDown(platform::MouseButton::kLeft, At(190, 20));
  platform::Input::MouseMove(At(190, 20 + 122));  // 122 x 90 / 245 = 44.8
  EXPECT_EQ(window.notices.back(), (Notice{platform::kSbThumbTrack, 45}));
  platform::Input::MouseMove(At(190 - 149, 142));  // 149 across: still dragged
  EXPECT_EQ(Count(platform::kSbThumbTrack), 1);
  platform::Input::MouseMove(At(190 - 150, 142));  // 150 across: back to the start
  EXPECT_EQ(window.notices.back(), (Notice{platform::kSbThumbTrack, 0}));
  EXPECT_EQ(bars->BarLayout(true).thumbStart, 14);
  platform::Input::MouseMove(At(190, 142));  // back in reach: follows the pointer again
  EXPECT_EQ(window.notices.back(), (Notice{platform::kSbThumbTrack, 45}));
  platform::Input::ButtonUp(platform::MouseButton::kLeft, At(190, 142));
}

TEST_F(UpdaterScrollBarTest, TheLobbysBarsKeepTheirOwnFigures) {
  // The option is the updater's: a bar without it keeps a 10-pixel thumb and no snap back.
  bars->SetBehaviour(ScrollBars::Behaviour{});
  Vertical(0, 1000, 1, 0);
  EXPECT_EQ(ThumbLength(), 10);
  platform::Input::MouseMove(At(190, 20));
  platform::Input::ButtonDown(platform::MouseButton::kLeft, At(190, 20));
  platform::Input::MouseMove(At(190 - 300, 142));
  EXPECT_NE(platform::GetScrollPos(window, platform::kSbVert), 0);
  platform::Input::ButtonUp(platform::MouseButton::kLeft, At(190 - 300, 142));
}

TEST(BufferDcTest, DrawingReachesTheTargetAtReleaseAndOnlyInsideItsClip) {
  struct Case {
    bool buffered;
    platform::Rect clip;
    bool inside;  // a pixel inside the clip and the area is drawn
  } cases[] = {
      {true, {0, 0, 100, 100}, true},
      {true, {0, 0, 15, 100}, true},
      {true, {0, 0, 0, 0}, false},  // an empty clip copies nothing
      {false, {0, 0, 100, 100}, true},
  };
  for (const Case& c : cases) {
    platform::Surface target(100, 100);
    platform::DeviceContext dc(target);
    dc.FillRect({0, 0, 100, 100}, 0x000000);
    dc.ClipRect(c.clip);
    {
      CBufferDC buffer(dc, {10, 20, 30, 60}, c.buffered);
      EXPECT_EQ(buffer.IsBuffering(), c.buffered);
      buffer.Dc().FillRect({10, 20, 30, 60}, 0x0000FF);
      if (c.buffered) {
        EXPECT_EQ(target.PixelAt(12, 30), 0xFF000000u) << "not before the release";
      }
    }
    EXPECT_EQ(target.PixelAt(12, 30), c.inside ? 0xFFFF0000u : 0xFF000000u);
    // Outside the clip (or outside the area) the target keeps its pixels.
    EXPECT_EQ(target.PixelAt(40, 30), 0xFF000000u);
    if (c.clip.right == 15) {
      EXPECT_EQ(target.PixelAt(20, 30), 0xFF000000u);
    }
  }
}

}  // namespace

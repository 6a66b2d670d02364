// The skinned-window base, driven as the player does: parts fed with the mouse and drawn in
// order above the background, hover and leave, the hand cursor over a hot part, drag by the
// caption only, Enter and Escape, round corners, and skin pictures re-read by ReloadSkin.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string_view>

#include "controls/skin_window.h"
#include "platform/gfx/picture_file.h"
#include "tests/controls/controls_test_support.h"
#include "tests/platform/gfx_test_png.h"
#include "utility/draw/picture_cache_testing.h"

namespace controls::testing {
namespace {

namespace Input = platform::Input;
using platform::Cursor;
using platform::Point;
using platform::Rect;
using platform::StandardCursor;
using ::testing::ElementsAre;
using Log = std::vector<std::string>;

// A part that writes what reaches it into a log, fills its rectangle when drawn, takes a
// press inside its rectangle when `takesPress`, and is hot while the pointer is inside
// when `hotInside`.
class FakePart : public IInputPart {
 public:
  FakePart(std::string name, Rect rect, uint32_t argb, Log* log)
      : name_(std::move(name)), rect_(rect), argb_(argb), log_(log) {}
  bool takesPress = true;
  bool hotInside = true;

  bool OnMouseMove(Point p) override {
    Add("move");
    inside_ = rect_.Contains(p);
    return inside_;
  }
  bool OnLButtonDown(Point p) override {
    Add("down");
    return takesPress && rect_.Contains(p);
  }
  void OnLButtonUp(Point) override { Add("up"); }
  void Draw(platform::DeviceContext& dc) override {
    Add("draw");
    dc.FillArgb(rect_, argb_);
  }
  void OnMouseLeave() override {
    Add("leave");
    inside_ = false;
  }
  bool IsHot() const override { return hotInside && inside_; }

 private:
  void Add(const std::string& what) { log_->push_back(name_ + " " + what); }
  std::string name_;
  Rect rect_;
  uint32_t argb_;
  Log* log_;
  bool inside_ = false;
};

class TestSkinWnd : public CSkinWnd {
 public:
  explicit TestSkinWnd(Log* log) : log_(log) {}
  void Make(const Rect& rect) {
    CreateParams p;
    p.rect = rect;
    p.visible = true;
    p.className = "TestSkinWnd";
    ASSERT_TRUE(Create(p));
  }
  int oks = 0;
  int cancels = 0;
  int reloads = 0;

 protected:
  void OnPaintContent(platform::DeviceContext&) override { log_->push_back("content"); }
  void OnPaintOverlay(platform::DeviceContext&) override { log_->push_back("overlay"); }
  void OnReloadSkin() override { ++reloads; }
  void OnOk() override { ++oks; }
  void OnCancel() override { ++cancels; }

 private:
  Log* log_;
};

class SkinWndTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    wnd.Make({100, 100, 300, 250});
    Pump();
    log.clear();
  }
  Point At(int x, int y) { return wnd.ClientToScreen(Point{x, y}); }
  // A press at client (x, y) and a release 30 pixels right and 20 down; how far it moved.
  Point Drag(int x, int y) {
    const Point before = wnd.WindowRect().TopLeft();
    Input::MouseMove(At(x, y));
    Input::ButtonDown(platform::MouseButton::kLeft, At(x, y));
    const Point to = At(x, y) + Point{30, 20};
    Input::MouseMove(to);
    Input::ButtonUp(platform::MouseButton::kLeft, to);
    const Point after = wnd.WindowRect().TopLeft();
    return {after.x - before.x, after.y - before.y};
  }

  Log log;
  TestSkinWnd wnd{&log};
  FakePart a{"a", {10, 10, 60, 60}, 0xFF0000C0, &log};
  FakePart b{"b", {40, 40, 90, 90}, 0xFF00C000, &log};
};

TEST_F(SkinWndTest, PartsGetTheMouseAndAreDrawnInOrderBetweenContentAndOverlay) {
  wnd.SetParts({&a, nullptr, &b});
  EXPECT_EQ(wnd.Parts(), (std::vector<IInputPart*>{&a, &b})) << "a null part is left out";
  Input::MouseMove(At(50, 50));
  Input::Click(At(50, 50));
  EXPECT_THAT(log, ElementsAre("a move", "b move", "a down", "b down", "a up", "b up"));
  log.clear();
  wnd.InvalidateAll(false);
  wnd.UpdateNow();
  EXPECT_THAT(log, ElementsAre("content", "a draw", "b draw", "overlay"));
  const platform::Surface& s = wnd.GetSurface();
  EXPECT_EQ(s.PixelAt(20, 20), 0xFF0000C0u);
  EXPECT_EQ(s.PixelAt(50, 50), 0xFF00C000u) << "the later part is drawn over the earlier";
  // A new list replaces the old one; AddPart appends.
  log.clear();
  wnd.SetParts({&b});
  wnd.AddPart(&a);
  Input::MouseMove(At(70, 70));
  EXPECT_THAT(log, ElementsAre("b move", "a move"));
}

TEST_F(SkinWndTest, FillThenBackgroundPictureThenTheRest) {
  WriteGrid(dir.Path("bkg.png"), 120, 100, 1, 1, 3);  // smaller than the 200 x 150 window
  wnd.SetSkinFolder(dir.Folder());
  struct Case {
    const char* name;
    bool fill;
    const char* background;
    uint32_t onPicture;
    uint32_t offPicture;
  } cases[] = {
      {"fill and picture", true, "bkg.png", CellColor(3), 0xFF302010},
      {"picture only", false, "bkg.png", CellColor(3), 0x00000000},
      {"fill, picture missing", true, "missing.png", 0xFF302010, 0xFF302010},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestSkinWnd w(&log);
    w.SetSkinFolder(dir.Folder());
    if (c.fill)
      w.SetFillColor(platform::MakeRgb(0x30, 0x20, 0x10));
    w.SetBackground(c.background);
    w.SetParts({&a});
    w.Make({0, 0, 200, 150});
    w.UpdateNow();
    const platform::Surface& s = w.GetSurface();
    EXPECT_EQ(s.PixelAt(100, 80), c.onPicture);
    EXPECT_EQ(s.PixelAt(150, 120), c.offPicture);
    EXPECT_EQ(s.PixelAt(20, 20), 0xFF0000C0u) << "the part above the background";
  }
}

TEST_F(SkinWndTest, LeaveTrackingIsArmedOnEntryAndEachLeaveReachesEveryPart) {
  wnd.SetParts({&a, &b});
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    log.clear();
    Input::MouseMove(At(20, 20));
    EXPECT_TRUE(wnd.IsTrackingLeave());
    Input::MouseMove(At(120, 120));
    Input::MouseMove({20, 20});  // off the window
    EXPECT_FALSE(wnd.IsTrackingLeave());
    EXPECT_THAT(log, ElementsAre("a move", "b move", "a move", "b move", "a leave", "b leave"));
  }
}

TEST_F(SkinWndTest, HandOverAHotPartAndTheWindowsCursorElsewhere) {
  b.hotInside = false;
  wnd.SetParts({&a, &b});
  const Cursor hand = Cursor::Standard(StandardCursor::kHand);
  const Cursor arrow = Cursor::Standard(StandardCursor::kArrow);
  const Cursor cross = Cursor::Standard(StandardCursor::kCross);
  struct Case {
    Point at;
    bool crossDefault;
    Cursor expected;
  } cases[] = {
      {{20, 20}, false, hand}, {{80, 80}, false, arrow}, {{150, 120}, false, arrow},
      {{20, 20}, true, hand},  {{80, 80}, true, cross},  {{150, 120}, true, cross},
      {{45, 45}, true, hand},  // over both: one hot part is enough
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.at.x << "," << c.at.y << " " << c.crossDefault);
    wnd.SetDefaultCursor(c.crossDefault ? cross : arrow);
    Input::MouseMove(At(c.at.x, c.at.y));
    EXPECT_EQ(platform::CurrentCursor(), c.expected);
    EXPECT_EQ(wnd.IsOverHotPart(), c.expected == hand);
  }
  // Leaving the window cools the part.
  Input::MouseMove(At(20, 20));
  Input::MouseMove({20, 20});
  EXPECT_FALSE(wnd.IsOverHotPart());
}

TEST_F(SkinWndTest, DragsOnlyByTheCaptionAndNeverFromAPartThatTookThePress) {
  b.takesPress = false;
  wnd.SetParts({&a, &b});
  const Point moved{30, 20};
  const Point still{0, 0};
  struct Case {
    const char* name;
    Rect caption;
    Point at;
    Point expected;
  } cases[] = {
      {"no caption", {}, {150, 5}, still},
      {"top rows: first row", CSkinWnd::TopRows(31), {150, 0}, moved},
      {"top rows: last row", CSkinWnd::TopRows(31), {150, 30}, moved},
      {"top rows: below", CSkinWnd::TopRows(31), {150, 31}, still},
      {"top rows: on a part that takes the press", CSkinWnd::TopRows(31), {20, 20}, still},
      {"top rows: on a part that lets it go", CSkinWnd::TopRows(100), {80, 80}, moved},
      {"a rectangle: inside", {100, 100, 150, 140}, {120, 120}, moved},
      {"a rectangle: outside", {100, 100, 150, 140}, {160, 120}, still},
      {"whole window: a corner", CSkinWnd::kWholeWindow, {199, 149}, moved},
      {"whole window: on a part that takes the press", CSkinWnd::kWholeWindow, {20, 20}, still},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wnd.SetCaption(c.caption);
    EXPECT_EQ(Drag(c.at.x, c.at.y), c.expected);
  }
}

TEST_F(SkinWndTest, EnterAndEscapeReachTheHooks) {
  wnd.Activate();
  struct Case {
    uint32_t key;
    int oks;
    int cancels;
  } cases[] = {{platform::kKeyEnter, 1, 0}, {platform::kKeyEscape, 1, 1}, {'A', 1, 1}};
  for (const Case& c : cases) {
    Input::KeyDown(c.key);
    Pump();
    EXPECT_EQ(wnd.oks, c.oks) << c.key;
    EXPECT_EQ(wnd.cancels, c.cancels) << c.key;
  }
}

TEST_F(SkinWndTest, ByDefaultEnterAndEscapeDoNotEndAModalRunAsAPlainWindowsDo) {
  struct Case {
    bool skinned;
    uint32_t key;
    int expected;  // 7: ended by the test, not by the key
  } cases[] = {{false, platform::kKeyEnter, 1},
               {false, platform::kKeyEscape, 2},
               {true, platform::kKeyEnter, 7},
               {true, platform::kKeyEscape, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.skinned << " " << c.key);
    CSkinWnd skinned;
    platform::Window plain;
    platform::Window& dialog = c.skinned ? static_cast<platform::Window&>(skinned) : plain;
    platform::Window::CreateParams p;
    p.owner = &wnd;
    p.rect = {400, 400, 500, 480};
    ASSERT_TRUE(dialog.Create(p));
    auto returned = std::make_shared<bool>(false);
    platform::MessageQueue::Current().PostTask([&, returned] {
      Input::KeyDown(c.key);
      platform::MessageQueue::Current().PostTask([&, returned] {
        if (!*returned)
          platform::MessageQueue::EndModal(dialog, 7);
      });
    });
    EXPECT_EQ(platform::MessageQueue::Current().RunModal(dialog), c.expected);
    *returned = true;
    Pump();
  }
}

// A window whose own painting hides every pixel hides what lies below it; one pixel that
// lets light through, a picture short of the window or a shape, and it does not.
TEST_F(SkinWndTest, PaintsOpaqueOnlyWhenItsOwnPaintingHidesEveryPixel) {
  WriteGrid(dir.Path("whole.png"), 200, 150, 1, 1, 3);
  WriteGrid(dir.Path("short.png"), 200, 149, 1, 1, 3);
  platform::Surface clear(200, 150);
  clear.Fill(0xFF102030);
  clear.SetPixel(199, 149, 0x80102030);
  ASSERT_TRUE(platform::WritePngFile(dir.Path("clear.png"), clear));
  struct Case {
    const char* name;
    bool fill;
    const char* background;  // null: none
    bool round;
    bool opaque;
  } cases[] = {
      {"an opaque picture of its size", false, "whole.png", false, true},
      {"one see-through pixel", false, "clear.png", false, false},
      {"a picture a row short", false, "short.png", false, false},
      {"a picture missing", false, "missing.png", false, false},
      {"no background", false, nullptr, false, false},
      {"a fill colour", true, nullptr, false, true},
      {"a fill colour under a see-through picture", true, "clear.png", false, true},
      {"round corners", false, "whole.png", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestSkinWnd w(&log);
    w.SetSkinFolder(dir.Folder());
    if (c.fill)
      w.SetFillColor(platform::MakeRgb(0x30, 0x20, 0x10));
    if (c.background)
      w.SetBackground(c.background);
    if (c.round)
      w.SetRoundCorners(5, 5);
    w.Make({0, 0, 200, 150});
    EXPECT_EQ(w.PaintsOpaque(), c.opaque);
  }
}

TEST_F(SkinWndTest, RoundCornersFollowEverySize) {
  EXPECT_FALSE(wnd.HasRegion());
  TestSkinWnd round(&log);
  round.SetRoundCorners(5, 5);
  round.Make({0, 0, 120, 80});
  EXPECT_EQ(round.GetRegion(), platform::Region::FromRoundRect({0, 0, 120, 80}, 5, 5));
  round.SetSize({60, 40});
  EXPECT_EQ(round.GetRegion(), platform::Region::FromRoundRect({0, 0, 60, 40}, 5, 5));
  EXPECT_FALSE(round.GetRegion().Contains({0, 0})) << "the corner is cut";
  // Asked for on a live window: at once.
  wnd.SetRoundCorners(9, 9);
  EXPECT_EQ(wnd.GetRegion(), platform::Region::FromRoundRect({0, 0, 200, 150}, 9, 9));
}

TEST_F(SkinWndTest, ReloadSkinReReadsThePicturesThatLoaded) {
  const std::string first = dir.Folder() + "first/";
  const std::string second = dir.Folder() + "second/";
  std::filesystem::create_directories(first);
  std::filesystem::create_directories(second);
  WriteGrid(first + "bkg.png", 10, 10, 1, 1, 0);
  WriteGrid(second + "bkg.png", 10, 10, 1, 1, 1);
  WriteGrid(second + "logo.png", 10, 10, 1, 1, 2);
  WriteGrid(second + "later.png", 10, 10, 1, 1, 4);
  const auto colour = [&](const std::string& name) {
    const Utility::Picture* p = wnd.Skin(name);
    return p ? p->surface.PixelAt(0, 0) : 0u;
  };

  wnd.SetSkinFolder(first);
  wnd.SetBackground("bkg.png");
  EXPECT_EQ(colour("bkg.png"), CellColor(0));
  EXPECT_EQ(wnd.Background(), wnd.Skin("bkg.png"));
  EXPECT_EQ(wnd.Skin("logo.png"), nullptr);
  // Read once: the picture stays when its file goes.
  std::filesystem::remove(first + "bkg.png");
  EXPECT_EQ(colour("bkg.png"), CellColor(0));

  wnd.Validate();
  wnd.ReloadSkin(second);
  EXPECT_EQ(wnd.SkinFolder(), second);
  EXPECT_EQ(wnd.reloads, 1);
  EXPECT_EQ(colour("bkg.png"), CellColor(1));
  EXPECT_EQ(wnd.Skin("logo.png"), nullptr) << "a picture that did not load stays absent";
  EXPECT_EQ(colour("later.png"), CellColor(4)) << "one first asked for now comes from the new";
  EXPECT_EQ(wnd.InvalidRegion(), platform::Region::FromRect(wnd.ClientRect()));

  // A reload into a folder without the picture loses it.
  wnd.ReloadSkin(first);
  EXPECT_EQ(wnd.Background(), nullptr);
  EXPECT_EQ(wnd.reloads, 2);

  // Taking a folder forgets everything read: each picture is read again from it.
  wnd.SetSkinFolder(second);
  EXPECT_EQ(colour("bkg.png"), CellColor(1));
  EXPECT_EQ(colour("logo.png"), CellColor(2));
}

std::atomic<int> g_decodes{0};
void CountDecode(std::string_view) {
  ++g_decodes;
}

// A window sized by its background learns the size from the file's header: the picture is
// decoded when the window is first drawn, so a window that is never shown never decodes it.
// A file whose header gives no size (not a PNG) is decoded to learn it, as before.
TEST_F(SkinWndTest, TheBackgroundsSizeComesBeforeItsPictureWhichIsDecodedWhenFirstDrawn) {
  WriteGrid(dir.Path("bkg.png"), 120, 100, 1, 1, 5);
  platform::Surface jpeg(30, 20);
  jpeg.Fill(0xFF808080);
  ASSERT_TRUE(platform::WriteJpegFile(dir.Path("bkg.jpg"), jpeg));
  Utility::SetDecodeHookForTesting(CountDecode);
  struct Unhook {
    ~Unhook() { Utility::SetDecodeHookForTesting(nullptr); }
  } unhook;
  struct Case {
    const char* name;
    const char* background;
    platform::Size size;
    int decodesForTheSize;
  } cases[] = {
      {"png", "bkg.png", {120, 100}, 0},
      {"jpeg", "bkg.jpg", {30, 20}, 1},
      {"missing", "missing.png", {}, 0},
      {"none", "", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_decodes = 0;
    TestSkinWnd w(&log);
    w.SetSkinFolder(dir.Folder());
    w.SetBackground(c.background);
    EXPECT_EQ(w.BackgroundSize(), c.size);
    EXPECT_EQ(g_decodes, c.decodesForTheSize);
    w.Make({0, 0, 200, 150});
    w.UpdateNow();
    const int drawn = g_decodes;
    EXPECT_EQ(w.BackgroundSize(), c.size) << "the same once the picture is decoded";
    EXPECT_EQ(g_decodes, drawn);
    if (c.size.width > 0) {
      EXPECT_EQ(drawn, 1) << "decoded once, when first drawn or for its size";
      ASSERT_NE(w.Background(), nullptr);
      EXPECT_EQ(w.Background()->surface.GetSize(), c.size);
    }
    if (c.size.width == 120) {
      EXPECT_EQ(w.GetSurface().PixelAt(100, 80), CellColor(5)) << "the picture is drawn";
    }
  }
}

// A window sized by its background takes the picture's size on any screen, also one the
// picture is larger than (a 1024 x 738 game window on a 1280 x 720 laptop), and draws it.
// A header beyond the picture cache's bound leaves the window its made size at once; one
// whose picture then does not decode gives it back as the window shows.
TEST_F(SkinWndTest, ABackgroundIsDrawnAtItsSizeOnAnyScreenAndOnlyAPictureThatLoadsSizesTheWindow) {
  platform::SetScreen({1280, 720}, {0, 0, 1280, 680});
  WriteGrid(dir.Path("game.png"), 1024, 738, 1, 1, 6);
  gfx_test::WriteFile(dir.Path("huge.png"), gfx_test::PngClaiming(4096, 4096));
  gfx_test::WriteFile(dir.Path("cut.png"), gfx_test::PngClaiming(2000, 300));
  const platform::Size made{200, 150};
  struct Case {
    const char* name;
    const char* background;
    platform::Size sized;  // SizeToBackground's size, before the window shows
    platform::Size shown;
    bool drawn;
  } cases[] = {
      {"larger than the screen", "game.png", {1025, 739}, {1025, 739}, true},
      {"a header beyond the cache's bound", "huge.png", made, made, false},
      {"a header whose picture does not decode", "cut.png", {2001, 301}, made, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestSkinWnd w(&log);
    w.SetSkinFolder(dir.Folder());
    w.SetBackground(c.background);
    platform::Window::CreateParams p;
    p.rect = Rect::FromXYWH(0, 0, made.width, made.height);
    p.className = "TestSkinWnd";
    ASSERT_TRUE(w.Create(p));
    w.SizeToBackground({1, 1});
    EXPECT_EQ(w.GetSize(), c.sized);
    w.Show(platform::ShowMode::kShow);
    w.UpdateNow();
    EXPECT_EQ(w.GetSize(), c.shown);
    EXPECT_EQ(w.Background() != nullptr, c.drawn);
    if (c.drawn) {
      EXPECT_EQ(w.GetSurface().PixelAt(5, 5), CellColor(6)) << "the title row";
      EXPECT_EQ(w.GetSurface().PixelAt(1020, 734), CellColor(6)) << "below the screen's bottom";
    }
  }
}

}  // namespace
}  // namespace controls::testing

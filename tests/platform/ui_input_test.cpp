// Routing of mouse and keyboard input: z-order, shapes, children, capture, dragging,
// activation, focus and tab stops, cursors.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/gfx/cursor_file.h"
#include "platform/ui/edit_control.h"
#include "tests/platform/gfx_test_icon.h"
#include "tests/platform/ui_test_support.h"

namespace platform::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class InputTest : public UiTest {};

TEST_F(InputTest, MouseGoesToTheTopWindowUnderThePointAndItsDeepestChild) {
  LogWindow back("back", &log), front("front", &log), child("child", &log),
      grandchild("grand", &log), hidden("hidden", &log), disabled("disabled", &log);
  back.Make({0, 0, 400, 400});
  front.Make({200, 200, 600, 600});  // created later: on top
  child.Make({10, 10, 110, 110}, &front);
  grandchild.Make({20, 20, 40, 40}, &child);
  hidden.Make({100, 100, 150, 150}, &front, /*visible=*/false);
  disabled.Make({200, 10, 300, 110}, &front);
  disabled.Enable(false);
  log.clear();
  struct Case {
    Point at;
    std::string expected;
  } cases[] = {
      {{390, 390}, "front ldown 190,190"},  // overlap: the front one
      {{215, 215}, "child ldown 5,5"},      // child of front at its offset
      {{235, 235}, "grand ldown 5,5"},      // grandchild, deepest
      {{325, 325}, "front ldown 125,125"},  // hidden child is not there
      {{450, 250}, "front ldown 250,50"},   // disabled child: its parent takes it
  };
  for (const Case& c : cases) {
    log.clear();
    Input::ButtonDown(MouseButton::kLeft, c.at);
    Input::ButtonUp(MouseButton::kLeft, c.at);
    EXPECT_THAT(Only(log, {"back l", "front l", "child l", "grand l", "hidden l", "disabled l"}),
                ElementsAre(c.expected, ::testing::HasSubstr(" lup ")))
        << PointText(c.at);
  }
  // A click on the back window activates it and brings it up.
  log.clear();
  Input::Click({100, 100});
  Input::Click({250, 250});
  EXPECT_THAT(Only(log, {"back ldown", "front ldown"}),
              ElementsAre("back ldown 100,100", "back ldown 250,250"));
}

// A request for attention marks the top-level window, never the active one, until it is
// activated.
TEST_F(InputTest, AttentionIsAskedForAnInactiveWindowUntilItIsActivated) {
  LogWindow back("back", &log), front("front", &log), child("child", &log);
  back.Make({0, 0, 400, 400});
  front.Make({200, 200, 600, 600});
  child.Make({10, 10, 110, 110}, &back);
  front.Activate();
  front.RequestAttention();
  EXPECT_FALSE(front.DemandsAttention()) << "the active window needs no mark";
  child.RequestAttention();
  EXPECT_TRUE(back.DemandsAttention()) << "a child's request marks its top-level window";
  EXPECT_FALSE(child.DemandsAttention());
  Input::Click({50, 50});  // the press activates it
  EXPECT_TRUE(back.IsActive());
  EXPECT_FALSE(back.DemandsAttention());
  back.RequestAttention();
  EXPECT_FALSE(back.DemandsAttention());
  front.RequestAttention();
  EXPECT_TRUE(front.DemandsAttention());
  front.SetFocus();  // a focus that activates ends it too
  EXPECT_FALSE(front.DemandsAttention());
}

TEST_F(InputTest, TopMostWindowsStayAboveAndADisabledWindowSwallowsClicks) {
  LogWindow tip("tip", &log), main("main", &log);
  Window::CreateParams p;
  p.rect = {0, 0, 100, 100};
  p.topMost = true;
  p.visible = true;
  ASSERT_TRUE(tip.Create(p));
  main.Make({0, 0, 200, 200});  // newer, but not top-most
  main.BringToTop();
  EXPECT_EQ(TopLevelWindows().front(), tip.Handle());
  Input::Click({50, 50});
  Input::Click({150, 150});
  EXPECT_THAT(Only(log, {"tip ldown", "main ldown"}),
              ElementsAre("tip ldown 50,50", "main ldown 150,150"));
  log.clear();
  main.Enable(false);
  Input::Click({150, 150});
  Input::MouseMove({160, 160});
  EXPECT_THAT(Only(log, {"main l", "main move"}), IsEmpty());
}

TEST_F(InputTest, AWindowRegionDecidesWhichPointsAreTheWindows) {
  LogWindow below("below", &log), round("round", &log);
  Window::CreateParams p;
  p.rect = {0, 0, 300, 300};
  p.visible = true;
  p.noActivate = true;  // a click on it does not bring it above `round`
  ASSERT_TRUE(below.Create(p));
  round.Make({100, 100, 200, 200});
  round.SetRegion(Region::FromRoundRect(round.ClientRect(), 40, 40));
  log.clear();
  Input::Click({101, 101});  // cut-off corner: the window below
  Input::Click({150, 101});  // top edge centre: inside the shape
  Input::Click({101, 150});
  EXPECT_THAT(Only(log, {"below ldown", "round ldown"}),
              ElementsAre("below ldown 101,101", "round ldown 50,1", "round ldown 1,50"));
  round.SetRegion(Region());  // no shape any more: the whole rectangle
  Input::Click({101, 101});
  EXPECT_THAT(Only(log, {"round ldown"}).back(), "round ldown 1,1");
}

// Paints its left half opaque and leaves the right half transparent.
class HalfPainted : public LogWindow {
 public:
  using LogWindow::LogWindow;

 protected:
  void OnPaint(DeviceContext& dc) override {
    Rect r = ClientRect();
    dc.FillRect({0, 0, r.Width() / 2, r.Height()}, MakeRgb(10, 20, 30));
  }
};

TEST_F(InputTest, ClicksPassThroughTheTransparentPixelsOfAPerPixelAlphaWindow) {
  LogWindow below("below", &log);
  HalfPainted shaped("shaped", &log);
  Window::CreateParams p;
  p.rect = {0, 0, 300, 300};
  p.visible = true;
  p.noActivate = true;
  ASSERT_TRUE(below.Create(p));
  shaped.Make({100, 100, 200, 200});
  shaped.SetLayered(LayeredMode::kPerPixelAlpha);
  Pump();
  log.clear();
  Input::Click({120, 150});  // painted
  Input::Click({180, 150});  // transparent
  EXPECT_THAT(Only(log, {"below ldown", "shaped ldown"}),
              ElementsAre("shaped ldown 20,50", "below ldown 180,150"));
}

TEST_F(InputTest, CaptureTakesEveryMouseMessageUntilReleased) {
  LogWindow main("main", &log), button("button", &log), other("other", &log);
  main.Make({0, 0, 400, 400});
  button.Make({10, 10, 60, 40}, &main);
  other.Make({500, 0, 700, 200});
  Input::MouseMove({20, 20});
  button.TrackMouseLeave();
  Input::ButtonDown(MouseButton::kLeft, {20, 20});
  button.SetCapture();
  EXPECT_EQ(GetCapture(), button.Handle());
  log.clear();
  Input::MouseMove({600, 100});  // over another window: still the captured button
  Input::ButtonUp(MouseButton::kLeft, {600, 100});
  EXPECT_THAT(log, ElementsAre("button move 590,90", "button lup 590,90"));
  log.clear();
  button.ReleaseCapture();
  // Without capture the mouse is over `other`: the button hears it has left.
  EXPECT_THAT(log, ElementsAre("button capturelost", "button leave"));
  log.clear();
  Input::MouseMove({610, 100});
  EXPECT_THAT(Only(log, {"button", "other move"}), ElementsAre("other move 110,100"));
}

TEST_F(InputTest, TakingCaptureFromAnotherWindowTellsIt) {
  LogWindow a("a", &log), b("b", &log);
  a.Make({0, 0, 100, 100});
  b.Make({100, 0, 200, 100});
  a.SetCapture();
  b.SetCapture();
  EXPECT_THAT(Only(log, {"a capturelost", "b capturelost"}), ElementsAre("a capturelost"));
  b.Show(ShowMode::kHide);  // hiding gives the capture up
  EXPECT_EQ(GetCapture(), kNoWindow);
}

TEST_F(InputTest, PressingOnTheCaptionDragsTheWindow) {
  LogWindow dialog("dialog", &log);
  dialog.Make({100, 100, 400, 300});
  dialog.captionHeight = 30;
  Input::ButtonDown(MouseButton::kLeft, {150, 110});  // caption
  Input::MouseMove({200, 150});
  Input::MouseMove({180, 140});
  EXPECT_EQ(dialog.WindowRect(), (Rect{130, 130, 430, 330}));
  Input::ButtonUp(MouseButton::kLeft, {180, 140});
  Input::MouseMove({300, 300});  // the drag ended with the release
  EXPECT_EQ(dialog.WindowRect(), (Rect{130, 130, 430, 330}));
  // The caption press and its release never reached the window's handlers.
  EXPECT_THAT(Only(log, {"dialog ldown", "dialog lup"}), IsEmpty());
}

TEST_F(InputTest, APostedMoveCommandDragsFromAnyPointWhileTheButtonIsHeld) {
  LogWindow dialog("dialog", &log);
  dialog.Make({100, 100, 400, 300});
  dialog.onMessage = nullptr;
  Input::ButtonDown(MouseButton::kLeft, {300, 250});
  // What the skinned dialogs do when no button took the press.
  PostMessage(dialog.Handle(), kMsgSysCommand, kSysCommandMove);
  Pump();
  Input::MouseMove({310, 240});
  EXPECT_EQ(dialog.WindowRect().TopLeft(), (Point{110, 90}));
  Input::ButtonUp(MouseButton::kLeft, {310, 240});
  // With the button up, the command does nothing.
  PostMessage(dialog.Handle(), kMsgSysCommand, kSysCommandMove);
  Pump();
  Input::MouseMove({400, 400});
  EXPECT_EQ(dialog.WindowRect().TopLeft(), (Point{110, 90}));
}

TEST_F(InputTest, ClicksActivateTheirTopLevelWindowUnlessItDoesNotActivate) {
  LogWindow a("a", &log), b("b", &log), tool("tool", &log);
  a.Make({0, 0, 100, 100});
  b.Make({200, 0, 300, 100});
  Window::CreateParams p;
  p.rect = {400, 0, 500, 100};
  p.noActivate = true;
  p.visible = true;
  ASSERT_TRUE(tool.Create(p));
  EXPECT_TRUE(b.IsActive());
  log.clear();
  Input::Click({50, 50});
  EXPECT_THAT(Only(log, {"a activate", "b deactivate", "a setfocus", "b killfocus"}),
              ElementsAre("b deactivate", "a activate", "b killfocus", "a setfocus"));
  log.clear();
  Input::Click({450, 50});
  EXPECT_TRUE(a.IsActive());
  EXPECT_THAT(Only(log, {"tool activate", "a deactivate"}), IsEmpty());
  EXPECT_THAT(Only(log, {"tool ldown"}), ElementsAre("tool ldown 50,50"));
}

TEST_F(InputTest, DoubleClicksReachOnlyWindowsThatTakeThem) {
  LogWindow a("a", &log), plain("plain", &log);
  a.Make({0, 0, 100, 100});
  Window::CreateParams p;
  p.rect = {200, 0, 300, 100};
  p.visible = true;
  p.doubleClicks = false;
  ASSERT_TRUE(plain.Create(p));
  for (Point at : {Point{50, 50}, Point{250, 50}}) {
    Input::Click(at);
    Input::DoubleClick(MouseButton::kLeft, at);
    Input::ButtonUp(MouseButton::kLeft, at);
  }
  EXPECT_THAT(
      Only(log, {"a l", "plain l"}),
      ElementsAre("a ldown 50,50", "a lup 50,50", "a ldbl 50,50", "a lup 50,50",
                  "plain ldown 50,50", "plain lup 50,50", "plain ldown 50,50", "plain lup 50,50"));
}

TEST_F(InputTest, WheelClimbsToTheFirstWindowThatTakesIt) {
  LogWindow panel("panel", &log), list("list", &log);
  panel.Make({0, 0, 300, 300});
  list.Make({10, 10, 110, 110}, &panel);
  panel.takeWheel = true;
  log.clear();
  Input::Wheel({50, 50}, -120);
  EXPECT_THAT(Only(log, {"panel wheel", "list wheel"}),
              ElementsAre("list wheel -120", "panel wheel -120"));
  list.takeWheel = true;
  log.clear();
  Input::Wheel({50, 50}, 240);
  EXPECT_THAT(Only(log, {"panel wheel", "list wheel"}), ElementsAre("list wheel 240"));
}

TEST_F(InputTest, KeysGoToTheFocusWindowAndTabWalksTheVisibleEnabledTabStops) {
  LogWindow dialog("dialog", &log);
  dialog.Make({0, 0, 300, 300});
  LogWindow e1("e1", &log), e2("e2", &log), skipped("skipped", &log), e3("e3", &log),
      label("label", &log), hidden("hidden", &log);
  Window::CreateParams p;
  p.parent = &dialog;
  p.visible = true;
  p.tabStop = true;
  p.rect = {0, 0, 50, 20};
  ASSERT_TRUE(e1.Create(p));
  ASSERT_TRUE(e2.Create(p));
  ASSERT_TRUE(skipped.Create(p));
  skipped.Enable(false);
  p.visible = false;
  ASSERT_TRUE(hidden.Create(p));
  p.visible = true;
  ASSERT_TRUE(e3.Create(p));
  p.tabStop = false;
  ASSERT_TRUE(label.Create(p));
  e1.SetFocus();
  EXPECT_EQ(GetFocus(), e1.Handle());
  log.clear();
  Input::KeyDown('A');
  Input::Char("中");
  EXPECT_THAT(log, ElementsAre("e1 key 65", "e1 char 中"));
  std::vector<WindowHandle> visited;
  for (int i = 0; i < 4; ++i) {
    Input::KeyDown(kKeyTab);
    visited.push_back(GetFocus());
  }
  EXPECT_THAT(visited, ElementsAre(e2.Handle(), e3.Handle(), e1.Handle(), e2.Handle()));
  Input::SetModifiers(kModShift);
  EXPECT_EQ(GetModifiers(), kModShift);
  Input::KeyDown(kKeyTab);
  EXPECT_EQ(GetFocus(), e1.Handle());
  Input::SetModifiers(0);
  // A window that takes Tab itself keeps the focus.
  e1.takeKeys = true;
  Input::KeyDown(kKeyTab);
  EXPECT_EQ(GetFocus(), e1.Handle());
}

TEST_F(InputTest, EnterAndEscapeThatTheFocusWindowLeavesGoToTheTopLevelWindow) {
  LogWindow dialog("dialog", &log), edit("edit", &log);
  dialog.Make({0, 0, 300, 300});
  edit.Make({0, 0, 50, 20}, &dialog);
  edit.SetFocus();
  log.clear();
  Input::KeyDown(kKeyEnter);
  Input::KeyDown(kKeyEscape);
  EXPECT_THAT(log, ElementsAre("edit key 13", "dialog ok", "edit key 27", "dialog cancel"));
  log.clear();
  edit.takeKeys = true;
  Input::KeyDown(kKeyEnter);
  EXPECT_THAT(log, ElementsAre("edit key 13"));
}

// A held key's auto-repeat reaches the window it was pressed in, marked as a repeat: a held
// letter types on and a held arrow walks the caret in an edit.
TEST_F(InputTest, AHeldKeysRepeatGoesOnWhereItWasPressed) {
  LogWindow main("main", &log);
  main.Make({0, 0, 300, 300});
  EditControl edit;
  ASSERT_TRUE(edit.CreateEdit(&main, {10, 10, 200, 30}, 1, {}));
  edit.SetFocus();
  Input::KeyDown('X');
  Input::Char("x");
  for (int i = 0; i < 3; ++i) {
    Input::KeyDown('X', true);
    Input::Char("x", true);
  }
  Input::KeyUp('X');
  EXPECT_EQ(edit.GetText(), "xxxx");
  Input::KeyDown(kKeyLeft);
  Input::KeyDown(kKeyLeft, true);
  Input::KeyDown(kKeyLeft, true);
  Input::KeyUp(kKeyLeft);
  EXPECT_EQ(edit.CaretPos(), 1u);
  edit.Destroy();
  // The window sees the repeats as such.
  main.SetFocus();
  log.clear();
  Input::KeyDown('A');
  Input::KeyDown('A', true);
  Input::KeyUp('A');
  EXPECT_THAT(Only(log, {"main key"}), ElementsAre("main key 65", "main key 65 repeat"));
}

// A window that took the keyboard while a key was held (a box come up over the window the
// key was pressed in, or shown again) takes none of its auto-repeat: no key, no text, no OK
// or cancel, until the key is pressed anew. A repeat of a key pressed while no window of
// ours had the keyboard counts nowhere.
TEST_F(InputTest, AKeyHeldBeforeAWindowTookTheKeyboardIsNoPressForIt) {
  LogWindow main("main", &log), box("box", &log);
  main.Make({0, 0, 300, 300});
  box.Make({50, 50, 150, 150}, nullptr, /*visible=*/false);
  auto boxSaw = [&] { return Only(log, {"box key", "box char", "box ok", "box cancel"}); };
  struct Case {
    uint32_t key;
    const char* text;                   // what the key types, if anything
    std::vector<std::string> answered;  // what a fresh press does in the box
  } cases[] = {
      {kKeyEnter, "", {"box key 13", "box ok"}},
      {kKeyEscape, "", {"box key 27", "box cancel"}},
      {kKeySpace, " ", {"box key 32", "box char  "}},
      {'Y', "y", {"box key 89", "box char y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    main.Activate();
    auto press = [&c](bool repeat) {
      Input::KeyDown(c.key, repeat);
      if (*c.text)
        Input::Char(c.text, repeat);
    };
    press(false);  // in the main window
    box.Show(ShowMode::kShow);
    ASSERT_TRUE(box.IsActive());
    log.clear();
    press(true);
    press(true);
    EXPECT_THAT(boxSaw(), IsEmpty()) << "the held key answered the box";
    // Pressed anew while the box has the keyboard: a press, and its repeat one too.
    Input::KeyUp(c.key);
    press(false);
    EXPECT_THAT(boxSaw(), ::testing::ElementsAreArray(c.answered));
    log.clear();
    press(true);
    EXPECT_THAT(Only(log, {"box key"}),
                ElementsAre("box key " + std::to_string(c.key) + " repeat"));
    // Hidden and shown again while the key is still held: a new box for it.
    box.Show(ShowMode::kHide);
    box.Show(ShowMode::kShow);
    log.clear();
    press(true);
    EXPECT_THAT(boxSaw(), IsEmpty());
    Input::KeyUp(c.key);
    box.Show(ShowMode::kHide);
  }
  // A repeat whose press no window of ours saw.
  box.Show(ShowMode::kShow);
  log.clear();
  Input::KeyDown(kKeyEnter, true);
  EXPECT_THAT(boxSaw(), IsEmpty());
}

TEST_F(InputTest, HidingOrDestroyingTheFocusWindowMovesTheKeyboardAway) {
  LogWindow main("main", &log), popup("popup", &log), edit("edit", &log);
  main.Make({0, 0, 300, 300});
  Window::CreateParams p;
  p.owner = &main;
  p.rect = {50, 50, 150, 150};
  p.visible = true;
  ASSERT_TRUE(popup.Create(p));
  edit.Make({0, 0, 50, 20}, &popup);
  edit.SetFocus();
  EXPECT_TRUE(popup.IsActive());
  edit.Show(ShowMode::kHide);
  EXPECT_EQ(GetFocus(), popup.Handle());
  popup.Show(ShowMode::kHide);  // activation returns to the owner
  EXPECT_TRUE(main.IsActive());
  EXPECT_EQ(GetFocus(), main.Handle());
  popup.Show(ShowMode::kShowNoActivate);
  EXPECT_TRUE(main.IsActive());
  // Destroying the owner takes the windows it owns with it.
  main.Destroy();
  EXPECT_FALSE(popup.IsCreated());
  EXPECT_FALSE(edit.IsCreated());
  EXPECT_EQ(GetFocus(), kNoWindow);
}

// A window of the lobby's (owned by the main window) opened over a game window of its own:
// hiding it hands the activation to the window below it, the game, not to its owner; a window
// that never activates is passed over.
TEST_F(InputTest, HidingTheActiveWindowActivatesTheWindowBelowIt) {
  LogWindow main("main", &log), game("game", &log), bag("bag", &log), tool("tool", &log);
  main.Make({0, 0, 300, 300});
  game.Make({20, 20, 280, 280});
  Window::CreateParams p;
  p.rect = {100, 100, 200, 200};
  p.noActivate = true;
  p.visible = true;
  ASSERT_TRUE(tool.Create(p));
  p = {};
  p.owner = &main;
  p.rect = {50, 50, 150, 150};
  p.visible = true;
  ASSERT_TRUE(bag.Create(p));
  ASSERT_TRUE(bag.IsActive());
  bag.Show(ShowMode::kHide);
  EXPECT_TRUE(game.IsActive());
  EXPECT_EQ(GetFocus(), game.Handle());
  EXPECT_EQ(WindowFromPoint({60, 60}), &game);
  // Shown again and hidden with the game minimised: the owner is next.
  bag.Show(ShowMode::kShow);
  game.Show(ShowMode::kMinimize);
  bag.Show(ShowMode::kHide);
  EXPECT_TRUE(main.IsActive());
}

TEST_F(InputTest, WindowsOwnedByAWindowWhoseObjectEndsAreDestroyedAndTold) {
  LogWindow popup("popup", &log);
  {
    LogWindow main("main", &log);
    main.Make({0, 0, 300, 300});
    Window::CreateParams p;
    p.owner = &main;
    p.rect = {50, 50, 150, 150};
    p.visible = true;
    ASSERT_TRUE(popup.Create(p));
  }
  EXPECT_FALSE(popup.IsCreated());
  EXPECT_THAT(Only(log, {"popup destroy", "main destroy"}), ElementsAre("popup destroy"));
}

TEST_F(InputTest, TheCursorComesFromTheWindowUnderTheMouse) {
  LogWindow list("list", &log), plain("plain", &log);
  list.Make({0, 0, 100, 100});
  plain.Make({200, 0, 300, 100});
  plain.SetDefaultCursor(Cursor::Standard(StandardCursor::kIBeam));
  list.setsCursor = true;
  list.cursorToSet = Cursor::Standard(StandardCursor::kHand);
  Input::MouseMove({50, 50});
  EXPECT_EQ(CurrentCursor(), Cursor::Standard(StandardCursor::kHand));
  Input::MouseMove({250, 50});
  EXPECT_EQ(CurrentCursor(), Cursor::Standard(StandardCursor::kIBeam));
  Input::MouseMove({500, 500});  // the desktop: the arrow
  EXPECT_EQ(CurrentCursor(), Cursor::Standard(StandardCursor::kArrow));
}

TEST_F(InputTest, CursorFilesLoadWithTheirPictureOrAreNull) {
  char tmpl[] = "/tmp/cursor_file_XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  gfx_test::IconBitmap arrow{2, 3, 32};
  arrow.pixels.assign(6, {255, 255, 255, 255});
  std::filesystem::create_directories(dir + "/Common");
  gfx_test::WriteFile(
      dir + "/Common/arrow.cur",
      gfx_test::EncodeIconFile(2, {{2, 3, gfx_test::EncodeIconBitmap(arrow), 1, 2}}));
  gfx_test::WriteFile(dir + "/text.cur", {'n', 'o', 't', ' ', 'a', ' ', 'c', 'u', 'r'});

  // Found as picture paths are: any case, '\' separators.
  const Cursor loaded = Cursor::FromFile(dir + "\\common\\ARROW.cur");
  ASSERT_FALSE(loaded.IsNull());
  EXPECT_TRUE(loaded.IsFromFile());
  ASSERT_NE(loaded.Picture(), nullptr);
  EXPECT_EQ(loaded.Picture()->pixels.GetSize(), (Size{2, 3}));
  EXPECT_EQ(loaded.Picture()->hotSpot, (Point{1, 2}));
  EXPECT_EQ(Cursor(loaded), loaded);  // copies share the picture
  EXPECT_FALSE(Cursor::FromFile(dir + "/common/arrow.cur") == loaded);
  for (const std::string& path : {dir + "/missing.cur", dir + "/text.cur", std::string()}) {
    const Cursor c = Cursor::FromFile(path);
    EXPECT_TRUE(c.IsNull()) << path;
    EXPECT_TRUE(c.IsFromFile()) << path;
    EXPECT_EQ(c.Picture(), nullptr) << path;
  }
  EXPECT_FALSE(Cursor::Standard(StandardCursor::kHand).IsNull());
  std::filesystem::remove_all(dir);
}

TEST_F(InputTest, WindowsCentreOnTheirOwnerOrOnTheWorkArea) {
  SetScreen({1280, 800}, {0, 0, 1280, 760});
  LogWindow main("main", &log), box("box", &log), child("child", &log);
  main.Make({100, 100, 1124, 828});
  box.Make({0, 0, 340, 160}, nullptr, false);
  box.CenterOn(&main);
  EXPECT_EQ(box.WindowRect(),
            Rect::FromXYWH(100 + (1024 - 340) / 2, 100 + (728 - 160) / 2, 340, 160));
  main.Show(ShowMode::kHide);
  box.CenterOn(&main);  // a hidden window: the work area
  EXPECT_EQ(box.WindowRect(), Rect::FromXYWH((1280 - 340) / 2, (760 - 160) / 2, 340, 160));
  box.SetSize({1400, 200});  // wider than the work area: kept at its left edge
  box.CenterOnWorkArea();
  EXPECT_EQ(box.WindowRect().left, 0);
  child.Make({0, 0, 100, 50}, &main);
  child.CenterOnOwner();
  EXPECT_EQ(child.RectInParent(), Rect::FromXYWH((1024 - 100) / 2, (728 - 50) / 2, 100, 50));
}

TEST_F(InputTest, PropertiesAndClassNamesStayWithTheWindow) {
  LogWindow w("w", &log);
  Window::CreateParams p;
  p.className = "TBUI HostWnd";
  ASSERT_TRUE(w.Create(p));
  EXPECT_EQ(w.ClassName(), "TBUI HostWnd");
  EXPECT_EQ(w.GetProperty("PROP_SkinSB"), 0);
  w.SetProperty("PROP_SkinSB", 1234);
  EXPECT_TRUE(w.HasProperty("PROP_SkinSB"));
  EXPECT_EQ(w.GetProperty("PROP_SkinSB"), 1234);
  w.RemoveProperty("PROP_SkinSB");
  EXPECT_FALSE(w.HasProperty("PROP_SkinSB"));
}

TEST_F(InputTest, CreateChildMakesAChildWithItsPlaceIdClassAndFlags) {
  LogWindow parent("parent", &log);
  parent.Make({100, 100, 400, 300});
  struct Case {
    uint32_t flags;
    bool visible;
    bool tabStop;
  } cases[] = {{0, false, false},
               {Window::kChildVisible, true, false},
               {Window::kChildTabStop, false, true},
               {Window::kChildVisible | Window::kChildTabStop, true, true}};
  int id = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    LogWindow child("child", &log);
    ASSERT_TRUE(child.CreateChild(&parent, {5, 6, 55, 26}, ++id, "CKid", c.flags));
    EXPECT_EQ(child.Parent(), &parent);
    EXPECT_EQ(parent.Child(id), &child);
    EXPECT_EQ(child.RectInParent(), (Rect{5, 6, 55, 26}));
    EXPECT_EQ(child.WindowRect(), (Rect{105, 106, 155, 126}));
    EXPECT_EQ(child.ClassName(), "CKid");
    EXPECT_EQ(child.IsShown(), c.visible);
    EXPECT_EQ(child.IsTabStop(), c.tabStop);
  }
  // A child needs a live parent.
  LogWindow orphan("orphan", &log);
  EXPECT_FALSE(orphan.CreateChild(nullptr, {0, 0, 10, 10}, 1, "CKid", Window::kChildVisible));
  LogWindow unborn("unborn", &log);
  EXPECT_FALSE(orphan.CreateChild(&unborn, {0, 0, 10, 10}, 1, "CKid"));
  EXPECT_FALSE(orphan.IsCreated());
}

}  // namespace
}  // namespace platform::testing

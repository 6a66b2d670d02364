// Where the activation goes when the active window is hidden: to the window group the player
// sees below it. Owned pop-ups stand above their owner, so the window below is often a pop-up
// of the window the player means (the game's chat bar and panel, a lobby pop-up over the main
// window); the activation climbs to the group's own window, unless a modal box holds it.
#include <gtest/gtest.h>

#include "tests/platform/ui_test_support.h"

namespace platform::testing {
namespace {

class ActivationTest : public UiTest {
 protected:
  // A top-level window owned by `owner`; shown, it takes the activation unless `activate` is
  // false.
  static void MakeOwned(Window& w, Window& owner, const Rect& rect, bool show = true,
                        bool activate = true) {
    Window::CreateParams p;
    p.owner = &owner;
    p.rect = rect;
    p.visible = show && activate;
    ASSERT_TRUE(w.Create(p));
    if (show && !activate)
      w.Show(ShowMode::kShowNoActivate);
  }
};

// The game window with its chat bar and panel (pop-ups that take clicks and the keyboard, so
// they can be activated) above the main window: a dialog of the game's own, then the lobby's
// bag raised over the game, give the activation and the keyboard back to the game when they
// close, and the game's group stays in front of the main window.
TEST_F(ActivationTest, ADialogClosedOverTheGameActivatesTheGameNotItsPopups) {
  LogWindow main("main", &log), game("game", &log), bar("bar", &log), panel("panel", &log),
      settings("settings", &log), bag("bag", &log);
  main.Make({0, 0, 1000, 800});
  game.Make({100, 0, 1100, 800});
  ASSERT_NO_FATAL_FAILURE(MakeOwned(bar, game, {350, 760, 990, 797}));
  ASSERT_NO_FATAL_FAILURE(MakeOwned(panel, game, {104, 236, 345, 757}, true, false));
  game.Activate();
  ASSERT_TRUE(game.IsActive());

  ASSERT_NO_FATAL_FAILURE(MakeOwned(settings, game, {400, 200, 800, 500}));
  ASSERT_TRUE(settings.IsActive());
  settings.Show(ShowMode::kHide);
  EXPECT_TRUE(game.IsActive()) << "not its bar or panel";
  EXPECT_EQ(GetFocus(), game.Handle());

  ASSERT_NO_FATAL_FAILURE(MakeOwned(bag, main, {300, 100, 900, 700}));
  ASSERT_TRUE(bag.IsActive());
  bag.Show(ShowMode::kHide);
  EXPECT_TRUE(game.IsActive()) << "not the main window that owns the bag";
  EXPECT_EQ(GetFocus(), game.Handle());
  EXPECT_EQ(WindowFromPoint({500, 400}), &game);
  EXPECT_EQ(WindowFromPoint({200, 400}), &panel) << "the game's pop-ups stay above it";
  EXPECT_EQ(WindowFromPoint({500, 780}), &bar);

  // Escape now reaches the game window (its leave question), not the panel.
  log.clear();
  Input::KeyDown(kKeyEscape);
  EXPECT_EQ(Only(log, {"game key", "panel key", "bar key", "game cancel"}),
            (Log{"game key " + std::to_string(kKeyEscape), "game cancel"}));
}

// A dialog of the main window closed while another of its pop-ups (shown without taking the
// activation) lies above it gives the activation to the main window, not to that pop-up; a
// box opened from a dialog gives it back to that dialog, not to the main window.
TEST_F(ActivationTest, ADialogClosedOverItsOwnersOtherPopupActivatesTheOwner) {
  LogWindow game("game", &log), main("main", &log), detail("detail", &log), dialog("dialog", &log),
      box("box", &log);
  game.Make({100, 0, 1100, 800});
  main.Make({0, 0, 1000, 800});
  ASSERT_NO_FATAL_FAILURE(MakeOwned(detail, main, {600, 100, 900, 400}, true, false));
  ASSERT_TRUE(main.IsActive());
  ASSERT_NO_FATAL_FAILURE(MakeOwned(dialog, main, {200, 200, 600, 500}));
  ASSERT_NO_FATAL_FAILURE(MakeOwned(box, dialog, {300, 300, 500, 400}));
  box.Show(ShowMode::kHide);
  EXPECT_TRUE(dialog.IsActive());
  EXPECT_EQ(GetFocus(), dialog.Handle());
  dialog.Show(ShowMode::kHide);
  EXPECT_TRUE(main.IsActive());
  EXPECT_FALSE(detail.IsActive());
  EXPECT_EQ(GetFocus(), main.Handle());
}

// The hidden window's own pop-ups go with it and a disabled window cannot take the
// activation: both are passed over for the window below them.
TEST_F(ActivationTest, TheHiddenWindowsPopupsAndADisabledWindowArePassedOver) {
  LogWindow below("below", &log), disabled("disabled", &log), dialog("dialog", &log),
      tip("tip", &log);
  below.Make({0, 0, 800, 600});
  disabled.Make({100, 100, 700, 500});
  disabled.Enable(false);
  dialog.Make({200, 200, 600, 400});
  ASSERT_NO_FATAL_FAILURE(MakeOwned(tip, dialog, {250, 250, 350, 300}, true, false));
  ASSERT_TRUE(dialog.IsActive());
  dialog.Show(ShowMode::kHide);
  EXPECT_TRUE(below.IsActive());
  EXPECT_FALSE(tip.IsActive());
  EXPECT_FALSE(disabled.IsActive());
  EXPECT_EQ(GetFocus(), below.Handle());
}

// A message box run modally over a dialog of the game keeps the activation when a window
// above it closes: its owner is disabled, so the climb stops at the box.
TEST_F(ActivationTest, AModalBoxKeepsTheActivationFromItsDisabledOwner) {
  LogWindow game("game", &log), settings("settings", &log), box("box", &log), horn("horn", &log);
  game.Make({0, 0, 1000, 800});
  ASSERT_NO_FATAL_FAILURE(MakeOwned(settings, game, {200, 100, 800, 600}));
  ASSERT_NO_FATAL_FAILURE(MakeOwned(box, settings, {300, 200, 700, 400}, false));
  bool boxActive = false, ownerActive = true, gameActive = true;
  MessageQueue::Current().PostTask([&] {
    horn.Make({400, 300, 900, 700});  // a window of its own over everything, active
    horn.Show(ShowMode::kHide);
    boxActive = box.IsActive();
    ownerActive = settings.IsActive();
    gameActive = game.IsActive();
    MessageQueue::EndModal(box, 1);
  });
  EXPECT_EQ(MessageQueue::Current().RunModal(box), 1);
  EXPECT_TRUE(boxActive);
  EXPECT_FALSE(ownerActive);
  EXPECT_FALSE(gameActive);
  EXPECT_TRUE(settings.IsActive()) << "the run gives it back to the box's owner";
}

// When nothing else can take it, the owner does: here one that a modal run disabled. An owner
// that cannot (minimised) leaves no window active, and the keyboard leaves the hidden window.
TEST_F(ActivationTest, TheOwnerIsLastAndTheKeyboardNeverStaysInAHiddenWindow) {
  LogWindow main("main", &log), popup("popup", &log), edit("edit", &log);
  main.Make({0, 0, 800, 600});
  ASSERT_NO_FATAL_FAILURE(MakeOwned(popup, main, {100, 100, 400, 400}));
  main.Enable(false);
  ASSERT_TRUE(popup.IsActive());
  popup.Show(ShowMode::kHide);
  EXPECT_TRUE(main.IsActive());
  EXPECT_EQ(GetFocus(), main.Handle());
  main.Enable(true);

  edit.Make({10, 10, 110, 40}, &popup);
  main.Show(ShowMode::kMinimize);
  popup.Show(ShowMode::kShow);
  edit.SetFocus();
  ASSERT_TRUE(popup.IsActive());
  popup.Show(ShowMode::kHide);
  EXPECT_FALSE(main.IsActive()) << "a minimised window waits for its restore";
  EXPECT_EQ(GetFocus(), kNoWindow) << "keys must not reach the hidden edit";
  log.clear();
  Input::KeyDown(kKeyEscape);
  EXPECT_TRUE(Only(log, {"edit key"}).empty());
  main.Show(ShowMode::kRestore);
  EXPECT_TRUE(main.IsActive());
  EXPECT_EQ(GetFocus(), main.Handle());
}

// Minimised, a window takes the windows it owns off the screen with it: the pop-up the player
// was typing in loses the activation and the keyboard (keys reach the lobby's window, not the
// hidden edit), and it takes no click.
TEST_F(ActivationTest, AMinimisedWindowsPopupsKeepNoActivationNorKeyboard) {
  LogWindow main("main", &log), game("game", &log), panel("panel", &log), edit("edit", &log);
  main.Make({0, 0, 1000, 800});
  game.Make({100, 0, 1100, 800});
  ASSERT_NO_FATAL_FAILURE(MakeOwned(panel, game, {104, 236, 345, 757}));
  edit.Make({10, 10, 110, 40}, &panel);
  edit.takeKeys = true;
  edit.SetFocus();
  ASSERT_TRUE(panel.IsActive());
  ASSERT_EQ(GetFocus(), edit.Handle());

  game.Show(ShowMode::kMinimize);
  EXPECT_FALSE(panel.IsActive());
  EXPECT_NE(GetFocus(), edit.Handle());
  EXPECT_TRUE(main.IsActive()) << "the window the player sees";
  log.clear();
  Input::KeyDown(kKeyEscape);
  EXPECT_TRUE(Only(log, {"edit key", "panel key"}).empty());
  EXPECT_EQ(WindowFromPoint({200, 400}), &main);

  game.Show(ShowMode::kRestore);
  EXPECT_TRUE(game.IsActive());
  EXPECT_EQ(WindowFromPoint({200, 400}), &panel);
}

// The lobby's message box has no owner; the bag is the main window's. Opened over the game,
// the box answered gives the activation back to the bag the player was using, and the bag
// closed gives it to the game, which stays in front of the main window.
TEST_F(ActivationTest, AnUnownedBoxAnsweredOverTheBagGivesTheActivationBackToTheBag) {
  LogWindow main("main", &log), game("game", &log), bag("bag", &log), box("box", &log);
  main.Make({0, 0, 1000, 800});
  game.Make({100, 0, 1100, 800});
  ASSERT_NO_FATAL_FAILURE(MakeOwned(bag, main, {300, 100, 900, 700}));
  box.Make({400, 300, 800, 450});
  ASSERT_TRUE(box.IsActive());
  box.Show(ShowMode::kHide);
  EXPECT_TRUE(bag.IsActive()) << "not the main window at the top of the bag's owners";
  EXPECT_EQ(WindowFromPoint({950, 400}), &game) << "the main window stays behind the game";
  bag.Show(ShowMode::kHide);
  EXPECT_TRUE(game.IsActive());
  EXPECT_EQ(WindowFromPoint({500, 400}), &game);
  // Destroyed rather than hidden, a window hands the activation on the same way.
  bag.Show(ShowMode::kShow);
  box.Show(ShowMode::kShow);
  box.Destroy();
  EXPECT_TRUE(bag.IsActive());
  // A box shown again without being used is not where the activation goes back to.
  LogWindow again("again", &log);
  again.Make({400, 300, 800, 450});
  again.Show(ShowMode::kHide);
  ASSERT_TRUE(bag.IsActive());
  again.Show(ShowMode::kShowNoActivate);
  bag.Show(ShowMode::kHide);
  EXPECT_TRUE(game.IsActive()) << "not the box left unanswered";
}

// A dialog of the main window run modally while the bag stands over the game (the receipt of
// a prop given from the bag) gives the activation back to the bag, not to its owner, which
// would come up over the game.
TEST_F(ActivationTest, AModalDialogOfTheMainWindowEndsWithTheWindowUsedBeforeIt) {
  LogWindow main("main", &log), game("game", &log), bag("bag", &log), receipt("receipt", &log);
  main.Make({0, 0, 1000, 800});
  game.Make({100, 0, 1100, 800});
  ASSERT_NO_FATAL_FAILURE(MakeOwned(bag, main, {300, 100, 900, 700}));
  ASSERT_NO_FATAL_FAILURE(MakeOwned(receipt, main, {400, 200, 800, 500}, false));
  MessageQueue::Current().PostTask([&] { MessageQueue::EndModal(receipt, 2); });
  EXPECT_EQ(MessageQueue::Current().RunModal(receipt), 2);
  EXPECT_TRUE(main.IsEnabled());
  EXPECT_TRUE(bag.IsActive());
  EXPECT_EQ(WindowFromPoint({950, 400}), &game);
}

}  // namespace
}  // namespace platform::testing

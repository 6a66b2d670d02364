// Lobby: the game-centre client. No command line; one instance per user.
#include <chrono>

#include "lobby/lobby_app.h"
#include "platform/background_threads.h"
#include "platform/gfx/font_setup.h"
#include "platform/process.h"
#include "platform/x11/display.h"
#include "programs/display_at_start.h"

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  // The font setup is read beside the connection and the skin, not before the first text.
  platform::PrepareFonts();
  // Ended from outside (the updater, a second start of the session), the lobby exits 0.
  platform::ExitZeroOnTerminate();
  // Windows appear on the X display when there is one, and live in memory otherwise. A
  // display named but not to be had ends the lobby before it takes the session's run lock.
  std::unique_ptr<platform::x11::Display> display;
  if (!programs::OpenStartDisplay(&display))
    return 1;
  lobby::CLobbyApp app;
  app.SetHeadless(!display);
  app.InitInstance();
  int code = app.ExitInstance();
  display.reset();
  // A picture still being read ahead for a window that is gone would be decoded while the
  // statics are destroyed, a child's reaper would watch on: their threads end first (or,
  // stuck, are left after a while).
  platform::EndBackgroundThreads(std::chrono::seconds(10));
  return code;
}

// Novate, the updater: started by the lobby, it serves the lobby's update requests over the
// update channel and ends when the lobby closes it, the pipe breaks, or a lobby install is
// done.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/background_threads.h"
#include "platform/process.h"
#include "platform/x11/display.h"
#include "programs/display_at_start.h"
#include "updater/novate_app.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  // Ended from outside (the lobby's close), the updater exits 0, also while it connects.
  platform::ExitZeroOnTerminate();
  // The display first: one named but not to be had ends the updater before its run lock.
  std::unique_ptr<platform::x11::Display> display;
  if (!programs::OpenStartDisplay(&display))
    return 1;
  int code;
  {
    CNovateApp app;
    code = app.Run(args);
  }
  display.reset();
  // A task's worker that outlived its task, a child's reaper: their threads end first (or,
  // stuck, are left after a while).
  platform::EndBackgroundThreads(std::chrono::seconds(10));
  return code;
}

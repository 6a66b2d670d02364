// Novate, the updater: started by the lobby, it serves the lobby's update requests over the
// update channel and ends when the lobby closes it, the pipe breaks, or a lobby install is
// done.
#include <chrono>
#include <string>
#include <vector>

#include "platform/background_threads.h"
#include "updater/novate_app.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  CNovateApp app;
  const int code = app.Run(args);
  // A task's worker that outlived its task, a child's reaper: their threads end first (or,
  // stuck, are left after a while).
  platform::EndBackgroundThreads(std::chrono::seconds(10));
  return code;
}

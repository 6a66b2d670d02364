// Novate, the updater: started by the lobby, it serves the lobby's update requests over the
// update channel and ends when the lobby closes it, the pipe breaks, or a lobby install is
// done.
#include <string>
#include <vector>

#include "updater/novate_app.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  CNovateApp app;
  return app.Run(args);
}

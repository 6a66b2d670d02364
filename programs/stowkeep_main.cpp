// Stowkeep: the save manager. The command line names the user to show first; one instance
// per user.
#include <chrono>

#include "companions/splashy_model.h"
#include "companions/stowkeep_app.h"
#include "platform/background_threads.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/x11/display.h"
#include "programs/display_at_start.h"

int main(int argc, char** argv) {
  // Ended from outside (the lobby's quit), the save manager exits 0.
  platform::ExitZeroOnTerminate();
  // The display first: one named but not to be had ends the program before its run lock.
  std::unique_ptr<platform::x11::Display> display;
  if (!programs::OpenStartDisplay(&display))
    return 1;
  {
    companions::CStowkeepApp app;
    app.InitInstance(companions::ParameterString(argc, argv), platform::ProgramFolder());
  }
  display.reset();
  // The reaper of the programs it opened, like every thread left to the process, ends first.
  platform::EndBackgroundThreads(std::chrono::seconds(10));
  return 0;
}

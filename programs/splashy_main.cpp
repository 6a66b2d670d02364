// Splashy: the wait screen. One parameter "style#seconds#text"; one instance per user.
#include <chrono>

#include "companions/splashy_app.h"
#include "companions/splashy_model.h"
#include "platform/background_threads.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/x11/display.h"
#include "programs/display_at_start.h"

int main(int argc, char** argv) {
  // The lobby and the save manager end the wait screen from outside: exit code 0.
  platform::ExitZeroOnTerminate();
  // The display first: one named but not to be had ends the program before its run lock.
  std::unique_ptr<platform::x11::Display> display;
  if (!programs::OpenStartDisplay(&display))
    return 1;
  {
    companions::CSplashyApp app;
    app.InitInstance(companions::ParameterString(argc, argv), platform::ProgramFolder());
  }
  display.reset();
  // The threads left to the process (background_threads.h) end before it exits.
  platform::EndBackgroundThreads(std::chrono::seconds(10));
  return 0;
}

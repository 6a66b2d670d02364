// Splashy: the wait screen. One parameter "style#seconds#text"; one instance per user.
#include "companions/splashy_app.h"
#include "companions/splashy_model.h"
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
  companions::CSplashyApp app;
  app.InitInstance(companions::ParameterString(argc, argv), platform::ProgramFolder());
  return 0;
}

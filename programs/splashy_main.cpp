// Splashy: the wait screen. One parameter "style#seconds#text"; one instance per user.
#include "companions/splashy_app.h"
#include "companions/splashy_model.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/x11/display.h"

int main(int argc, char** argv) {
  // The lobby and the save manager end the wait screen from outside: exit code 0.
  platform::ExitZeroOnTerminate();
  std::unique_ptr<platform::x11::Display> display = platform::x11::Display::ConnectIfPresent();
  companions::CSplashyApp app;
  app.InitInstance(companions::ParameterString(argc, argv), platform::ProgramFolder());
  return 0;
}

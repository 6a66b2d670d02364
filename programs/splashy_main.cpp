// Splashy: the wait screen. One parameter "style#seconds#text"; one instance per user.
#include "companions/splashy_dlg.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/ui/message_queue.h"
#include "platform/x11/display.h"

int main(int argc, char** argv) {
  // The lobby and the save manager end the wait screen from outside: exit code 0.
  platform::ExitZeroOnTerminate();
  platform::SingleInstanceLock mutex;
  if (!mutex.Acquire(companions::kSplashyMutexName))
    return 0;
  std::unique_ptr<platform::x11::Display> display = platform::x11::Display::ConnectIfPresent();
  companions::CSplashyDlg dlg(companions::ParameterString(argc, argv), platform::ProgramFolder(),
                              [](int code) { platform::ExitProcessNow(code); });
  if (!dlg.CreateDialog())
    return 0;
  // The dialog is never ended: the countdown or a caller ends the process.
  platform::MessageQueue::Current().RunModal(dlg);
  return 0;
}

#include "companions/wait_screen.h"

namespace companions {

std::string WaitScreenParameter(const std::string& caption) {
  return "0#5#" + caption;
}

bool CWaitScreen::Show(const std::string& caption) {
  return started_.Start(programFolder_ + platform::StripExeSuffix(kWaitScreenProgram),
                        {WaitScreenParameter(caption)});
}

void CWaitScreen::Hide() {
  // A wait screen that was already running when ours started ended ours at once: the one
  // found by its name is then the one on the screen.
  if (!started_.Terminate())
    platform::TerminateProcessByName(kWaitScreenProgram, programFolder_);
}

pid_t CWaitScreen::FindProcess() const {
  return platform::FindProcessByName(kWaitScreenProgram, programFolder_);
}

}  // namespace companions

#include "companions/splashy_app.h"

#include "companions/splashy_dlg.h"
#include "platform/process.h"
#include "platform/ui/message_queue.h"

namespace companions {

bool CSplashyApp::InitInstance(const std::string& parameter, const std::string& programFolder) {
  // A second start while one runs ends silently; the running one keeps its caption.
  platform::SingleInstanceLock mutex;
  if (!mutex.Acquire(kSplashyMutexName))
    return false;
  CSplashyDlg dlg(parameter, programFolder, [](int code) { platform::ExitProcessNow(code); });
  if (dlg.CreateDialog())
    platform::MessageQueue::Current().RunModal(dlg);
  return false;
}

}  // namespace companions

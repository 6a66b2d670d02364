/*
 * Holds the single-instance lock as a local for the whole modal run, so a later start fails to
 * acquire it and leaves before any window is made; every path returns false.
 */
#include "companions/stowkeep_app.h"

#include "companions/stowkeep_dlg.h"
#include "companions/stowkeep_layout.h"
#include "platform/process.h"
#include "platform/ui/message_queue.h"

namespace companions {

bool CStowkeepApp::InitInstance(const std::string& commandLine, const std::string& programFolder) {
  platform::SingleInstanceLock mutex;
  if (!mutex.Acquire(layout::kMutexName))
    return false;
  CStowkeepDlg dlg({commandLine, programFolder, [](int code) { platform::ExitProcessNow(code); }});
  if (dlg.CreateDialog())
    platform::MessageQueue::Current().RunModal(dlg);
  return false;
}

}  // namespace companions

#include "updater/novate_dlg.h"

#include "platform/ui/message_queue.h"
#include "updater/novate_app.h"
#include "updater/updater_log.h"

CNovateDlg::CNovateDlg(CNovateApp& app) : app_(app), tracker_(app.ProgramFolder()), service_(app) {}

CNovateDlg::~CNovateDlg() {
  Destroy();
}

bool CNovateDlg::Open() {
  CreateParams params;
  params.className = "NovateMainDialog";
  params.title = "自动更新";
  params.toolWindow = true;
  if (!Create(params))
    return false;
  if (!service_.Init(Handle(), &tracker_)) {
    Destroy();
    return false;
  }
  return true;
}

platform::LResult CNovateDlg::OnMessage(uint32_t id, platform::WParam wparam,
                                        platform::LParam lparam) {
  if (id != kMsgCommand)
    return 0;
  switch (wparam) {
    case kCommandShowPanel:
      // The panel comes with the skinned windows; until then there is nothing to show.
      NOVATE_LOG(INFO) << "显示更新面板";
      break;
    case kCommandCloseMenu:
    case kCommandQuit:
      platform::PostMessage(Handle(), platform::kMsgClose);
      break;
    default:
      break;
  }
  return 0;
}

void CNovateDlg::OnDestroy() {
  service_.Stop();
  platform::PostQuitMessage(0);
}

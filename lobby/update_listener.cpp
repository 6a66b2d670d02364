// The main window as the update client's listener.
#include "lobby/core/notice.h"
#include "lobby/lobby_dlg.h"

namespace lobby {

void CLobbyDlg::OnUpdateFinished(const std::vector<Novate::UpdateResult>& results) {
  // 1. The updater goes once nothing waits for it.
  if (Novate::INovateProxy* update = signIn_.UpdateClient();
      update && update->GetActiveCount() == 0)
    update->CloseUpdater(0);
  // 2. Only the first result (the module itself) counts, whatever its outcome.
  if (results.empty())
    return;
  const Novate::UpdateResult& first = results.front();
  if (first.key == "Font")
    StartProgram("Font/Font.exe");
  else
    core_.store.MarkGameInstalled(first.key);
  // 3.
  ShowNotice({3, 0, 0, kMsgBtnOk, first.name + "更新完成\n请重新进入"});
}

}  // namespace lobby

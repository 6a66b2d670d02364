#include "lobby/main_window/update_listener.h"

#include "base/log_thread.h"
#include "lobby/core/notice.h"

namespace lobby {

void CUpdateListener::OnUpdateFinished(const std::vector<Novate::UpdateResult>& results) {
  // 1. The updater goes once nothing waits for it.
  if (Novate::INovateProxy* update = main_.UpdateClient(); update && update->GetActiveCount() == 0)
    update->CloseUpdater(0);
  // 2. Only the first result (the module itself) counts, whatever its outcome.
  if (results.empty())
    return;
  const Novate::UpdateResult& first = results.front();
  if (first.key == "Font")
    main_.StartProgram("Font/Font.exe");
  else
    main_.MarkGameInstalled(first.key);
  // 3.
  main_.ShowNotice({3, 0, 0, kMsgBtnOk, first.name + "更新完成\n请重新进入"});
}

void CUpdateListener::OnLobbyUpdateFailed(int code, const std::string& text) {
  Base::CLogThread::Writef(Base::CLogThread::kWarning,
                           "CLobbyDlg::OnLobbyUpdateFailed code = %d, %s", code, text.c_str());
}

}  // namespace lobby

// The crypto libraries are opened at their first use, off the way to the first paint; the
// lobby still wants to know at once that it can make a password digest and open the saved
// accounts, before the player has typed anything.
#include <cstdio>

#include "base/log_thread.h"
#include "lobby/account/login_dlg.h"
#include "lobby/main_window/lobby_dlg.h"
#include "platform/ui/message_queue.h"
#include "utility/crypto/library_check.h"

namespace lobby {

void CLobbyDlg::CheckLibraries() {
  // The panel reaches the screen before the libraries are opened.
  UpdateNow();
  if (login_)
    login_->UpdateNow();
  platform::MessageQueue::Current().PresentNow();
  const std::string missing = crypto_libraries::MissingLibrary();
  if (missing.empty())
    return;
  const std::string line = "The library " + missing + " cannot be opened: the lobby ends";
  Base::CLogThread::Write(Base::CLogThread::kError, line.c_str());
  std::fprintf(stderr, "%s\n", line.c_str());
  if (tellPlayer_)
    tellPlayer_("游戏大厅无法运行: 缺少系统库 " + missing + "，请安装后重新启动。");
  exitCode_ = crypto_libraries::kMissingLibraryExitCode;
  EndProcess(exitCode_);
}

}  // namespace lobby

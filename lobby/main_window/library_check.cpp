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
  // The box that tells the player runs a loop of its own and has no owner to disable: the
  // panel and the main window go from view first, as on a quit, so that nobody types a
  // password or signs in while it is up (a sign-in would end the process half-way).
  if (login_)
    login_->Show(platform::ShowMode::kHide);
  Show(platform::ShowMode::kHide);
  if (tellPlayer_)
    tellPlayer_("游戏大厅无法运行: 缺少系统库 " + missing + "，请安装软件包 " +
                crypto_libraries::PackageOf(missing) + " 后重新启动。");
  exitCode_ = crypto_libraries::kMissingLibraryExitCode;
  EndProcess(exitCode_);
}

}  // namespace lobby

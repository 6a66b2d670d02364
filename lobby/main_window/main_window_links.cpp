// The main window's side of the links a player clicks: only web pages go to the desktop's
// opener, and an opener that opens nothing is told to the player, who would otherwise see no
// sign of the click.
#include "base/log_thread.h"
#include "lobby/core/notice.h"
#include "lobby/core/open_link.h"
#include "lobby/main_window/lobby_dlg.h"
#include "platform/ui/message_queue.h"

namespace lobby {

namespace {

constexpr int32_t kFailureFace = 1;
constexpr char kLinkNotOpenedText[] = "无法打开网页：";

}  // namespace

bool CLobbyDlg::StartLinkOpener(const std::string& url) {
  // The opener is reaped on a thread of its own; its end is handed to this window's thread,
  // and is lost with the window when that has gone by then.
  const platform::WindowHandle window = Handle();
  return lobby::OpenLink(url, [this, window, url](int status) {
    platform::PostTask(window, [this, url, status] { OnLinkOpenerEnded(url, status); });
  });
}

void CLobbyDlg::OpenLink(const std::string& url) {
  // Only web pages: a link from a configuration file must not open a local file or run a
  // program. The link is not logged (some carry the player's token).
  if (!IsOpenableLink(url)) {
    Base::CLogThread::Write(Base::CLogThread::kWarning, "OpenLink refused: not an http(s) link");
    return;
  }
  if (!StartLinkOpener(url)) {
    Base::CLogThread::Write(Base::CLogThread::kWarning, "OpenLink: the desktop has no opener");
    TellLinkNotOpened(url);
  }
}

void CLobbyDlg::OnLinkOpenerEnded(const std::string& url, int status) {
  if (status == 0) {
    Base::CLogThread::Write(Base::CLogThread::kInfo, "OpenLink: the desktop took the link on");
    return;
  }
  // xdg-open ends with 3 on a desktop without a browser, 4 when the browser failed.
  Base::CLogThread::Writef(Base::CLogThread::kWarning,
                           "OpenLink: the desktop's opener ended with status %d", status);
  TellLinkNotOpened(url);
}

void CLobbyDlg::TellLinkNotOpened(const std::string& url) {
  ShowNotice(
      {kNoticePlain, 0, kFailureFace, kMsgBtnOk, kLinkNotOpenedText + ShownLinkAddress(url)});
}

}  // namespace lobby

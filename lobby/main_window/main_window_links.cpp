// The main window's side of the links a player clicks: only web pages go to the desktop's
// opener, and an opener that opens nothing is told to the player, who would otherwise see no
// sign of the click.
#include "base/log_thread.h"
#include "lobby/core/notice.h"
#include "lobby/core/open_link.h"
#include "lobby/main_window/lobby_dlg.h"
#include "platform/clock.h"
#include "platform/ui/message_queue.h"

namespace lobby {

namespace {

constexpr int32_t kFailureFace = 1;
constexpr char kLinkNotOpenedText[] = "无法打开网页：";
// An opener that hands the page to a browser ends at once; one that ends later has run the
// browser itself (xdg-open's generic way waits for it), so its status is the browser's, long
// after the click: told then, the notice would speak of a page the player has read.
constexpr uint64_t kOpenerAnswerMs = 10000;

}  // namespace

bool CLobbyDlg::StartLinkOpener(const std::string& url, const std::string& shown) {
  // The opener is reaped on a thread of its own; its end is handed to this window's thread,
  // and is lost with the window when that has gone by then.
  const platform::WindowHandle window = Handle();
  const uint64_t startedMs = platform::GetClock().TickMs();
  return lobby::OpenLink(url, [this, window, shown, startedMs](int status) {
    platform::PostTask(
        window, [this, shown, status, startedMs] { OnLinkOpenerEnded(shown, status, startedMs); });
  });
}

void CLobbyDlg::OpenLink(const std::string& url) {
  OpenLink(url, ShownLinkAddress(url));
}

void CLobbyDlg::OpenLinkWithToken(const std::string& link, const std::string& token) {
  // The token (the player's id and password digest, only scrambled) is never shown.
  OpenLink(link + token, ShownLinkAddress(link));
}

void CLobbyDlg::OpenLink(const std::string& url, const std::string& shown) {
  // Only web pages: a link from a configuration file must not open a local file or run a
  // program. The link is not logged (some carry the player's token).
  if (!IsOpenableLink(url)) {
    Base::CLogThread::Write(Base::CLogThread::kWarning, "OpenLink refused: not an http(s) link");
    return;
  }
  if (!StartLinkOpener(url, shown)) {
    Base::CLogThread::Write(Base::CLogThread::kWarning, "OpenLink: the desktop has no opener");
    TellLinkNotOpened(shown);
  }
}

void CLobbyDlg::OnLinkOpenerEnded(const std::string& shown, int status, uint64_t startedMs) {
  if (status == 0) {
    Base::CLogThread::Write(Base::CLogThread::kInfo, "OpenLink: the desktop took the link on");
    return;
  }
  // xdg-open ends with 3 on a desktop without a browser, 4 when the browser failed.
  const uint64_t tookMs = platform::GetClock().TickMs() - startedMs;
  Base::CLogThread::Writef(Base::CLogThread::kWarning,
                           "OpenLink: the desktop's opener ended with status %d after %llu ms",
                           status, static_cast<unsigned long long>(tookMs));
  if (tookMs < kOpenerAnswerMs)
    TellLinkNotOpened(shown);
}

void CLobbyDlg::TellLinkNotOpened(const std::string& shown) {
  ShowNotice({kNoticePlain, 0, kFailureFace, kMsgBtnOk, kLinkNotOpenedText + shown});
}

}  // namespace lobby

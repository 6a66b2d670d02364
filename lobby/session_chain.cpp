// The pieces of the login chain (server addresses, the package download and its
// application) and the main window's side of it: the network start, the login command,
// the entry into the lobby and the windows the chain uses.
#include "lobby/session_chain.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/log_thread.h"
#include "controls/combo_box.h"
#include "lobby/account/login_dlg.h"
#include "lobby/account/web_link_token.h"
#include "lobby/account/web_login.h"
#include "lobby/core/notice.h"
#include "lobby/lobby_dlg.h"
#include "lobby/package_apply.h"
#include "lobby/saved_accounts.h"
#include "net/client_pool.h"
#include "net/connect_svr.h"
#include "net/link_interfaces.h"
#include "platform/files.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "utility/files/file_system.h"
#include "utility/files/ini_profile.h"
#include "utility/files/unzipper.h"
#include "utility/random.h"
#include "utility/text/text_format.h"
#include "utility/web/download_queue.h"
#include "utility/web/http.h"

namespace lobby {

using Base::CLogThread;

namespace {

constexpr char kPackageFile[] = "updates.zip";

}  // namespace

// ---- pieces ----

bool SplitServerAddress(const std::string& address, std::string* host, int* port) {
  // Exactly one colon is accepted: "host:8080" gives "host" and 8080, while a text that splits
  // into one part or three is refused. The outputs are written only after that test, so a refusal
  // leaves the caller's values as they were.
  const std::vector<std::string> parts = Utility::SplitString(address, ':');
  if (parts.size() != 2)
    return false;
  *host = parts[0];
  *port = std::atoi(parts[1].c_str());
  return true;
}

std::string LobbyServerKey(int index) {
  return "adress" + std::to_string(index);
}

int RefreshSpacingMs(int tenths) {
  // The value comes from a downloaded file: the product may not fit an int, and a timer
  // takes no negative period.
  const int64_t ms = int64_t{tenths} * 100;
  // The bounds are applied in 64 bits, before the cast narrows the value: 50 tenths give 5000 ms,
  // and -3 give -300 and so 0.
  return static_cast<int>(ms < 0 ? 0 : ms > kMaxRefreshSpacingMs ? kMaxRefreshSpacingMs : ms);
}

bool ApplyConfigTemp(const std::string& programFolder) {
  const std::string temp = programFolder + "config_temp.ini";
  // An area id that reads as 0 marks the new file as unusable: it is deleted and the present
  // config.ini stays in force.
  if (IniGetInt("config", "areaid", temp) == 0) {
    platform::RemoveFile(temp);
    return false;
  }
  // The rename replaces config.ini at once: never a moment without one.
  return Utility::RenameFile(temp, programFolder + "config.ini") == 0;
}

// The worker reads cancel_ through this object, and destroying a std::thread that is still
// joinable ends the process, so the thread is joined first.
CConfigDownload::~CConfigDownload() {
  Stop();
}

bool CConfigDownload::Start(const std::string& link, const std::string& programFolder,
                            platform::WindowHandle window, Done done) {
  // A worker that has finished stays joinable until Stop joins it, so a second Start is refused
  // until Stop has been called, even when the first download is long over.
  if (thread_.joinable())
    return false;
  // Stop leaves the flag set; it has to be cleared before the new thread can look at it.
  cancel_ = false;
  // The strings are captured by copy because the caller's may be gone before the worker ends.
  thread_ = std::thread([this, link, programFolder, window, done = std::move(done)] {
    const ConfigPackageResult result = Fetch(link, programFolder, &cancel_);
    // The result is posted so that `done` runs on the window's thread and not on the worker. A
    // cancelled run reports nothing. The posted task holds copies of `done` and the result, so it
    // does not need this object.
    if (!cancel_ && done)
      platform::PostTask(window, [done, result] { done(result); });
  });
  return true;
}

// The flag is set before the join so that a running transfer can end early. Unpack is not given
// the flag, so a call made during unpacking waits until that is finished. Calling it again, or
// without a Start, does no harm.
void CConfigDownload::Stop() {
  cancel_ = true;
  if (thread_.joinable())
    thread_.join();
}

ConfigPackageResult CConfigDownload::Fetch(const std::string& link,
                                           const std::string& programFolder,
                                           const std::atomic<bool>* cancel) {
  Utility::HttpOptions options;
  options.totalTimeoutMs = kTransferTimeoutMs;
  options.maxBodyBytes = kMaxPackageBytes;
  options.cancel = cancel;
  // The link and the file name are joined with nothing between them, so the link must bring its
  // own trailing slash; the same holds for programFolder below.
  const Utility::HttpResponse response = Utility::HttpGet(link + kPackageFile, options);
  // An error page also arrives as a complete response, hence the test of the status. The flag is
  // looked at once more so that a cancelled download writes no archive.
  if (!response.ok || response.status >= 400 || (cancel && *cancel))
    return kPackageDownloadFailed;
  const std::string archive = programFolder + kPackageFile;
  FILE* file = platform::OpenFile(archive, "wb");
  if (!file)
    return kPackageDownloadFailed;
  const bool written =
      std::fwrite(response.body.data(), 1, response.body.size(), file) == response.body.size();
  // fclose flushes what is still buffered, so a full disk may show up only here. It stands first
  // in the condition so that the file is closed after a short write too.
  if (std::fclose(file) != 0 || !written)
    return kPackageDownloadFailed;

  return Unpack(archive, programFolder);
}

ConfigPackageResult CConfigDownload::Unpack(const std::string& archive,
                                            const std::string& programFolder) {
  // An earlier apply cut short is settled first. Then the package is unpacked aside: one
  // that does not come out whole changes nothing, one that does is moved in place.
  RecoverPackageApply(programFolder);
  const std::string staging = programFolder + kPackageStagingFolder;
  if (!CUnzipper::UnzipArchive(archive, staging)) {
    Utility::DeleteFolder(staging, nullptr, false);
    return kPackageDamaged;
  }
  // kPackageDamaged covers both an archive that does not unpack and an unpacked package that could
  // not be applied.
  return ApplyUnpackedPackage(programFolder) ? kPackageApplied : kPackageDamaged;
}

// ---- the main window's chain ----

std::string CLobbyDlg::ResolveHost(const std::string& host) const {
  // One lookup only: the name found is not itself looked up as an alias, and an unknown host is
  // returned unchanged.
  auto it = hostAlias_.find(host);
  return it == hostAlias_.end() ? host : it->second;
}

void CLobbyDlg::InitNet() {
  NetworkConfig config;
  config.port = IniGetInt("config", "port", ConfigPath());
  config.clientCount = IniGetInt("config", "clientcnt", ConfigPath());
  config.connectCount = IniGetInt("config", "connectcnt", ConfigPath());
  config.areaId = IniGetInt("config", "areaid", ConfigPath());
  network_.Start(config, Handle());
  // The core gets the registry only after Start has run; StopNetwork takes it away again.
  core_.SetPool(network_.Registry());
}

void CLobbyDlg::StartDownloadWorker() {
  network_.StartDownloads(Handle());
  matchDspLink_ = IniGetString("config", "matchdsplink", ConfigPath());
}

// 1001 asks to quit and 1002 to log in; other commands, and a 1002 without its info, are ignored.
// The quit is posted, so this handler returns before it is dealt with.
void CLobbyDlg::OnLoginCmd(platform::WParam command, const LoginInfo* info) {
  if (command == 1001) {
    platform::PostMessage(Handle(), WM_LOBBY_QUIT, 0, 0);
    return;
  }
  if (command != 1002 || !info)
    return;
  signIn_.Login(info->account, info->passwordHash);
}

void CLobbyDlg::ReturnToLoginPanel(const std::string& text) {
  ShowWaitScreen(false, {});
  ResetLoginButton();
  ShowLoginPanel();
  if (!text.empty())
    ShowNotice({3, 0, 1, kMsgBtnOk, text});
}

void CLobbyDlg::EnterLobby() {
  // This is the gate for the whole entry: when it says no, the login window stays, no panels are
  // built and no timers start.
  if (!signIn_.Enter())
    return;
  if (login_)
    login_->Show(platform::ShowMode::kHide);
  BuildPanels();
  settings_.BuildPage();
  settings_.InitSound();
  PlaceAndFillClasses();
  ConnectSignUpAndStart();
}

void CLobbyDlg::PlaceAndFillClasses() {
  const platform::Size desktop = platform::ScreenSize();
  platform::Point at;
  // On a desktop less than 800 high the small layout sits at the top edge and is centred only
  // sideways: 1366 wide with a layout of 1000 gives x = 183, y = 0.
  if (layout_.smallLayout && desktop.height < 800) {
    at = {(desktop.width - layout_.width) / 2, 0};
  } else {
    at = {(desktop.width - layout_.width) / 2, (desktop.height - layout_.height) / 2};
  }
  Move(platform::Rect::FromXYWH(at.x, at.y, layout_.width, layout_.height));
  CLogThread::Write(CLogThread::kInfo, "加载gamelist");
  roomWndHost_.FillClasses();
}

void CLobbyDlg::ConnectSignUpAndStart() {
  // 1. The mail window comes with its own issue.
  // 2.
  CLogThread::Write(CLogThread::kInfo, "连接报名服务");
  std::string host;
  int port = 0;
  // The sign-up server is optional here: without a usable address or a connector the connection is
  // skipped, and the timers and requests below still start.
  if (SplitServerAddress(IniGetString("signupsvr", "adress", ServerListPath()), &host, &port) &&
      network_.Connector())
    network_.Connect(CLIENT_SIGNUP, ResolveHost(host), port, 0);
  // 3.
  SetTimer(kTimerSession1001, 120000);
  SetTimer(kTimerSession1002, 1200000);
  SetTimer(kTimerLobbyWebRefresh, kLobbyWebRefreshMs);
  // 4.
  CLogThread::Write(CLogThread::kInfo, "初始化完成");
  // 5.
  core_.requests.RequestRefreshInfo(0x104BB, 0);
  // 6.
  if (network_.Registry() && network_.Registry()->GetLobbyClient())
    core_.requests.RequestRouletteText();
  // 7.
  SetTimer(kTimerRefresh, static_cast<uint32_t>(signIn_.RefreshSpacing()));
  SetTimer(kTimerSession1003, 60000);
  SetTimer(kTimerBlink, 300);
}

void CLobbyDlg::StopNetwork() {
  // The network is stopped before the core's pool is cleared, after which the core no longer holds
  // the registry.
  network_.Stop();
  core_.SetPool(nullptr);
}

// ---- the windows the chain uses ----

void CLobbyDlg::ShowAuthRefusal(const std::string& text) {
  ShowWaitScreen(false, {});
  // Without a login window this step is skipped whole, including the end of the wait that
  // ShowLoginPanel brings; the notice appears either way.
  if (login_) {
    ResetLoginButton();
    ShowLoginPanel();
  }
  ShowNotice({24, 0, 0, kMsgBtnOk, text});
}

void CLobbyDlg::OnConfigurationRead() {
  LoadLobbyConfig();
  InitGameList();
}

void CLobbyDlg::ShowNotice(const Notice& notice) {
  msgBoxPool_.ShowMsgBox(notice.kind, notice.param, notice.face, notice.buttons, notice.text,
                         notice.value, notice.text1, notice.text2);
}

void CLobbyDlg::SaveAccounts(const std::string& account, const std::string& hash) {
  SavedAccounts::Save(programFolder_, account, hash);
}

bool CLobbyDlg::IsRememberChecked() {
  // With no login window the box counts as unchecked.
  return login_ && login_->IsRememberChecked();
}

void CLobbyDlg::ResetLoginButton() {
  if (login_)
    login_->ResetLoginButton();
}

void CLobbyDlg::ShowLoginPanel() {
  // Every road back to the panel ends the wait for the login's answer.
  signIn_.StopWaiting();
  if (login_)
    login_->Show(platform::ShowMode::kShow);
}

void CLobbyDlg::ShowNetworkFailure(const std::string& text) {
  ShowNotice({3, 0, 0, kMsgBtnOk, text});
}

void CLobbyDlg::ShowLoginButton() {
  ResetLoginButton();
  ShowLoginPanel();
}

}  // namespace lobby

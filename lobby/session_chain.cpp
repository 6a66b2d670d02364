// The network start and the login chain of the main window: web login, configuration
// package, authentication server, lobby server, entry into the lobby.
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
#include "lobby/lobby_dlg.h"
#include "lobby/panels/msgbox.h"
#include "lobby/saved_accounts.h"
#include "net/client_pool.h"
#include "net/connect_svr.h"
#include "net/link_interfaces.h"
#include "platform/files.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "utility/download_queue.h"
#include "utility/file_system.h"
#include "utility/http.h"
#include "utility/ini_profile.h"
#include "utility/random.h"
#include "utility/text_format.h"
#include "utility/unzipper.h"

namespace lobby {

using Base::CLogThread;

namespace {

// Whether a web login of this process has succeeded: the chain runs once per run.
bool g_webLoginSucceeded = false;

constexpr char kPackageFile[] = "updates.zip";
constexpr char kStagingFolder[] = "updates.unpack/";

}  // namespace

// ---- pieces ----

bool SplitServerAddress(const std::string& address, std::string* host, int* port) {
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
  return tenths * 100;
}

bool ApplyConfigTemp(const std::string& programFolder) {
  const std::string temp = programFolder + "config_temp.ini";
  if (IniGetInt("config", "areaid", temp) == 0) {
    platform::RemoveFile(temp);
    return false;
  }
  const std::string config = programFolder + "config.ini";
  platform::RemoveFile(config);
  return Utility::RenameFile(temp, config) == 0;
}

CConfigDownload::~CConfigDownload() {
  Stop();
}

bool CConfigDownload::Start(const std::string& link, const std::string& programFolder,
                            platform::WindowHandle window) {
  if (thread_.joinable())
    return false;
  cancel_ = false;
  thread_ = std::thread([this, link, programFolder, window] {
    const ConfigPackageResult result = Fetch(link, programFolder, &cancel_);
    if (!cancel_)
      platform::PostMessage(window, WM_LOBBY_CONFIGREADY, static_cast<platform::WParam>(result));
  });
  return true;
}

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
  const Utility::HttpResponse response = Utility::HttpGet(link + kPackageFile, options);
  if (!response.ok || response.status >= 400 || (cancel && *cancel))
    return kPackageDownloadFailed;
  const std::string archive = programFolder + kPackageFile;
  FILE* file = platform::OpenFile(archive, "wb");
  if (!file)
    return kPackageDownloadFailed;
  const bool written =
      std::fwrite(response.body.data(), 1, response.body.size(), file) == response.body.size();
  if (std::fclose(file) != 0 || !written)
    return kPackageDownloadFailed;

  return Unpack(archive, programFolder);
}

ConfigPackageResult CConfigDownload::Unpack(const std::string& archive,
                                            const std::string& programFolder) {
  // Unpacked aside first: a package that does not come out whole changes nothing.
  const std::string staging = programFolder + kStagingFolder;
  Utility::DeleteFolder(staging, nullptr, false);
  bool whole = CUnzipper::UnzipArchive(archive, staging);
  if (whole)
    whole = Utility::CopyFolder(staging, programFolder, nullptr, false);
  Utility::DeleteFolder(staging, nullptr, false);
  return whole ? kPackageApplied : kPackageDamaged;
}

// ---- the main window's chain ----

bool CLobbyDlg::WebLoginSucceeded() {
  return g_webLoginSucceeded;
}

void CLobbyDlg::ResetWebLoginSucceeded() {
  g_webLoginSucceeded = false;
}

std::string CLobbyDlg::ResolveHost(const std::string& host) const {
  auto it = hostAlias_.find(host);
  return it == hostAlias_.end() ? host : it->second;
}

void CLobbyDlg::InitNet() {
  // 1.
  const int port = IniGetInt("config", "port", ConfigPath());
  const int clientCount = IniGetInt("config", "clientcnt", ConfigPath());
  const int connectCount = IniGetInt("config", "connectcnt", ConfigPath());
  // 2. A pool that cannot be made leaves the lobby without links (null).
  linkPool_ = CreateLinkPool();
  // 3.
  registry_ = std::make_unique<CPool>();
  registry_->SetNotifyWindow(Handle());
  core_.SetPool(registry_.get());
  // 5.
  registry_->SetAreaId(IniGetInt("config", "areaid", ConfigPath()));
  if (!linkPool_) {
    CLogThread::Write(CLogThread::kError, "CLobbyDlg::InitNet 启动失败");
    return;
  }
  // 4.
  linkPool_->SetCallback(registry_.get(), 15);
  // 6.
  if (!linkPool_->Start(port, clientCount, connectCount)) {
    CLogThread::Write(CLogThread::kError, "CLobbyDlg::InitNet 启动失败");
    return;
  }
  SetLinkPool(linkPool_);
}

void CLobbyDlg::StartDownloadWorker() {
  downFile_ = std::make_unique<CDownFile>();
  downFile_->Start(Handle());
  matchDspLink_ = IniGetString("config", "matchdsplink", ConfigPath());
}

void CLobbyDlg::CreateWebLogins() {
  const int count = IniGetInt("config", "linknum", ConfigPath());
  for (int i = 0; i < count; ++i) {
    auto worker = std::make_unique<CWebLogin>(CWebLogin::PostTo(Handle()));
    worker->Start();
    webLogins_.push_back(std::move(worker));
  }
}

void CLobbyDlg::StartWebLogin(size_t index) {
  // The link carries the player's token: it is not logged.
  const std::string link =
      IniGetString("config", "link" + std::to_string(index), ConfigPath()) +
      WebLink::MakeWebLoginToken(core_.session.account, core_.session.passwordHash);
  webAnswers_ = 0;
  if (index < webLogins_.size() && webLogins_[index])
    webLogins_[index]->SetUrl(link);
}

void CLobbyDlg::StopWebLogins() {
  // Each worker abandons its transfer at once and takes no further link; ending them one
  // after the other costs no more than a wait on each thread's exit.
  webLogins_.clear();
}

void CLobbyDlg::OnLoginCmd(platform::WParam command, const LoginInfo* info) {
  if (command == 1001) {
    platform::PostMessage(Handle(), WM_LOBBY_QUIT, 0, 0);
    return;
  }
  if (command != 1002 || !info)
    return;
  ShowWaitScreen(true, "正在验证，请稍候");
  core_.session.account = info->account;
  core_.session.passwordHash = info->passwordHash;
  // A login never waits for good: without an answer the panel comes back.
  SetTimer(kTimerLoginTimeout, kLoginTimeoutMs);
  if (g_webLoginSucceeded) {
    // The web login and the configuration are done for this run (its workers are gone):
    // a new attempt goes to the authentication server at once.
    if (registry_ && registry_->GetAuthClient() && registry_->GetAuthClient()->LinkUp()) {
      core_.requests.RequestAuthLogin(core_.session.account, core_.session.passwordHash);
    } else if (!ConnectAuthServer()) {
      ReturnToLoginPanel(kNetworkFailureText);
    }
    return;
  }
  for (size_t i = 0; i < webLogins_.size(); ++i)
    StartWebLogin(i);
}

void CLobbyDlg::OnWebLoginResult(int status, const std::string& link) {
  // 1.
  ++webAnswers_;
  // 2.
  if (status == 0) {
    StopWebLogins();
    if (!g_webLoginSucceeded) {
      g_webLoginSucceeded = true;
      DownloadConfig(link);
    }
    return;
  }
  // 3. Only when every worker has failed.
  if (!webLogins_.empty() && webAnswers_ == static_cast<int>(webLogins_.size()))
    ReturnToLoginPanel("登录失败，请重新输入您的帐号和密码");
}

void CLobbyDlg::ReturnToLoginPanel(const std::string& text) {
  ShowWaitScreen(false, {});
  ResetLoginButton();
  ShowLoginPanel();
  if (!text.empty())
    ShowMsgBox(3, 0, 1, kMsgBtnOk, text);
}

void CLobbyDlg::DownloadConfig(const std::string& url) {
  // 1.-3.
  webLoginLink_ = url;
  refreshSpacing_ = RefreshSpacingMs(IniGetInt("config", "refreshspace", ConfigPath()));
  openBigWheel_ = IniGetInt("config", "openbigwheel", ConfigPath());
  ShowWaitScreen(true, "正在更新配置，请稍候");
  // 4.-5. off this thread; OnConfigReady goes on. The transfer has its own time-out, longer
  // than the login's: the wait for the next answer starts again when the package is in.
  KillTimer(kTimerLoginTimeout);
  configDownload_.Start(url, programFolder_, Handle());
}

void CLobbyDlg::OnConfigReady(int result) {
  if (result == kPackageApplied) {
    // 6.-8.
    if (ApplyConfigTemp(programFolder_)) {
      novate_ = Novate::CreateNovateProxy(programFolder_);
      novate_->Init();
      novate_->SetListener(this);
      novate_->SetLowerCaseKeys(1);
      novate_->LoadVersionCombine(programFolder_ + "versioncombine.zip");
      novate_->AddServer(webLoginLink_, 1, 0);
    }
  } else {
    CLogThread::Writef(CLogThread::kError, "CLobbyDlg::DownloadConfig failed, result = %d", result);
  }
  // The chain goes on with the configuration the folder holds. A login never waits for
  // good: without a usable address, or without an answer in time, the panel comes back.
  if (ConnectAuthServer())
    SetTimer(kTimerLoginTimeout, kLoginTimeoutMs);
  else
    ReturnToLoginPanel(kNetworkFailureText);
  LoadLobbyConfig();
  InitGameList();
}

bool CLobbyDlg::ConnectAuthServer() {
  if (!connect_) {
    connect_ = std::make_unique<CConnectSvr>(this, registry_.get());
    connect_->Start();
  }
  std::string host;
  int port = 0;
  if (!SplitServerAddress(IniGetString("authsvr", "adress", ServerListPath()), &host, &port))
    return false;
  connect_->AddConnect(CLIENT_AUTH, ResolveHost(host), port, 0);
  return true;
}

bool CLobbyDlg::CheckLobbyVersion(const std::string& expected) {
  if (!novate_)
    return false;
  // 1.
  if (novate_->IsLobbyInstallPending()) {
    novate_->StartLobbyUpdate(0, std::string(), 2, 0);
    platform::PostQuitMessage(0);
  }
  // 2.
  std::string version, checksum;
  if (novate_->GetLocalVersion("Lobby", &version, &checksum) && version != expected) {
    IniWriteString("update", "show", "1", programFolder_ + "set.lock");
    return true;
  }
  return false;
}

void CLobbyDlg::StartSelfUpdate() {
  if (!novate_)
    return;
  ShowWaitScreen(false, {});
  novate_->StartLobbyUpdate(0, core_.store.Version(), 1, 0);
}

void CLobbyDlg::ChooseLobbyServer() {
  // 1. The authentication link is not kept.
  if (registry_) {
    if (CAuthClient* auth = registry_->GetAuthClient(); auth && auth->Link())
      auth->CloseLink();
  }
  // 2. A list without servers connects none (the choice would be undefined).
  const int count = IniGetInt("lobbysvr", "lobbynum", ServerListPath());
  if (count <= 0) {
    ReturnToLoginPanel(kNetworkFailureText);
    return;
  }
  Utility::CRandom random;
  random.Randomize();
  const int k = random.Next(count);
  // 3. An unusable address connects nothing; rather than leave the login waiting for good,
  // the panel comes back with the network notice.
  std::string host;
  int port = 0;
  if (!SplitServerAddress(IniGetString("lobbysvr", LobbyServerKey(k), ServerListPath()), &host,
                          &port) ||
      !connect_) {
    ReturnToLoginPanel(kNetworkFailureText);
    return;
  }
  ShowWaitScreen(true, "正在加载数据，请稍候");
  connect_->AddConnect(CLIENT_LOBBY, ResolveHost(host), port, 0);
  // The lobby login gets its own time to answer.
  SetTimer(kTimerLoginTimeout, kLoginTimeoutMs);
}

void CLobbyDlg::EnterLobby() {
  KillTimer(kTimerLoginTimeout);
  if (enteredLobby_)
    return;
  enteredLobby_ = true;
  if (login_)
    login_->Show(platform::ShowMode::kHide);
  BuildPanels();
  PlaceAndFillClasses();
  ConnectSignUpAndStart();
}

void CLobbyDlg::PlaceAndFillClasses() {
  const platform::Size desktop = platform::ScreenSize();
  platform::Point at;
  if (layout_.smallLayout && desktop.height < 800) {
    at = {(desktop.width - layout_.width) / 2, 0};
  } else {
    at = {(desktop.width - layout_.width) / 2, (desktop.height - layout_.height) / 2};
  }
  Move(platform::Rect::FromXYWH(at.x, at.y, layout_.width, layout_.height));
  CLogThread::Write(CLogThread::kInfo, "加载gamelist");
  // The room window's class carousel comes with the room window.
}

void CLobbyDlg::ConnectSignUpAndStart() {
  // 1. The mail window comes with its own issue.
  // 2.
  CLogThread::Write(CLogThread::kInfo, "连接报名服务");
  std::string host;
  int port = 0;
  if (SplitServerAddress(IniGetString("signupsvr", "adress", ServerListPath()), &host, &port) &&
      connect_)
    connect_->AddConnect(CLIENT_SIGNUP, ResolveHost(host), port, 0);
  // 3.
  SetTimer(kTimerSession1001, 120000);
  SetTimer(kTimerSession1002, 1200000);
  SetTimer(kTimerSession1013, 5000);
  // 4.
  CLogThread::Write(CLogThread::kInfo, "初始化完成");
  // 5.
  core_.requests.RequestRefreshInfo(0x104BB, 0);
  // 6.
  if (registry_ && registry_->GetLobbyClient())
    core_.requests.RequestRouletteText();
  // 7.
  SetTimer(kTimerRefresh, static_cast<uint32_t>(refreshSpacing_));
  SetTimer(kTimerSession1003, 60000);
  SetTimer(kTimerSession1010, 300);
}

void CLobbyDlg::StopNetwork() {
  if (connect_) {
    connect_->StopWorker(500);
    connect_.reset();
  }
  if (downFile_) {
    downFile_->StopWorker(500);
    downFile_.reset();
  }
  SetLinkPool(nullptr);
  if (linkPool_) {
    // A link caught in a reconnect attempt may still report its close to this thread
    // synchronously while the pool stops: the pool is stopped on a thread of its own while
    // this one keeps serving messages.
    ILinkPool* pool = linkPool_;
    linkPool_ = nullptr;
    std::atomic<bool> released{false};
    std::thread stopper([pool, &released] {
      ReleaseLinkPool(pool);
      released = true;
    });
    while (!released) {
      Utility::PumpMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stopper.join();
  }
  core_.SetPool(nullptr);
  registry_.reset();
}

// ---- the windows the chain uses ----

void CLobbyDlg::ShowMsgBox(int32_t kind, int32_t param, int32_t face, int32_t buttons,
                           const std::string& text) {
  msgBoxPool_.ShowMsgBox(kind, param, face, buttons, text);
}

void CLobbyDlg::ShowLoginNotice(const std::string& text) {
  ShowMsgBox(3, 0, 0, kMsgBtnOk, text);
}

std::pair<std::string, std::string> CLobbyDlg::LoadSavedAccountsInto(controls::CMyComboBox* combo) {
  const SavedAccounts::Loaded loaded = SavedAccounts::Load(programFolder_);
  if (combo) {
    combo->ResetContent();
    for (const std::string& account : loaded.comboItems)
      if (!account.empty())
        combo->AddString(account);
  }
  return {loaded.account, loaded.passwordHash};
}

void CLobbyDlg::SaveAccounts(const std::string& account, const std::string& hash) {
  SavedAccounts::Save(programFolder_, account, hash);
}

bool CLobbyDlg::IsRememberChecked() {
  return login_ && login_->IsRememberChecked();
}

void CLobbyDlg::ResetLoginButton() {
  if (login_)
    login_->ResetLoginButton();
}

void CLobbyDlg::ShowLoginPanel() {
  // Every road back to the panel ends the wait for the login's answer.
  KillTimer(kTimerLoginTimeout);
  if (login_)
    login_->Show(platform::ShowMode::kShow);
}

void CLobbyDlg::ShowNetworkFailure(const std::string& text) {
  ShowMsgBox(3, 0, 0, kMsgBtnOk, text);
}

void CLobbyDlg::ShowLoginButton() {
  ResetLoginButton();
  ShowLoginPanel();
}

}  // namespace lobby

#include "lobby/sign_in/sign_in.h"

#include <cstring>

#include "base/log_thread.h"
#include "lobby/account/web_login.h"
#include "lobby/core/game_store.h"
#include "lobby/core/missing_library_text.h"
#include "lobby/core/notice.h"
#include "lobby/network/lobby_network.h"
#include "lobby/sign_in/auth_answer.h"
#include "lobby/sums/lobby_core.h"
#include "lobby/web/web_link_token.h"
#include "net/client_pool.h"
#include "platform/clock.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "utility/files/ini_profile.h"
#include "utility/random.h"

namespace lobby {

using Base::CLogThread;

CSignInChain::CSignInChain(ISignInHost& host, platform::Window& timerWindow, LobbyCore& core,
                           CLobbyNetwork& network, Novate::INovateListener* updateListener,
                           std::function<std::string(const std::string&)> resolveHost)
    : host_(host),
      timerWindow_(timerWindow),
      core_(core),
      network_(network),
      updateListener_(updateListener),
      resolveHost_(std::move(resolveHost)) {}

CSignInChain::~CSignInChain() {
  Stop();
}

void CSignInChain::SetProgramFolder(const std::string& programFolder) {
  ui_.Assert();
  programFolder_ = programFolder;
}

void CSignInChain::CreateWebLogins() {
  ui_.Assert();
  const int count = IniGetInt("config", "linknum", ConfigPath());
  for (int i = 0; i < count; ++i) {
    auto worker = std::make_unique<CWebLogin>(CWebLogin::PostTo(timerWindow_.Handle()));
    worker->Start();
    webLogins_.push_back(std::move(worker));
  }
}

void CSignInChain::StartWebLogin(size_t index) {
  // The link carries the player's token: it is not logged.
  const std::string link =
      IniGetString("config", "link" + std::to_string(index), ConfigPath()) +
      WebLink::MakeWebLoginToken(core_.session.account, core_.session.passwordHash);
  webAnswers_ = 0;
  if (index < webLogins_.size() && webLogins_[index])
    webLogins_[index]->SetUrl(link);
}

void CSignInChain::StopWebLogins() {
  // Each worker abandons its transfer at once and takes no further link; ending them one
  // after the other costs no more than a wait on each thread's exit.
  webLogins_.clear();
}

void CSignInChain::WaitForAnswer() {
  // A login never waits for good: without an answer in time the panel comes back.
  timerWindow_.SetTimer(kTimerLoginTimeout, kLoginTimeoutMs);
}

void CSignInChain::StopWaiting() {
  ui_.Assert();
  timerWindow_.KillTimer(kTimerLoginTimeout);
  if (state_ != State::kEntered)
    state_ = State::kIdle;
}

void CSignInChain::Login(const std::string& account, const std::string& passwordHash) {
  ui_.Assert();
  // Without its script interpreter the lobby can read neither the game list nor the version
  // it should be: it would take every sign-in for an outdated lobby and update itself. It
  // says what is missing instead, once the login panel has finished its press (it hides
  // itself after asking).
  const platform::LibraryProblem missing = SignInLibraryProblem();
  if (missing.Missing()) {
    RefuseSignIn(missing);
    return;
  }
  // Without its archive reader no package can be unpacked. A folder that never had one
  // unpacked holds no game list (nor the servers' addresses): the sign-in could only end in
  // the network's notice, so it is refused as without the interpreter. Otherwise it goes on
  // with the configuration the folder holds, and the player is told once why it is not
  // brought up to date.
  const platform::LibraryProblem noArchive = PackageLibraryProblem();
  if (noArchive.Missing() && !HasGameList(programFolder_)) {
    RefuseSignIn(noArchive);
    return;
  }
  if (noArchive.Missing() && !packageRefusalTold_) {
    packageRefusalTold_ = true;
    host_.ShowNotice(MissingLibraryText(noArchive, kPackageRefused));
  }
  host_.ShowWaitScreen(true, "正在验证，请稍候");
  core_.session.account = account;
  core_.session.passwordHash = passwordHash;
  WaitForAnswer();
  if (webLoginSucceeded_) {
    // The web login and its package are done for this run (its workers are gone): a new
    // attempt goes to the authentication server at once.
    state_ = State::kAuthentication;
    CPool* registry = network_.Registry();
    if (registry && registry->GetAuthClient() && registry->GetAuthClient()->LinkUp()) {
      core_.requests.RequestAuthLogin(core_.session.account, core_.session.passwordHash);
    } else if (!ConnectAuthServer()) {
      host_.ReturnToLoginPanel(kNetworkFailureText);
    }
    return;
  }
  state_ = State::kWebLogin;
  // An earlier attempt whose package did not come stopped the workers: this one starts over.
  if (webLogins_.empty())
    CreateWebLogins();
  for (size_t i = 0; i < webLogins_.size(); ++i)
    StartWebLogin(i);
}

void CSignInChain::RefuseSignIn(const platform::LibraryProblem& problem) {
  platform::PostTask(timerWindow_.Handle(),
                     [this, text = MissingLibraryText(problem, kSignInRefused)] {
                       host_.ReturnToLoginPanel(text);
                     });
}

void CSignInChain::OnWebLoginResult(int status, const std::string& link) {
  ui_.Assert();
  if (stopped_)
    return;
  // 1.
  ++webAnswers_;
  // 2.
  if (status == 0) {
    StopWebLogins();
    // The first success of the attempt fetches the package; a later one is ignored.
    if (state_ == State::kWebLogin)
      DownloadConfig(link);
    return;
  }
  // 3. Only when every worker has failed.
  if (!webLogins_.empty() && webAnswers_ == static_cast<int>(webLogins_.size()))
    host_.ReturnToLoginPanel("登录失败，请重新输入您的帐号和密码");
}

void CSignInChain::DownloadConfig(const std::string& url) {
  ui_.Assert();
  state_ = State::kPackage;
  // 1.-3.
  webLoginLink_ = url;
  refreshSpacing_ = RefreshSpacingMs(IniGetInt("config", "refreshspace", ConfigPath()));
  openBigWheel_ = IniGetInt("config", "openbigwheel", ConfigPath());
  host_.ShowWaitScreen(true, "正在更新配置，请稍候");
  // 4.-5. off this thread; OnConfigReady goes on. The transfer has its own time-out, longer
  // than the login's: the wait for the next answer starts again when the package is in.
  timerWindow_.KillTimer(kTimerLoginTimeout);
  if (!configDownload_.Start(
          url, programFolder_, timerWindow_.Handle(),
          [this](ConfigPackageResult result, std::shared_ptr<ModuleCatalogue> catalogue) {
            OnConfigReady(result, std::move(catalogue));
          }))
    host_.ReturnToLoginPanel(kLoginRetryText);
}

void CSignInChain::OnConfigReady(int result, std::shared_ptr<ModuleCatalogue> catalogue) {
  ui_.Assert();
  if (stopped_)
    return;
  // The worker has handed over its result and ends: joined, so that a later attempt can
  // start another.
  configDownload_.Stop();
  if (result != kPackageApplied)
    CLogThread::Writef(CLogThread::kError, "CLobbyDlg::DownloadConfig failed, result = %d", result);
  if (result == kPackageDownloadFailed) {
    // No package came (an HTTP error, a dead link): the login has not been through the web,
    // and the player's next attempt starts over from the web login.
    host_.ReturnToLoginPanel(kLoginRetryText);
    return;
  }
  if (result == kPackageApplied) {
    // The login is through the web: later attempts of this run go to the authentication.
    webLoginSucceeded_ = true;
    // 6.-8.
    if (ApplyConfigTemp(programFolder_)) {
      novate_ = Novate::CreateNovateProxy(programFolder_);
      novate_->Init();
      novate_->SetListener(updateListener_);
      novate_->SetLowerCaseKeys(1);
      // Read off this thread with the package: a large catalogue never stalls the window.
      if (catalogue)
        novate_->SetVersionCombine(std::move(*catalogue));
      novate_->AddServer(webLoginLink_, 1, 0);
    }
  }
  // The chain goes on with the configuration the folder holds. A login never waits for
  // good: without a usable address, or without an answer in time, the panel comes back.
  state_ = State::kAuthentication;
  if (ConnectAuthServer())
    WaitForAnswer();
  else
    host_.ReturnToLoginPanel(kNetworkFailureText);
  host_.OnConfigurationRead();
}

bool CSignInChain::ConnectAuthServer() {
  ui_.Assert();
  std::string host;
  int port = 0;
  if (!SplitServerAddress(IniGetString("authsvr", "adress", ServerListPath()), &host, &port))
    return false;
  network_.Connect(CLIENT_AUTH, resolveHost_ ? resolveHost_(host) : host, port, 0);
  return true;
}

void CSignInChain::OnAuthLinkLost() {
  ui_.Assert();
  // The server dropped the link before it answered: nothing more will come of this attempt.
  if (state_ == State::kAuthentication)
    host_.ReturnToLoginPanel(kLoginRetryText);
}

void CSignInChain::OnAuthConnected() {
  ui_.Assert();
  if (stopped_)
    return;
  if (CheckLobbyVersion(core_.store.Version()))
    StartSelfUpdate();
  else
    core_.requests.RequestAuthLogin(core_.session.account, core_.session.passwordHash);
}

bool CSignInChain::CheckLobbyVersion(const std::string& expected) {
  ui_.Assert();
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

void CSignInChain::StartSelfUpdate() {
  ui_.Assert();
  if (!novate_)
    return;
  host_.ShowWaitScreen(false, {});
  const std::string version = core_.store.Version();
  CLogThread::Writef(CLogThread::kInfo, "CLobbyDlg::StartSelfUpdate version = %s", version.c_str());
  // The updater takes over and ends the lobby to install. A download takes as long as it
  // takes: the login's wait does not apply, the lobby only watches that the copy still runs.
  state_ = State::kLobbyUpdate;
  updaterSeen_ = false;
  lobbyUpdateStartMs_ = platform::GetClock().TickMs();
  if (!novate_->StartLobbyUpdate(0, version, 1, 0)) {
    CLogThread::Write(CLogThread::kError,
                      "CLobbyDlg::StartSelfUpdate: no copy of the updater could be started");
    EndLobbyUpdate(kUpdaterNotStartedText);
    return;
  }
  timerWindow_.SetTimer(kTimerLoginTimeout, kLobbyUpdateWatchMs);
}

void CSignInChain::WatchLobbyUpdate() {
  if (novate_ && novate_->IsUpdaterRunning()) {
    updaterSeen_ = true;
    return;
  }
  if (updaterSeen_) {
    // The copy ended without ending the lobby: its download failed (its log says why).
    CLogThread::Writef(CLogThread::kWarning,
                       "CLobbyDlg::StartSelfUpdate: the updater ended without installing version "
                       "%s; the login panel is back",
                       core_.store.Version().c_str());
    EndLobbyUpdate(std::string());
  } else if (platform::GetClock().TickMs() - lobbyUpdateStartMs_ >= kLoginTimeoutMs) {
    CLogThread::Writef(CLogThread::kWarning,
                       "CLobbyDlg::StartSelfUpdate: the updater's copy did not start within %u s; "
                       "the login panel is back",
                       kLoginTimeoutMs / 1000);
    EndLobbyUpdate(kUpdaterNotStartedText);
  }
}

void CSignInChain::EndLobbyUpdate(const std::string& text) {
  timerWindow_.KillTimer(kTimerLoginTimeout);
  state_ = State::kIdle;
  host_.ReturnToLoginPanel(text);
}

void CSignInChain::OnAuthAnswer(const MsgAuthLoginRe& msg) {
  ui_.Assert();
  if (stopped_)
    return;
  CSession& session = core_.session;
  if (msg.reason == kAuthReasonOk) {
    // 1.
    session.areaId = network_.Registry() ? network_.Registry()->AreaId() : 0;
    session.userId = msg.userValue;
    std::memcpy(session.token, msg.token, sizeof session.token);
    // 2.
    ChooseLobbyServer();
    // 3.
    host_.SaveAccounts(session.account,
                       host_.IsRememberChecked() ? session.passwordHash : std::string());
    // 4.
    CLogThread::Writef(CLogThread::kInfo, "登录成功 username = %s, uid = %d",
                       session.account.c_str(), session.userId);
    return;
  }
  const std::string text =
      AuthFailureText(msg.reason, std::string(msg.text, strnlen(msg.text, sizeof msg.text)));
  // 1.-3.
  StopWaiting();
  host_.ShowAuthRefusal(text);
  // 4.
  CLogThread::Writef(CLogThread::kDebug, "%s reason = %d", text.c_str(), msg.reason);
}

void CSignInChain::ChooseLobbyServer() {
  ui_.Assert();
  // 1. The authentication link is not kept.
  if (CPool* registry = network_.Registry()) {
    if (CAuthClient* auth = registry->GetAuthClient(); auth && auth->Link())
      auth->CloseLink();
  }
  // 2. A list without servers connects none (the choice would be undefined).
  const int count = IniGetInt("lobbysvr", "lobbynum", ServerListPath());
  if (count <= 0) {
    host_.ReturnToLoginPanel(kNetworkFailureText);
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
      !network_.Connector()) {
    host_.ReturnToLoginPanel(kNetworkFailureText);
    return;
  }
  state_ = State::kLobbyServer;
  host_.ShowWaitScreen(true, "正在加载数据，请稍候");
  network_.Connect(CLIENT_LOBBY, resolveHost_ ? resolveHost_(host) : host, port, 0);
  // The lobby login gets its own time to answer.
  WaitForAnswer();
}

bool CSignInChain::Enter() {
  ui_.Assert();
  timerWindow_.KillTimer(kTimerLoginTimeout);
  if (state_ == State::kEntered)
    return false;
  state_ = State::kEntered;
  return true;
}

void CSignInChain::OnLoginTimeout() {
  ui_.Assert();
  if (state_ == State::kLobbyUpdate) {
    WatchLobbyUpdate();
    return;
  }
  // The login got no answer in time (a silent server, no web-login worker): the player may
  // try again.
  timerWindow_.KillTimer(kTimerLoginTimeout);
  if (state_ != State::kEntered)
    host_.ReturnToLoginPanel(kLoginRetryText);
}

void CSignInChain::Stop() {
  ui_.Assert();
  stopped_ = true;
  StopWebLogins();
  configDownload_.Stop();
}

}  // namespace lobby

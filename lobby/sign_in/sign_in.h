// The sign-in chain: what takes a player from the login panel to the lobby. Web login over
// HTTP (one worker per configured link), the configuration package, the authentication
// server (with the lobby's own version check), the lobby server, and the entry. It holds
// the chain's one state, its workers, its flags and the login's time-out (timer 1020 of the
// main window), and talks to the main window through ISignInHost.
//
// User-interface thread only; the workers hand their answers back as tasks on it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lobby/network/connection_events.h"
#include "lobby/sign_in/session_chain.h"
#include "platform/lazy_library.h"
#include "platform/ui/thread_check.h"
#include "protocol/records_recv.h"
#include "update/novate_proxy.h"

class CWebLogin;

namespace platform {
class Window;
}

namespace lobby {

class CLobbyNetwork;
struct LobbyCore;

// What the chain asks of the main window.
class ISignInHost {
 public:
  virtual ~ISignInHost() = default;
  virtual void ShowWaitScreen(bool show, const std::string& text) = 0;
  // The chain stopped short of the lobby: the wait screen goes, the login panel comes back
  // with its button usable, and the player sees `text` (none when empty).
  virtual void ReturnToLoginPanel(const std::string& text) = 0;
  // The authentication refused the player: `text` in a box of kind 24.
  virtual void ShowAuthRefusal(const std::string& text) = 0;
  // A plain box with `text` while the chain goes on.
  virtual void ShowNotice(const std::string& text) = 0;
  virtual bool IsRememberChecked() = 0;
  virtual void SaveAccounts(const std::string& account, const std::string& hash) = 0;
  // The package came (or not): the folder's configuration is read again.
  virtual void OnConfigurationRead() = 0;
};

class CSignInChain : public IAuthLinkListener {
 public:
  // kLobbyUpdate: the installed lobby is not the version the package expects, and the
  // updater is updating it instead of the login.
  enum class State {
    kIdle,
    kWebLogin,
    kPackage,
    kAuthentication,
    kLobbyUpdate,
    kLobbyServer,
    kEntered
  };

  // Everything named outlives the chain. `timerWindow` carries timer 1020; `resolveHost`
  // maps a configured host to the one to connect to.
  CSignInChain(ISignInHost& host, platform::Window& timerWindow, LobbyCore& core,
               CLobbyNetwork& network, Novate::INovateListener* updateListener,
               std::function<std::string(const std::string&)> resolveHost);
  ~CSignInChain() override;
  CSignInChain(const CSignInChain&) = delete;
  CSignInChain& operator=(const CSignInChain&) = delete;

  // config.ini and svr.ini lie in `programFolder` (ends with '/').
  void SetProgramFolder(const std::string& programFolder);
  // One web-login worker per config.ini [config] linknum.
  void CreateWebLogins();
  // The login panel's login: the account and the MD5 of the password.
  void Login(const std::string& account, const std::string& passwordHash);
  // A web-login answer (message 2424).
  void OnWebLoginResult(int status, const std::string& link);
  // Starts the package download; the chain goes on in OnConfigReady.
  void DownloadConfig(const std::string& url);
  void OnConfigReady(int result, std::shared_ptr<ModuleCatalogue> catalogue = nullptr);
  // False when svr.ini gives no usable address (nothing is queued).
  bool ConnectAuthServer();
  // The authentication link came up: the version check, then the authentication request.
  void OnAuthConnected() override;
  // The authentication server closed the link: a login waiting for its answer ends at once.
  void OnAuthLinkLost() override;
  void OnAuthAnswer(const MsgAuthLoginRe& msg);
  void ChooseLobbyServer();
  // The lobby login succeeded: true the first time (the caller enters the lobby).
  bool Enter();
  // Timer 1020: the login got no answer in time (or, while the lobby updates itself, the
  // watch on the updater's copy).
  void OnLoginTimeout();
  // The login panel is back: no more waiting for an answer.
  void StopWaiting();
  // Ends the workers (the window is going). An answer still on its way (a worker's task, a
  // server message served while the network stops) is dropped from then on.
  void Stop();

  bool CheckLobbyVersion(const std::string& expected);
  void StartSelfUpdate();

  State CurrentState() const { return state_; }
  bool Entered() const { return state_ == State::kEntered; }
  // Whether a login of this run has been through the web: its web login succeeded and its
  // package was applied (then the web login and the package do not run again).
  bool WebLoginSucceeded() const { return webLoginSucceeded_; }
  size_t WebLoginCount() const { return webLogins_.size(); }
  int WebLoginAnswers() const { return webAnswers_; }
  const std::string& WebLoginLink() const { return webLoginLink_; }
  int RefreshSpacing() const { return refreshSpacing_; }
  int OpenBigWheel() const { return openBigWheel_; }
  Novate::INovateProxy* UpdateClient() const { return novate_.get(); }

 private:
  // Tells the player, once the login panel has finished its press (it hides itself after
  // asking), that no sign-in can be made without the library, and brings the panel back.
  void RefuseSignIn(const platform::LibraryProblem& problem);
  void StartWebLogin(size_t index);
  void StopWebLogins();
  void WaitForAnswer();
  // Timer 1020 while the lobby updates itself: the panel comes back when the updater's copy
  // ends, or when it never ran.
  void WatchLobbyUpdate();
  void EndLobbyUpdate(const std::string& text);
  std::string ConfigPath() const { return programFolder_ + "config.ini"; }
  std::string ServerListPath() const { return programFolder_ + "svr.ini"; }

  platform::UiThreadAffinity ui_;
  ISignInHost& host_;
  platform::Window& timerWindow_;
  LobbyCore& core_;
  CLobbyNetwork& network_;
  Novate::INovateListener* updateListener_;
  std::function<std::string(const std::string&)> resolveHost_;
  std::string programFolder_;

  State state_ = State::kIdle;
  bool stopped_ = false;
  bool webLoginSucceeded_ = false;
  bool packageRefusalTold_ = false;  // the box for a missing archive reader, once a run
  std::vector<std::unique_ptr<CWebLogin>> webLogins_;
  int webAnswers_ = 0;
  std::string webLoginLink_;  // holds the player's token: never logged
  CConfigDownload configDownload_;
  std::unique_ptr<Novate::INovateProxy> novate_;
  int refreshSpacing_ = 30000;  // until config.ini gives its own
  int openBigWheel_ = 0;
  bool updaterSeen_ = false;         // the lobby's update: the updater's copy was seen running
  uint64_t lobbyUpdateStartMs_ = 0;  // its tick count
};

}  // namespace lobby

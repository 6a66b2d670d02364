// The lobby's side of the update protocol, as the main window sees it: the listener the
// main window implements, the results it is given, and the update client the login chain
// creates once its configuration package has been applied.
//
// The full update client (the pipe channel to the updater, the module catalogue) is a
// later piece of work; `CreateNovateProxy` gives the least the login chain relies on: a
// client that knows no installed module versions and has no pending install, so the login
// goes on, and that logs (without doing) the requests to start the updater.
//
// User-interface thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Novate {

// One finished module: its key, its name, the result code and a text.
struct UpdateResult {
  std::string key;   // GBK
  std::string name;  // GBK
  int result = 0;
  std::string text;  // GBK
};

// Told about finished updates on the user-interface thread.
class INovateListener {
 public:
  virtual ~INovateListener() = default;
  // One finished module (the list holds it first).
  virtual void OnUpdateFinished(const std::vector<UpdateResult>& results) = 0;
  virtual void OnLobbyUpdateFailed(int code, const std::string& text) = 0;
};

// The update client.
class INovateProxy {
 public:
  virtual ~INovateProxy() = default;
  // Starts the channel to the updater.
  virtual bool Init() = 0;
  virtual void SetListener(INovateListener* listener) = 0;
  virtual void SetLowerCaseKeys(int on) = 0;
  // Reads the module catalogue out of the zip at `zipPath`.
  virtual bool LoadVersionCombine(const std::string& zipPath) = 0;
  // A download server (the web-login link; it may carry the player's token: never logged).
  virtual void AddServer(const std::string& host, int type, int extra) = 0;
  // True when a downloaded lobby update waits to be installed.
  virtual bool IsLobbyInstallPending() = 0;
  // The installed version of module `key`; false when the key is not known.
  virtual bool GetLocalVersion(const std::string& key, std::string* version,
                               std::string* checksum) = 0;
  // Starts the updater for the lobby's own update (mode 1 download, 2 install).
  virtual bool StartLobbyUpdate(int zero, const std::string& version, int mode,
                                int keepRunning) = 0;
  // Modules still waiting for a result.
  virtual int GetActiveCount() = 0;
  virtual void CloseUpdater(int zero) = 0;
};

// The update client of this run.
std::unique_ptr<INovateProxy> CreateNovateProxy();

// Tests replace what CreateNovateProxy makes (an empty function restores the default).
using NovateProxyFactory = std::function<std::unique_ptr<INovateProxy>()>;
void SetNovateProxyFactory(NovateProxyFactory factory);

}  // namespace Novate

// The lobby's side of the update protocol, as the main window sees it: the listener the
// main window implements, the results it is given, and the update client the login chain
// creates once its configuration package has been applied.
//
// The update client owns the listening end of the update channel, starts the updater when
// a module needs an update, decides from the module catalogue and "config/versions.dat"
// which parts need one, records the results and the new versions, and drives the lobby's
// own update. Channel events are carried to the user-interface thread by a hidden window,
// so every call of the interface and of the listener happens there.
//
// User-interface thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "update/shared/module_catalogue.h"

namespace Novate {

// One part of a finished module: its key, its name, the updater's text and the result
// (0 finished, 1 error, 2 cancelled, 3 no result because the part needed no update).
struct UpdateResult {
  std::string key;   // GBK
  std::string name;  // GBK
  std::string text;  // GBK
  int result = 0;
};

// What CheckModule answers.
enum CheckStatus {
  kCheckStarted = 0,     // an update was started or queued, or is already running
  kCheckUnknownKey = 1,  // the key is not in the module catalogue
  kCheckCurrent = 2,     // every part is current
  kCheckTooMany = 4,     // too many parts would be updated at the same time
  kCheckNoUpdater = 5,   // the updater could not be started (callers still handle it)
};

// Told about finished updates on the user-interface thread.
class INovateListener {
 public:
  virtual ~INovateListener() = default;
  // One finished module: the module first, then each required module.
  virtual void OnUpdateFinished(const std::vector<UpdateResult>& results) = 0;
  // The lobby's own download failed.
  virtual void OnLobbyUpdateFailed(int code, const std::string& text) = 0;
};

// The update client.
class INovateProxy {
 public:
  virtual ~INovateProxy() = default;
  // Starts the I/O thread and listens for the updater; false when called a second time
  // or when the channel cannot listen.
  virtual bool Init() = 0;
  virtual void SetListener(INovateListener* listener) = 0;
  virtual void SetLowerCaseKeys(int on) = 0;
  // Reads the module catalogue out of the zip at `zipPath`.
  virtual bool LoadVersionCombine(const std::string& zipPath) = 0;
  // Takes a module catalogue read elsewhere (the lobby reads it off its user-interface
  // thread); it replaces the one held. Its keys are filed as it was read.
  virtual void SetVersionCombine(ModuleCatalogue catalogue) = 0;
  // A download server (the web-login link; it may carry the player's token: never logged).
  virtual void AddServer(const std::string& host, int type, int extra) = 0;
  // True when a downloaded lobby update waits to be installed.
  virtual bool IsLobbyInstallPending() = 0;
  // The installed version and checksum of module `key` (empty texts when unknown).
  virtual bool GetLocalVersion(const std::string& key, std::string* version,
                               std::string* checksum) = 0;
  // Starts the updater's copy for the lobby's own update (mode 1 download, 2 install);
  // false when no copy of the updater could be made.
  virtual bool StartLobbyUpdate(int repeat, const std::string& version, int mode,
                                int keepRunning) = 0;
  // Parts of the active modules still waiting for a result.
  virtual int GetActiveCount() = 0;
  // Forgets the active modules and tells the updater to close.
  virtual void CloseUpdater(int argument) = 0;

  // Whether module `key` is current; starts or queues its update when it is not
  // (CheckStatus). `displayName` is not used: names come from the catalogue.
  virtual int CheckModule(const std::string& displayName, const std::string& key, int force) = 0;
  // Stops the I/O thread and closes the channel.
  virtual void Shutdown() = 0;
  // Whether the game program of `key` lies in the program folder.
  virtual bool IsGameInstalled(const std::string& key) = 0;
  virtual void SetServerType(int type) = 0;
  virtual void SetUpdaterWindowPos(int insertAfter, int x, int y, int width, int height,
                                   int flags) = 0;
  // Whether an updater holds its single-instance lock.
  virtual bool IsUpdaterRunning() = 0;
  virtual void SetSkin(int skinSet) = 0;
};

// The update client of this run over the program folder `programFolder` (ending with '/'),
// or the running program's folder. A factory set for tests replaces both.
std::unique_ptr<INovateProxy> CreateNovateProxy();
std::unique_ptr<INovateProxy> CreateNovateProxy(const std::string& programFolder);
// The real update client over `programFolder`, whatever factory is set.
std::unique_ptr<INovateProxy> MakeNovateProxy(const std::string& programFolder);

// Tests replace what CreateNovateProxy makes (an empty function restores the default).
using NovateProxyFactory = std::function<std::unique_ptr<INovateProxy>()>;
void SetNovateProxyFactory(NovateProxyFactory factory);

}  // namespace Novate

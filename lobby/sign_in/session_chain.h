// The pieces of the login chain that stand apart from the main window: reading a server
// address, the configuration package's download worker and the step that makes a
// downloaded configuration the lobby's own. The chain itself is CSignInChain (sign_in.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/ui/types.h"
#include "update/shared/module_catalogue.h"

namespace lobby {

// Login chain timers of the main window.
inline constexpr uint32_t kTimerLoginTimeout = 1020;
// How long a login may wait for its next answer before the login panel comes back.
inline constexpr uint32_t kLoginTimeoutMs = 60000;
// While the lobby updates itself: how often it looks whether the updater's copy still runs.
inline constexpr uint32_t kLobbyUpdateWatchMs = 1000;

// A server address "host:port": exactly one ':' (two parts); the port is the decimal value
// of the second part as atoi reads it. False (nothing set) otherwise.
bool SplitServerAddress(const std::string& address, std::string* host, int* port);

// The svr.ini [lobbysvr] key of lobby server `index` ("adress0", "adress10", ...).
std::string LobbyServerKey(int index);

// The refresh spacing in milliseconds from config.ini [config] refreshspace (tenths of a
// second; a missing key gives 0), kept within 0..kMaxRefreshSpacingMs.
inline constexpr int kMaxRefreshSpacingMs = 0x7FFFFFFF;
int RefreshSpacingMs(int tenths);

// Makes a downloaded configuration the lobby's own: when config_temp.ini of
// `programFolder` has a non-zero [config] areaid, config.ini is replaced by it and true is
// returned; otherwise config_temp.ini is deleted and false is returned (config.ini stays).
bool ApplyConfigTemp(const std::string& programFolder);

enum ConfigPackageResult : int {
  kPackageApplied = 0,     // downloaded and unpacked whole into the program folder
  kPackageDownloadFailed,  // no package (transfer failed, timed out, HTTP error)
  kPackageDamaged,         // not a readable archive, or an entry refused or unreadable
};

// Downloads `link` + "updates.zip" into the program folder as "updates.zip" and unpacks
// it: first into a staging folder, and only when every entry came out whole are its
// configuration files moved over the program folder's (lobby/sign_in/package_apply.h), so a
// damaged package changes nothing and an interrupted one is settled at the next start. An
// applied package's module catalogue ("versioncombine.zip", which may be large) is read
// there too, with lower-cased keys as the lobby files them. Runs on a thread of its own and
// hands the result and the catalogue to `done` on the window's thread.
//
// Start and the destructor run on the user-interface thread. The link carries the player's
// token: it is never logged.
class CConfigDownload {
 public:
  // The whole transfer is given up after this long.
  static constexpr long kTransferTimeoutMs = 120000;
  // A longer package is refused.
  static constexpr size_t kMaxPackageBytes = 64u << 20;

  CConfigDownload() = default;
  ~CConfigDownload();
  CConfigDownload(const CConfigDownload&) = delete;
  CConfigDownload& operator=(const CConfigDownload&) = delete;

  // The catalogue is read only when the package was applied (else empty).
  using Done =
      std::function<void(ConfigPackageResult result, std::shared_ptr<ModuleCatalogue> catalogue)>;
  // False when a download is already running. `done` runs on `window`'s thread (not when
  // the window is gone or the download was stopped).
  bool Start(const std::string& link, const std::string& programFolder,
             platform::WindowHandle window, Done done);
  // Abandons a transfer in flight and waits for the thread.
  void Stop();

  // Unpacks `archive` into the program folder through the staging folder: kPackageApplied
  // when every entry came out whole and was put in place, else kPackageDamaged with the
  // program folder unchanged.
  static ConfigPackageResult Unpack(const std::string& archive, const std::string& programFolder);

  // The work itself, on the calling thread (the worker's body; tests call it directly).
  static ConfigPackageResult Fetch(const std::string& link, const std::string& programFolder,
                                   const std::atomic<bool>* cancel = nullptr);
  // The module catalogue of the program folder, read with lower-cased keys.
  static std::shared_ptr<ModuleCatalogue> ReadCatalogue(const std::string& programFolder);

 private:
  std::thread thread_;
  std::atomic<bool> cancel_{false};
};

}  // namespace lobby

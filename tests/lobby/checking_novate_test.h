// An update client that answers every module check with `status` (current by default) and
// notes the keys it was asked about and the catalogues it read or was handed; no updater
// runs behind it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "update/novate_proxy.h"

namespace lobby_test {

// An update client without an updater: it knows no module and does nothing but note the
// catalogues it read or was handed.
class QuietNovate : public Novate::INovateProxy {
 public:
  std::vector<std::string> cataloguesRead;   // zips it was asked to read itself
  std::optional<ModuleCatalogue> catalogue;  // the catalogue it was handed, read
  bool Init() override { return true; }
  void SetListener(Novate::INovateListener*) override {}
  void SetLowerCaseKeys(int) override {}
  bool LoadVersionCombine(const std::string& zipPath) override {
    cataloguesRead.push_back(zipPath);
    return true;
  }
  void SetVersionCombine(ModuleCatalogue read) override { catalogue = std::move(read); }
  void AddServer(const std::string&, int, int) override {}
  bool IsLobbyInstallPending() override { return false; }
  bool GetLocalVersion(const std::string&, std::string*, std::string*) override { return false; }
  bool StartLobbyUpdate(int, const std::string&, int, int) override { return false; }
  int GetActiveCount() override { return 0; }
  void CloseUpdater(int) override {}
  int CheckModule(const std::string&, const std::string&, int) override {
    return Novate::kCheckUnknownKey;
  }
  void Shutdown() override {}
  bool IsGameInstalled(const std::string&) override { return false; }
  void SetServerType(int) override {}
  void SetUpdaterWindowPos(int, int, int, int, int, int) override {}
  bool IsUpdaterRunning() override { return false; }
  void SetSkin(int) override {}
};

class CheckingNovate : public QuietNovate {
 public:
  int status = Novate::kCheckCurrent;
  std::vector<std::string> keys;
  int CheckModule(const std::string&, const std::string& key, int force) override {
    keys.push_back(key + "/" + std::to_string(force));
    return status;
  }
};

}  // namespace lobby_test

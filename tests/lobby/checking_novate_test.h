// An update client that answers every module check with `status` (current by default) and
// notes the keys it was asked about; no updater runs behind it.
#pragma once

#include <string>
#include <vector>

#include "update/novate_proxy.h"

namespace lobby_test {

// An update client without an updater: it knows no module and does nothing.
class QuietNovate : public Novate::INovateProxy {
 public:
  bool Init() override { return true; }
  void SetListener(Novate::INovateListener*) override {}
  void SetLowerCaseKeys(int) override {}
  bool LoadVersionCombine(const std::string&) override { return true; }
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

// An update client that answers every module check with `status` (current by default) and
// notes the keys it was asked about; no updater runs behind it.
#pragma once

#include <string>
#include <vector>

#include "update/novate_proxy.h"

namespace lobby_test {

class CheckingNovate : public Novate::INovateProxy {
 public:
  int status = Novate::kCheckCurrent;
  std::vector<std::string> keys;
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
  int CheckModule(const std::string&, const std::string& key, int force) override {
    keys.push_back(key + "/" + std::to_string(force));
    return status;
  }
};

}  // namespace lobby_test

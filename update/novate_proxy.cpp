#include "update/novate_proxy.h"

#include <string>

#include "base/log_thread.h"
#include "utility/file_system.h"

namespace Novate {

namespace {

// The least update client: no channel, no catalogue of installed versions.
class CNovateProxyStandIn : public INovateProxy {
 public:
  bool Init() override { return true; }
  void SetListener(INovateListener* listener) override { listener_ = listener; }
  void SetLowerCaseKeys(int on) override { lowerCaseKeys_ = on != 0; }
  bool LoadVersionCombine(const std::string& zipPath) override {
    return Utility::FileExists(zipPath);
  }
  void AddServer(const std::string& host, int type, int extra) override {
    servers_.push_back(host);
  }
  bool IsLobbyInstallPending() override { return false; }
  bool GetLocalVersion(const std::string& key, std::string* version,
                       std::string* checksum) override {
    return false;
  }
  bool StartLobbyUpdate(int zero, const std::string& version, int mode, int keepRunning) override {
    const std::string line =
        "StartLobbyUpdate: no updater in this build, mode = " + std::to_string(mode);
    Base::CLogThread::Write(Base::CLogThread::kInfo, line.c_str());
    return false;
  }
  int GetActiveCount() override { return 0; }
  void CloseUpdater(int zero) override {}

 private:
  INovateListener* listener_ = nullptr;
  bool lowerCaseKeys_ = false;
  std::vector<std::string> servers_;
};

NovateProxyFactory& Factory() {
  static NovateProxyFactory factory;
  return factory;
}

}  // namespace

std::unique_ptr<INovateProxy> CreateNovateProxy() {
  if (Factory())
    return Factory()();
  return std::make_unique<CNovateProxyStandIn>();
}

void SetNovateProxyFactory(NovateProxyFactory factory) {
  Factory() = std::move(factory);
}

}  // namespace Novate

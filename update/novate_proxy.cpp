#include "update/novate_proxy.h"

#include <chrono>
#include <deque>
#include <map>
#include <string_view>
#include <thread>

#include "base/log_thread.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/ui/message_queue.h"
#include "update/shared/channel.h"
#include "update/shared/module_catalogue.h"
#include "update/shared/msg_dispatcher.h"
#include "update/shared/servers.h"
#include "update/shared/update_messages.h"
#include "update/shared/versions_file.h"
#include "utility/files/file_system.h"
#include "utility/files/ini_profile.h"
#include "utility/text/gbk_text.h"

namespace Novate {

namespace {

namespace proto = UpdateProtocol;

constexpr char kUpdaterProgram[] = "Novate";
constexpr char kUpdaterCopy[] = "SelfUpgrade";
constexpr char kUpdaterLock[] = "RXTB.Novate.Mutex";
constexpr int kMaxActiveParts = 3;
constexpr int kCopyAttempts = 20;
constexpr int kHelloTests = 20;
constexpr auto kPause = std::chrono::milliseconds(100);
// StartLobbyUpdate holds the user-interface thread for at most about this long, whatever it
// waits for; a hello that comes later is still served when it is handled.
constexpr auto kLobbyStartBudget = std::chrono::milliseconds(4000);
// How long an updater at work has to close before its copy starts: its tasks stop at their
// next check, or are ended after 3 s.
constexpr auto kUpdaterEndWait = std::chrono::milliseconds(3500);

// The lobby's own update, as the updater knows it.
constexpr char kLobbyName[] = "游戏大厅更新包";
constexpr char kLobbyKey[] = "Lobby";
constexpr char kLobbyNetFolder[] = "Update/Lobby/";
constexpr char kLobbyTempFolder[] = "Update\\Lobby\\";

// The lobby's last lobby-update request.
struct LobbyRequest {
  std::string version;
  int keepRunning = 0;
  int repeat = 0;
  int mode = 0;
};

// Thread affinity: the user-interface thread that called Init owns every member; the
// IPC::IListener operations run on the I/O thread and only post to the dispatcher.
class NovateProxy final : public IPC::IListener,
                          public INovateProxy,
                          public MsgDispatcher<NovateProxy> {
 public:
  explicit NovateProxy(std::string programFolder) : programFolder_(std::move(programFolder)) {}
  ~NovateProxy() override {
    Shutdown();
    DestroyDispatcher();
  }

  // ---- INovateProxy ----
  bool Init() override {
    if (channel_ || !IPC::StartIoThread(IPC::kLobbyIoThreadName))
      return false;
    CreateDispatcher();
    channel_ = IPC::CreateChannel(IPC::kUpdateChannelName, this, 0);
    if (channel_->Connect())
      return true;
    Base::CLogThread::Writef(Base::CLogThread::kError,
                             "NovateProxy: cannot listen for the updater");
    return false;
  }

  void Shutdown() override {
    if (!channel_)
      return;
    IPC::Shutdown();
    channel_->Close();
    channel_->Release();
    channel_ = nullptr;
  }

  bool IsGameInstalled(const std::string& key) override {
    return Utility::IsPlainPathComponent(key) &&
           Utility::FileExists(programFolder_ + "Games/" + key + "/" + key);
  }

  void SetServerType(int type) override { serverType_ = type; }

  bool StartLobbyUpdate(int repeat, const std::string& version, int mode,
                        int keepRunning) override {
    // 1. A second request only brings the updater's panel to the front.
    if (lobbyPending_) {
      SetUpdaterWindowPos(0, -1, -1, -1, -1, 0x43);
      return true;
    }
    const auto deadline = std::chrono::steady_clock::now() + kLobbyStartBudget;
    auto timeLeft = [&] { return std::chrono::steady_clock::now() < deadline; };
    // 2. The updater's copy, which may replace the lobby's files and the updater itself. Only
    // the copy finishes the lobby's update (a plain updater answers it as a module's and
    // installs nothing): a plain one of ours still at work, a module's, is closed first.
    if (UpdaterAlive() && !updaterIsCopy_)
      CloseUpdaterForCopy();
    if (!UpdaterAlive()) {
      const std::string copy = programFolder_ + kUpdaterCopy;
      for (int i = 0; i < kCopyAttempts; ++i) {
        if (platform::CopyFileContents(programFolder_ + kUpdaterProgram, copy) || !timeLeft())
          break;
        std::this_thread::sleep_for(kPause);
      }
      if (!Utility::FileExists(copy))
        return false;
      StartProgram(kUpdaterCopy,
                   mode == 2 ? std::vector<std::string>{"-install"} : std::vector<std::string>{});
    }
    // 3. The channel's own flag: the proxy's changes only when the hello is handled here.
    for (int i = 1; i < kHelloTests && !(channel_ && channel_->IsConnected()) && timeLeft(); ++i)
      std::this_thread::sleep_for(kPause);
    // 4.-5.
    lobby_ = {version, keepRunning, repeat, mode};
    lobbyPending_ = true;
    if (connected_)
      SendLobbyRequest(lobby_);
    return true;
  }

  int CheckModule(const std::string& displayName, const std::string& key, int force) override {
    // 1.-2.
    if (ActiveModuleContaining(key))
      return kCheckStarted;
    if (GetActiveCount() >= kMaxActiveParts)
      return kCheckTooMany;
    // 3.-4.
    const ModuleInfo* known = catalogue_.Find(key);
    if (!known)
      return kCheckUnknownKey;
    ModuleInfo module = *known;
    module.CompareWith(Installed(), force != 0);
    // 5.-6.
    const int parts = module.PartsNeedingUpdate();
    if (GetActiveCount() + parts > kMaxActiveParts)
      return kCheckTooMany;
    if (parts == 0)
      return kCheckCurrent;
    // 7.-8.
    if (!UpdaterAlive())
      StartProgram(kUpdaterProgram, {});
    if (connected_)
      SendModule(std::move(module));
    else
      waiting_.push_back(std::move(module));
    return kCheckStarted;
  }

  int GetActiveCount() override {
    int count = 0;
    for (const auto& [key, module] : active_)
      count += module.PendingParts();
    return count;
  }

  bool LoadVersionCombine(const std::string& zipPath) override { return catalogue_.Load(zipPath); }
  void SetVersionCombine(ModuleCatalogue catalogue) override { catalogue_ = std::move(catalogue); }

  bool GetLocalVersion(const std::string& key, std::string* version,
                       std::string* checksum) override {
    return Installed().GetVersion(key, version, checksum);
  }

  void CloseUpdater(int argument) override {
    active_.clear();
    Send(proto::EncodeValue(proto::UPDMSG_CLOSE, argument));
  }

  void SetUpdaterWindowPos(int insertAfter, int x, int y, int width, int height,
                           int flags) override {
    Send(proto::Encode(proto::WindowPos{insertAfter, x, y, width, height, flags}));
  }

  void SetListener(INovateListener* listener) override { listener_ = listener; }

  void AddServer(const std::string& host, int type, int extra) override {
    servers_.push_back({std::string(), host, type, extra});
  }

  bool IsLobbyInstallPending() override {
    return IniGetInt("VERSION", "Update", programFolder_ + "Update/Config.ini") != 0;
  }

  bool IsUpdaterRunning() override {
    return platform::SingleInstanceLock::IsHeldElsewhere(kUpdaterLock);
  }

  void SetLowerCaseKeys(int on) override {
    lowerCaseKeys_ = on != 0;
    catalogue_.SetLowerCaseKeys(lowerCaseKeys_);
  }

  void SetSkin(int skinSet) override { Send(proto::EncodeValue(proto::UPDMSG_SET_SKIN, skinSet)); }

  // ---- IPC::IListener (I/O thread) ----
  void OnMessageReceived(IPC::IChannel*, const uint8_t* payload, size_t size) override {
    PostReceived(payload, size);
  }
  void OnChannelConnected(IPC::IChannel*, uint32_t peerProcessId) override {
    PostConnected(peerProcessId);
  }
  void OnChannelError(IPC::IChannel*, int error) override { PostError(error); }

  // ---- MsgDispatcher (user-interface thread) ----
  void OnDispatchedMessage(const std::vector<uint8_t>& payload) {
    if (droppingOldEvents_)
      return;
    try {
      switch (proto::MessageId(payload.data(), payload.size())) {
        case proto::UPDMSG_MODULE_RESULT:
          OnModuleResult(proto::DecodeModuleResult(payload.data(), payload.size()));
          break;
        case proto::UPDMSG_LOBBY_RESULT:
          OnLobbyResult(proto::DecodeLobbyResult(payload.data(), payload.size()));
          break;
        default:
          break;
      }
    } catch (...) {
      Base::CLogThread::Writef(Base::CLogThread::kWarning,
                               "NovateProxy: a message of %zu bytes was dropped", payload.size());
    }
  }

  // The updater's hello.
  void OnPeerConnected(uint32_t peerProcessId) {
    if (!channel_ || droppingOldEvents_)
      return;
    for (const ServerEntry& s : servers_)
      Send(proto::Encode(proto::AddServer{s.host, s.type, s.extra}));
    Send(proto::EncodeValue(proto::UPDMSG_KEY_CASE, lowerCaseKeys_ ? 1 : 0));
    updaterPid_ = pid_t(peerProcessId);
    connected_ = true;
    if (lobbyPending_) {
      SendLobbyRequest(lobby_);
      return;
    }
    std::deque<ModuleInfo> waiting = std::move(waiting_);
    waiting_.clear();
    for (ModuleInfo& module : waiting)
      SendModule(std::move(module));
  }

  // Every updater run ends here: forget it and listen for the next one.
  void OnPeerError(int error) {
    if (droppingOldEvents_)
      return;
    lobbyPending_ = false;
    updaterPid_ = 0;
    ListenAnew();
    active_.clear();
  }

 private:
  VersionsFile Installed() const {
    VersionsFile file(VersionsFilePath(programFolder_));
    file.SetLowerCaseKeys(lowerCaseKeys_);
    return file;
  }

  bool UpdaterAlive() const { return ProcessAlive(updaterPid_); }
  static bool ProcessAlive(pid_t pid) {
    return pid != 0 && !platform::ProcessExecutable(pid).empty();
  }

  // The program folder is GBK, as every path of the lobby; the process starts from the
  // file's name on disk.
  void StartProgram(const char* name, const std::vector<std::string>& args) {
    updaterPid_ =
        platform::StartDetachedProcess(platform::ResolvePath(programFolder_ + name), args);
    updaterIsCopy_ = name == std::string_view(kUpdaterCopy);
  }

  // The plain updater at work is asked to close (now, or as soon as it connects: the request
  // waits in the channel) and given time to end, which frees the updater's single-instance
  // lock for the copy; its modules are forgotten, as when it closes on its own. The channel
  // then listens anew for the copy.
  void CloseUpdaterForCopy() {
    Base::CLogThread::Writef(Base::CLogThread::kInfo,
                             "NovateProxy: the updater at work is closed for the lobby's update");
    const pid_t running = updaterPid_;
    CloseUpdater(0);
    const auto end = std::chrono::steady_clock::now() + kUpdaterEndWait;
    while (ProcessAlive(running) && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(kPause);
    if (ProcessAlive(running))
      Base::CLogThread::Writef(Base::CLogThread::kWarning,
                               "NovateProxy: the updater did not close; its copy may not start");
    ListenAnew();
    updaterPid_ = 0;
  }

  // A new channel, waiting for the next updater (none after Shutdown). What the old one
  // reported before it went and is still queued for this thread belongs to an updater that
  // is gone: it is dropped, up to a mark posted behind it.
  void ListenAnew() {
    connected_ = false;
    if (!channel_)
      return;
    channel_->Close();
    channel_->Release();
    droppingOldEvents_ = true;
    if (!PostInOrder([this] { droppingOldEvents_ = false; }))
      droppingOldEvents_ = false;
    channel_ = IPC::CreateChannel(IPC::kUpdateChannelName, this, 0);
    if (!channel_->Connect())
      Base::CLogThread::Writef(Base::CLogThread::kError,
                               "NovateProxy: cannot listen for the updater again");
  }

  ModuleInfo* ActiveModuleContaining(const std::string& key) {
    for (auto& [k, module] : active_) {
      if (module.Contains(key))
        return &module;
    }
    return nullptr;
  }

  void Send(const std::vector<uint8_t>& bytes) {
    if (channel_)
      channel_->Send(bytes.data(), bytes.size());
  }

  // One request per part that needs an update and is not being updated already; the
  // module then waits for its results.
  void SendModule(ModuleInfo module) {
    auto request = [&](const ModuleInfo& part) {
      if (!part.needsUpdate || ActiveModuleContaining(part.key))
        return;
      Send(proto::Encode(
          proto::ModuleRequest{serverType_, part.name, part.key, part.localpath + part.key + "\\",
                               part.netpath + part.key + "/", part.temppath + part.key + "\\"}));
    };
    request(module);
    for (const ModuleInfo& r : module.required)
      request(r);
    const std::string key = module.key;
    active_.emplace(key, std::move(module));  // a second copy of an active module is dropped
  }

  void SendLobbyRequest(const LobbyRequest& r) {
    proto::LobbyRequest m;
    m.module = {serverType_,   kLobbyName,      kLobbyKey,
                std::string(), kLobbyNetFolder, kLobbyTempFolder};
    m.repeat = r.repeat;
    m.mode = r.mode;
    m.keepRunning = r.keepRunning;
    m.version = r.version;
    m.lobbyPath = platform::Utf8ToGbk(platform::ExecutablePath());  // a GBK field
    Send(proto::Encode(m));
  }

  void OnModuleResult(const proto::ModuleResult& r) {
    auto it = active_.begin();
    while (it != active_.end() && !it->second.Contains(r.key))
      ++it;
    if (it == active_.end())
      return;
    ModuleInfo& module = it->second;
    module.RecordResult(r.key, r.result, r.text);
    if (r.result == proto::kResultFinished) {
      if (const ModuleInfo* part = module.PartForVersion(r.key))
        Installed().SetVersion(part->key, part->version, part->checksum);
    }
    if (module.PendingParts() > 0)
      return;
    std::vector<UpdateResult> results;
    results.push_back({module.key, module.name, module.resultText, module.result});
    for (const ModuleInfo& part : module.required)
      results.push_back({part.key, part.name, part.resultText, part.result});
    active_.erase(it);
    if (listener_)
      listener_->OnUpdateFinished(results);
  }

  void OnLobbyResult(const proto::LobbyResult& r) {
    // An answer to nothing asked (a finished result would end the lobby) is ignored.
    if (!lobbyPending_) {
      Base::CLogThread::Writef(Base::CLogThread::kWarning,
                               "NovateProxy: a lobby result nobody asked for was ignored");
      return;
    }
    lobbyPending_ = false;
    if (r.result != proto::kResultFinished) {
      if (listener_)
        listener_->OnLobbyUpdateFailed(r.result, r.text);
      return;
    }
    if (IsLobbyInstallPending())
      SendLobbyRequest({lobby_.version, 0, 1, 2});
    // What was written stays readable for the updater after the close.
    if (channel_)
      channel_->Close();
    if (!lobby_.keepRunning)
      platform::PostQuitMessage(0);
  }

  const std::string programFolder_;
  std::map<std::string, ModuleInfo> active_;
  ModuleCatalogue catalogue_;
  std::vector<ServerEntry> servers_;
  int serverType_ = 0;
  pid_t updaterPid_ = 0;
  bool updaterIsCopy_ = false;  // the program started last was the copy
  LobbyRequest lobby_;
  bool lowerCaseKeys_ = false;
  std::deque<ModuleInfo> waiting_;
  INovateListener* listener_ = nullptr;
  IPC::IChannel* channel_ = nullptr;
  bool connected_ = false;
  bool lobbyPending_ = false;
  bool droppingOldEvents_ = false;  // until the mark ListenAnew posted is served
};

NovateProxyFactory& Factory() {
  static NovateProxyFactory factory;
  return factory;
}

}  // namespace

std::unique_ptr<INovateProxy> MakeNovateProxy(const std::string& programFolder) {
  return std::make_unique<NovateProxy>(programFolder);
}

std::unique_ptr<INovateProxy> CreateNovateProxy(const std::string& programFolder) {
  if (Factory())
    return Factory()();
  return MakeNovateProxy(programFolder);
}

std::unique_ptr<INovateProxy> CreateNovateProxy() {
  return CreateNovateProxy(Utility::GetModuleDirectory());
}

void SetNovateProxyFactory(NovateProxyFactory factory) {
  Factory() = std::move(factory);
}

}  // namespace Novate

#include "updater/novate_service.h"

#include <cassert>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/ui/message_queue.h"
#include "protocol/bin_stream.h"
#include "update/shared/update_messages.h"
#include "update/shared/versions_file.h"
#include "updater/novate_app.h"
#include "updater/novate_dlg.h"
#include "updater/updater_log.h"
#include "utility/files/ini_file.h"
#include "utility/text/gbk_text.h"
#include "utility/text/path_text.h"

namespace Novate {

using namespace UpdateProtocol;

// The hidden window through which the channel's callbacks reach the user-interface thread.
class NovateService::MsgDispatcher : public platform::Window {
 public:
  explicit MsgDispatcher(NovateService* service) : service_(service) {}
  ~MsgDispatcher() override { Destroy(); }

  bool Open() {
    CreateParams params;
    params.className = "MsgDispatcherWnd";
    params.title = "VELD.Novate";
    if (!Create(params))
      return false;
    SetProperty("MsgDispatchPtr", reinterpret_cast<uintptr_t>(service_));
    return true;
  }

 private:
  platform::LResult OnMessage(uint32_t id, platform::WParam wparam,
                              platform::LParam lparam) override {
    service_->Dispatch(id, wparam, lparam);
    return 0;
  }

  NovateService* service_;
};

namespace {

const char kConfigIni[] = "Update/Config.ini";

// The heap copy of a payload that travels with message 6365.
using PayloadCopy = std::vector<uint8_t>;

}  // namespace

NovateService::NovateService(CNovateApp& app) : app_(app) {}

NovateService::~NovateService() {
  Stop();
  if (tracker_)
    tracker_->SetResultListener(nullptr);
}

bool NovateService::Init(platform::WindowHandle mainDialog, TaskTracker* tracker) {
  mainDialog_ = mainDialog;
  tracker_ = tracker;
  if (channel_)
    return false;
  if (!IPC::StartIoThread(IPC::kUpdaterIoThreadName))
    return false;
  ioThreadStarted_ = true;
  dispatcher_ = std::make_unique<MsgDispatcher>(this);
  if (!dispatcher_->Open())
    return false;
  channel_ = IPC::CreateChannel(IPC::kUpdateChannelName, this, 1);
  return channel_->Connect();
}

void NovateService::Stop() {
  if (channel_) {
    channel_->Release();
    channel_ = nullptr;
  }
  if (ioThreadStarted_) {
    IPC::Shutdown();
    ioThreadStarted_ = false;
  }
}

// ---- I/O thread

void NovateService::OnMessageReceived(IPC::IChannel*, const uint8_t* payload, size_t size) {
  auto* copy = new PayloadCopy(payload, payload + size);
  if (!dispatcher_ || !platform::PostMessage(dispatcher_->Handle(), WM_DISPATCH_MESSAGE,
                                             reinterpret_cast<uintptr_t>(copy), int64_t(size))) {
    delete copy;
  }
}

void NovateService::OnChannelConnected(IPC::IChannel*, uint32_t peerProcessId) {
  if (dispatcher_)
    platform::PostMessage(dispatcher_->Handle(), WM_DISPATCH_CONNECTED, peerProcessId);
}

void NovateService::OnChannelError(IPC::IChannel*, int error) {
  if (dispatcher_)
    platform::PostMessage(dispatcher_->Handle(), WM_DISPATCH_ERROR, uint64_t(error));
}

// ---- user-interface thread

void NovateService::Dispatch(uint32_t id, uint64_t wparam, int64_t lparam) {
  assert(std::this_thread::get_id() == uiThread_);
  switch (id) {
    case WM_DISPATCH_MESSAGE: {
      std::unique_ptr<PayloadCopy> copy(reinterpret_cast<PayloadCopy*>(wparam));
      OnMessage(copy->data(), copy->size());
      break;
    }
    case WM_DISPATCH_CONNECTED:
      lobbyProcessId_ = pid_t(wparam);
      if (tracker_)
        tracker_->SetResultListener(this);
      break;
    case WM_DISPATCH_ERROR:
      NOVATE_LOG(WARNING) << "与大厅的管道出错 " << wparam;
      if (!app_.installFlag)
        PostCommand(CNovateDlg::kCommandQuit);
      break;
    default:
      break;
  }
}

void NovateService::OnMessage(const uint8_t* payload, size_t size) {
  uint32_t id = 0;
  try {
    id = MessageId(payload, size);
    switch (id) {
      case UPDMSG_ADD_SERVER: {
        AddServer m = DecodeAddServer(payload, size);
        tracker_->Manager().AddServer("", m.host, m.type, m.extra);
        break;
      }
      case UPDMSG_UPDATE_MODULE: {
        ModuleRequest m = DecodeModuleRequest(payload, size);
        tracker_->AddTask(m.key, m.name, m.localFolder, m.netFolder, m.tempFolder, m.serverType,
                          kModeAll);
        PostCommand(CNovateDlg::kCommandShowPanel);
        break;
      }
      case UPDMSG_UPDATE_LOBBY:
        OnUpgradeLobby(payload, size);
        break;
      case UPDMSG_CLOSE:
        CloseMainWindow();
        break;
      case UPDMSG_KEY_CASE:
        app_.lowerCaseKeys = DecodeValue(payload, size);
        break;
      case UPDMSG_SET_WINDOW_POS:
      case UPDMSG_SET_SKIN:
        // The panel and its skins come with the skinned windows.
        break;
      default:
        break;
    }
  } catch (...) {
    NOVATE_LOG(WARNING) << "丢弃无法读取的消息 " << id << " 长度 " << size;
  }
}

void NovateService::OnUpgradeLobby(const uint8_t* payload, size_t size) {
  LobbyRequest m = DecodeLobbyRequest(payload, size);
  lobbyPath_ = m.lobbyPath;
  if (m.mode == kModeInstall) {
    app_.installFlag = 1;
    NOVATE_LOG(INFO) << "等待大厅程序退出...";
    WaitLobbyExit();
    NOVATE_LOG(INFO) << "正在安装大厅更新...";
  }
  const ModuleRequest& r = m.module;
  tracker_->AddTask(r.key, r.name, r.localFolder, r.netFolder, r.tempFolder, r.serverType, m.mode);
  if (m.mode == kModeDownload)
    PostCommand(CNovateDlg::kCommandShowPanel);
}

void NovateService::OnTaskFinished(int kind, CUpdateTask& task, const std::string& text) {
  assert(std::this_thread::get_id() == uiThread_);
  if (!app_.IsSelfUpgradeCopy()) {
    ModuleResult result;
    result.key = task.GetKey();
    result.name = task.GetName();
    result.result = kind;
    result.text = text;
    Send(Encode(result));
    return;
  }
  FinishLobbyTask(kind, task, text);
}

void NovateService::FinishLobbyTask(int kind, CUpdateTask& task, const std::string& text) {
  CIniFile config(app_.ProgramFolder() + kConfigIni);
  config.ReadFile();
  if (task.GetMode() == kModeDownload) {
    if (kind == kTaskResultDone) {
      config.SetValueI("VERSION", "Update", 1);
      config.WriteFile();
    }
    if (IsLobbyRunning()) {
      LobbyResult result;
      result.result = kind;
      result.text = text;
      Send(Encode(result));
    } else {
      CloseMainWindow();
    }
    return;
  }
  if (task.GetMode() != kModeInstall)
    return;  // a module task given to the copy: no answer
  app_.ReleaseInstanceLock();
  if (channel_)
    channel_->Close();
  config.SetValueI("VERSION", "Update", 0);
  if (kind == kTaskResultDone) {
    VersionsFile versions(VersionsFilePath(app_.ProgramFolder()));
    versions.SetLowerCaseKeys(app_.lowerCaseKeys != 0);
    if (!versions.SetVersion(task.GetKey(), task.GetListVersion(), task.GetListChecksum()))
      NOVATE_LOG(ERROR) << "无法写入版本文件 " << versions.Path();
    config.SetValueI("INSTALHELPER", "Tips", 1);
  }
  config.WriteFile();
  RestartLobby();
  CloseMainWindow();
}

// The lobby is started again from the program folder by its file name only: a path that
// came over the pipe never leads to another program.
void NovateService::RestartLobby() {
  std::string name = platform::StripExeSuffix(GetFileNamePart(lobbyPath_));
  if (!Utility::IsPlainPathComponent(name)) {
    NOVATE_LOG(ERROR) << "大厅程序路径无效";
    return;
  }
  std::string program = app_.ProgramFolder() + name;
  if (!platform::IsRegularFile(program) ||
      platform::StartDetachedProcess(platform::ResolvePath(program), {}) == 0) {
    NOVATE_LOG(ERROR) << "无法启动大厅程序 " << program;
  }
}

void NovateService::WaitLobbyExit() {
  if (lobbyProcessId_ == 0)
    return;
  while (IsLobbyRunning())
    platform::GetClock().Sleep(100);
}

bool NovateService::IsLobbyRunning() const {
  return lobbyProcessId_ != 0 && !platform::ProcessExecutable(lobbyProcessId_).empty();
}

void NovateService::Send(const std::vector<uint8_t>& message) {
  if (channel_ && !channel_->Send(message.data(), message.size()))
    NOVATE_LOG(WARNING) << "无法发送消息给大厅";
}

void NovateService::CloseMainWindow() {
  platform::PostMessage(mainDialog_, platform::kMsgClose);
}

void NovateService::PostCommand(uint64_t command) {
  platform::PostMessage(mainDialog_, CNovateDlg::kMsgCommand, command);
}

}  // namespace Novate

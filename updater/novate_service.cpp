/*
 * Carries out the lobby's requests, which arrive over a pipe, and reports finished tasks back. The
 * channel's callbacks run on the I/O thread and only post onward; the rest of the work happens on
 * the user-interface thread. Requests become tasks on the panel, whose tracker calls
 * OnTaskFinished at the end. An ordinary updater answers with a module result, while the
 * "SelfUpgrade" copy goes through FinishLobbyTask, which may record the version, restart the lobby
 * and close the program.
 */
#include "updater/novate_service.h"

#include <cassert>
#include <vector>

#include "controls/question_box.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/ui/message_queue.h"
#include "protocol/bin_stream.h"
#include "update/shared/update_messages.h"
#include "update/shared/versions_file.h"
#include "updater/novate_program.h"
#include "updater/skin_image.h"
#include "updater/skin_sets.h"
#include "updater/updater_log.h"
#include "updater/upgrade_panel.h"
#include "utility/files/ini_file.h"
#include "utility/text/gbk_text.h"
#include "utility/text/path_text.h"

namespace Novate {

using namespace UpdateProtocol;

namespace {

const char kConfigIni[] = "Update/Config.ini";

}  // namespace

NovateService::NovateService(INovateProgram& app) : app_(app) {}

NovateService::~NovateService() {
  // The I/O side stops before the dispatcher it posts to is destroyed. The tracker must then
  // forget this listener; the panel is still alive here, because CNovateDlg declares it before the
  // service and so destroys it later.
  Stop();
  DestroyDispatcher();
  if (panel_)
    panel_->Tracker().SetResultListener(nullptr);
}

bool NovateService::Init(platform::WindowHandle mainDialog, UpgradePanel* panel) {
  mainDialog_ = mainDialog;
  panel_ = panel;
  if (channel_)
    return false;
  if (!IPC::StartIoThread(IPC::kUpdaterIoThreadName))
    return false;
  // Noted before the steps that can still fail, so that Stop also shuts the thread down after an
  // Init that got only this far.
  ioThreadStarted_ = true;
  // The dispatcher has to exist before the channel connects, since the channel's callbacks post to
  // it.
  if (!CreateDispatcher())
    return false;
  channel_ = IPC::CreateChannel(IPC::kUpdateChannelName, this, 1);
  return channel_->Connect();
}

void NovateService::Stop() {
  // Each half clears its own mark, so a second call does nothing; CNovateDlg::OnDestroy and the
  // destructor both call Stop.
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
  PostReceived(payload, size);
}

void NovateService::OnChannelConnected(IPC::IChannel*, uint32_t peerProcessId) {
  PostConnected(peerProcessId);
}

void NovateService::OnChannelError(IPC::IChannel*, int error) {
  PostError(error);
}

// ---- user-interface thread

void NovateService::OnDispatchedMessage(const std::vector<uint8_t>& payload) {
  assert(std::this_thread::get_id() == uiThread_);
  OnMessage(payload.data(), payload.size());
}

void NovateService::OnPeerConnected(uint32_t peerProcessId) {
  assert(std::this_thread::get_id() == uiThread_);
  lobbyProcessId_ = pid_t(peerProcessId);
  // Registered only once a lobby has connected, so a task that ends earlier is not reported.
  if (panel_)
    panel_->Tracker().SetResultListener(this);
}

void NovateService::OnPeerError(int error) {
  assert(std::this_thread::get_id() == uiThread_);
  NOVATE_LOG(WARNING) << "与大厅的管道出错 " << error;
  // During an install the lobby exits and the pipe breaks as a matter of course, so the updater
  // has to stay and finish. Otherwise the loss of the lobby ends it, without the question about
  // listed tasks.
  if (!app_.InstallFlag())
    PostCommand(kCommandQuit);
}

void NovateService::OnMessage(const uint8_t* payload, size_t size) {
  uint32_t id = 0;
  // The id is read in a step of its own, so that the later catch can name the message it drops.
  try {
    id = MessageId(payload, size);
  } catch (...) {
    NOVATE_LOG(WARNING) << "丢弃无法读取的消息 长度 " << size;
    return;
  }
  // Moving the panel is the one request that runs outside the catch-all.
  if (id == UPDMSG_SET_WINDOW_POS) {
    OnSetPanelPos(payload, size);
    return;
  }
  // An exception from a decoder or handler costs this one message and not the program.
  try {
    switch (id) {
      case UPDMSG_ADD_SERVER: {
        AddServer m = DecodeAddServer(payload, size);
        panel_->Tracker().Manager().AddServer("", m.host, m.type, m.extra);
        break;
      }
      case UPDMSG_UPDATE_MODULE: {
        ModuleRequest m = DecodeModuleRequest(payload, size);
        panel_->AddTask(m.key, m.name, m.localFolder, m.netFolder, m.tempFolder, m.serverType,
                        kModeAll);
        PostCommand(kCommandShowPanel);
        break;
      }
      case UPDMSG_UPDATE_LOBBY:
        OnUpgradeLobby(payload, size);
        break;
      case UPDMSG_CLOSE:
        CloseMainWindow();
        break;
      case UPDMSG_KEY_CASE:
        app_.SetLowerCaseKeys(DecodeValue(payload, size));
        break;
      case UPDMSG_SET_SKIN:
        OnChangeSkin(DecodeValue(payload, size));
        break;
      default:
        break;
    }
  } catch (...) {
    NOVATE_LOG(WARNING) << "丢弃无法读取的消息 " << id << " 长度 " << size;
  }
}

void NovateService::OnUpgradeLobby(const uint8_t* payload, size_t size) {
  // Decoded before anything is changed: a malformed request throws to OnMessage and leaves the
  // path, flag and panel as they were.
  LobbyRequest m = DecodeLobbyRequest(payload, size);
  lobbyPath_ = m.lobbyPath;
  if (m.mode == kModeInstall) {
    // Set before the wait, so that the pipe error caused by the lobby's exit finds the flag and
    // does not quit the updater.
    app_.SetInstallFlag(1);
    panel_->EnterInstallMode();
    panel_->SetInstallText("等待大厅程序退出...");
    // The task is added only after the lobby's process has gone, so the install does not start
    // while the lobby is running.
    WaitLobbyExit();
    panel_->SetInstallText("正在安装大厅更新...");
  }
  const ModuleRequest& r = m.module;
  panel_->AddTask(r.key, r.name, r.localFolder, r.netFolder, r.tempFolder, r.serverType, m.mode);
  if (m.mode == kModeDownload)
    PostCommand(kCommandShowPanel);
}

// The lobby places the panel: its handle values other than the four special ones name a
// window of the lobby's, which cannot be stacked against here, so they leave the z-order.
void NovateService::OnSetPanelPos(const uint8_t* payload, size_t size) {
  if (!panel_ || !panel_->IsCreated())
    return;
  WindowPos m;
  try {
    m = DecodeWindowPos(payload, size);
  } catch (...) {
    NOVATE_LOG(WARNING) << "丢弃无法读取的窗口位置消息 长度 " << size;
    return;
  }
  // The flags and stacking values are those of the Win32 SetWindowPos call. For example, 0x43 with
  // insertAfter 0 keeps position and size, raises the panel and shows it.
  constexpr int32_t kNoSize = 0x1, kNoMove = 0x2, kNoZOrder = 0x4, kNoActivate = 0x10,
                    kShowWindow = 0x40, kHideWindow = 0x80;
  constexpr int32_t kTop = 0, kTopMost = -1, kNoTopMost = -2;
  platform::Rect rect = panel_->WindowRect();
  if (!(m.flags & kNoMove))
    rect = platform::Rect::FromXYWH(m.x, m.y, rect.Width(), rect.Height());
  // A negative width or height leaves both at their present size.
  if (!(m.flags & kNoSize) && m.width >= 0 && m.height >= 0)
    rect = platform::Rect::FromXYWH(rect.left, rect.top, m.width, m.height);
  if (rect != panel_->WindowRect())
    panel_->Move(rect);
  if (!(m.flags & kNoZOrder)) {
    if (m.insertAfter == kTopMost || m.insertAfter == kNoTopMost)
      panel_->SetTopMost(m.insertAfter == kTopMost);
    if (m.insertAfter == kTop || m.insertAfter == kTopMost)
      panel_->BringToTop();
  }
  // Show wins when both the show and hide flags are set.
  if (m.flags & kShowWindow)
    panel_->Show((m.flags & kNoActivate) ? platform::ShowMode::kShowNoActivate
                                         : platform::ShowMode::kShow);
  else if (m.flags & kHideWindow)
    panel_->Show(platform::ShowMode::kHide);
}

// Between the clearing and 9913 no window may paint (the widgets hold the old sprites): all
// of it runs in this one handler.
void NovateService::OnChangeSkin(int skinSet) {
  CImageManager::GetInstance().Clear();
  LoadSkinSet(app_.ProgramFolder(), skinSet);
  if (panel_ && panel_->IsCreated())
    platform::SendMessage(panel_->Handle(), CHostWnd::kMsgSkinChanged, platform::WParam(skinSet),
                          1);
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

// Ends a task in the copy according to its mode. A download sets Update to 1 when done and answers
// the lobby if it still runs. An install sets Update to 0 whatever the result, records the new
// version only on success, and then restarts the lobby and closes.
void NovateService::FinishLobbyTask(int kind, CUpdateTask& task, const std::string& text) {
  CIniFile config(app_.ProgramFolder() + kConfigIni);
  config.ReadFile();
  if (task.GetMode() == kModeDownload) {
    if (kind == kTaskResultDone) {
      config.SetValueI("VERSION", "Update", 1);
      config.WriteFile();
    }
    // With no lobby left to answer, the copy closes, whatever the download's result.
    if (!IsLobbyRunning()) {
      CloseMainWindow();
      return;
    }
    LobbyResult result;
    result.result = kind;
    result.text = text;
    Send(Encode(result));
    // The lobby asks nothing more of a download that did not finish: the copy, whose
    // list is now empty, would wait for nothing. It says why and ends.
    if (kind != kTaskResultDone)
      EndAfterLobbyDownload(kind, text);
    return;
  }
  if (task.GetMode() != kModeInstall)
    return;  // a module task given to the copy: no answer
  // The lock and the pipe are given up before the lobby starts again, so an updater it launches is
  // not turned away by this copy's lock.
  app_.ReleaseInstanceLock();
  if (channel_)
    channel_->Close();
  config.SetValueI("VERSION", "Update", 0);
  if (kind == kTaskResultDone) {
    VersionsFile versions(VersionsFilePath(app_.ProgramFolder()));
    versions.SetLowerCaseKeys(app_.LowerCaseKeys() != 0);
    // A failed write is only logged; the restart below still goes ahead.
    if (!versions.SetVersion(task.GetKey(), task.GetListVersion(), task.GetListChecksum()))
      NOVATE_LOG(ERROR) << "无法写入版本文件 " << versions.Path();
    config.SetValueI("INSTALHELPER", "Tips", 1);
  }
  // Written before the restart, so the new lobby process does not start ahead of these values.
  config.WriteFile();
  RestartLobby();
  CloseMainWindow();
}

// After the task list has closed the task: a failure is shown until the player answers it,
// a cancellation was the player's own choice.
void NovateService::EndAfterLobbyDownload(int kind, const std::string& text) {
  NOVATE_LOG(WARNING) << "大厅更新未完成，更新程序退出 " << kind << " " << text;
  const bool failed = kind == kTaskResultFailed;
  // Posted so that the tracker's call into this listener returns first. The text is captured by
  // copy, as the reference may no longer hold when the task runs.
  platform::PostTask(mainDialog_, [this, failed, text] {
    if (failed) {
      platform::Window* owner =
          panel_ && panel_->IsVisible() ? static_cast<platform::Window*>(panel_) : nullptr;
      controls::CQuestionBox::Ask(owner, "自动更新", "大厅更新失败：" + text,
                                  controls::QuestionButtons::kOk);
    }
    CloseMainWindow();
  });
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
  // A missing file and a failed start, reported as process id 0, share one log line. The caller
  // closes the updater in either case.
  if (!platform::IsRegularFile(program) ||
      platform::StartDetachedProcess(platform::ResolvePath(program), {}) == 0) {
    NOVATE_LOG(ERROR) << "无法启动大厅程序 " << program;
  }
}

void NovateService::WaitLobbyExit() {
  if (lobbyProcessId_ == 0)
    return;
  // Looks every 100 ms on the user-interface thread, so no other message is handled there until
  // the lobby has gone. The panel's text is therefore set before the call.
  while (IsLobbyRunning())
    platform::GetClock().Sleep(100);
}

bool NovateService::IsLobbyRunning() const {
  // An id of 0 means that no lobby has connected yet. Otherwise the process counts as running for
  // as long as its executable can be looked up.
  return lobbyProcessId_ != 0 && !platform::ProcessExecutable(lobbyProcessId_).empty();
}

void NovateService::Send(const std::vector<uint8_t>& message) {
  // Without a channel the message is dropped silently; a failed send is logged and not repeated.
  if (channel_ && !channel_->Send(message.data(), message.size()))
    NOVATE_LOG(WARNING) << "无法发送消息给大厅";
}

void NovateService::CloseMainWindow() {
  // Posted, because callers are still inside this service's handlers and closing the window stops
  // the service.
  platform::PostMessage(mainDialog_, platform::kMsgClose);
}

void NovateService::PostCommand(uint64_t command) {
  platform::PostMessage(mainDialog_, UpgradePanel::kMsgCommand, command);
}

}  // namespace Novate

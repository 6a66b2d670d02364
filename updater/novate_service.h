// Novate::NovateService: the updater's end of the update channel. It turns the lobby's
// requests into update tasks, answers the lobby when a task ends, and carries out the end of
// the lobby's own update: waits for the lobby to end, has the update installed, records the
// new version, starts the lobby again and closes the updater.
//
// The channel's callbacks run on its I/O thread and only post to the dispatcher's hidden
// message window; every handler runs on the user-interface thread, as does everything else.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/window.h"
#include "update/shared/channel.h"
#include "update/shared/msg_dispatcher.h"
#include "updater/task_tracker.h"

class UpgradePanel;
class INovateProgram;

namespace Novate {

class NovateService : public IPC::IListener,
                      public TaskResultListener,
                      private MsgDispatcher<NovateService> {
 public:
  // The commands the service posts to the main window, as the panel's command message.
  static constexpr platform::WParam kCommandShowPanel = 32775;
  static constexpr platform::WParam kCommandQuit = 32777;

  explicit NovateService(INovateProgram& app);
  ~NovateService();
  NovateService(const NovateService&) = delete;
  NovateService& operator=(const NovateService&) = delete;

  // Starts the I/O thread and connects to the lobby's pipe. False when a channel exists,
  // the I/O thread cannot start, or no lobby listens. The panel holds the tasks.
  bool Init(platform::WindowHandle mainDialog, UpgradePanel* panel);
  // Closes the channel and stops the I/O thread.
  void Stop();
  // Blocks until the lobby's process has ended (at once without a lobby id).
  void WaitLobbyExit();
  bool IsLobbyRunning() const;
  pid_t LobbyProcessId() const { return lobbyProcessId_; }

  // One message of the lobby (user-interface thread).
  void OnMessage(const uint8_t* payload, size_t size);
  // A task ended (the task list's result listener).
  void OnTaskFinished(int kind, CUpdateTask& task, const std::string& text) override;

  // IPC::IListener, on the I/O thread: only posts to the dispatcher.
  void OnMessageReceived(IPC::IChannel* channel, const uint8_t* payload, size_t size) override;
  void OnChannelConnected(IPC::IChannel* channel, uint32_t peerProcessId) override;
  void OnChannelError(IPC::IChannel* channel, int error) override;

 private:
  // MsgDispatcher, on the user-interface thread.
  friend class MsgDispatcher<NovateService>;
  void OnDispatchedMessage(const std::vector<uint8_t>& payload);
  void OnPeerConnected(uint32_t peerProcessId);
  void OnPeerError(int error);
  void OnUpgradeLobby(const uint8_t* payload, size_t size);
  void OnSetPanelPos(const uint8_t* payload, size_t size);
  void OnChangeSkin(int skinSet);
  void FinishLobbyTask(int kind, CUpdateTask& task, const std::string& text);
  void EndAfterLobbyDownload(int kind, const std::string& text);
  void RestartLobby();
  void Send(const std::vector<uint8_t>& message);
  void CloseMainWindow();
  void PostCommand(uint64_t command);

  INovateProgram& app_;
  const std::thread::id uiThread_ = std::this_thread::get_id();
  IPC::IChannel* channel_ = nullptr;
  platform::WindowHandle mainDialog_ = platform::kNoWindow;
  UpgradePanel* panel_ = nullptr;
  std::string lobbyPath_;
  pid_t lobbyProcessId_ = 0;
  bool ioThreadStarted_ = false;
};

}  // namespace Novate

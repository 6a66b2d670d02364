// The main window as the mail, task and player data windows see it: their requests go to
// the lobby server, notices to the main window's boxes, their counts to the mail and task
// buttons' badges, and their back buttons show the room window. It keeps the task book's
// minute clock as a timer of the main window, and is the lobby's reward reminder port while
// it lives: the reminder is made when it is first shown.
//
// User-interface thread only.
#pragma once

#include "lobby/account/complete_dlg.h"
#include "lobby/account/player_data_host.h"
#include "lobby/account/reward_reminder_view.h"
#include "lobby/core/lobby_views.h"
#include "lobby/mail/mail_host.h"
#include "lobby/tasks/task_book.h"
#include "lobby/tasks/task_host.h"

namespace lobby {

class CLobbyDlg;

class CLobbyPanelHost : public IMailHost,
                        public ITaskHost,
                        public ITaskClock,
                        public IPlayerDataHost,
                        public IRewardReminderHost,
                        public IRewardReminderView {
 public:
  explicit CLobbyPanelHost(CLobbyDlg& lobby);

  // IMailHost
  void RequestMarkMail(int32_t mailId, int16_t operation) override;
  bool IsInGame() override;
  void ShowMailNotice(int32_t face, const std::string& text) override;
  void SetMailBadge(int unread) override;
  bool FindPropInfo(int32_t propId, PropInfo* info) override;
  // ITaskHost
  void RequestTaskAct(int32_t taskId, int32_t action) override;
  void ShowTaskNotice(int32_t face, const std::string& text) override;
  void SetTaskBadge(int waiting) override;
  // ITaskClock
  void RunTaskClock(bool run) override;
  // Both
  void ShowRoomPanel() override;
  // IPlayerDataHost
  void RequestModifyPassword(int32_t kind, const std::string& oldDigest,
                             const std::string& newDigest) override;
  void ShowPasswordNotice(const std::string& text) override;
  bool RedSkin() override;
  void RequestModifyInfo(char sex, const std::string& nickname, int32_t head) override;
  void ShowPlayerNotice(int32_t face, const std::string& text) override;
  bool HasShieldedWords(const std::string& text) override;
  void OpenSafePassword() override;
  const CSession& Session() override;
  // IRewardReminderHost
  void OpenRewardPage() override;
  void HideRewardButton() override;
  std::string UserSettingsFile() override;
  // IRewardReminderView
  void ShowReminder() override;

 private:
  void ShowNotice(int32_t face, const std::string& text);

  CLobbyDlg& lobby_;
  ScopedView<IRewardReminderView> reminderPort_;
};

}  // namespace lobby

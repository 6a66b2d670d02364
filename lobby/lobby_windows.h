// What the lobby's data handlers, requests and store need of the windows around them: the
// message-box pool, the wait screen, the login panel, the bank, mail, task, wheel, bag and
// player-data pages, the room window's table view, the game windows and the main window's
// own labels and buttons. Each operation is the least the handlers ask; the windows'
// issues fill them in. Every default does nothing (a window that does not exist), so a
// handler's step that needs a missing window is skipped.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lobby/session.h"
#include "protocol/records_shared.h"

namespace lobby {

struct RoomInfo;

// The game object a game module creates inside a room's game window (only what the data
// handlers call).
class IGameWnd {
 public:
  virtual ~IGameWnd() = default;
  virtual void SetRoomInfo(const RoomInfo& room) {}
  virtual void Show(bool show) {}
  virtual void SetPlayerGameInfo(int64_t key, int flag) {}
  virtual void SetPropCount(int32_t propId, int32_t count) {}
  virtual void UpdatePlayer(const UserInfo& player) {}
};

// A room's in-process game window (owned by the store).
class IGameDlg {
 public:
  virtual ~IGameDlg() = default;
  // The game object, null until the module is loaded.
  virtual IGameWnd* GameObject() { return nullptr; }
  virtual void UpdatePlayer(const UserInfo& player) {}
  virtual void Hide() {}
  virtual void Destroy() {}
  virtual bool HasSettingsDlg() const { return false; }
  // The in-game bank dialog's bank-gold text, repainted.
  virtual void SetBankGoldText(const std::string& text) {}
};

// A separately started game program's window object (the game-programs map of the store).
class IGameProgram {
 public:
  virtual ~IGameProgram() = default;
  // Operation message to the program (5 when its room's game is closed).
  virtual void SendOperation(int32_t roomId, int32_t operation) {}
  virtual void Terminate() {}
};

// A mail record of the mail store: 108 bytes on disk.
struct MailRecord {
  int32_t id = 0;
  char title[33] = {};
  int32_t value1 = 0;
  int32_t value2 = 0;
  char text2[22] = {};
  int32_t value3 = 0;
  int32_t value4 = 0;
  int32_t attachmentCount = 0;
  int32_t attachments[3][2] = {};
};

// A mail as it arrived: the record and its body.
struct PendingMail {
  MailRecord record;
  std::string body;
};

class ILobbyWindows {
 public:
  virtual ~ILobbyWindows() = default;

  // ---- the main window ----
  // The pooled message box (kind 3, param 0 is the plain notice).
  virtual void ShowMsgBox(int32_t kind, int32_t param, int32_t face, int32_t buttons,
                          const std::string& text) {}
  // A modal message box over the main window; the clicked button's id, -1 when none ran.
  virtual int RunModalMsgBox(int32_t kind, int32_t buttonSet, const std::string& text) {
    return -1;
  }
  virtual void ShowWaitScreen(bool show, const std::string& text) {}
  // Shows or hides a button of the lobby button group.
  virtual void ShowLobbyBtn(int id, bool show) {}
  // The room window is in its game state or has a game program attached.
  virtual bool IsInGame() { return false; }
  virtual void RestartLobby() {}
  // The lobby login succeeded: the login chain goes on (enters the lobby the first time).
  virtual void EnterLobby() {}
  // Room entry: a room with tables opens its room window and asks for its data; a room
  // without tables starts its game; a failed entry is unwound.
  virtual void ContinueRoomEntry(int32_t roomId) {}
  virtual void StartRoomGame(int32_t roomId) {}
  virtual void LeaveRoomCleanup(int32_t roomId) {}
  virtual void SaveAccounts(const std::string& account, const std::string& hash) {}
  // Labels of the main window: user id, nickname, VIP display, head picture.
  virtual void RefreshPlayerLabels() {}
  // Shows the level picture of the session's online minutes.
  virtual void RefreshLevelPicture() {}
  // The wealth labels and the level picture, from the session's values.
  virtual void RefreshWealthLabels(const PlayerValue& values) {}
  // The per-user settings file is read again.
  virtual void LoadUserSettings() {}
  // The update notes of a new version; the completion reminder at its place.
  virtual void ShowUpdateNotes() {}
  virtual void ShowCompleteReminder() {}
  // A room's player row in the room's player list.
  virtual void UpdatePlayerRow(int32_t roomId, const UserInfo& player) {}
  // The sound player runs: the room's sound group is released.
  virtual bool IsSoundRunning() { return false; }
  virtual void FreeSoundGroup(int32_t roomId) {}

  // ---- login panel ----
  virtual bool HasLoginPanel() { return false; }
  virtual bool IsRememberChecked() { return false; }
  virtual void ResetLoginButton() {}
  virtual void ShowLoginPanel() {}

  // ---- bank window, its reset dialog and transfer page ----
  virtual bool HasBankWnd() { return false; }
  virtual void SetHasSafePassword(bool has) {}
  // The bank's gold, bank gold, tickets and gold bars.
  virtual void SetBankValues(const PlayerValue& values) {}
  virtual void SetTransferConfig(const BankTransferConfig& config) {}
  // The log button 10030 ("btn_log.png" at 395, 174) joins the bank's button group.
  virtual void AddBankLogButton() {}
  virtual bool HasResetSafePsdDlg() { return false; }
  virtual void ResetSafePsdCloseAll() {}
  virtual void ResetSafePsdShowStep(bool second, const std::string& text) {}
  virtual void ResetSafePsdResetCodeButton(bool keep) {}

  // ---- mail, task, wheel ----
  virtual bool HasMailWnd() { return false; }
  virtual void MailOnAttachmentTaken(int32_t mailId) {}
  virtual void MailAdd(const MailRecord& record) {}
  virtual void MailSaveBody(int32_t mailId, const std::string& body) {}
  virtual void MailSaveRecord(const MailRecord& record) {}
  virtual void MailSaveIndex() {}
  virtual bool HasTaskWnd() { return false; }
  // The task's name, none when the task is unknown.
  virtual std::optional<std::string> TaskName(int32_t taskId) { return std::nullopt; }
  virtual void TaskUpdate(int32_t taskId, int32_t type, int32_t progress, int32_t minutesLeft) {}
  virtual void TaskRelayout() {}
  virtual bool HasWheelWnd() { return false; }
  virtual void WheelStartSpin(int32_t prize) {}

  // ---- player data page ----
  virtual bool HasPlayerBasePage() { return false; }
  virtual void PlayerBaseResetInfo() {}
  // Account, nickname, user id, VIP state, head (0..11) and sex, from the session.
  virtual void PlayerBaseSetInfo(const CSession& session) {}
  virtual void PlayerBaseSetValues(const PlayerValue& values) {}

  // ---- bag ----
  virtual bool HasBag() { return false; }
  virtual int32_t BagPropCount(int32_t propId) { return 0; }
  virtual void BagSetPropCount(int32_t propId, int32_t count) {}
  virtual void BagSetExpiry(int32_t propId, const std::string& text) {}
  // The page text "%d/%d", repainted.
  virtual void BagRefreshPageText() {}

  // ---- room window ----
  // The table-settings dialog: the current table password is taken over; its VIP options
  // are enabled only for a running VIP; its settings are read again.
  virtual void SyncTableSettings(bool vipActive) {}
  // The 2-D table view of a room of type 2: a seat's status, the table redrawn.
  virtual void SetSeatStatus(int32_t roomId, int32_t table, int32_t seat, int32_t status) {}
  // A separately started game program of the room window gets the player's values.
  virtual void SendExeGameGold(const PlayerValue& values) {}
  // The match list view keeps the ids being fetched.
  virtual void SetMatchIdsFetching(const std::vector<int32_t>& ids) {}
  // Whether the current table of the room's table view is locked.
  virtual bool IsTableLocked(int32_t roomId, int32_t table) { return false; }
  // The hot-games panel and the class carousel.
  virtual void AddHotGame(int32_t classId, const std::string& name) {}
  virtual void MarkClassUpdated(const std::string& gameKey) {}

  // ---- the system ----
  // Opens an http(s) link with the system's opener.
  virtual void OpenLink(const std::string& url) {}
  // Ends the wait-screen program.
  virtual void EndWaitScreenProgram() {}
};

}  // namespace lobby

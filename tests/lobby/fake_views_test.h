// One fake of every window port of the lobby, doing nothing and answering "none"; a test
// derives from it, overrides what it watches and attaches it to the views it hands the
// handlers (all ports at once, or one by one to leave a window out).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "lobby/account/player_base_view.h"
#include "lobby/bank/bank_view.h"
#include "lobby/core/game_list_view.h"
#include "lobby/core/lobby_views.h"
#include "lobby/core/main_window_port.h"
#include "lobby/core/room_view.h"
#include "lobby/mail/mail_view.h"
#include "lobby/matches/match_list_view.h"
#include "lobby/shop/bag_view.h"
#include "lobby/tasks/task_view.h"
#include "lobby/wheel/wheel_view.h"

namespace lobby_test {

// One object stands for eleven ports, so a test that derives from it sees calls to different
// windows in the order they come and can keep their state in one place. The method names of the
// ports share one scope: a general name such as Update, Add or Rebuild belongs to the port it is
// grouped under here, and a method declared alike in two ports would be answered by one override.
// A pure virtual method added to a port needs a default here, or the fake and the tests' classes
// derived from it can no longer be created.
class FakeLobbyWindows : public lobby::IMainWindow,
                         public lobby::IBankView,
                         public lobby::IResetSafePsdView,
                         public lobby::IMailView,
                         public lobby::ITaskView,
                         public lobby::IWheelView,
                         public lobby::IPlayerBaseView,
                         public lobby::IBagView,
                         public lobby::IMatchListView,
                         public lobby::IRoomView,
                         public lobby::IGameListView {
 public:
  // Every port of `views` is this fake.
  void AttachAll(lobby::LobbyViews& views) {
    // Each assignment converts this to a different base, and calls through it still reach the
    // overrides of a derived test class. The views receive the address of this object, not a copy,
    // so the fake must outlive them. Ports set earlier are overwritten, so a test that wants one
    // window missing or replaced changes that member after this call.
    views.main = this;
    views.bank = this;
    views.resetSafePsd = this;
    views.mail = this;
    views.task = this;
    views.wheel = this;
    views.playerBase = this;
    views.bag = this;
    views.matchList = this;
    views.room = this;
    views.gameList = this;
  }

  // IMainWindow
  void ShowNotice(const lobby::Notice&) override {}
  // Returns at once instead of waiting for a player, so a test never hangs here. The answer is -1
  // whatever the arguments; a test that follows another answer overrides this.
  int RunModalMsgBox(int32_t, int32_t, const std::string&) override { return -1; }
  void ShowWaitScreen(bool, const std::string&) override {}
  void EndWaitScreenProgram() override {}
  // A fixed answer, not a state: it stays false even after ShowLoginPanel.
  bool HasLoginPanel() override { return false; }
  bool IsRememberChecked() override { return false; }
  void ResetLoginButton() override {}
  void ShowLoginPanel() override {}
  void SaveAccounts(const std::string&, const std::string&) override {}
  void ShowLobbyBtn(int, bool) override {}
  void PressLobbyButton(int) override {}
  // Forwards to the bank port's PressTab through virtual dispatch, so a test that overrides
  // PressTab alone sees tabs pressed by either way.
  void PressBankTab(int id) override { PressTab(id); }
  void RefreshPlayerLabels() override {}
  void RefreshLevelPicture() override {}
  void RefreshWealthLabels(const PlayerValue&) override {}
  void ShowUpdateNotes() override {}
  void EnterLobby() override {}
  void RestartLobby() override {}
  void LoadUserSettings() override {}
  void OpenLink(const std::string&) override {}
  void OpenLinkWithToken(const std::string&, const std::string&) override {}
  // IBankView
  void SetHasSafePassword(bool) override {}
  void SetBankValues(const PlayerValue&) override {}
  void SetTransferConfig(const lobby::BankTransferConfig&) override {}
  void AddLogButton() override {}
  void PressTab(int) override {}
  // IResetSafePsdView
  void CloseAll() override {}
  void ShowStep(bool, const std::string&) override {}
  void ResetCodeButton(bool) override {}
  // IMailView
  void OnAttachmentTaken(int32_t) override {}
  void Add(const lobby::MailRecord&) override {}
  // The mail saves end here and touch no disk; a test that checks what is kept overrides them.
  void SaveBody(int32_t, const std::string&) override {}
  void SaveRecord(const lobby::MailRecord&) override {}
  void SaveIndex() override {}
  // ITaskView
  std::optional<std::string> TaskName(int32_t) override { return std::nullopt; }
  void Update(int32_t, int32_t, int32_t, int32_t) override {}
  void Relayout() override {}
  // IWheelView
  void StartSpin(int32_t) override {}
  void RefuseSpin() override {}
  void ShowWinners() override {}
  // IPlayerBaseView
  void ResetInfo() override {}
  void SetInfo(const lobby::CSession&) override {}
  void SetPlayerValues(const PlayerValue&) override {}
  void RefreshVip(int32_t, bool) override {}
  // IBagView
  int32_t PropCount(int32_t) override { return 0; }
  // Changes to the bag are dropped: after AddProp(22, 3), PropCount(22) still answers 0. A test
  // that relies on a running count overrides both sides.
  void SetPropCount(int32_t, int32_t) override {}
  void AddProp(int32_t, int32_t) override {}
  void SubProp(int32_t, int32_t) override {}
  void SetExpiry(int32_t, const std::string&) override {}
  void RefreshPageText() override {}
  // IMatchListView
  void SetIdsFetching(const std::vector<int32_t>&) override {}
  // Empty whatever SetIdsFetching was given, so a loop over the listed matches runs zero times.
  std::vector<int32_t> GetItemIds() override { return {}; }
  int ViewMode() override { return 0; }
  void UpdateMatchRow(const std::string&, int32_t, int32_t, bool) override {}
  void UpdateMatchRowText(const std::string&, int32_t, int32_t, int32_t, int32_t, bool) override {}
  void UpdateMatchRowInfo(const std::string&, int32_t, int32_t, int32_t, int32_t, bool) override {}
  void UpdateMatchStatus(int32_t, int32_t) override {}
  void SetItemCountText(const std::string&, int32_t) override {}
  void HideSignUpCard(int32_t) override {}
  void ClearMatchList() override {}
  void RemoveMatchItem(int32_t) override {}
  void RelayoutMatchList() override {}
  void EnterMatchView(const lobby::RoomInfo&) override {}
  // Counts the calls of Rebuild since the fake was made and is not reset by AttachAll. A derived
  // class that overrides Rebuild must call this one to keep the count.
  int matchListRebuilds = 0;
  void Rebuild() override { ++matchListRebuilds; }
  // IRoomView
  void ContinueRoomEntry(int32_t) override {}
  void StartRoomGame(int32_t) override {}
  void LeaveRoomCleanup(int32_t) override {}
  // The one yes among the yes-or-no answers: any room id counts as entered, even one no test has
  // entered. A test of a room not yet entered overrides this.
  bool IsRoomEntered(int32_t) override { return true; }
  void BuildOwedGameDlg(int32_t) override {}
  bool OwesGameDlg(int32_t) override { return false; }
  bool IsInGame() override { return false; }
  void LeaveMatchRoom(int32_t) override {}
  void ConnectMatchSvr(int32_t) override {}
  void EraseConnecting(int32_t) override {}
  void UpdatePlayerRow(int32_t, const UserInfo&) override {}
  void RemovePlayerRow(int32_t, const UserInfo&) override {}
  bool RelayToGameProgram(int32_t, const MsgGameMsg&) override { return false; }
  int RunGameMsgBox(int32_t, int32_t, const std::string&) override { return -1; }
  bool AutosaveChecked() override { return false; }
  // The span only refers to the caller's bytes, so an override that keeps the recording must copy
  // them.
  void SaveRecording(const lobby::game::RecordingInfo&, std::span<const uint8_t>,
                     const std::vector<SaveGamePlayer>&) override {}
  void SyncTableSettings(bool) override {}
  void SetSeatStatus(int32_t, int32_t, int32_t, int32_t) override {}
  bool IsTableLocked(int32_t, int32_t) override { return false; }
  void SendExeGameGold(const PlayerValue&) override {}
  bool IsSoundRunning() override { return false; }
  void FreeSoundGroup(int32_t) override {}
  // IGameListView
  void AddHotGame(int32_t, const std::string&) override {}
  void MarkClassUpdated(const std::string&) override {}
};

// Views whose every port is `fake`.
inline lobby::LobbyViews AllViewsOf(FakeLobbyWindows& fake) {
  // Returning by value is fine because the ports point at the fake and not into this local object.
  lobby::LobbyViews views;
  fake.AttachAll(views);
  return views;
}

}  // namespace lobby_test

// The main window's road into a room and out again: the connect of the room's game server
// (one per room, with the lobby's connect worker and its set of rooms being connected), the
// room entry once the server let the player in (the room window's tables, the table rule,
// the player and table lists, the game's start once the tables show or the wait for them is
// over), the room leave (views reset,
// players forgotten, the game link closed two ticks later, the game window closed), and what the
// room's handlers ask of the main window's room side (IRoomView).
//
// User-interface thread only (asserted in debug builds).
#pragma once

#include <cstdint>
#include <string>

#include "lobby/chat/chat_windows.h"
#include "lobby/core/room_view.h"
#include "lobby/room/room_entry.h"
#include "platform/ui/thread_check.h"

namespace lobby {

// Timer of the main window: once, when the first room entry still waiting for its table
// list stops waiting (CRoomRoad::OnTablesWaitOver).
inline constexpr uint32_t kTimerTablesWait = 1017;

class CGameProgramPort;
class CGameWindows;
class IPlayHost;

class CRoomRoad : public IRoomView,
                  public IRoomEntryHost,
                  public IGameLauncher,
                  public chat::IChatRoomWindows {
 public:
  CRoomRoad(IPlayHost& host, CGameWindows& games, CGameProgramPort& programs);

  // The player opened a room (its icon in the room list).
  void ConnectGameSvr(int32_t roomId);
  // The room is left: its windows go back to the room list (or the carousel), its players
  // are forgotten, its game link closes two ticks later and its game window closes.
  void LeaveRoom(int32_t roomId);
  // The room the player plays in: the room of the table view while the room window is in its
  // game state, else 0.
  int32_t GameRoomId();
  // The main window's timer kTimerTablesWait fell due: the rooms whose tables did not come in
  // time start their games without them.
  void OnTablesWaitOver();

  // ---- what the main window's messages, boxes and buttons ask of the rooms ----
  // The leave confirmation's OK in a table room (box kind 2): the player stands up, the
  // game window is hidden and its game told, the room's sounds are released.
  void StandUpFromGame(int32_t roomId);
  // The invitation's OK (box kind 12) to `table` of the room the player is in.
  void AcceptInvite(int32_t table);
  // Lobby button 17: back to the game classes, leaving the room first (with a question
  // while the player plays).
  void BackToGameList();
  // WM_LOBBY_OPENGAME and lobby button 21: the room window on the class `classId`; refused
  // while the player is in a room.
  void OpenGame(int32_t classId);
  // The room list's back button; the room window's way back to the carousel (box kind 25).
  void PressRoomListBack();
  void BackToGames();

  // ---- IRoomView ----
  void ContinueRoomEntry(int32_t roomId) override;
  void StartRoomGame(int32_t roomId) override;
  void LeaveRoomCleanup(int32_t roomId) override { LeaveRoom(roomId); }
  bool IsRoomEntered(int32_t roomId) override { return entry_.IsEntered(roomId); }
  void BuildOwedGameDlg(int32_t roomId) override;
  bool OwesGameDlg(int32_t roomId) override;
  void OnTablesListed(int32_t roomId) override;
  void LeaveMatchRoom(int32_t roomId) override;
  void ConnectMatchSvr(int32_t roomId) override;
  void EraseConnecting(int32_t roomId) override;
  bool IsInGame() override;
  void UpdatePlayerRow(int32_t roomId, const UserInfo& player) override;
  void RemovePlayerRow(int32_t roomId, const UserInfo& player) override;
  void SyncTableSettings(bool vipActive) override;
  void SetSeatStatus(int32_t roomId, int32_t table, int32_t seat, int32_t status) override;
  bool IsTableLocked(int32_t roomId, int32_t table) override;
  void SendExeGameGold(const PlayerValue& values) override;
  bool RelayToGameProgram(int32_t roomId, const MsgGameMsg& msg) override;
  bool IsSoundRunning() override;
  void FreeSoundGroup(int32_t roomId) override;
  int RunGameMsgBox(int32_t roomId, int32_t buttons, const std::string& text) override;
  bool AutosaveChecked() override;
  void SaveRecording(const game::RecordingInfo& info, std::span<const uint8_t> data,
                     const std::vector<SaveGamePlayer>& players) override;

  // ---- IRoomEntryHost ----
  void Log(const std::string& line) override;
  void ShowWaitScreen(const std::string& text) override;
  void EndWaitScreen() override;
  bool HasConnectWorker() override;
  void QueueGameConnect(const std::string& host, int32_t port, int32_t roomId) override;
  void ShowNotice(const std::string& text) override;
  void ShowTables(int32_t roomId) override;
  const TableRule& KeptTableRule() override;
  void SendTableRule(int32_t roomId, const TableRule& rule) override;
  void RequestGetData(int32_t roomId, int32_t value) override;
  void CloseRoom(int32_t roomId) override;
  void WaitForTables(uint32_t ms) override;
  void StopTablesWait() override;

  // ---- chat::IChatRoomWindows: the game windows the chat handlers reach ----
  std::vector<chat::IChatGameDlg*> GameDlgs() override;
  chat::IChatGameDlg* FindGameDlg(int32_t roomId) override;
  void UpdateRoomOnline(int32_t roomId, int32_t count) override;

  // ---- IGameLauncher: the game is owed at entry and starts once the tables show, or
  // without them when they are late ----
  void Open(int32_t roomId) override;
  void Start(int32_t roomId) override;
  void Close(int32_t roomId) override;

 private:
  // The room's players, the delayed close of its link and its game: steps shared by every
  // leave.
  void ForgetRoom(int32_t roomId);

  IPlayHost& host_;
  CGameWindows& games_;
  CGameProgramPort& programs_;
  CRoomEntry entry_;
  platform::UiThreadAffinity ui_;
};

}  // namespace lobby

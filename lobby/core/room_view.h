// The room window as the lobby's handlers, requests and store see it: entering and leaving
// rooms, the player list, the table view and its settings, the game programs and the
// room's sounds. The main window's room side sets this port in LobbyViews while it exists.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "protocol/records_recv.h"
#include "protocol/records_shared.h"

namespace lobby {

namespace game {
struct RecordingInfo;
}

class IRoomView {
 public:
  virtual ~IRoomView() = default;
  // Room entry: a room with tables opens its room window and asks for its data; a room
  // without tables starts its game; a failed entry is unwound.
  virtual void ContinueRoomEntry(int32_t roomId) = 0;
  virtual void StartRoomGame(int32_t roomId) = 0;
  virtual void LeaveRoomCleanup(int32_t roomId) = 0;
  // The server let the player into the room (a room with tables) and he has not left it
  // since: false while it is only being connected.
  virtual bool IsRoomEntered(int32_t roomId) = 0;
  // A table room's game starts once the room's tables are listed and painted (or sooner,
  // where something first needs its window); until then the room owes its game window.
  // Something really needs the room's game window: the owed window is built now.
  virtual void BuildOwedGameDlg(int32_t roomId) = 0;
  virtual bool OwesGameDlg(int32_t roomId) = 0;
  // A table list of the room was handled.
  virtual void OnTablesListed(int32_t roomId) {}
  // A match room is left: its players, its link and its game go, the windows stay.
  virtual void LeaveMatchRoom(int32_t roomId) = 0;
  // A started match's room: its game server is connected (no wait screen of its own, no
  // entry in the set of rooms being connected).
  virtual void ConnectMatchSvr(int32_t roomId) = 0;
  // The room leaves the set of rooms being connected.
  virtual void EraseConnecting(int32_t roomId) = 0;
  // The room window is in its game state or has a game program attached.
  virtual bool IsInGame() = 0;
  // A room's player row in the room's player list, and its removal.
  virtual void UpdatePlayerRow(int32_t roomId, const UserInfo& player) = 0;
  virtual void RemovePlayerRow(int32_t roomId, const UserInfo& player) = 0;
  // The table-settings dialog: the current table password is taken over; its VIP options
  // are enabled only for a running VIP; its settings are read again.
  virtual void SyncTableSettings(bool vipActive) = 0;
  // The 2-D table view of a room of type 2: a seat's status, the table redrawn.
  virtual void SetSeatStatus(int32_t roomId, int32_t table, int32_t seat, int32_t status) = 0;
  // Whether the current table of the room's table view is locked.
  virtual bool IsTableLocked(int32_t roomId, int32_t table) = 0;
  // A separately started game program of the room window gets the player's values.
  virtual void SendExeGameGold(const PlayerValue& values) = 0;
  // The game data relayed to the room's game program; false when the room has none.
  virtual bool RelayToGameProgram(int32_t roomId, const MsgGameMsg& msg) = 0;
  // The sound player runs: the room's sound group is released.
  virtual bool IsSoundRunning() = 0;
  virtual void FreeSoundGroup(int32_t roomId) = 0;
  // The modal box over the room's game window (kind 1 with `buttons`); the clicked button,
  // -1 when it could not run.
  virtual int RunGameMsgBox(int32_t roomId, int32_t buttons, const std::string& text) = 0;
  // The settings page's autosave box, and a finished round's recording written to the
  // player's save folder.
  virtual bool AutosaveChecked() = 0;
  virtual void SaveRecording(const game::RecordingInfo& info, std::span<const uint8_t> data,
                             const std::vector<SaveGamePlayer>& players) = 0;
};

}  // namespace lobby

// What the room messages need of the lobby (IRoomPlayers): the store's rooms and players,
// the session, the room's windows, the boxes, the room leave and the sound player. The room,
// seat and game handlers act through it; room_messages.h routes the messages to them.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "lobby/core/game_store.h"
#include "lobby/core/notice.h"
#include "protocol/records_recv.h"
#include "protocol/records_shared.h"

namespace lobby {

class ITablesView;
class IGameDlg;
namespace game {
struct RecordingInfo;
}

// What the room messages need of the lobby: the store's rooms and players, the session's
// own key and bank gold, the room's player rows, the wait screen, the table view's port
// (null while it does not exist), the room's game window (null when none), the boxes, the
// room leave and the sound player.
class IRoomPlayers {
 public:
  virtual ~IRoomPlayers() = default;
  // ---- the store (an unknown room gives an empty record) ----
  virtual RoomInfo GetRoomInfo(int32_t roomId) = 0;
  int32_t RoomType(int32_t roomId) { return GetRoomInfo(roomId).roomtype; }
  virtual void SetRoomPlayer(int32_t roomId, const UserInfo& player) = 0;
  // The room's record of the player; key 0 when the room does not list him.
  virtual UserInfo GetRoomPlayer(int32_t roomId, int32_t areaId, int32_t userId) = 0;
  virtual void SetPlayerGameInfo(const UserInfo& player) = 0;
  virtual void SetPlayerSeatBlock(const UserInfo& player) = 0;
  // The room's players at `table`, in the store's order.
  virtual std::vector<UserInfo> GetTablePlayers(int32_t roomId, int32_t table) = 0;
  virtual void ResetRoomSeats(int32_t roomId) = 0;
  // ---- the session ----
  virtual int32_t OwnAreaId() = 0;
  virtual int32_t OwnUserId() = 0;
  virtual int32_t BankGold() = 0;
  // ---- windows ----
  virtual void RefreshPlayerRow(int32_t roomId, const UserInfo& player) = 0;
  // The players the game list names get their rows in the room's player list too.
  virtual void ShowListedPlayers(int32_t roomId) = 0;
  // The room side panel's row of the player goes.
  virtual void RemovePlayerRow(int32_t roomId, const UserInfo& player) = 0;
  virtual void EndWaitScreen() = 0;
  virtual ITablesView* Tables() = 0;
  // A table list of the room was handled (the first of an entry starts the room's game).
  virtual void OnTablesListed(int32_t roomId) {}
  // The room's game window when it is built (what only asks about the window), and the
  // window built now when the room still owes it (what really needs it: the player sits
  // down, a game message, a box over it).
  virtual IGameDlg* FindGameDlg(int32_t roomId) = 0;
  virtual IGameDlg* NeedGameDlg(int32_t roomId) = 0;
  // The room owes its game window (a table room before the player sat down).
  virtual bool OwesGameDlg(int32_t roomId) = 0;
  // The bag's count of a prop; nullopt without a bag.
  virtual std::optional<int32_t> BagPropCount(int32_t propId) = 0;
  virtual void ShowNotice(const Notice& notice) = 0;
  // The modal box over the room's game window (kind 1, `buttons`); the clicked button.
  virtual int RunGameMsgBox(int32_t roomId, int32_t buttons, const std::string& text) = 0;
  // The main window's lobby buttons and the bank's tabs, pressed as the player would.
  virtual void PressLobbyButton(int id) = 0;
  virtual void PressBankTab(int id) = 0;
  // The room is left (its windows reset, its players forgotten, its link closed later).
  virtual void LeaveRoom(int32_t roomId) = 0;
  // The room (one with tables) is entered and not left: false once the player left it,
  // also while he is connecting it again.
  virtual bool IsRoomEntered(int32_t roomId) = 0;
  virtual void LeaveMatchRoom(int32_t roomId) = 0;
  // The room's sound group is released, when the sound player runs.
  virtual void FreeSoundGroup(int32_t roomId) = 0;
  // The game data relayed to the room's game program; false when the room has none.
  virtual bool RelayToGameProgram(int32_t roomId, const MsgGameMsg& msg) = 0;
  // The settings page's autosave box, and a finished round's recording written.
  virtual bool AutosaveChecked() = 0;
  virtual void SaveRecording(const game::RecordingInfo& info, std::span<const uint8_t> data,
                             const std::vector<SaveGamePlayer>& players) = 0;
  virtual void Log(const std::string& line) = 0;
};

}  // namespace lobby

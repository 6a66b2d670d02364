// The room messages' view of the lobby: the store's rooms and players, the session's own
// key and bank gold, the bag, the main window's boxes and buttons, and the room side of the
// main window (lobby/room/room_messages.h).
//
// User-interface thread only.
#pragma once

#include "lobby/room/room_messages.h"

namespace lobby {

// Declarations are enough here because the class only keeps references to these types; the source
// file includes what it needs to use them.
class CGameStore;
struct CSession;
struct LobbyViews;

// The lobby's implementation of the port. It owns nothing and caches nothing: each answer is read
// from the session, the store or the views at the moment of the call, so it cannot fall behind
// them.
class CRoomPlayers : public IRoomPlayers {
 public:
  // The three objects are bound once and cannot be exchanged later, so they must outlive this one
  // and whatever calls it, including the handlers registered on the router.
  CRoomPlayers(CSession& session, CGameStore& store, LobbyViews& views)
      : session_(session), store_(store), views_(views) {}
  RoomInfo GetRoomInfo(int32_t roomId) override;
  void SetRoomPlayer(int32_t roomId, const UserInfo& player) override;
  UserInfo GetRoomPlayer(int32_t roomId, int32_t areaId, int32_t userId) override;
  void SetPlayerGameInfo(const UserInfo& player) override;
  void SetPlayerSeatBlock(const UserInfo& player) override;
  std::vector<UserInfo> GetTablePlayers(int32_t roomId, int32_t table) override;
  void ResetRoomSeats(int32_t roomId) override;
  int32_t OwnAreaId() override;
  int32_t OwnUserId() override;
  int32_t BankGold() override;
  void RefreshPlayerRow(int32_t roomId, const UserInfo& player) override;
  void ShowListedPlayers(int32_t roomId) override;
  void RemovePlayerRow(int32_t roomId, const UserInfo& player) override;
  void EndWaitScreen() override;
  ITablesView* Tables() override;
  IGameDlg* FindGameDlg(int32_t roomId) override;
  IGameDlg* NeedGameDlg(int32_t roomId) override;
  bool OwesGameDlg(int32_t roomId) override;
  void OnTablesListed(int32_t roomId) override;
  std::optional<int32_t> BagPropCount(int32_t propId) override;
  void ShowNotice(const Notice& notice) override;
  int RunGameMsgBox(int32_t roomId, int32_t buttons, const std::string& text) override;
  void PressLobbyButton(int id) override;
  void PressBankTab(int id) override;
  void LeaveRoom(int32_t roomId) override;
  bool IsRoomEntered(int32_t roomId) override;
  void LeaveMatchRoom(int32_t roomId) override;
  void FreeSoundGroup(int32_t roomId) override;
  bool RelayToGameProgram(int32_t roomId, const MsgGameMsg& msg) override;
  bool AutosaveChecked() override;
  void SaveRecording(const game::RecordingInfo& info, std::span<const uint8_t> data,
                     const std::vector<SaveGamePlayer>& players) override;
  void Log(const std::string& line) override;

 private:
  // Only read here, for the player's own key and his bank gold.
  CSession& session_;
  // Holds the rooms, the player records and the game windows that the lookups return.
  CGameStore& store_;
  // The struct is always there, but each window pointer in it may be null and is tested before
  // use.
  LobbyViews& views_;
};

}  // namespace lobby

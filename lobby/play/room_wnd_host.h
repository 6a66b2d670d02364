// What the room window and the hot-games panel ask of the main window: the store's game
// classes and rooms as the room windows read them, the update check of a game's module, the
// notices, the match list, the links and the room entry (IRoomWndHost); the carousel and the
// hot games kept in step with the game list (IGameListView); the room list's match rows as
// the sign-up server's answers drive them (IMatchListView).
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lobby/core/game_list_view.h"
#include "lobby/core/game_store.h"
#include "lobby/matches/match_list_view.h"
#include "lobby/play/room_exe_host.h"
#include "lobby/room/room_records.h"
#include "lobby/room/room_wnd_host_port.h"

namespace lobby {

class CRoomRoad;
class CRoomShowWnd;
class IPlayHost;

class CRoomWndHost : public IRoomWndHost, public IGameListView, public IMatchListView {
 public:
  CRoomWndHost(IPlayHost& host, CRoomRoad& road) : host_(host), road_(road) {}

  // After sign-in: every game class of the store to the carousel, in the store's order, and
  // the hot ones (type 2) to the hot-games panel.
  void FillClasses();
  // The store's game classes to the carousel again (after a skin switch, with their new
  // pictures); the hot games stay as they are.
  void FillCarousel();

  // ---- IRoomWndHost ----
  RoomClass GetGameInfo(int32_t classId) override;
  std::vector<RoomRecord> GetGameRooms(int32_t classId) override;
  ModuleCheck CheckModule(const std::string& name, const std::string& key) override;
  void ShowNotice(const std::string& text) override;
  void RequestMatchList(const std::vector<int32_t>& itemIds) override;
  void ShowLuckyWheel() override;
  pid_t StartGameProgram(const RoomClass& game, platform::WindowHandle roomWindow) override;
  void ShowGameStartFailure() override;
  game::ExeGameHost* ExeGame() override { return &exeHost_; }
  void OpenLink(const std::string& url) override;
  void ConnectGameSvr(int32_t roomId) override;
  std::string LoadText(int32_t online, int32_t total) override;
  bool LobbyQuvo() override;
  RoomInfo GetMatchInfo(int32_t roomId) override;
  void PostMatchState(int32_t roomId, int32_t bits) override;

  // ---- IGameListView ----
  void AddHotGame(int32_t classId, const std::string& name) override;
  void MarkClassUpdated(const std::string& gameKey) override;

  // ---- IMatchListView (each a no-op while the room window does not exist) ----
  void SetIdsFetching(const std::vector<int32_t>& ids) override;
  std::vector<int32_t> GetItemIds() override;
  int ViewMode() override;
  void UpdateMatchRow(const std::string& title, int32_t kind, int32_t itemId, bool hot) override;
  void UpdateMatchRowText(const std::string& text, int32_t kind, int32_t itemId, int32_t roomId,
                          int32_t state, bool hot) override;
  void UpdateMatchRowInfo(const std::string& text, int32_t kind, int32_t itemId, int32_t roomId,
                          int32_t state, bool hot) override;
  void UpdateMatchStatus(int32_t roomId, int32_t state) override;
  void SetItemCountText(const std::string& text, int32_t roomId) override;
  void HideSignUpCard(int32_t roomId) override;
  void ClearMatchList() override;
  void RemoveMatchItem(int32_t roomId) override;
  void RelayoutMatchList() override;
  void Rebuild() override;
  void EnterMatchView(const RoomInfo& item) override;

 private:
  IPlayHost& host_;
  CRoomRoad& road_;
  CRoomExeHost exeHost_{host_, road_};
  // The room list, made when first asked for (the match list's ids shown in it).
  CRoomShowWnd* RoomList();
  // The room list if it was made: a row update meets no rows before.
  CRoomShowWnd* MadeRoomList();
};

}  // namespace lobby

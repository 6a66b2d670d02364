// The main window's side of the in-process game windows: the start of a room's game (the
// game window made, entered in the store's map under the room id, loaded with the game's
// module and titled), what every game window asks of the lobby (GameLobbyPort: requests
// on the room's game link, boxes, the bag, the player's record, sounds), and the modal box
// shown over a game window.
//
// The store owns the game windows; this class owns none.
//
// User-interface thread only (asserted in debug builds).
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lobby/core/game_store.h"
#include "lobby/room/game_callback.h"
#include "platform/ui/thread_check.h"

namespace lobby {

class IPlayHost;
namespace game {
class CGameDlg;
}

class CGameWindows : public game::GameLobbyPort {
 public:
  explicit CGameWindows(IPlayHost& host) : host_(host) {}

  // Starts the room's game: the wait screen "正在启动游戏，请稍候", a new game window in the
  // store's map, loaded with the module of the room's game key and titled "<game> - <room>".
  // In a match room (type 0) with a game object the player sits at table 0, seat 0 and the
  // game shows at once; a table room's game window stays hidden until he sits down. The
  // wait screen ends when the game reports it has loaded, at once when it did not load, or
  // when the room's game closes first.
  void StartGame(int32_t roomId);
  // A window that cannot be built leaves nothing behind: it is closed again, the wait
  // screen ends and the player is told.
  //
  // A table room's game starts at the entry, once the room's tables are on the screen: from
  // the entry on the room owes its game (StartGameLater); the room's first table list has it
  // started in a step of its own (StartAfterPaint), after the tables' paint has reached the
  // screen, so that the player sees them while the window is built. A list that is late has
  // it started the same way without the tables. What really needs the
  // window sooner (the player sits down by a quick join, a game message, a box over it) has
  // NeedGame build it at once. The window is built hidden: its pictures are decoded when it
  // first shows.
  void StartGameLater(int32_t roomId);
  // The room's tables are listed (or late): its owed game starts after the next paint,
  // unless the room is left (or its window built) meanwhile. Nothing when it owes none.
  void StartAfterPaint(int32_t roomId);
  // The room's game window, built now when the room still owes it; null without one.
  IGameDlg* NeedGame(int32_t roomId);
  // Whether the room owes its game window.
  bool OwesGame(int32_t roomId) const { return owed_.count(roomId) != 0; }
  // The room is left: its game window closes, an owed one is never built, and the wait
  // screen of a start that has not reported its load ends.
  void CloseGame(int32_t roomId);
  // Every game window closes and no owed one is built any more (the quit, the lobby's end).
  void CloseAll();
  //
  // Tests make the windows StartGame and the late builds make; null restores the game window.
  using DlgMaker = std::function<std::unique_ptr<game::CGameDlg>(int32_t, game::GameLobbyPort&)>;
  void SetDlgMaker(DlgMaker make) { makeDlg_ = std::move(make); }
  // The modal box (kind 1) over the room's game window; -1 without one.
  int RunGameMsgBox(int32_t roomId, int32_t buttons, const std::string& text);

  // ---- GameLobbyPort ----
  const RoomInfo* CurrentRoom(int32_t roomId) override;
  void EndWaitScreen() override;
  void RequestGameLoaded(int32_t roomId) override;
  void RequestTableOper(int32_t roomId) override;
  void RequestGameMsg(int32_t roomId, int32_t length, const void* data) override;
  void RequestSitDown(int32_t roomId, int32_t table, int32_t seat) override;
  void PostRoomState(int32_t roomId, int32_t state) override;
  void RequestBuyItem(int32_t item, int32_t quantity) override;
  void NotifyLobbyRoom(int32_t roomId) override;
  void RequestChatMsg(int32_t roomId, int32_t kind, int32_t number,
                      const std::string& text) override;
  void RequestRoomUseProp(int32_t roomId, int32_t propId, int32_t keyLow, int32_t keyHigh) override;
  void AskLeave(int32_t roomId, int32_t kind, const std::string& text) override;
  void ShowNotice(const std::string& text, int32_t face) override;
  std::optional<int32_t> BagPropCount(int32_t propId) override;
  UserInfo LocalPlayer(int32_t roomId) override;
  UserInfo RoomPlayer(int32_t roomId, int64_t key) override;
  int64_t LocalKey() override;
  bool VipExpired() override;
  void RequestPlayerAct(int32_t roomId, int32_t action, int64_t key) override;
  bool SmallLayout() override;
  std::string ProgramFolder() override;
  ISettingsHost* SettingsHost() override;
  IGameBankHost* BankHost() override;
  IPropHost* PropHost() override;
  std::vector<GoodsInfo> ShopGoods() override;
  bool PlaySoundFile(const std::string& path) override;
  bool PlaySoundGroup(int32_t groupId, const std::list<std::string>& paths) override;
  bool FreeSoundGroup(int32_t groupId) override;

 private:
  // The window made, entered in the map, loaded and titled: StartGame without its wait
  // screen, which a late build does not show (the room's tables are on the screen by then).
  // False when the window could not be built: nothing of it is left (the caller tells the
  // player).
  bool BuildGame(int32_t roomId);
  // The posted step of StartAfterPaint for the room's entry numbered `entry`.
  void StartOwedGame(int32_t roomId, uint64_t entry);
  bool Owes(int32_t roomId, uint64_t entry) const;

  IPlayHost& host_;
  DlgMaker makeDlg_;
  // The rooms whose game window is still to be built, each with the number of its entry: a
  // start posted for an entry left since does not build the next entry's window.
  std::map<int32_t, uint64_t> owed_;
  uint64_t entries_ = 0;
  // The rooms whose start shows its wait screen until the game reports it has loaded.
  std::set<int32_t> starting_;
  RoomInfo current_;  // the record CurrentRoom lends
  platform::UiThreadAffinity ui_;
};

}  // namespace lobby

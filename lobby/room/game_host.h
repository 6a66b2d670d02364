// The game window's hold on its game module: loading the game object, the order in which
// the lobby's events reach it, and its end.
//
// GameHost owns nothing of the module itself (the module cache keeps modules loaded until
// the lobby ends); it owns the game object and destroys it through DestroyGameWnd exactly
// once. Every call needs the object and is skipped without one, so a game window whose
// module failed or declined stays usable for chat and leaving.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "games/sdk/game_module.h"

namespace lobby::game {

enum class GameLoad {
  kLoaded,     // the game object exists
  kNoModule,   // the module file is missing or did not load
  kNoCreate,   // no CreateGameWnd export
  kNoDestroy,  // no DestroyGameWnd export
  kDeclined,   // CreateGameWnd returned no object (silent)
};

// The text shown to the player for a failed load; empty for kLoaded and kDeclined.
std::string GameLoadFailureText(GameLoad result);

// The game rectangle of the skin value "left,top,right,bottom"; all zero unless the value
// has exactly four fields.
platform::Rect ParseGameRect(const std::string& text);

// The local player's seat at the moment he sits down.
struct LocalSeat {
  int32_t table = 0;
  int32_t seat = 0;
  uint8_t flag = 0;
};

// MSGGAMEMSG: the game gets the bytes for the time of the call.
void DeliverGameMsg(IGameWnd& game, const MsgGameMsg& msg);
// MSGGAMERESULT: the values become "%d" texts under their index, with the data bytes.
void DeliverGameResult(IGameWnd& game, const MsgGameResult& result);

class GameHost {
 public:
  GameHost() = default;
  ~GameHost() { Destroy(); }
  GameHost(const GameHost&) = delete;
  GameHost& operator=(const GameHost&) = delete;

  // Looks up both exports of `module`, creates the game object and hands it the player's
  // key, the room and the game rectangle (Init, then SetRect).
  GameLoad Load(void* module, platform::Window* hostWindow, IGameWndCallback* callback,
                int64_t userKey, const RoomInfo& room, const platform::Rect& gameRect);

  IGameWnd* Game() const { return game_; }
  const platform::Rect& GameRect() const { return rect_; }

  // The seating order: SetSeat, the horn count (when the bag is known), every player of
  // the table in the store's order (the local player included), then Show(true).
  void SeatLocalPlayer(const LocalSeat& seat, const int32_t* hornCount,
                       const std::vector<UserInfo>& tablePlayers);
  // A player sat down at the local player's table, or left it.
  void PlayerJoined(const UserInfo& player);
  void PlayerLeft(int64_t userKey);
  // MSGGAMEMSG of the room: the game gets the bytes for the time of the call.
  void OnGameMsg(const MsgGameMsg& msg);
  // The local player left his seat: he leaves the game and the game is hidden.
  void StandUp(int64_t localKey);
  // MSGGAMERESULT: the values become "%d" texts under their index.
  void OnGameResult(const MsgGameResult& result);
  // MSGPLAYERGAMEINFO for a player of the table: 1 for state 3, 0 for states 1 and 2.
  void OnPlayerState(int64_t userKey, int32_t state);
  // The leave text of the game, empty without a game object.
  std::string GetLeaveTip();

  // DestroyGameWnd once; later calls do nothing. `hideFirst` calls Show(false) before,
  // as the lobby does when it quits.
  void Destroy(bool hideFirst = false);

 private:
  CreateGameWndFn create_ = nullptr;
  DestroyGameWndFn destroy_ = nullptr;
  IGameWnd* game_ = nullptr;
  platform::Rect rect_;
};

}  // namespace lobby::game

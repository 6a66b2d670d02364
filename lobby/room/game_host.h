// The game window's hold on its game module: loading the game object, the players joining
// and leaving it, and its end. The room's handlers call the game object in their own order.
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

  // A player sat down at the local player's table, or left it.
  void PlayerJoined(const UserInfo& player);
  void PlayerLeft(int64_t userKey);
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

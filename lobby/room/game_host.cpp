/*
 * Creates a game object through the two exports of a module, passes players and server messages to
 * it, and ends it through the same module. Load fills the function pointers and game_; until
 * Destroy clears game_, the other methods reach the game through it. The two Deliver functions
 * work on a game object directly and clamp counts and lengths first.
 */
#include "lobby/room/game_host.h"

#include <algorithm>
#include <cstdio>

#include "platform/module.h"

namespace lobby::game {

std::string GameLoadFailureText(GameLoad result) {
  switch (result) {
    case GameLoad::kNoModule:
      return "游戏加载失败！";
    case GameLoad::kNoCreate:
      return "获取创建函数地址失败！";
    case GameLoad::kNoDestroy:
      return "获取销毁函数地址失败！";
    case GameLoad::kLoaded:
    case GameLoad::kDeclined:
      break;
  }
  return {};
}

platform::Rect ParseGameRect(const std::string& text) {
  int v[4] = {};
  char tail = 0;
  // The %c after the fourth number catches leftovers: "1,2,3,4" converts 4 items and passes, while
  // "1,2,3" gives 3 and "1,2,3,4,5" gives 5, so both yield the zero rectangle.
  if (std::sscanf(text.c_str(), "%d,%d,%d,%d%c", &v[0], &v[1], &v[2], &v[3], &tail) != 4)
    return {};
  return {v[0], v[1], v[2], v[3]};
}

GameLoad GameHost::Load(void* module, platform::Window* hostWindow, IGameWndCallback* callback,
                        int64_t userKey, const RoomInfo& room, const platform::Rect& gameRect) {
  if (!module)
    return GameLoad::kNoModule;
  create_ = reinterpret_cast<CreateGameWndFn>(platform::ModuleSymbol(module, kCreateGameWndName));
  if (!create_)
    return GameLoad::kNoCreate;
  // Looked up before the object is created, so none can exist without a way to destroy it.
  destroy_ =
      reinterpret_cast<DestroyGameWndFn>(platform::ModuleSymbol(module, kDestroyGameWndName));
  if (!destroy_)
    return GameLoad::kNoDestroy;
  game_ = create_(hostWindow, callback);
  if (!game_)
    return GameLoad::kDeclined;
  game_->Init(userKey, room, 0);
  rect_ = gameRect;
  game_->SetRect(rect_);
  return GameLoad::kLoaded;
}

void GameHost::PlayerJoined(const UserInfo& player) {
  if (game_)
    game_->PlayerJoinGame(player);
}

void GameHost::PlayerLeft(int64_t userKey) {
  if (game_)
    game_->PlayerLeaveGame(userKey);
}

void DeliverGameMsg(IGameWnd& game, const MsgGameMsg& msg) {
  game.OnGameMsg(std::clamp(msg.length, 0, MsgGameMsg::kMax), msg.data);
}

void DeliverGameResult(IGameWnd& game, const MsgGameResult& result) {
  std::map<int32_t, std::string> values;
  // A negative count gives an empty map, and one above kMaxValues is cut to it.
  const int32_t count = std::clamp(result.count, 0, MsgGameResult::kMaxValues);
  for (int32_t i = 0; i < count; ++i)
    values[i] = std::to_string(result.values[i]);
  const int32_t length = std::clamp(result.length, 0, MsgGameResult::kMaxData);
  game.OnGameResult(std::move(values), length, result.data);
}

std::string GameHost::GetLeaveTip() {
  std::string tip;
  if (game_)
    game_->GetLeaveTip(tip);
  return tip;
}

void GameHost::Destroy(bool hideFirst) {
  IGameWnd* game = game_;
  if (!game)
    return;
  // Cleared before the calls into the game, so a call that comes back here meanwhile finds no
  // object and cannot destroy it twice.
  game_ = nullptr;
  if (hideFirst)
    game->Show(false);
  destroy_(game);
}

}  // namespace lobby::game

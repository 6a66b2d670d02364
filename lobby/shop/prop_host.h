// What the shop, the purchase, sale and giving dialogs and the bag need of the main window:
// the catalogue's props, what the player holds and pays with, the look, the pooled message
// box, the requests of buying, using and giving props, and the main window's steps their
// buttons take.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "lobby/core/game_store.h"
#include "platform/geometry.h"

namespace platform {
class Window;
}

namespace lobby {

// The props that are sold back for gold and given to other players.
inline bool IsExchangeableProp(int32_t propId) {
  return propId == 1200 || propId == 1201 || propId == 1202 || propId == 1206;
}

// The two props the lobby holds only while the special-items switch is on.
inline bool IsSpecialItem(int32_t propId) {
  return propId == 1202 || propId == 1206;
}

class IPropHost {
 public:
  virtual ~IPropHost() = default;

  // ---- the catalogue and the player ----
  virtual PropInfo GetPropInfo(int32_t propId) const = 0;
  // gamelist.lua's LobbyConfig.SpeItem.
  virtual bool SpecialItems() const = 0;
  virtual int32_t OwnUserId() const = 0;
  virtual int32_t Gold() const = 0;      // gold coins carried
  virtual int32_t GoldBars() const = 0;  // 金条
  // The player is in a room or a game program (the bag's use button waits until he left).
  virtual bool IsInRoom() const = 0;

  // ---- look ----
  virtual bool RedSkin() const = 0;
  virtual bool SmallLayout() const = 0;
  // The main window: the dialogs centre on it; null before it exists.
  virtual platform::Window* MainWindow() = 0;

  // ---- the player is told ----
  // A pooled box with the OK button, kind 3 (its answer does nothing).
  virtual void ShowMsgBox(int32_t face, const std::string& text) = 0;

  // ---- requests and the main window's steps ----
  // Posts WM_LOBBY_USEPROP (2124): the main window uses or sells `count` of the prop.
  virtual void UseProp(int32_t propId, int32_t count) = 0;
  // MSGBUYITEM with the goods' id (not its prop's).
  virtual void RequestBuyItem(int32_t goodsId, int16_t count) = 0;
  // MSGLSGIVEPROP to the player whose numeric ID is `receiverId`.
  virtual void RequestGiveProp(int32_t propId, int32_t count, int32_t receiverId) = 0;
  // The bag, centred over `screenRect` and shown.
  virtual void ShowBagOver(const platform::Rect& screenRect) = 0;
  // The room window shown again (the shop's back button has hidden the shop).
  virtual void ShowRoomWindow() = 0;
};

}  // namespace lobby

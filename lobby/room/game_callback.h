// The host interface a game module calls, as the game window serves it: the operations
// that act on the lobby go through GameLobbyPort, those that act on the game window's own
// pop-ups through GameWindowPort. Either port may report that its side is gone, and the
// operation then does nothing.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "games/sdk/game_module.h"
#include "lobby/core/game_store.h"

namespace lobby {
class IGameBankHost;
class IGameBankView;
class IPropHost;
class ISettingsHost;
}  // namespace lobby

namespace lobby::game {

// What the game window needs of the main window.
class GameLobbyPort {
 public:
  virtual ~GameLobbyPort() = default;
  // The main window's current record of the room; nullptr without main window or room.
  virtual const RoomInfo* CurrentRoom(int32_t roomId) = 0;
  virtual void EndWaitScreen() = 0;
  virtual void RequestGameLoaded(int32_t roomId) = 0;                                 // 13130
  virtual void RequestTableOper(int32_t roomId) = 0;                                  // 13090
  virtual void RequestGameMsg(int32_t roomId, int32_t length, const void* data) = 0;  // 13030
  virtual void RequestSitDown(int32_t roomId, int32_t table, int32_t seat) = 0;
  virtual void PostRoomState(int32_t roomId, int32_t state) = 0;    // 11031
  virtual void RequestBuyItem(int32_t item, int32_t quantity) = 0;  // 110
  virtual void NotifyLobbyRoom(int32_t roomId) = 0;                 // 125
  // Table chat for the room (kind, phrase number, text) and a prop used on a target key.
  virtual void RequestChatMsg(int32_t roomId, int32_t kind, int32_t number,
                              const std::string& text) = 0;
  virtual void RequestRoomUseProp(int32_t roomId, int32_t propId, int32_t keyLow,
                                  int32_t keyHigh) = 0;
  // The leave confirmation box (OK and Cancel) of kind 2 or 4; the main window acts on OK.
  virtual void AskLeave(int32_t roomId, int32_t kind, const std::string& text) = 0;
  // A plain notice (kind 3, OK) over the main window, with icon `face`.
  virtual void ShowNotice(const std::string& text, int32_t face) = 0;
  // The bag's count of a prop; nullopt without a bag.
  virtual std::optional<int32_t> BagPropCount(int32_t propId) = 0;
  // The local player's record in the room (an empty record when unknown).
  virtual UserInfo LocalPlayer(int32_t roomId) = 0;
  // The room's record of a player (an empty record when unknown) and the local player's key.
  virtual UserInfo RoomPlayer(int32_t roomId, int64_t key) = 0;
  virtual int64_t LocalKey() = 0;
  // The local player's VIP time has run out.
  virtual bool VipExpired() = 0;
  // A player action (2 kick) on the player `key` of the room: message 13110.
  virtual void RequestPlayerAct(int32_t roomId, int32_t action, int64_t key) = 0;
  // The main window's 1024 x 728 mode; the big layout takes a skin's big variant.
  virtual bool SmallLayout() = 0;
  // The program folder (ending in '/'): each game's files lie in its "games/<key>/".
  virtual std::string ProgramFolder() = 0;
  // What the game window's settings dialog reads and writes through; null when signed out.
  virtual ISettingsHost* SettingsHost() = 0;
  // What the game window's bank dialog needs; null without a signed-in main window.
  virtual IGameBankHost* BankHost() = 0;
  // What the game window's shop needs; null without a signed-in main window.
  virtual IPropHost* PropHost() = 0;
  // The goods of the lobby's catalogue, in its order, for the game window's shop.
  virtual std::vector<GoodsInfo> ShopGoods() = 0;
  // False when the lobby has no sound player.
  virtual bool PlaySoundFile(const std::string& path) = 0;
  virtual bool PlaySoundGroup(int32_t groupId, const std::list<std::string>& paths) = 0;
  // Releases the sounds of group `groupId` (a room's); false when there is no sound player.
  virtual bool FreeSoundGroup(int32_t groupId) = 0;
};

// What the game window does with its own pop-ups.
class GameWindowPort {
 public:
  virtual ~GameWindowPort() = default;
  virtual bool IsGameWindowVisible() = 0;
  virtual void AskToLeave() = 0;  // the close button's leave confirmation
  virtual void FlashCaption() = 0;
  virtual void ShowBtnDlg(bool show) = 0;
  virtual void ShowChatDlg(bool show, int32_t tab) = 0;
  virtual void AddChatText(const std::string& text, platform::ColorRef colour) = 0;
  virtual void ShowPropMenu(int32_t keyLow, int32_t keyHigh, bool show) = 0;
  // The window's in-game bank dialog; null while it has none.
  virtual IGameBankView* BankDlg() = 0;
  virtual void ShowGameDlg(bool show) = 0;
  virtual bool IsFeeChecked() = 0;
};

// The room-state value a leave sends in a match room, by the match's state.
int32_t MatchLeaveState(int32_t matchState);

class GameCallback : public IGameWndCallback {
 public:
  GameCallback(int32_t roomId, GameLobbyPort& lobby, GameWindowPort& window)
      : roomId_(roomId), lobby_(lobby), window_(window) {}

  void OnGameReady() override;
  int LeaveGame(bool ask) override;
  void SendReady() override;
  void SendGameData(int32_t length, const void* data) override;
  void PlaySoundFile(const std::string& path) override;
  void PlaySoundGroup(const std::list<std::string>& paths) override;
  void FlashWindow() override;
  void ShowBtnDlg(bool show) override;
  void ShowChatDlg(bool show, int32_t tab) override;
  void AddChatText(std::string text, platform::ColorRef colour) override;
  void ShowPropMenu(int32_t keyLow, int32_t keyHigh, bool show) override;
  void ShowBankDlg(bool show) override;
  void ShowGameDlg(bool show) override;
  bool IsFeeChecked() override;
  void BuyQuickItem(int32_t amount) override;
  void NotifyLobbyRoom() override;

 private:
  int32_t roomId_;
  GameLobbyPort& lobby_;
  GameWindowPort& window_;
};

}  // namespace lobby::game

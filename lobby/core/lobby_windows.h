// The game windows as the lobby's store and handlers see them: a room's in-process game
// window, the game object its module makes (lobby::game::IGameWnd, games/sdk/game_module.h),
// and a separately started game program. The other windows' ports live with their features
// and are reached through LobbyViews.
//
// User-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/handles.h"
#include "protocol/records_recv.h"
#include "protocol/records_shared.h"

namespace lobby {

struct RoomInfo;

namespace game {
class IGameWnd;
class GameRecordingBuffer;
}  // namespace game
class IGameBankView;
using game::IGameWnd;

// A room's in-process game window (owned by the store; destroying it closes the window and
// ends its game object).
class IGameDlg {
 public:
  virtual ~IGameDlg() = default;
  // The game object, null until the module is loaded.
  virtual IGameWnd* GameObject() = 0;
  // The player list of the window's chat panel: a row added, its texts replaced (then the
  // game object is told), the row dropped after the game object's PlayerLeaveGame, the row
  // dropped alone, all rows dropped.
  virtual void AddPlayer(const UserInfo& player) = 0;
  virtual void UpdatePlayer(const UserInfo& player) = 0;
  virtual void RemovePlayer(int64_t key) = 0;
  virtual void RemovePlayerRow(int64_t key) = 0;
  virtual void ClearPlayerList() = 0;
  // The game object's PlayerJoinGame, SetRoomInfo and Show(false), when it exists.
  virtual void PlayerJoinGame(const UserInfo& player) = 0;
  virtual void SetGameRoomInfo(const RoomInfo& room) = 0;
  virtual void HideGame() = 0;
  // The chat panel's text is emptied.
  virtual void ClearChatText() = 0;
  // The chat panel's match pane shows a match step's title and three lines; nothing when the
  // panel has no match pane.
  virtual void SetMatchLines(const std::array<std::string, 4>& lines) = 0;
  virtual void ShowGameWindow() = 0;
  virtual void Hide() = 0;
  virtual bool IsGameWindowVisible() = 0;
  virtual bool HasSettingsDlg() const = 0;
  // The window's in-game bank dialog; null while it has none.
  virtual IGameBankView* BankDlg() = 0;
  // The window's own shop, centred on the window and shown (the buy answer of a prop box
  // that names the room); false when the window has no shop.
  virtual bool ShowShop() = 0;
  // The window's settings dialog reads the per-user settings again.
  virtual void LoadSettings() = 0;
  // The round's recording stream the window keeps; null when it keeps none.
  virtual game::GameRecordingBuffer* Recording() = 0;
};

// A separately started game program's window object (the game-programs map of the store).
class IGameProgram {
 public:
  virtual ~IGameProgram() = default;
  // The program's window.
  virtual platform::WindowHandle Window() const = 0;
  // Operation message to the program (5 when its room's game is closed); false when it could
  // not be delivered (the program is gone).
  virtual bool SendOperation(int32_t roomId, int32_t operation) = 0;
  // Ends the program's process.
  virtual void Terminate() = 0;
};

namespace chat {

// A game window and its loaded game, as the chat and item-event handlers see it.
class IChatGameDlg {
 public:
  virtual ~IChatGameDlg() = default;
  virtual int32_t RoomId() const = 0;
  virtual void AddChatMsg(int32_t kind, const std::string& nickname, int32_t value,
                          const std::string& text, int32_t senderArea, int32_t senderUser,
                          int32_t receiverArea, int32_t receiverUser) = 0;
  virtual void AddChatLine(const std::string& text, int colourKey) = 0;
  // False while the game module is not loaded: the game calls below are then skipped.
  virtual bool HasGame() const = 0;
  virtual void OnPlayerItem(int64_t actorKey, int64_t targetKey, int32_t propId) = 0;
  virtual void OnLootItem(const std::string& text) = 0;
  virtual void OnMatchAward(const AwardBlock& award) = 0;
  virtual void OnActivityRecord(const int32_t (&block)[8],
                                const std::vector<ActivityEntry>& entries) = 0;
  virtual void PlaySoundFile(const std::string& path) = 0;
  // The folder text of the game window (ends in a separator).
  virtual std::string Folder() const = 0;
  virtual void Hide() = 0;
};

}  // namespace chat

}  // namespace lobby

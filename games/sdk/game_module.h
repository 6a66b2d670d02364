// The contract between the lobby's game window and a game module.
//
// A game module is the shared library games/<key>/<key>.so of the program folder. It
// exports CreateGameWnd and DestroyGameWnd with C linkage; the lobby asks it for one game
// object (IGameWnd) per game window and serves it through IGameWndCallback. Strings,
// containers and the records below cross by value, so host and module are built with the
// same compiler and against these very headers: the order of the virtual functions is the
// contract and must never change.
//
// Every call on both interfaces runs on the host's user-interface thread. The records that
// cross are the room record (lobby::RoomInfo, room_info.h) and the server's records as the
// codec reads them (UserInfo, the match blocks, MsgMatchStep); the interfaces live in
// lobby::game. The lobby, the save manager and the games link this library, never each
// other.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "games/sdk/room_info.h"
#include "platform/geometry.h"
#include "protocol/records_recv.h"
#include "protocol/records_shared.h"

namespace platform {
class Window;
}

namespace lobby::game {

using lobby::RoomInfo;

// A player's 64-bit key: the area id is the high half, the user id the low half.
inline int64_t MakeUserKey(int32_t high, int32_t low) {
  return int64_t((uint64_t(uint32_t(high)) << 32) | uint32_t(low));
}
inline int32_t UserKeyHigh(int64_t key) {
  return int32_t(uint64_t(key) >> 32);
}
inline int32_t UserKeyLow(int64_t key) {
  return int32_t(uint32_t(uint64_t(key)));
}

// {second field, third x fourth field, fifth field, 0} of a table-multiple message.
struct TableMultiple {
  int32_t value[4] = {};
};
// Fields two to five of a match-score message.
struct MatchScore {
  int32_t value[4] = {};
};
// One block of an activity record: eight int32.
struct ActivityBlock {
  int32_t value[8] = {};
};
static_assert(sizeof(TableMultiple) == 16 && sizeof(MatchScore) == 16 &&
                  sizeof(ActivityBlock) == 32,
              "game modules share these layouts");

// The host side: implemented by the game window (and by the save manager's replay host,
// which serves the first thirteen operations).
class IGameWndCallback {
 public:
  virtual ~IGameWndCallback() = default;
  virtual void OnGameReady() = 0;
  virtual int LeaveGame(bool ask) = 0;
  virtual void SendReady() = 0;
  virtual void SendGameData(int32_t length, const void* data) = 0;
  virtual void PlaySoundFile(const std::string& path) = 0;
  virtual void PlaySoundGroup(const std::list<std::string>& paths) = 0;
  virtual void FlashWindow() = 0;
  virtual void ShowBtnDlg(bool show) = 0;
  virtual void ShowChatDlg(bool show, int32_t tab) = 0;
  virtual void AddChatText(std::string text, platform::ColorRef colour) = 0;
  virtual void ShowPropMenu(int32_t keyLow, int32_t keyHigh, bool show) = 0;
  virtual void ShowBankDlg(bool show) = 0;
  virtual void ShowGameDlg(bool show) = 0;
  virtual bool IsFeeChecked() = 0;
  virtual void BuyQuickItem(int32_t amount) = 0;
  virtual void NotifyLobbyRoom() = 0;
};

// The game object a module creates. The lobby never calls Reserved4, PlayRecording (the
// save manager's) or the destructor (DestroyGameWnd ends the object).
class IGameWnd {
 public:
  virtual ~IGameWnd() = default;
  virtual void Init(int64_t userKey, RoomInfo room, int32_t replay) = 0;
  virtual void SetSeat(int32_t table, int32_t seat, uint8_t flag) = 0;
  virtual void SetTableMultiple(TableMultiple multiple) = 0;
  virtual void Reserved4() {}
  virtual void SetRect(platform::Rect rect) = 0;
  virtual void OnServerNotify() = 0;
  virtual void OnGameMsg(int32_t length, const void* data) = 0;
  virtual void PlayerJoinGame(UserInfo player) = 0;
  virtual void PlayerLeaveGame(int64_t userKey) = 0;
  virtual void SetPlayerGameInfo(int64_t userKey, int32_t playing) = 0;
  virtual void PlayRecording(const void* header, const void* data, int32_t length) = 0;
  virtual void UpdatePlayer(UserInfo player) = 0;
  virtual void OnGameResult(std::map<int32_t, std::string> values, int32_t length,
                            const void* data) = 0;
  virtual void Show(bool show) = 0;
  virtual void OnMatchStart(int32_t first, int32_t second) = 0;
  virtual void SetRoomInfo(RoomInfo room) = 0;
  virtual void OnTableChat(int32_t kind, std::string text) = 0;
  virtual void OnMatchData(MatchDataBlock data) = 0;
  virtual void OnMatchScore(MatchScore score) = 0;
  virtual void OnMatchStep(MsgMatchStep step) = 0;
  virtual void OnMatchAward(AwardBlock award) = 0;
  virtual void OnPlayerItem(int64_t fromKey, int64_t toKey, int32_t propId) = 0;
  virtual void GetLeaveTip(std::string& tip) = 0;
  virtual void OnLootItem() = 0;
  virtual void OnChatText(std::string sender, std::string text) = 0;
  virtual void OnPropMissing() = 0;
  virtual void SetPropCount(int32_t hornCount) = 0;
  virtual void OnActivityRecord(ActivityBlock block, std::vector<ActivityBlock> entries) = 0;
};

// The two exports of a game module.
using CreateGameWndFn = IGameWnd* (*)(platform::Window* host, IGameWndCallback* callback);
using DestroyGameWndFn = void (*)(IGameWnd* game);
constexpr char kCreateGameWndName[] = "CreateGameWnd";
constexpr char kDestroyGameWndName[] = "DestroyGameWnd";

}  // namespace lobby::game

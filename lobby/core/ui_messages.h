// The window messages the lobby's windows send or post to the main window, and the records
// their parameters point to. What the main window does with each is in ui_messages.cpp.
#pragma once

#include <cstdint>
#include <string>

namespace lobby {

inline constexpr uint32_t WM_LOBBY_SITDOWN = 1424;
inline constexpr uint32_t WM_LOBBY_CHATINPUT = 1524;
inline constexpr uint32_t WM_LOBBY_PLAYERACTION = 1924;
inline constexpr uint32_t WM_LOBBY_USEPROP = 2124;
inline constexpr uint32_t WM_LOBBY_OPENGAME = 2324;
inline constexpr uint32_t WM_LOBBY_ROOMSTATE = 11031;
inline constexpr uint32_t WM_LOBBY_FACECHOSEN = 11030;
inline constexpr uint32_t WM_DOWNFILE_DONE = 11036;
// Posted to the room window, which opens the game's rooms: wParam the game id, lParam 0.
inline constexpr uint32_t WM_GAME_CLICK = 11032;

// What the table-password dialog sends with WM_LOBBY_SITDOWN (valid during the send).
struct SitDownRequest {
  int32_t roomId = 0;
  int32_t table = 0;
  int32_t seat = 0;
  std::string password;
  uint8_t flag = 0;  // 1: watch the table's game instead of sitting down
};

// The longest chat line the lobby sends, in bytes.
inline constexpr size_t kMaxChatBytes = 125;

// The player actions of the popup menu.
enum PlayerAction : int32_t {
  kActionAddFriend = 1,
  kActionBlackList = 3,
  kActionKick = 5,
  kActionInvite = 6,
};

}  // namespace lobby

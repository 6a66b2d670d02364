// The record of a room or a match entry that the lobby's store keeps and hands to a game
// module by value (IGameWnd::Init, IGameWnd::SetRoomInfo): module and host must agree on
// its fields, so their order is fixed.
#pragma once

#include <cstdint>
#include <string>

namespace lobby {

struct RoomInfo {
  int32_t itemid = 0;
  int32_t roomid = 0;
  std::string roomname;
  int32_t gameid = 0;
  int32_t filetype = 0;
  std::string gamekey;
  std::string gamename;
  int32_t roomtype = 0;  // 0 match, 1 anti-cheat room, 2 and 3 table rooms
  int32_t matchtype = 0;
  bool broot = false;
  bool bhot = false;
  int32_t tally = 0;
  std::string ratio;
  std::string needgold;
  int32_t tablenum = 0;
  int32_t playernum = 0;
  int32_t count1 = 0;
  int32_t number = 0;
  int32_t total = 0;
  int32_t status = 0;
  int32_t lefttime = 0;
  int32_t starttime = 0;
  bool bsignup = false;
  std::string expterm;
  std::string expreward;
  std::string matchdetailedlink;
  std::string roomsvrip;
  int32_t roomsvrport = 0;
  std::string welcome;
  bool activity = false;
};

}  // namespace lobby

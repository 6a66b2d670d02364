// What the room windows read of the store's game classes and rooms, copied out by value by
// the lobby (which owns the store).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lobby {

// A game class.
struct RoomClass {
  int32_t id = 0;
  int32_t type = 0;      // 1 in development, 2 hot, 3 separate program
  int32_t opentype = 0;  // 0 rooms, 1 a web game
  int32_t roomnum = 0;
  std::string gamekey;
  std::string classname;
  std::string rulelink;
  bool installed = false;
  // The class picture's file in the current skin; empty when the list names none that may be
  // read. The carousel decodes it when it shows the class.
  std::string pictureFile;
  std::vector<int32_t> matchitemids;
  std::string srvinfo;     // a separate program's server information (host:port:room id)
  std::string activelink;  // the page shown beside a separate program
};

// A room of a class.
struct RoomRecord {
  int32_t roomid = 0;
  int32_t itemid = 0;
  std::string roomname;
  std::string gamename;
  int32_t roomtype = 0;
  std::string ratio;
  int32_t online = 0;
  int32_t total = 0;
  int32_t tablenum = 0;
  int32_t playernum = 0;
  std::string gamekey;
  bool bhot = false;
  bool activity = false;
};

// The ids of the two special classes.
inline constexpr int32_t kMatchClassId = 2501;
inline constexpr int32_t kLuckyWheelClassId = 2500;
// The class type of a game that runs as its own program.
inline constexpr int32_t kSeparateProgramClass = 3;

// What a click on a game class does.
struct ClassClickAction {
  enum Kind { kNothing, kNotice, kCheckThenRooms, kCheckThenMatches, kLuckyWheel, kOpenLink };
  Kind kind = kNothing;
  std::string text;  // kNotice
};
ClassClickAction DecideClassClick(const RoomClass& c);

}  // namespace lobby

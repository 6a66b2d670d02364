#include "lobby/room/room_records.h"

namespace lobby {

ClassClickAction DecideClassClick(const RoomClass& c) {
  // The type is tested first: a class in development says so whatever its id.
  if (c.type == 1)
    return {ClassClickAction::kNotice, "该游戏正在开发中，敬请期待"};
  if (c.id == kMatchClassId)
    return {ClassClickAction::kCheckThenMatches, {}};
  if (c.id == kLuckyWheelClassId)
    return {ClassClickAction::kLuckyWheel, {}};
  if (c.opentype == 0)
    return {ClassClickAction::kCheckThenRooms, {}};
  if (c.opentype == 1)
    return {ClassClickAction::kOpenLink, {}};
  return {};
}

}  // namespace lobby

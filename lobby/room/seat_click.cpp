#include "lobby/room/seat_click.h"

#include "lobby/room/table_model.h"

namespace lobby {

namespace {

SeatClickAction Refuse(const char* text) {
  return {SeatClickAction::kRefuse, false, text};
}

}  // namespace

bool IsPlayingState(int32_t state) {
  return state == 4 || state == 6 || state == 11;
}

SeatClickAction DecideSeatClick(const SeatClickContext& c) {
  if (c.code == kClickOwnSeat && c.hasGameWindow && !c.gameWindowVisible)
    return {SeatClickAction::kShowGame, false, {}};
  if (c.code != kClickTakenSeat && c.code != kClickEmptySeat && c.code != kClickTakenLocked &&
      c.code != kClickEmptyLocked)
    return {};
  // A player at play or managed is refused whatever he clicked.
  if (c.playerState == 4 || c.playerState == 6)
    return Refuse("您已在游戏中，请稍后再试");
  if (c.playerState == 11)
    return Refuse("您已托管，请稍后再试");
  // A taken seat can be watched only while its table plays.
  const bool playing = c.tableStatus == 2;
  if (!playing && c.code == kClickTakenSeat)
    return Refuse("该座位已有人，请选择其他座位");
  if (!playing && c.code == kClickTakenLocked)
    return Refuse("该座位已有人，请选择其他座位！");
  switch (c.code) {
    case kClickTakenSeat:
      return {SeatClickAction::kSitDown, true, {}};
    case kClickEmptySeat:
      if (c.gameWindowVisible)
        return Refuse("抱歉，请先退出游戏");
      return {SeatClickAction::kSitDown, false, {}};
    case kClickTakenLocked:
      return {SeatClickAction::kAskPassword, true, {}};
    default:  // kClickEmptyLocked
      return {SeatClickAction::kAskPassword, false, {}};
  }
}

}  // namespace lobby

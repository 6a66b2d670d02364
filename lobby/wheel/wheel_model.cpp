/*
 * Files each win either straight into the list or as pending until TakePending is called, and
 * tells the wheel window, if there is one, to redraw only when the list has changed.
 */
#include "lobby/wheel/wheel_model.h"

#include "lobby/wheel/wheel_view.h"
#include "utility/text/time_format.h"

namespace lobby {

namespace {

int64_t NowSeconds() {
  return GetLocalTimeMs() / 1000;
}

}  // namespace

void WheelModel::AddWinner(bool deferred, const RouletteText& text) {
  if (deferred) {
    winners_.SetPending(text);
    return;
  }
  winners_.Add(text, NowSeconds());
  if (views_.wheel)
    views_.wheel->ShowWinners();
}

bool WheelModel::TakePending(int32_t areaId, int32_t userId) {
  if (!winners_.TakePending(areaId, userId, NowSeconds()))
    return false;
  if (views_.wheel)
    views_.wheel->ShowWinners();
  return true;
}

}  // namespace lobby

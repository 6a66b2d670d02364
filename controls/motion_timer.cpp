#include "controls/motion_timer.h"

#include "platform/ui/window.h"

namespace controls {

bool CMotionTimer::CanRun() const {
  // A window minimised with its top-level window (by the lobby or by the desktop) is off
  // the screen though still shown: its motion waits for the restore, whose paint goes on.
  return moving_ && window_.IsCreated() && window_.IsVisible() && !window_.InMinimizedGroup();
}

bool CMotionTimer::Running() const {
  return window_.IsCreated() && window_.HasTimer(id_);
}

void CMotionTimer::Start() {
  moving_ = true;
  if (CanRun() && !Running())
    window_.SetTimer(id_, periodMs_);
}

void CMotionTimer::Stop() {
  moving_ = false;
  if (window_.IsCreated())
    window_.KillTimer(id_);
}

bool CMotionTimer::Tick(uint32_t id) {
  if (id != id_)
    return false;
  if (!CanRun()) {
    window_.KillTimer(id_);
    return false;
  }
  return true;
}

void CMotionTimer::Painted() {
  if (CanRun() && !Running())
    window_.SetTimer(id_, periodMs_);
}

}  // namespace controls

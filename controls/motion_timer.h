// A window's timer for motion the player watches (a running text, an eased scroll, a waiting
// animation): it runs only while the window has something to move and can be seen, so a
// still, hidden or minimised window costs no wake-up. The window says when its motion starts and
// ends; a tick that finds the window hidden pauses the timer, and the window's next paint (a window
// paints when it shows again) lets the motion go on.
//
// User-interface thread only (the window's thread).
#pragma once

#include <cstdint>

namespace platform {
class Window;
}

namespace controls {

class CMotionTimer {
 public:
  CMotionTimer(platform::Window& window, uint32_t id, uint32_t periodMs)
      : window_(window), id_(id), periodMs_(periodMs) {}
  CMotionTimer(const CMotionTimer&) = delete;
  CMotionTimer& operator=(const CMotionTimer&) = delete;

  // There is something to move: the timer runs while the window can be seen. A timer that
  // runs already keeps its beat.
  void Start();
  // Nothing is left to move: the timer stops.
  void Stop();
  // From OnTimer: true when this is the timer's tick and the window takes a step; a tick
  // with nothing to move, or that finds the window hidden or minimised, stops the timer
  // instead.
  bool Tick(uint32_t id);
  // From the window's paint: motion that paused while the window was hidden goes on.
  void Painted();

  bool Moving() const { return moving_; }
  // Whether the window's timer runs now.
  bool Running() const;

 private:
  bool CanRun() const;

  platform::Window& window_;
  const uint32_t id_;
  const uint32_t periodMs_;
  bool moving_ = false;
};

}  // namespace controls

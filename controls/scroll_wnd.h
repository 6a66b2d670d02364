// A custom-drawn scroll bar: a child window that a list view places along its edge. It knows
// only lengths in pixels; the owner gives the content length, the position and the bar's
// rectangle (Place), and hears of every new position through WM_SCROLLWND_POS (sent). The
// picture is 7 columns by 3 rows (normal, hover, pressed): up arrow, down arrow, vertical
// thumb, track (row 0 vertical, row 1 horizontal), left arrow, right arrow, horizontal thumb.
// The repeat timer runs only while an arrow or the track is held.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "controls/motion_timer.h"
#include "platform/ui/window.h"
#include "utility/draw/lazy_picture.h"

namespace controls {

class CScrollWnd : public platform::Window {
 public:
  enum Orientation { kHorizontal = 0, kVertical = 1 };
  // Hot parts: what the mouse is over or holds.
  enum HotPart {
    kHotNone = 0,
    kHotLeftHover = 2,
    kHotLeftPressed = 3,
    kHotRightHover = 5,
    kHotRightPressed = 6,
    kHotUpHover = 8,
    kHotUpPressed = 9,
    kHotDownHover = 11,
    kHotDownPressed = 12,
    kHotThumbHover = 14,
    kHotThumbDrag = 15,
  };
  static constexpr uint32_t kRepeatTimer = 1001;
  static constexpr uint32_t kRepeatMs = 50;

  CScrollWnd() : repeatTimer_(*this, kRepeatTimer, kRepeatMs) {}
  ~CScrollWnd() override { Destroy(); }

  // A hidden 10 x 10 child of `owner` with the control id.
  bool Create(platform::Window* owner, int id);
  void Init(platform::ColorRef background, const std::string& picture, int orientation,
            int lineStep);
  void SetSkin(platform::ColorRef background, const std::string& picture);
  // The save manager's build: Init (line step, picture), always vertical, no background
  // colour; the whole bar is first covered by tiling the picture's fourth column, and the
  // thumb's end caps are 2 pixels long.
  void InitSaveManager(int lineStep, const std::string& picture);
  // Lays the thumb out for `contentLength` at `position` and shows the bar over the
  // rectangle (owner client coordinates); hides it when the view holds the whole content.
  void Place(int contentLength, int position, int left, int top, int right, int bottom);
  // direction 0 back, 1 forward.
  void OnWheel(int direction, int amount);

  // Read-outs.
  int ThumbPos() const { return thumbPos_; }
  int ThumbLength() const { return thumbLen_; }
  float Ratio() const { return ratio_; }
  int ArrowLength() const { return arrowLen_; }
  int HotPart() const { return hot_; }
  bool AutoRepeat() const { return autoRepeat_; }
  bool Repeating() const { return repeatTimer_.Running(); }
  int Orient() const { return orientation_; }
  // The content position the thumb stands for.
  int ContentPosition() const;

 protected:
  bool OnEraseBackground(platform::DeviceContext&) override { return true; }
  void OnPaint(platform::DeviceContext& dc) override;
  void OnLButtonDown(const platform::MouseEvent& e) override;
  void OnLButtonUp(const platform::MouseEvent& e) override;
  void OnMouseMove(const platform::MouseEvent& e) override;
  void OnMouseLeave() override;
  void OnTimer(uint32_t id) override;
  void OnCaptureLost() override;
  void OnDestroy() override { repeatTimer_.Stop(); }

 private:
  bool Vertical() const { return orientation_ == kVertical; }
  int Length() const;  // the bar's length along its orientation
  platform::Rect FirstArrow() const;
  platform::Rect SecondArrow() const;
  platform::Rect Thumb() const;
  platform::Rect TrackBefore() const;
  platform::Rect TrackAfter() const;
  void LoadPicture(const std::string& path);
  void Press(platform::Point p);
  void MoveThumb(int delta);
  void ClampThumb();
  void Notify();
  void SetHot(int hot);
  void EndRepeat();
  void DrawCapped(platform::DeviceContext& dc, const Utility::Picture& picture, int column, int row,
                  const platform::Rect& target, int cap);

  platform::Window* owner_ = nullptr;
  int orientation_ = kVertical;
  int lineStep_ = 0;
  platform::ColorRef background_ = 0;
  Utility::LazyPicture picture_;  // decoded when the bar is first drawn
  int cellW_ = 0;
  int cellH_ = 0;
  int arrowLen_ = 0;
  int thumbPos_ = 0;
  int thumbLen_ = 0;
  int thumbThick_ = 0;
  float ratio_ = 0;
  int hot_ = kHotNone;
  platform::Point last_;
  bool inside_ = false;
  bool autoRepeat_ = false;
  bool saveManagerLook_ = false;
  CMotionTimer repeatTimer_;
};

}  // namespace controls

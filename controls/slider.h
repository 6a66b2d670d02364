// A horizontal slider drawn from two pictures: the channel, stretched over the whole
// control, with tick marks along its top edge, and the thumb (a strip of four cells; cell 2
// while the thumb is held, else cell 0), centred on the position. It keeps a range, a
// position, a line and a page size, and reports every move the player makes to its parent
// with WM_HSCROLL (sent, wparam the new position, lparam the slider's handle).
// User-interface thread only.
#pragma once

#include "platform/ui/window.h"
#include "utility/draw/picture.h"

namespace controls {

class CMySlider : public platform::Window {
 public:
  static constexpr int kControlId = 1100;

  CMySlider() = default;
  ~CMySlider() override { Destroy(); }

  // Creates the slider in `owner` at (0, 0, 200, 33), id 1100.
  bool Create(platform::Window* owner);
  // The pictures stay the caller's.
  void SetPictures(const Utility::Picture* channel, const Utility::Picture* thumb);
  void SetPicturesAndFocus(const Utility::Picture* channel, const Utility::Picture* thumb);

  void SetRange(int minimum, int maximum);
  int RangeMin() const { return min_; }
  int RangeMax() const { return max_; }
  void SetPos(int pos);  // no report: the program's own change
  int GetPos() const { return pos_; }
  void SetLineSize(int size) { line_ = size; }
  void SetPageSize(int size) { page_ = size; }
  void SetTicFreq(int freq) { ticFreq_ = freq; }

  // The thumb's rectangle in client coordinates.
  platform::Rect ThumbRect() const;
  bool ThumbHeld() const { return dragging_; }

 protected:
  bool OnEraseBackground(platform::DeviceContext&) override { return true; }
  void OnPaint(platform::DeviceContext& dc) override;
  void OnLButtonDown(const platform::MouseEvent& e) override;
  void OnLButtonUp(const platform::MouseEvent& e) override;
  void OnMouseMove(const platform::MouseEvent& e) override;
  bool OnKeyDown(const platform::KeyEvent& e) override;
  void OnCaptureLost() override;

 private:
  int ThumbWidth() const;
  int PosFromX(int x) const;
  int XFromPos(int pos) const;
  void MoveTo(int pos);  // the player's move: clamp, repaint, report

  platform::Window* owner_ = nullptr;
  const Utility::Picture* channel_ = nullptr;
  const Utility::Picture* thumb_ = nullptr;
  int min_ = 0;
  int max_ = 100;
  int pos_ = 0;
  int line_ = 1;
  int page_ = 20;
  int ticFreq_ = 1;
  bool dragging_ = false;
  int dragOffset_ = 0;
};

}  // namespace controls

// The one-line notice band of the main window: the latest notices (at most five, newest
// first, each after the separator "     ·  ") run from right to left, 40 pixels a second.
// A text wider than the band follows itself without a gap; a narrower one comes back one
// band width after its previous copy. The band is a skinned window without pictures: its
// background is the fill colour. Its move timer runs only while it has a text to run and can
// be seen: an empty, hidden or minimised band does not wake the program, and a step repaints
// only the strip the text runs in.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "controls/motion_timer.h"
#include "controls/skin_window.h"
#include "platform/gfx/font.h"

namespace controls {

class CDisplayedWnd : public CSkinWnd {
 public:
  static constexpr int kMaxTexts = 5;
  static constexpr uint32_t kMoveTimer = 1000;
  static constexpr uint32_t kMoveMs = 25;
  static constexpr int kControlId = 1004;
  static constexpr char kSeparator[] = "     ·  ";

  CDisplayedWnd() : moveTimer_(*this, kMoveTimer, kMoveMs) {}
  ~CDisplayedWnd() override { Destroy(); }

  // A hidden child of `owner` at (0, 0, 10, 10), id 1004.
  bool Create(platform::Window* owner);
  void Init(platform::ColorRef background, platform::ColorRef text, const platform::Font& font);
  void SetSkin(platform::ColorRef background, platform::ColorRef text, const platform::Font& font);
  void AddText(const std::string& gbkText);

  const std::list<std::string>& Texts() const { return texts_; }
  const std::string& JoinedText() const { return joined_; }
  const platform::Rect& CopyA() const { return a_; }
  const platform::Rect& CopyB() const { return b_; }
  bool Wide() const { return wide_; }
  bool Running() const { return moveTimer_.Running(); }
  // The rows the text runs in, across the band: what one step of the run repaints.
  platform::Rect MovingStrip() const;

 protected:
  void OnPaintContent(platform::DeviceContext& dc) override;
  void OnSize(platform::Size size) override;
  void OnTimer(uint32_t id) override;

 private:
  void Layout();

  platform::ColorRef textColor_ = 0xFFFFFF;
  platform::Font font_;
  std::list<std::string> texts_;
  std::string joined_;
  platform::Rect a_;
  platform::Rect b_;
  bool wide_ = false;
  CMotionTimer moveTimer_;
};

}  // namespace controls

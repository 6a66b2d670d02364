// A view of one tall picture (a page of rules, say) with a vertical scroll bar along its
// right edge: the picture is drawn from the scroll offset on, stretched to the view's width
// less the bar's 14 pixels. User-interface thread only.
#pragma once

#include <string>

#include "controls/scroll_wnd.h"
#include "platform/ui/window.h"
#include "utility/draw/picture_cache.h"

namespace controls {

class CPicWnd : public platform::Window {
 public:
  static constexpr int kBarWidth = 14;
  static constexpr platform::ColorRef kBarBackground = 0x484A4C;

  CPicWnd() = default;
  ~CPicWnd() override;

  // A hidden 100 x 100 child of `owner`.
  bool Create(platform::Window* owner, int id);
  // Keeps the folder (ends with '/') and colour; creates the bar (child 1) from
  // folder + "../common/scrollbar.png", line step 50.
  void Init(const std::string& folder, platform::ColorRef background);
  // Shows folder + "<n>.png" from its top.
  void ShowPicture(int n);

  int Offset() const { return offset_; }
  platform::Size PictureSize() const { return {picW_, picH_}; }
  CScrollWnd& Bar() { return bar_; }

 protected:
  bool OnEraseBackground(platform::DeviceContext& dc) override;
  void OnPaint(platform::DeviceContext&) override {}
  void OnSize(platform::Size) override { Layout(); }
  bool OnMouseWheel(const platform::MouseEvent& e, int delta) override;
  platform::LResult OnMessage(uint32_t id, platform::WParam w, platform::LParam l) override;

 private:
  void ClampOffset();
  void Layout();

  std::string folder_;
  platform::ColorRef background_ = 0;
  Utility::SharedPicture picture_;
  CScrollWnd bar_;
  int offset_ = 0;
  int picW_ = 0;
  int picH_ = 0;
};

}  // namespace controls

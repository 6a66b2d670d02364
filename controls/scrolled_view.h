// The common frame of the lobby's list views: a child window whose content is taller than
// the window, a vertical CScrollWnd along its right edge (a 14-pixel strip), and a scroll
// offset, the first content line shown at the top. The wheel steps the bar, the bar's
// WM_SCROLLWND_POS moves the offset; a view paints only the content lines it shows.
//
// User-interface thread only.
#pragma once

#include <string>

#include "controls/scroll_wnd.h"
#include "platform/ui/window.h"

namespace controls {

class ScrolledView : public platform::Window {
 public:
  static constexpr int kBarWidth = 14;

  int ScrollOffset() const { return offset_; }
  int ContentHeight() const { return contentHeight_; }
  const CScrollWnd& ScrollBar() const { return bar_; }

 protected:
  // A hidden child of `owner` at (0, 0, 100, 100).
  bool CreateView(platform::Window* owner, int id, bool tabStop, const char* className);
  // The bar: a hidden child with id 1, owned and notified by the view.
  void CreateBar(platform::ColorRef background, const std::string& picture, int lineStep);
  // The same in the save manager's look (CScrollWnd::InitSaveManager).
  void CreateSaveManagerBar(const std::string& picture, int lineStep);
  void SetBarSkin(platform::ColorRef background, const std::string& picture);
  // The wheel steps the bar by this many lines per notice.
  void SetWheelAmount(int amount) { wheelAmount_ = amount; }

  void SetContentHeight(int height) { contentHeight_ = height; }
  // Content taller than the window: the bar shows and takes its strip.
  bool IsTall() const { return contentHeight_ > GetSize().height; }
  int ShownWidth() const { return GetSize().width - (IsTall() ? kBarWidth : 0); }
  int ClampOffset(int offset) const;
  void ClampOffset() { offset_ = ClampOffset(offset_); }
  void SetOffset(int offset) { offset_ = ClampOffset(offset); }
  // Places the bar for the content height and offset over the right strip.
  void PlaceBar();
  // Invalidates a rectangle given in content coordinates.
  void InvalidateContent(const platform::Rect& content);
  platform::Point ToContent(platform::Point client) const { return {client.x, client.y + offset_}; }

  bool OnEraseBackground(platform::DeviceContext&) override { return true; }
  bool OnMouseWheel(const platform::MouseEvent& e, int delta) override;
  platform::LResult OnMessage(uint32_t id, platform::WParam w, platform::LParam l) override;
  // Messages other than the bar's.
  virtual platform::LResult OnViewMessage(uint32_t id, platform::WParam w, platform::LParam l) {
    return 0;
  }

  platform::Window* owner_ = nullptr;
  CScrollWnd bar_;

 private:
  int offset_ = 0;
  int contentHeight_ = 0;
  int wheelAmount_ = 1;
};

}  // namespace controls

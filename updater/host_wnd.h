// CHostWnd: the one real window behind a tree of skin widgets (the updater's panel and
// install window). It turns the window's mouse input into widget events (press target,
// hover, capture), collects the widgets' invalid areas into one redraw per message-loop turn
// (message 9912), paints the tree off-screen, and on message 9913 (skin changed) has every
// widget look its sprites up again.
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include "controls/skin_window.h"
#include "updater/skin_widget.h"

class SkinFrame;

class CHostWnd : public controls::CSkinWnd, public ConnectionTracker, public IWidgetHost {
 public:
  static constexpr uint32_t kMsgFlushPaint = 9912;
  static constexpr uint32_t kMsgSkinChanged = 9913;

  CHostWnd();
  ~CHostWnd() override;

  // Creates the window ("TBUI HostWnd") at `rect` (screen), owned by `owner` (may be null),
  // hidden. The owner's OnCreateWidgets builds the tree; false fails the creation.
  bool Create(const platform::Rect& rect, platform::Window* owner,
              const std::string& className = "TBUI HostWnd", bool toolWindow = false);

  RootWidget& Root() { return root_; }
  // IWidgetHost: message 9912 posted to the window; the area redrawn now.
  bool PostFlushPaint() override;
  void RedrawArea(const platform::Rect& rect) override;
  bool HoldsCapture() const { return capture_; }

 protected:
  // Builds the widget tree after the window exists.
  virtual bool OnCreateWidgets() { return true; }
  // A skin change reached the window, before the widgets reload.
  virtual void OnSkinChangedHook() {}
  // Cuts the window's shape out of a background frame's picture.
  void SetRegionFromFrame(const SkinFrame& frame);

  bool OnCreate() override;
  void OnPaintContent(platform::DeviceContext& dc) override;
  void OnSize(platform::Size size) override;
  void OnMouseMove(const platform::MouseEvent& e) override;
  void OnLButtonDown(const platform::MouseEvent& e) override;
  void OnLButtonUp(const platform::MouseEvent& e) override;
  void OnLButtonDblClk(const platform::MouseEvent& e) override;
  void OnRButtonDown(const platform::MouseEvent& e) override;
  void OnRButtonUp(const platform::MouseEvent& e) override;
  void OnMButtonDown(const platform::MouseEvent& e) override;
  void OnMButtonUp(const platform::MouseEvent& e) override;
  bool OnMouseWheel(const platform::MouseEvent& e, int delta) override;
  bool OnKeyDown(const platform::KeyEvent& e) override;
  bool OnKeyUp(const platform::KeyEvent& e) override;
  void OnMouseLeave() override;
  bool OnSetCursor(platform::Point client) override;
  void OnCaptureLost() override;
  platform::LResult OnMessage(uint32_t id, platform::WParam wparam,
                              platform::LParam lparam) override;

 private:
  SkinEvent MouseEventOf(int kind, const platform::MouseEvent& e, uint32_t button) const;
  void ButtonDown(const platform::MouseEvent& e, uint32_t button, bool doubleClick);
  void ButtonUp(const platform::MouseEvent& e, uint32_t button);

  RootWidget root_{this};
  bool buttonDown_ = false;
  bool capture_ = false;
  platform::Point lastScreen_;
  bool moved_ = false;
};

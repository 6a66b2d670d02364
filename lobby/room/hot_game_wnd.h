// CHotGameWnd: the small panel of the main window that lists the hot game classes, one row
// each with a quick-join button that opens the class's rooms (WM_LOBBY_OPENGAME to the
// main window).
//
// User-interface thread only.
#pragma once

#include <string>

#include "controls/skin_window.h"
#include "lobby/room/hot_games.h"
#include "lobby/core/ui_messages.h"
#include "platform/gfx/font.h"

namespace lobby {

class CHotGameWnd : public controls::CSkinWnd {
 public:
  CHotGameWnd();
  bool Init(platform::Window* mainWnd, const std::string& skinFolder);
  void AddGame(int32_t classId, const std::string& name);
  const CHotGameRows& Rows() const { return rows_; }

 protected:
  void OnPaintContent(platform::DeviceContext& dc) override;
  void OnMouseMove(const platform::MouseEvent& e) override;
  void OnLButtonDown(const platform::MouseEvent& e) override;
  void OnLButtonUp(const platform::MouseEvent& e) override;
  bool OnSetCursor(platform::Point client) override;

 private:
  platform::Window* owner_ = nullptr;
  CHotGameRows rows_;
  platform::Font font_;
};

}  // namespace lobby

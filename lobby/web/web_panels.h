// The lobby's web promotion panels: the activity page (whose page may ask the lobby to
// open a game), the get-paid page and the brnn detail pop-up. Each shows a configured page
// in a skinned frame with a back or close button; the activity and get-paid pages build
// their address with a fresh token every time they are shown (Navigate).
//
// User-interface thread only.
#pragma once

#include <string>

#include "lobby/web/web_page_wnd.h"

namespace lobby {

inline constexpr char kActivityInRoom[] =
    "由于您在游戏房间中,无法直接跳转.请先退出房间后,在尝试此按钮.";
// The game the activity page's number 1 opens.
inline constexpr int32_t kActivityGame = 2001;

// A child of the main window (id 185), sized to its background plus one pixel.
class CActivityWnd : public CWebPageWnd {
 public:
  explicit CActivityWnd(IWebPageHost* host);
  bool Create(platform::Window* parent, const std::string& skinFolder);
  void Navigate();
  std::string Address() const;
  void OnBtnClick(int id) override;

 protected:
  void OnOk() override { OnBtnClick(1002); }
  void OnCancel() override { OnBtnClick(1001); }
  platform::LResult OnMessage(uint32_t id, platform::WParam wparam,
                              platform::LParam lparam) override;

 private:
  void OnHtmlToLobby(int32_t number);
};

// A child of the main window (id 1180); 712 x 518 in the small layout.
class CGetPaidWnd : public CWebPageWnd {
 public:
  explicit CGetPaidWnd(IWebPageHost* host);
  bool Create(platform::Window* parent, const std::string& skinFolder);
  void Navigate();
  std::string Address() const;
  void OnBtnClick(int id) override;
};

// A pop-up owned by the main window, dragged by its top 26 rows left of x 519.
class CBrnnWnd : public CWebPageWnd {
 public:
  explicit CBrnnWnd(IWebPageHost* host);
  bool Create(platform::Window* owner, const std::string& skinFolder);
  std::string Address() const;
  void OnBtnClick(int id) override;

 protected:
  void OnReloadSkin() override;
};

}  // namespace lobby

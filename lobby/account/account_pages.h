// The main window's account pages: the update notes (a pop-up that is only ever hidden and
// shown again), the quick-recharge page (a new web view on every showing) and the recharge
// and bind page (whose page can ask for the bank panel with HtmlToLobbyMsg(2)).
//
// User-interface thread only.
#pragma once

#include <string>

#include "lobby/web/web_page_wnd.h"

namespace lobby {

// The main window's lobby button that shows the bank panel.
inline constexpr int kLobbyButtonBank = 11;

// The update notes: [update] link, no token, no suffix; dragged anywhere outside its
// button; any button hides it.
class CUpdateDlg : public CWebPageWnd {
 public:
  explicit CUpdateDlg(IWebPageHost* host = nullptr);
  // Builds the hidden window owned by `owner` from `skinFolder` (the skin root + "lobby/").
  bool Init(platform::Window* owner, const std::string& skinFolder);
  void OnBtnClick(int id) override;
};

// The quick-recharge page, a child of the main window (id 1180).
class CQuickChgWnd : public CWebPageWnd {
 public:
  explicit CQuickChgWnd(IWebPageHost* host);
  bool Init(platform::Window* parent, const std::string& skinFolder);
  // A new view for the page built from the current login; the old one goes first.
  void Navigate();
  void OnBtnClick(int id) override;
  std::string Address() const;
};

// The recharge and bind page, a child of the main window (id 152).
class CRechargeDlg : public CWebPageWnd {
 public:
  explicit CRechargeDlg(IWebPageHost* host);
  bool Init(platform::Window* parent, const std::string& skinFolder);
  void Navigate();
  std::string Address() const;
  void OnBtnClick(int id) override;

 protected:
  void OnCancel() override { Back(); }
  void OnReloadSkin() override;
  platform::LResult OnMessage(uint32_t id, platform::WParam wparam,
                              platform::LParam lparam) override;

 private:
  void Back();
};

}  // namespace lobby

// The player data window: the player's own data in two tabs, the base-data page (child
// 1032) and the login-password page (child 1034), with a button to the safe-password
// function and a close button. Dragged by its title row.
//
// User-interface thread only.
#pragma once

#include <memory>
#include <string>

#include "controls/btn_group.h"
#include "controls/skin_window.h"
#include "lobby/account/chg_psd_wnd.h"
#include "lobby/account/player_base_data_wnd.h"
#include "lobby/account/player_data_host.h"
#include "lobby/core/lobby_views.h"

namespace lobby {

class CPlayerDataWnd : public controls::CSkinWnd, public controls::IBtnGroupCallback {
 public:
  static constexpr int kChildId = 181;
  enum Button : int { kBtnClose = 1001, kBtnBaseData = 1002, kBtnChgPsd = 1008, kBtnSafe = 1012 };
  // Where both pages sit in the window.
  static constexpr platform::Point kPageAt{22, 104};
  // A press in this part of the title row drags the window.
  static constexpr platform::Rect kDragArea{0, 0, 489, 41};

  CPlayerDataWnd(IPlayerDataHost* host, LobbyViews& views);
  ~CPlayerDataWnd() override;

  // A hidden child of `main` from `skinFolder` (the skin root + "playerdata/").
  bool Create(platform::Window* main, const std::string& skinFolder);
  void Reload(const std::string& skinFolder, bool redSkin);
  // Shows the window above the panels, or hides it with its avatar picker.
  void ShowWindow(bool show);

  void OnBtnClick(int id) override;

  CPlayerBaseDataWnd* BasePage() const { return base_.get(); }
  CChgPsdWnd* PasswordPage() const { return password_.get(); }
  controls::IBtnGroup* Buttons() const { return buttons_.get(); }

 private:
  void ShowPages(bool base, bool password);

  IPlayerDataHost* host_;
  std::unique_ptr<controls::IBtnGroup> buttons_;
  std::unique_ptr<CPlayerBaseDataWnd> base_;
  std::unique_ptr<CChgPsdWnd> password_;
};

}  // namespace lobby

// The quit confirmation the main window runs when the player closes the lobby: change
// account, quit, or go to the event page. The modal run ends with the clicked button's id;
// Enter and Escape do nothing, except that Escape closes a dialog whose close button did not
// load (it would have no way out otherwise). Pictures from its skin folder ("quitlobby/"):
// "bkg.png", "btn_chgact.png", "btn_quit.png", "btn_event.png" and "../common/btn_cls.png".
//
// User-interface thread only.
#pragma once

#include <memory>
#include <string>

#include "controls/btn_group.h"
#include "controls/skin_window.h"

namespace lobby {

enum QuitLobbyButton : int {
  kQuitIdClose = 1000,
  kQuitIdChangeAccount = 1002,
  kQuitIdQuit = 1003,
  kQuitIdWages = 1004,
};

class CQuitLobbyDlg : public controls::CSkinWnd, public controls::IBtnGroupCallback {
 public:
  // `owner`: the window the dialog centres on and disables while it runs (may be null).
  explicit CQuitLobbyDlg(platform::Window* owner);
  ~CQuitLobbyDlg() override;

  void SetSkinDir(const std::string& folder);
  // Creates the dialog (sized to its background, centred on the owner) with its four
  // buttons; false when the window could not be made.
  bool Create();
  // Creates when needed and runs; the clicked button's id, -1 when it could not run.
  int DoModal();
  void OnBtnClick(int id) override;
  controls::IBtnGroup* BtnGroup() const { return buttons_.get(); }

 protected:
  void OnReloadSkin() override;
  void OnCancel() override;

 private:
  platform::Window* owner_;
  std::unique_ptr<controls::IBtnGroup> buttons_;
};

}  // namespace lobby

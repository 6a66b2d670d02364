// CPsdDlg: the table password dialog. The table view gives it a target (room, table, seat,
// watch) and shows it; OK checks the typed password and hands the target with the password
// to the lobby, which sends the sit-down request. Not modal; one for the whole lobby.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "controls/btn_group.h"
#include "controls/skin_window.h"

namespace controls {
class CMyEdit;
}

namespace lobby {

enum PsdDlgId : int { kPsdBtnClose = 1001, kPsdBtnOk = 1002, kPsdBtnCancel = 1003 };

// What WM_LOBBY_SITDOWN carries.
struct SitDownTarget {
  int32_t roomId = 0;
  int32_t table = 0;
  int32_t seat = 0;
  std::string password;
  bool watch = false;
};

class CPsdDlg : public controls::CSkinWnd, public controls::IBtnGroupCallback {
 public:
  using SitDown = std::function<void(const SitDownTarget&)>;
  using Notice = std::function<void(const std::string&)>;

  CPsdDlg();
  ~CPsdDlg() override;

  // `sitDown` sends the request; `notice` shows a refusal (kind 3, icon 0).
  bool Init(platform::Window* owner, const std::string& skinFolder, bool redSkin, SitDown sitDown,
            Notice notice);
  void Reload(const std::string& skinFolder, bool redSkin);
  void SetTarget(int32_t roomId, int32_t table, int32_t seat, bool watch);
  const SitDownTarget& Target() const { return target_; }
  std::string GetPassword() const;
  controls::CMyEdit* Edit() { return edit_.get(); }

  void OnBtnClick(int id) override;

 protected:
  void OnOk() override { OnBtnClick(kPsdBtnOk); }
  void OnCancel() override { OnBtnClick(kPsdBtnCancel); }
  // The keyboard the dialog gets goes on to its one field: the player types the password
  // as soon as the dialog opens.
  void OnSetFocus(platform::WindowHandle previous) override;

 private:
  std::unique_ptr<controls::IBtnGroup> buttons_;
  std::unique_ptr<controls::CMyEdit> edit_;
  SitDownTarget target_;
  SitDown sitDown_;
  Notice notice_;
};

}  // namespace lobby

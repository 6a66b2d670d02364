// The leave-match confirmation a game window shows when the player closes it while the match
// is not over. OK hides it and asks the host to leave the match; close, cancel and Escape
// only hide it; Enter acts as OK. Pictures from the game window's skin folder:
// "outmatch.png" (the window is its size plus one pixel, corners rounded 5 by 5),
// "btn_matchcls.png", "btn_ok.png" and "btn_cancel.png". Its arrow cursor comes from the
// main skin's "common/arrow.cur". Created once with its game window, hidden until shown.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "controls/btn_group.h"
#include "controls/skin_window.h"

namespace lobby {

enum OutMatchButton : int {
  kOutMatchClose = 1001,
  kOutMatchOk = 1002,
  kOutMatchCancel = 1003,
};

// What the confirmation asks of its game window.
class OutMatchHost {
 public:
  virtual ~OutMatchHost() = default;
  // Leaves the match of `roomId` (the main window's room state, by the match's status).
  virtual void LeaveMatch(int32_t roomId) = 0;
};

class COutMatchDlg : public controls::CSkinWnd, public controls::IBtnGroupCallback {
 public:
  // `owner`: the game window it centres on.
  COutMatchDlg(platform::Window* owner, OutMatchHost& host);
  ~COutMatchDlg() override;

  // Builds the hidden window from `skinFolder` for the match of `roomId`, its cursor from
  // `cursorFolder` (the main skin folder); false when the window could not be made.
  bool Create(const std::string& skinFolder, int32_t roomId, const std::string& cursorFolder);
  // Shows the window centred on its owner.
  void Show();
  void OnBtnClick(int id) override;

  int32_t RoomId() const { return roomId_; }
  controls::IBtnGroup* BtnGroup() const { return buttons_.get(); }

 protected:
  void OnOk() override { OnBtnClick(kOutMatchOk); }
  void OnCancel() override { OnBtnClick(kOutMatchCancel); }

 private:
  platform::Window* owner_;
  OutMatchHost& host_;
  int32_t roomId_ = 0;
  std::unique_ptr<controls::IBtnGroup> buttons_;
};

}  // namespace lobby

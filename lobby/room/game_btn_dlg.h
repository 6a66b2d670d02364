// The game window's chat input bar: an edit with a prompt and the buttons to send, clear
// the chat panel, open the quick phrases and open or close the chat panel. It decides
// nothing: every click is posted to the game window as message 1824 (wparam the button id);
// Enter is the send button, Escape does nothing.
//
// User-interface thread.
#pragma once

#include <memory>
#include <string>

#include "controls/btn_group.h"
#include "controls/my_edit.h"
#include "controls/skin_window.h"

namespace lobby::game {

constexpr uint32_t WM_GAME_BARCMD = 1824;

enum BtnDlgButton {
  kBarOpenChat = 1001,
  kBarCloseChat = 1002,
  kBarPhrases = 1004,
  kBarSend = 1005,
  kBarClear = 1006,
};

class CBtnDlg : public controls::CSkinWnd, public controls::IBtnGroupCallback {
 public:
  CBtnDlg();
  ~CBtnDlg() override;

  // Creates the hidden bar owned by the game window, skinned from `skinFolder` (its
  // "bkg" picture, "config.ini" section "btndlg").
  bool Init(platform::Window* owner, const std::string& skinFolder);
  void OnBtnClick(int id) override;

  controls::CMyEdit* Edit() const { return edit_.get(); }
  controls::IBtnGroup* Buttons() const { return buttons_.get(); }

 protected:
  void OnOk() override;
  void OnCancel() override {}

 private:
  platform::Window* owner_ = nullptr;
  std::unique_ptr<controls::IBtnGroup> buttons_;
  std::unique_ptr<controls::CMyEdit> edit_;
};

}  // namespace lobby::game

// CBankDlg: the bank of a game window. While the player sits in a game the lobby's bank
// takes no deposits or withdrawals; this small dialog, which the game module opens through
// its host, shows the bank gold and withdraws gold under the safe password, sent to the game
// server of the window's room. Its look is the game's own: "bankdlg.png" and the [bankdlg]
// section of the game skin's "config.ini" (colours r,g,b; rectangles left,top,right,bottom;
// points x,y). The confirm button hides the dialog before it checks what was typed; Enter
// and Escape do nothing; a press in the top 50 rows away from a button drags it.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "controls/btn_group.h"
#include "controls/edit_prompt.h"
#include "controls/skin_window.h"
#include "lobby/bank/bank_host.h"
#include "lobby/bank/bank_view.h"
#include "platform/ui/edit_control.h"

namespace lobby {

enum BankDlgId : int {
  kBankDlgClose = 1001,
  kBankDlgOk = 1002,
  kBankDlgAll = 1003,
  kBankDlgAmountEdit = 1140,
  kBankDlgPasswordEdit = 1141,
};

class CBankDlg : public controls::CSkinWnd,
                 public controls::IBtnGroupCallback,
                 public IGameBankView {
 public:
  explicit CBankDlg(IGameBankHost& host);
  ~CBankDlg() override;

  // A hidden pop-up owned by the game window.
  bool Create(platform::Window* gameWindow);
  // Builds the dialog from the game window's skin folder (ends with '/') for room `roomId`.
  bool Init(const std::string& skinFolder, int32_t roomId);

  void OnBtnClick(int id) override;

  // IGameBankView: shown centred on the game window, or hidden.
  using platform::Window::Show;
  void Show(bool show) override;
  void SetBankGoldText(const std::string& text) override;

  platform::EditControl* AmountEdit() const { return amount_.get(); }
  platform::EditControl* PasswordEdit() const { return password_.get(); }
  const controls::EditPrompt& Label() const { return label_; }
  controls::IBtnGroup* BtnGroup() const { return buttons_.get(); }

 protected:
  void OnPaintContent(platform::DeviceContext& dc) override;

 private:
  void Withdraw();

  IGameBankHost& host_;
  platform::Window* gameWindow_ = nullptr;
  int32_t roomId_ = 0;
  std::unique_ptr<platform::EditControl> amount_;
  std::unique_ptr<platform::EditControl> password_;
  std::unique_ptr<controls::IBtnGroup> buttons_;
  controls::EditPrompt label_;
};

}  // namespace lobby

// CResetSafePsdDlg: the bank's dialog that gives a player who forgot his safe password a new
// one. Step one asks the lobby server for a verification code, sent to the player's e-mail
// address or phone, and sends the code he typed back; once the server has taken the code,
// step two takes the new safe password twice and sends its digest. The lobby's handlers move
// it between the steps and close it through IResetSafePsdView; the code buttons stay
// disabled for a minute after a code was asked for (timer 1009), unless the server refused.
//
// A pop-up owned by the bank panel's top-level window, drawn from the bank's skin folder
// ("resetpsd.png", the bank's edits and buttons); dragged by its title bar. The bank panel's
// reset button opens it; its first step also leads to the forgotten-password web page
// (config.ini [bankpsd] getpsdlink) when one is configured.
//
// User-interface thread only.
#pragma once

#include <memory>
#include <string>

#include "controls/btn_group.h"
#include "controls/my_edit.h"
#include "controls/skin_window.h"
#include "lobby/bank/bank_host.h"
#include "lobby/bank/bank_view.h"
#include "lobby/core/lobby_views.h"

namespace lobby {

enum ResetSafePsdButton : int {
  kResetClose = 1000,
  kResetMailCode = 1001,  // the code button: a code to the e-mail address
  kResetPhoneCode = 1002,
  kResetNext = 1003,
  kResetOk = 1004,
  kResetWebPage = 1005,  // the forgotten-password web page, when config.ini names one
};

inline constexpr uint32_t kResetCodeTimer = 1009;
inline constexpr int kResetCodeWaitSeconds = 60;
inline constexpr int32_t kCodeByMail = 1024;
inline constexpr int32_t kCodeByPhone = 512;

class CResetSafePsdDlg : public controls::CSkinWnd,
                         public controls::IBtnGroupCallback,
                         public IResetSafePsdView {
 public:
  CResetSafePsdDlg(IBankHost& host, LobbyViews& views);
  ~CResetSafePsdDlg() override;

  // A hidden pop-up over `panel`, built from the bank's `skinFolder`.
  bool Create(platform::Window* panel, const std::string& skinFolder);
  void Reload(const std::string& skinFolder);
  // Shows the dialog on its first step, emptied, centred over `over`.
  void Open(const platform::Window* over);

  void OnBtnClick(int id) override;

  // IResetSafePsdView
  void CloseAll() override;
  void ShowStep(bool second, const std::string& text) override;
  void ResetCodeButton(bool keep) override;

  // 1 or 2; which controls show.
  int Step() const { return step_; }
  // The seconds until the code buttons come back; 0 when they are enabled.
  int CountDown() const { return countDown_; }
  const std::string& StepText() const { return stepText_; }
  controls::CMyEdit* CodeEdit() const { return code_.get(); }
  controls::CMyEdit* PasswordEdit(size_t i) const { return password_[i].get(); }
  controls::IBtnGroup* BtnGroup() const { return buttons_.get(); }

 protected:
  void OnPaintContent(platform::DeviceContext& dc) override;
  void OnTimer(uint32_t id) override;
  void OnCancel() override { CloseAll(); }

 private:
  void ShowControls();
  void AskForCode(int32_t channel);
  void SendCode();
  void SendPassword();
  void StopCountDown();

  IBankHost& host_;
  ScopedView<IResetSafePsdView> port_;
  std::unique_ptr<controls::IBtnGroup> buttons_;
  std::unique_ptr<controls::CMyEdit> code_;
  std::unique_ptr<controls::CMyEdit> password_[2];
  int step_ = 1;
  int countDown_ = 0;
  std::string stepText_;
};

}  // namespace lobby

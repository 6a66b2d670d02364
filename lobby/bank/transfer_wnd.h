// The bank's transfer page (tab 10019): gold from the bank to another player, named by his
// numeric id typed twice, under the safe password. The page checks the input against the
// bank gold and the limits the lobby server sent, then asks the server to check the
// transfer (step 0); the server's answer brings the confirmation box that carries the
// request, and only its confirmation moves the gold. The amount shows in Chinese capital
// numerals as it is typed; a tick keeps the safe password in its edit for the login.
//
// User-interface thread only.
#pragma once

#include <memory>
#include <string>

#include "controls/btn_group.h"
#include "controls/check_group.h"
#include "controls/edit_prompt.h"
#include "controls/my_edit.h"
#include "controls/skin_window.h"
#include "lobby/bank/bank_host.h"

namespace lobby {

enum TransferControl : int { kTransferConfirm = 10020, kTransferAll = 10021, kTransferKeep = 3001 };

// The two limit labels of a transfer configuration: the fifth value in units of 10,000 and
// the last one as units of 10,000 or, with a display mode other than 0, as a percentage.
std::string TransferLimitText(const BankTransferConfig& config);
std::string TransferShareText(const BankTransferConfig& config);

class CTransferWnd : public controls::CSkinWnd,
                     public controls::IBtnGroupCallback,
                     public controls::ICheckGroupCallback {
 public:
  explicit CTransferWnd(IBankHost& host);
  ~CTransferWnd() override;

  bool Create(platform::Window* panel, const std::string& skinFolder);
  void Reload(const std::string& skinFolder);
  void SetTransferConfig(const BankTransferConfig& config);

  void OnBtnClick(int id) override;
  void OnCheckClick(int id, bool checked) override;

  controls::CMyEdit* ReceiverEdit() const { return receiver_.get(); }
  controls::CMyEdit* RepeatEdit() const { return repeat_.get(); }
  controls::CMyEdit* AmountEdit() const { return amount_.get(); }
  controls::CMyEdit* PasswordEdit() const { return password_.get(); }
  controls::IBtnGroup* BtnGroup() const { return buttons_.get(); }
  controls::ICheckGroup* CheckGroup() const { return checks_.get(); }
  const controls::EditPrompt& CapitalLabel() const { return capital_; }
  const controls::EditPrompt& LimitLabel(int i) const { return limits_[i]; }

 protected:
  void OnPaintContent(platform::DeviceContext& dc) override;
  void OnPaintOverlay(platform::DeviceContext& dc) override;
  platform::LResult OnMessage(uint32_t id, platform::WParam w, platform::LParam l) override;

 private:
  void Submit();

  IBankHost& host_;
  bool keepPassword_ = false;
  std::unique_ptr<controls::IBtnGroup> buttons_;
  std::unique_ptr<controls::ICheckGroup> checks_;
  std::unique_ptr<controls::CMyEdit> receiver_, repeat_, amount_, password_;
  controls::EditPrompt capital_;
  controls::EditPrompt limits_[2];
};

}  // namespace lobby

/*
 * Builds the transfer page, shows the server's limits on it and turns its input into a checked
 * request. Create makes the controls and must succeed before the page is of use; SetTransferConfig
 * only refreshes the two limit labels, while Submit asks the host for the limits again when it
 * checks. Edit changes arrive through OnMessage, which keeps the amount in capitals in step with
 * the amount edit. Clicks and the Return key both end in OnBtnClick, so there is one way to
 * Submit.
 */
#include "lobby/bank/transfer_wnd.h"

#include "controls/control_fonts.h"
#include "controls/control_messages.h"
#include "lobby/bank/bank_input.h"
#include "lobby/bank/bank_page.h"
#include "lobby/core/notice.h"
#include "utility/draw/draw.h"
#include "utility/text/fields.h"
#include "utility/text/text_format.h"

namespace lobby {

namespace {

constexpr int kTransferWindowId = 1056;
constexpr char kBackground[] = "transfer.png";
constexpr char kLabelFont[] = "微软雅黑,20,0";

}  // namespace

std::string TransferLimitText(const BankTransferConfig& config) {
  // Whole division drops the rest: 50000 gives "5W", and 59999 gives "5W" too.
  return FormatString("%dW", config.value[4] / 10000);
}

std::string TransferShareText(const BankTransferConfig& config) {
  // The same value6 is read in two ways: 20000 shows as "2W" when value5 is 0, while 5 shows as "5
  // %" when it is not.
  return config.value5 != 0 ? FormatString("%d %%", config.value6)
                            : FormatString("%dW", config.value6 / 10000);
}

CTransferWnd::CTransferWnd(IBankHost& host) : host_(host) {
  SetBackground(kBackground);
}

CTransferWnd::~CTransferWnd() = default;

bool CTransferWnd::Create(platform::Window* panel, const std::string& skinFolder) {
  if (!CreateBankPage(*this, panel, kTransferWindowId, "CTransferWnd", skinFolder, kBackground,
                      {0, 0}))
    return false;
  buttons_ = controls::CreateBtnGroup();
  buttons_->Init(this, this, 0xFFFFFF, false);
  buttons_->AddBtn(kTransferAll, skinFolder + "btn_all.png", 523, 140, true, controls::kBtnNormal,
                   false);
  // The small panel shows the page only 300 pixels down from its place: the confirm button
  // comes up under the limit labels there.
  buttons_->AddBtn(kTransferConfirm, skinFolder + "btn_transferok.png", 343,
                   host_.SmallLayout() ? 250 : 272, true, controls::kBtnNormal, false);
  checks_ = controls::CreateCheckGroup();
  checks_->Init(this, this, skinFolder + "../common/check.png", 0xFAFAFA,
                controls::GetFont(kLabelFont), true, 0x000000);
  checks_->AddItem(kTransferKeep, "本次登录保存密码", {523, 182, 623, 202}, false, true);
  // The page is handed plain pointers here; buttons_ and checks_ keep the ownership.
  SetParts({buttons_.get(), checks_.get()});

  const BankEditLook look = CreatedEditLook(host_.RedSkin(), kMoneyPageRedBackground);
  constexpr uint32_t kDigits = controls::ES_NUMBER | controls::ES_AUTOHSCROLL;
  receiver_ = MakeBankEdit(this, skinFolder, "请输入获赠人ID", kDigits, 0, look, {286, 69});
  repeat_ = MakeBankEdit(this, skinFolder, "请重复获赠人ID", kDigits, 16, look, {286, 106});
  amount_ = MakeBankEdit(this, skinFolder, "请输入赠送金币数", kDigits, 16, look, {286, 140});
  // The amount in capitals has no control of its own: OnMessage sets this text and OnPaintContent
  // draws it in this rectangle, between the amount edit and the password edit.
  capital_.font = controls::GetFont(kLabelFont);
  capital_.color = 0xE1E1E1;
  capital_.format = platform::kTextLeft;
  capital_.rect = {286, 161, 586, 181};
  password_ = MakeBankEdit(this, skinFolder, "请输入安全密码",
                           controls::ES_PASSWORD | controls::ES_AUTOHSCROLL, 16, look, {286, 182});
  // Tab runs in a ring from receiver to repeat, amount, password and back to receiver. It is
  // linked only when all four edits exist, since each link dereferences one of them.
  if (receiver_ && repeat_ && amount_ && password_) {
    receiver_->SetTabNext(repeat_.get());
    repeat_->SetTabNext(amount_.get());
    amount_->SetTabNext(password_.get());
    password_->SetTabNext(receiver_.get());
  }
  // Return in one of the edits acts as a click on the confirm button and so goes through the same
  // checks.
  ConfirmOnReturn({receiver_.get(), repeat_.get(), amount_.get(), password_.get()},
                  [this] { OnBtnClick(kTransferConfirm); });
  // The rectangles overlap between 380 and 400, but the texts are right-aligned, ending at 400 and
  // 520, so a short second text stays clear of the first.
  const platform::Rect limitRects[2] = {{260, 212, 400, 237}, {380, 212, 520, 237}};
  for (int i = 0; i < 2; ++i) {
    limits_[i].font = controls::GetFont("微软雅黑,23,0");
    limits_[i].color = 0x0000FF;
    limits_[i].format = platform::kTextRight;
    limits_[i].rect = limitRects[i];
  }
  return true;
}

// Changes pictures and edit looks in place; the typed texts and the limit labels are not set anew.
void CTransferWnd::Reload(const std::string& skinFolder) {
  ReloadSkin(skinFolder);
  if (buttons_) {
    buttons_->SetBtnImage(kTransferAll, skinFolder + "btn_all.png");
    buttons_->SetBtnImage(kTransferConfirm, skinFolder + "btn_transferok.png");
  }
  const BankEditLook look = ReloadedEditLook(host_.RedSkin());
  for (controls::CMyEdit* edit : {receiver_.get(), repeat_.get(), amount_.get(), password_.get()})
    ReskinBankEdit(edit, skinFolder, look);
  InvalidateAll(false);
}

void CTransferWnd::SetTransferConfig(const BankTransferConfig& config) {
  limits_[0].text = TransferLimitText(config);
  limits_[1].text = TransferShareText(config);
  // Only the two label areas are repainted; the labels are drawn in OnPaintOverlay.
  Invalidate(limits_[0].rect, false);
  Invalidate(limits_[1].rect, false);
}

void CTransferWnd::OnBtnClick(int id) {
  if (id == kTransferAll && amount_)
    amount_->SetText(std::to_string(host_.BankGold()));
  else if (id == kTransferConfirm)
    Submit();
}

// The state passed in is ignored. keepPassword_ starts false and flips on each click, so it agrees
// with the tick only if the box starts unticked and each click is reported once.
void CTransferWnd::OnCheckClick(int id, bool) {
  if (id == kTransferKeep)
    keepPassword_ = !keepPassword_;
}

// Checks run from the missing safe password through the typed texts to the limits, and the first
// that fails shows its notice and ends the call with the edits untouched.
void CTransferWnd::Submit() {
  if (!receiver_ || !repeat_ || !amount_ || !password_)
    return;
  const std::string receiverText = receiver_->GetText();
  const std::string repeatText = repeat_->GetText();
  const std::string password = password_->GetText();
  auto refuse = [this](const std::string& text) { host_.ShowMsgBox(kNoticePlain, text); };
  if (!host_.HasSafePassword())
    return host_.ShowMsgBox(kNoticeSetSafePassword, "请先设置安全密码");
  if (receiverText.empty())
    return refuse("请输入数字帐号");
  if (repeatText.empty())
    return refuse("请重复数字帐号");
  // The texts are compared, not the numbers, so "007" and "7" count as different ids.
  if (receiverText != repeatText)
    return refuse("帐号两次输入不同，请重新输入");
  if (password.empty())
    return refuse("请输入银行密码。");
  const int64_t receiver = ParseAmount(receiverText);
  const int64_t amount = ParseAmount(amount_->GetText());
  const int32_t bankGold = host_.BankGold();
  // value[0] is the least gold the bank must hold before a transfer, value[1] the most and
  // value[2] the least that one transfer may carry. With 1000, 500 and 100, a bank of 900 is
  // refused whatever the amount, and a bank of 1000 may give 100 to 500.
  const BankTransferConfig limits = host_.TransferConfig();
  // A recipient beyond any id is none at all.
  if (receiver <= 0 || receiver >= kAmountBeyondField)
    return refuse("请输入数字帐号");
  // Together with the lower bound checked further down, this keeps the amount within 32 bits for
  // the cast in the request.
  if (amount > bankGold)
    return refuse(FormatString("赠送金币不能大于银行最大金币(%d)，请重新输入。", bankGold));
  if (bankGold < limits.value[0])
    return refuse(FormatString("银行金币不得少于 %d", limits.value[0]));
  // Nothing is ever given: an amount of nothing is refused as below the least one.
  if (amount < limits.value[2] || amount > limits.value[1] || amount <= 0)
    return refuse(
        FormatString("赠送金币不得少于 %d, 不得大于 %d", limits.value[2], limits.value[1]));
  receiver_->SetText("");
  repeat_->SetText("");
  amount_->SetText("");
  // The ticked box spares only the password; the ids and the amount have to be typed again for the
  // next transfer.
  if (!keepPassword_)
    password_->SetText("");
  host_.RequestBankTransfer(0, static_cast<int32_t>(receiver), static_cast<int32_t>(amount),
                            PasswordDigest(password), std::string());
}

platform::LResult CTransferWnd::OnMessage(uint32_t id, platform::WParam w, platform::LParam l) {
  // The message carries the address of the edit that changed, so changes in the other three edits
  // leave the label alone.
  if (id == controls::WM_EDIT_CHANGE && amount_ &&
      w == platform::WParam(reinterpret_cast<uintptr_t>(amount_.get()))) {
    const int64_t amount = ParseAmount(amount_->GetText());
    // An empty edit blanks the label instead of showing a number in capitals for it.
    capital_.text =
        amount_->GetText().empty() ? std::string() : Utility::ToChineseCapitalNumber(amount);
    Invalidate(capital_.rect, false);
  }
  // The base class gets the message in either case, the amount's change included.
  return CSkinWnd::OnMessage(id, w, l);
}

void CTransferWnd::OnPaintContent(platform::DeviceContext& dc) {
  if (!capital_.text.empty())
    Utility::DrawOutlinedText(dc, capital_.font, capital_.format, capital_.text, capital_.color,
                              0x000000, capital_.rect);
}

// The limit labels stand above the buttons and the check box.
void CTransferWnd::OnPaintOverlay(platform::DeviceContext& dc) {
  for (const controls::EditPrompt& limit : limits_)
    if (!limit.text.empty())
      Utility::DrawTextInRect(dc, limit.font, limit.rect, limit.format, limit.text, limit.color);
}

}  // namespace lobby

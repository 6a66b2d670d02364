/*
 * Lets the player change the login password with three edits and two buttons. On OK the texts go
 * through CheckLoginPassword, which returns either a refusal text or the digests of both
 * passwords, and the host then shows the notice or sends the request. The rules are kept apart
 * from the window in a function that touches no window state. The current password is not verified
 * here; the server does that.
 */
#include "lobby/account/chg_psd_wnd.h"

#include <algorithm>

#include "lobby/bank/bank_input.h"
#include "lobby/bank/bank_page.h"
#include "lobby/core/notice.h"

namespace lobby {

namespace {

constexpr char kBackground[] = "chgpsd.png";
constexpr platform::Point kOkAt{205, 245};
constexpr platform::Point kResetAt{345, 245};
constexpr platform::Rect kEditText{5, 1, 170, 21};
// The same 16 that CheckLoginPassword allows at most, counted in bytes.
constexpr int kLimit = 16;

struct EditRow {
  const char* prompt;
  platform::Point at;
};
// The rows run in the order of edits_, which Text indexes by Field; moving a row would hand the
// wrong text to the check.
constexpr EditRow kEdits[] = {
    {"输入旧登录密码", {210, 62}},
    {"输入新登录密码", {210, 96}},
    {"重复新登录密码", {210, 128}},
};

// The red skin's edits have another background at creation than after a skin switch.
BankEditLook EditLook(bool redSkin, bool created) {
  if (redSkin)
    return {0x2D221D, created ? platform::ColorRef{0x04183E} : platform::ColorRef{0x04042F},
            0xFFFFFF};
  return {0x793518, 0x793518, 0xFFFFFF};
}

// A refusal is known by its non-zero kind, which OnBtnClick tests. `clear` says whether the player
// must type everything again.
PasswordSubmission Refuse(std::string text, bool clear) {
  PasswordSubmission s;
  s.refusalKind = kNoticePlain;
  s.refusal = std::move(text);
  s.clear = clear;
  return s;
}

// True for an empty text as well; the caller has refused that earlier.
bool AllDigits(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A single byte never counts as Chinese: the length rule refuses it next.
bool HoldsChinese(const std::string& text) {
  // Any byte from 0x80 up counts, so other non-ASCII letters are refused too: "é" in UTF-8 is the
  // bytes 0xC3 0xA9.
  return text.size() >= 2 && std::any_of(text.begin(), text.end(), [](char c) {
           return static_cast<unsigned char>(c) >= 0x80;
         });
}

}  // namespace

// The first broken rule decides the text shown. Missing, differing or unchanged passwords keep
// what was typed; a new password of the wrong form clears it. Lengths are in bytes: "12345" is too
// short, "123456789" is too simple with nine digits, while "1234567890" and "abcdef" pass.
PasswordSubmission CheckLoginPassword(const std::string& oldPassword, const std::string& password,
                                      const std::string& repeated) {
  if (password.empty())
    return Refuse("请输入新密码。", false);
  if (repeated.empty())
    return Refuse("请重复新密码。", false);
  if (oldPassword.empty())
    return Refuse("请输入当前密码。", false);
  if (password != repeated)
    return Refuse("新密码两次输入不同，请重新输入", false);
  if (password == oldPassword)
    return Refuse("新旧密码不能相同，请重新输入", false);
  if (HoldsChinese(password))
    return Refuse("密码中有中文，请重新输入！", true);
  if (password.size() < 6)
    return Refuse("密码少于6个字符，请重新输入！", true);
  if (password.size() > 16)
    return Refuse("密码超过16个字符，请重新输入！", true);
  if (AllDigits(password) && password.size() <= 9)
    return Refuse("密码过于简单，请重新输入！", true);
  PasswordSubmission s;
  // An accepted password also clears the edits, so no password stays in the window after sending.
  s.clear = true;
  s.oldDigest = PasswordDigest(oldPassword);
  s.newDigest = PasswordDigest(password);
  return s;
}

CChgPsdWnd::~CChgPsdWnd() {
  // The part list holds a bare pointer to the button group, so it is emptied before the group
  // dies. The edits are children of this window and go before Destroy takes it down.
  SetParts({});
  for (auto& edit : edits_)
    edit.reset();
  Destroy();
}

bool CChgPsdWnd::Init(platform::Window* owner, const std::string& skinFolder) {
  if (!CreateBankPage(*this, owner, kChildId, "CChgPsdWnd", skinFolder, kBackground, {0, 0}))
    return false;
  SetBackground(kBackground, platform::BlitMode::kCopy);
  buttons_ = controls::CreateBtnGroup();
  buttons_->Init(this, this, 0xFFFFFF, false);
  buttons_->AddBtn(kBtnOk, skinFolder + "btn_ok.png", kOkAt.x, kOkAt.y, true, controls::kBtnNormal,
                   false);
  buttons_->AddBtn(kBtnReset, skinFolder + "btn_reset.png", kResetAt.x, kResetAt.y, true,
                   controls::kBtnNormal, false);
  SetParts({buttons_.get()});
  // Without a host the page gets the blue look.
  const BankEditLook look = EditLook(host_ && host_->RedSkin(), true);
  for (size_t i = 0; i < edits_.size(); ++i)
    edits_[i] = MakeBankEdit(this, skinFolder, kEdits[i].prompt,
                             controls::ES_PASSWORD | controls::ES_AUTOHSCROLL, kLimit, look,
                             kEdits[i].at, kEditText);
  // Tab runs old -> new -> repeat -> old.
  for (size_t i = 0; i < edits_.size(); ++i)
    if (edits_[i] && edits_[(i + 1) % edits_.size()])
      edits_[i]->SetTabNext(edits_[(i + 1) % edits_.size()].get());
  return true;
}

void CChgPsdWnd::Reload(const std::string& skinFolder) {
  ReloadSkin(skinFolder);
  if (buttons_) {
    buttons_->SetBtnImage(kBtnOk, skinFolder + "btn_ok.png");
    buttons_->SetBtnImage(kBtnReset, skinFolder + "btn_reset.png");
  }
  const BankEditLook look = EditLook(host_ && host_->RedSkin(), false);
  for (const auto& edit : edits_)
    ReskinBankEdit(edit.get(), skinFolder, look);
  InvalidateAll(false);
}

// An edit that could not be made reads as empty, so the check refuses the submission instead of
// reaching through a null pointer.
std::string CChgPsdWnd::Text(Field field) const {
  return edits_[field] ? edits_[field]->GetText() : std::string();
}

void CChgPsdWnd::ClearInputs() {
  for (const auto& edit : edits_)
    if (edit)
      edit->SetText("");
}

void CChgPsdWnd::OnBtnClick(int id) {
  if (id == kBtnReset)
    return ClearInputs();
  if (id != kBtnOk)
    return;
  // The check works on copies of the texts and returns finished digests, so clearing the edits
  // next loses nothing that is still to be sent.
  const PasswordSubmission s = CheckLoginPassword(Text(kOld), Text(kNew), Text(kRepeat));
  if (s.clear)
    ClearInputs();
  if (!host_)
    return;
  if (s.refusalKind != 0)
    return host_->ShowPasswordNotice(s.refusal);
  // Kind 0 is the login password; OnPassword gets the same 0 back in value1.
  host_->RequestModifyPassword(0, s.oldDigest, s.newDigest);
}

}  // namespace lobby

/*
 * Resets the safe password in two steps: first a code is requested by mail or phone and typed in,
 * then the new password is entered twice. The buttons only send requests through the host; the
 * move to the second step comes from outside through ShowStep. step_ is the shared state that
 * ShowControls turns into visible buttons and fields and that painting uses to choose captions.
 * The wait between two code requests runs apart from the steps and goes on when the dialog is
 * closed.
 */
#include "lobby/bank/reset_safe_psd_dlg.h"

#include "controls/control_fonts.h"
#include "lobby/bank/bank_input.h"
#include "lobby/bank/bank_page.h"
#include "lobby/bank/bank_password_pages.h"
#include "lobby/core/notice.h"
#include "utility/draw/draw.h"
#include "utility/text/text_format.h"

namespace lobby {

namespace {

constexpr char kBackground[] = "resetpsd.png";
constexpr int kTitleRows = 36;
constexpr int kCodeLength = 6;  // the server's codes; its field holds six characters and a zero
constexpr int kPasswordLimit = 16;
constexpr char kCaptionFont[] = "微软雅黑,18,0";
constexpr platform::ColorRef kCaptionColor = 0x78DCFF;  // warm yellow
constexpr platform::ColorRef kTextColor = 0xFFFFFF;

// Create, Reload and ShowControls all walk this table, so a new button needs just a row here and a
// case in OnBtnClick. The next and OK buttons can share the place 150, 200 because they belong to
// different steps.
struct ButtonRow {
  int id;
  const char* picture;
  platform::Point at;
  int step;  // 0: both steps
};
constexpr ButtonRow kButtons[] = {
    {kResetClose, "../common/btn_cls.png", {384, 4}, 0},
    {kResetMailCode, "btn_mailcode.png", {90, 118}, 1},
    {kResetPhoneCode, "btn_phonecode.png", {230, 118}, 1},
    {kResetNext, "btn_next.png", {150, 200}, 1},
    {kResetOk, "btn_ok.png", {150, 200}, 2},
    {kResetWebPage, "btn_webpsd.png", {300, 206}, 1},
};

constexpr platform::Point kCodeAt{176, 66};
constexpr platform::Point kPasswordAt[2] = {{176, 96}, {176, 132}};

struct StepCaption {
  const char* text;
  platform::Rect rect;
  int step;
};
constexpr StepCaption kCaptions[] = {
    {"验证码：", {40, 66, 170, 88}, 1},
    {"新安全密码：", {40, 96, 170, 118}, 2},
    {"重复新密码：", {40, 132, 170, 154}, 2},
};
constexpr platform::Rect kCountDownRect{40, 158, 380, 180};
constexpr platform::Rect kStepTextRect{40, 44, 380, 66};

}  // namespace

CResetSafePsdDlg::CResetSafePsdDlg(IBankHost& host, LobbyViews& views)
    : host_(host), port_(views.resetSafePsd, this) {
  SetBackground(kBackground, platform::BlitMode::kCopy);
  SetCaption(TopRows(kTitleRows));
}

// The window goes first, while the fields and buttons that live in it still exist.
CResetSafePsdDlg::~CResetSafePsdDlg() {
  Destroy();
}

bool CResetSafePsdDlg::Create(platform::Window* panel, const std::string& skinFolder) {
  SetSkinFolder(skinFolder);
  CreateParams params;
  // The owner is the top-level window that holds the panel, not the panel itself.
  params.owner = panel ? panel->TopLevel() : nullptr;
  params.className = "CResetSafePsdDlg";
  // A second call keeps the window but builds the buttons and fields anew.
  if (!IsCreated() && !platform::Window::Create(params))
    return false;
  if (const Utility::Picture* background = Background())
    SetSize(background->surface.GetSize());
  buttons_ = controls::CreateBtnGroup();
  buttons_->Init(this, this, 0xFFFFFF, false);
  for (const ButtonRow& b : kButtons)
    buttons_->AddBtn(b.id, skinFolder + b.picture, b.at.x, b.at.y, b.step != 2,
                     controls::kBtnNormal, false);
  SetParts({buttons_.get()});
  const BankEditLook look = CreatedEditLook(host_.RedSkin(), kPasswordPageRedBackground);
  code_ = MakeBankEdit(this, skinFolder, "输入验证码",
                       controls::ES_NUMBER | controls::ES_AUTOHSCROLL, kCodeLength, look, kCodeAt);
  for (size_t i = 0; i < 2; ++i)
    password_[i] = MakeBankEdit(this, skinFolder, i == 0 ? "输入新安全密码" : "重复新安全密码",
                                controls::ES_PASSWORD | controls::ES_AUTOHSCROLL, kPasswordLimit,
                                look, kPasswordAt[i]);
  // Tab goes round between the two password fields. The code field stays out of the ring, as it is
  // hidden while they show.
  if (password_[0] && password_[1]) {
    password_[0]->SetTabNext(password_[1].get());
    password_[1]->SetTabNext(password_[0].get());
  }
  // Comes after all controls are made, since it skips those that do not exist yet.
  ShowControls();
  return true;
}

void CResetSafePsdDlg::Reload(const std::string& skinFolder) {
  ReloadSkin(skinFolder);
  if (buttons_)
    for (const ButtonRow& b : kButtons)
      buttons_->SetBtnImage(b.id, skinFolder + b.picture);
  const BankEditLook look =
      host_.RedSkin() ? CreatedEditLook(true, kPasswordPageRedBackground) : ReloadedEditLook(false);
  ReskinBankEdit(code_.get(), skinFolder, look);
  for (const auto& edit : password_)
    ReskinBankEdit(edit.get(), skinFolder, look);
  InvalidateAll(false);
}

// Starts over at the first step with empty fields. A wait still running is left alone, so closing
// and opening the dialog does not allow a new code any sooner. Without `over` the dialog is not
// centred.
void CResetSafePsdDlg::Open(const platform::Window* over) {
  for (controls::CMyEdit* edit : {code_.get(), password_[0].get(), password_[1].get()})
    if (edit)
      edit->SetText("");
  ShowStep(false, "");
  if (over)
    CenterOn(over);
  Show(platform::ShowMode::kShow);
  // Over every pop-up, those made after the bank too.
  BringToTop();
  Activate();
}

void CResetSafePsdDlg::ShowControls() {
  if (buttons_) {
    // Buttons of step 0 are left out, so the close button stays as it is in both steps.
    for (const ButtonRow& b : kButtons)
      if (b.step != 0)
        buttons_->ShowBtn(b.id, b.step == step_);
    // Has to follow the loop, which has just shown this button for step 1; with no link configured
    // it is hidden again.
    if (host_.ConfigText("bankpsd", "getpsdlink").empty())
      buttons_->ShowBtn(kResetWebPage, false);
  }
  const auto show = [](controls::CMyEdit* edit, bool on) {
    if (edit)
      edit->Show(on ? platform::ShowMode::kShowNoActivate : platform::ShowMode::kHide);
  };
  show(code_.get(), step_ == 1);
  show(password_[0].get(), step_ == 2);
  show(password_[1].get(), step_ == 2);
  InvalidateAll(false);
}

// Goes back to the first step and empties the password fields, so that no typed password stays in
// the hidden dialog. The code field keeps its text until Open clears it.
void CResetSafePsdDlg::CloseAll() {
  step_ = 1;
  stepText_.clear();
  ShowControls();
  for (const auto& edit : password_)
    if (edit)
      edit->SetText("");
  Show(platform::ShowMode::kHide);
}

// Only the first step brings up a hidden dialog. If the player closes it before the code is
// accepted, the move to step 2 does not make it pop up again, and the next Open returns to step 1.
void CResetSafePsdDlg::ShowStep(bool second, const std::string& text) {
  step_ = second ? 2 : 1;
  stepText_ = text;
  ShowControls();
  if (!second && !IsShown())
    Show(platform::ShowMode::kShow);
}

// With `keep` the wait runs on; without it both code buttons can be used again at once.
void CResetSafePsdDlg::ResetCodeButton(bool keep) {
  if (!keep)
    StopCountDown();
}

void CResetSafePsdDlg::StopCountDown() {
  KillTimer(kResetCodeTimer);
  countDown_ = 0;
  if (buttons_)
    for (int id : {kResetMailCode, kResetPhoneCode})
      buttons_->SetBtnState(id, controls::kBtnNormal);
  Invalidate(kCountDownRect, false);
}

void CResetSafePsdDlg::OnTimer(uint32_t id) {
  if (id != kResetCodeTimer)
    return;
  // From 2, one tick leaves 1 and redraws the line; the next reaches 0, which stops the timer and
  // frees the buttons. The line then disappears, since it is painted only above 0.
  if (--countDown_ <= 0)
    return StopCountDown();
  Invalidate(kCountDownRect, false);
}

// One wait covers both channels: after a code by mail, a code by phone has to wait as well. The
// wait is set up before the request goes out, so that an answer calling ResetCodeButton finds it
// in place and can end it.
void CResetSafePsdDlg::AskForCode(int32_t channel) {
  if (countDown_ > 0)
    return;
  countDown_ = kResetCodeWaitSeconds;
  if (buttons_)
    for (int id : {kResetMailCode, kResetPhoneCode})
      buttons_->SetBtnState(id, controls::kBtnDisabled);
  SetTimer(kResetCodeTimer, 1000);
  Invalidate(kCountDownRect, false);
  host_.RequestGetVerifyCode(channel);
}

void CResetSafePsdDlg::SendCode() {
  const std::string code = code_ ? code_->GetText() : std::string();
  // Only an empty code is refused here; whether it is the right one is left to the answer to the
  // request.
  if (code.empty())
    return host_.ShowMsgBox(kNoticePlain, "请输入验证码");
  host_.RequestVerifyCode(code);
}

void CResetSafePsdDlg::SendPassword() {
  if (!password_[0] || !password_[1])
    return;
  const std::string repeated = password_[1]->GetText();
  // The check sees both texts before the fields may be emptied, and `repeated` is a copy, so
  // clearing does not change what is sent. A refusal kind of 0 lets the request go; any other
  // shows its notice and sends nothing. The host is given digests, not the typed texts.
  const PasswordSubmission s = CheckSetPassword(password_[0]->GetText(), repeated);
  if (s.clear)
    for (const auto& edit : password_)
      edit->SetText("");
  if (s.refusalKind != 0)
    return host_.ShowMsgBox(s.refusalKind, s.refusal);
  host_.RequestResetSafePassword(s.newDigest, PasswordDigest(repeated));
}

void CResetSafePsdDlg::OnBtnClick(int id) {
  switch (id) {
    case kResetClose:
      CloseAll();
      break;
    case kResetMailCode:
      AskForCode(kCodeByMail);
      break;
    case kResetPhoneCode:
      AskForCode(kCodeByPhone);
      break;
    case kResetNext:
      SendCode();
      break;
    case kResetOk:
      SendPassword();
      break;
    case kResetWebPage:
      host_.OpenLink(host_.ConfigText("bankpsd", "getpsdlink"));
      break;
    default:
      break;
  }
}

// Step 1 draws one caption and, during a wait, the seconds left; step 2 draws the two password
// captions, level with their fields at y 96 and 132, and the text given to ShowStep. A wait that
// is still running in step 2 counts on without being drawn.
void CResetSafePsdDlg::OnPaintContent(platform::DeviceContext& dc) {
  const platform::Font font = controls::GetFont(kCaptionFont);
  const unsigned line = platform::kTextVCenter | platform::kTextSingleLine;
  for (const StepCaption& c : kCaptions)
    if (c.step == step_)
      Utility::DrawTextInRect(dc, font, c.rect, line, c.text, kCaptionColor);
  if (step_ == 1 && countDown_ > 0)
    Utility::DrawTextInRect(dc, font, kCountDownRect, line | platform::kTextCenter,
                            FormatString("%d秒后可重新获取验证码", countDown_), kTextColor);
  if (step_ == 2 && !stepText_.empty())
    Utility::DrawTextInRect(dc, font, kStepTextRect, line, stepText_, kTextColor);
}

}  // namespace lobby

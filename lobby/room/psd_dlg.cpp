/*
 * Runs a modeless password prompt that is hidden and reused, not destroyed, after an answer. Init
 * builds the window, its buttons and its edit field and stores the two callbacks. SetTarget then
 * records the seat wanted, and OnBtnClick either refuses the typed password or passes the
 * completed target to the sit-down callback. The keyboard's OK and Cancel take the same path as
 * the buttons.
 */
#include "lobby/room/psd_dlg.h"

#include "controls/my_edit.h"
#include "lobby/room/table_password.h"
#include "utility/draw/font_spec.h"

namespace lobby {

namespace {

struct ButtonRow {
  int id;
  const char* picture;
  platform::Point at;
};
constexpr ButtonRow kButtons[] = {{kPsdBtnClose, "../common/btn_cls.png", {325, 4}},
                                  {kPsdBtnOk, "btn_ok.png", {55, 123}},
                                  {kPsdBtnCancel, "btn_cancel.png", {200, 123}}};

struct Colours {
  platform::ColorRef fill, back, text;
};
Colours EditColours(bool red) {
  return red ? Colours{0x2D221D, 0x04042F, 0xFFFFFF} : Colours{0xFFFFFF, 0xFFFFFF, 0x000000};
}

}  // namespace

CPsdDlg::CPsdDlg() {
  SetBackground("bkg.png");
  SetCaption(kWholeWindow);  // dragged by any point of its background
  SetRoundCorners(5, 5);
}

// Defined here because the header merely forward-declares CMyEdit, and destroying its unique_ptr
// needs the complete type.
CPsdDlg::~CPsdDlg() = default;

bool CPsdDlg::Init(platform::Window* owner, const std::string& skinFolder, bool redSkin,
                   SitDown sitDown, Notice notice) {
  sitDown_ = std::move(sitDown);
  notice_ = std::move(notice);
  SetSkinFolder(skinFolder);
  CreateParams params;
  params.owner = owner;
  params.className = "CPsdDlg";
  // A window that already exists is kept, so creation is skipped when Init is called again.
  if (!IsCreated() && !Create(params))
    return false;
  SizeToBackground({1, 1});
  CenterOnOwner();
  buttons_ = controls::CreateBtnGroup();
  buttons_->Init(this, this, 0xFFFFFF, false);
  for (const ButtonRow& b : kButtons)
    buttons_->AddBtn(b.id, skinFolder + b.picture, b.at.x, b.at.y, true, 0, false);
  SetParts({buttons_.get()});

  edit_ = std::make_unique<controls::CMyEdit>();
  edit_->CreateWnd(this);
  controls::MyEditStyle style;
  style.picture = skinFolder + "editbkg.png";
  style.style = controls::ES_PASSWORD | controls::ES_AUTOHSCROLL;
  style.rect = {2, 1, 199, 21};
  style.fontSize = 110;
  // The field's length limit uses the constant that belongs to the table password rules, so typing
  // stops at that length.
  style.limit = static_cast<int>(kTablePasswordMax);
  const Colours c = EditColours(redSkin);
  style.frameColor = c.fill;
  style.editBackColor = c.back;
  style.textColor = c.text;
  style.prompt = "请输入桌子密码";
  style.promptColor = 0x7D7D7D;
  style.promptFont = Utility::CreateFontFromSpec("微软雅黑,20,0");
  edit_->Create(style);
  edit_->SetPosition({58, 66});
  edit_->Show(platform::ShowMode::kShowNoActivate);
  return true;
}

// Expects Init to have run, since the button group is created there.
void CPsdDlg::Reload(const std::string& skinFolder, bool redSkin) {
  ReloadSkin(skinFolder);
  for (const ButtonRow& b : kButtons)
    buttons_->SetBtnImage(b.id, skinFolder + b.picture);
  const Colours c = EditColours(redSkin);
  if (edit_)
    edit_->SetSkin(skinFolder + "editbkg.png", c.fill, c.back, c.text);
  InvalidateAll(false);
}

void CPsdDlg::OnSetFocus(platform::WindowHandle) {
  if (edit_ && edit_->IsCreated() && edit_->InnerEdit())
    edit_->SetFocus();
}

void CPsdDlg::SetTarget(int32_t roomId, int32_t table, int32_t seat, bool watch) {
  // The password starts empty; it is filled in when OK accepts the typed text.
  target_ = {roomId, table, seat, std::string(), watch};
}

std::string CPsdDlg::GetPassword() const {
  return edit_ ? edit_->GetText() : std::string();
}

void CPsdDlg::OnBtnClick(int id) {
  if (id == kPsdBtnOk) {
    const std::string password = GetPassword();
    if (const auto refusal = CheckTablePassword(password)) {
      if (notice_)
        notice_(*refusal);
      return;  // stays open with the typed text
    }
    // The callback gets a reference to target_, which is reset below once it returns, so a
    // receiver needing the data later must copy it.
    target_.password = password;
    if (sitDown_)
      sitDown_(target_);
  }
  // Reached by an accepted OK and by the other buttons alike: the typed password and the target
  // are wiped before hiding, so the next opening starts empty.
  if (edit_)
    edit_->SetText("");
  target_ = SitDownTarget{};
  Show(platform::ShowMode::kHide);
}

}  // namespace lobby

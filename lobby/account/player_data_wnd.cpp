/*
 * Frames two pages in one skinned window and switches between them. The constructor already makes
 * both page objects, so the base-data page can take player data before Create gives it a window.
 * Create then builds the frame first, because the pages become its children, and Reload passes a
 * new skin on to both. Tab clicks go through ShowPages, which sets the tab looks and the pages'
 * visibility together.
 */
#include "lobby/account/player_data_wnd.h"

namespace lobby {

namespace {

struct ButtonRow {
  int id;
  const char* picture;
  platform::Point at;
};
constexpr ButtonRow kButtons[] = {
    {CPlayerDataWnd::kBtnBaseData, "btn_basedata.png", {57, 52}},
    {CPlayerDataWnd::kBtnChgPsd, "btn_chgpsd.png", {278, 52}},
    {CPlayerDataWnd::kBtnSafe, "btn_safe.png", {192, 460}},
    {CPlayerDataWnd::kBtnClose, "btn_close.png", {530, 4}},
};

}  // namespace

CPlayerDataWnd::CPlayerDataWnd(IPlayerDataHost* host, LobbyViews& views)
    : host_(host),
      base_(std::make_unique<CPlayerBaseDataWnd>(host, views)),
      password_(std::make_unique<CChgPsdWnd>(host)) {}

// The pages are children of this window, so they go before it does, after the base class has let
// go of the button group.
CPlayerDataWnd::~CPlayerDataWnd() {
  SetParts({});
  base_.reset();
  password_.reset();
  Destroy();
}

bool CPlayerDataWnd::Create(platform::Window* main, const std::string& skinFolder) {
  SetSkinFolder(skinFolder);
  if (!IsCreated() && !CreateChild(main, {0, 0, 0, 0}, kChildId, "CPlayerDataWnd"))
    return false;
  SetBackground("bkg.png");
  if (const Utility::Picture* bkg = Background())
    SetSize({bkg->Width(), bkg->Height()});
  SetCaption(kDragArea);
  buttons_ = controls::CreateBtnGroup();
  buttons_->Init(this, this, 0xFFFFFF, false);
  for (const ButtonRow& b : kButtons)
    buttons_->AddBtn(b.id, skinFolder + b.picture, b.at.x, b.at.y, true, controls::kBtnNormal,
                     false);
  SetParts({buttons_.get()});
  // The avatar picker needs the top-level window as its owner, hence the second argument. A page
  // that fails to initialise is left unshown and doesn't make Create fail.
  if (base_->Init(this, main->TopLevel(), skinFolder)) {
    base_->SetPosition(kPageAt);
    base_->Show(platform::ShowMode::kShowNoActivate);
  }
  if (password_->Init(this, skinFolder))
    password_->SetPosition(kPageAt);
  return true;
}

void CPlayerDataWnd::Reload(const std::string& skinFolder, bool redSkin) {
  ReloadSkin(skinFolder);
  if (buttons_)
    for (const ButtonRow& b : kButtons)
      buttons_->SetBtnImage(b.id, skinFolder + b.picture);
  base_->Reload(skinFolder, redSkin);
  password_->Reload(skinFolder);
  InvalidateAll(false);
}

// Hiding takes the picker along, since that is a separate pop-up. The pages' own visibility isn't
// touched, so the window comes back with the tab it was left on.
void CPlayerDataWnd::ShowWindow(bool show) {
  if (!show) {
    if (CChooseHeadDlg* picker = base_->ChooseHead())
      picker->Show(platform::ShowMode::kHide);
    return Show(platform::ShowMode::kHide);
  }
  BringToTop();
  Show(platform::ShowMode::kShowNoActivate);
}

void CPlayerDataWnd::ShowPages(bool base, bool password) {
  // State 3 is the selected tab's look, which does not react to the mouse.
  if (buttons_) {
    buttons_->SetBtnState(kBtnBaseData, base ? controls::kBtnDisabled : controls::kBtnNormal);
    buttons_->SetBtnState(kBtnChgPsd, password ? controls::kBtnDisabled : controls::kBtnNormal);
  }
  // HidePage is used instead of a plain Show so that an open avatar picker disappears with its
  // tab.
  if (base)
    base_->Show(platform::ShowMode::kShowNoActivate);
  else
    base_->HidePage();
  password_->Show(password ? platform::ShowMode::kShowNoActivate : platform::ShowMode::kHide);
  InvalidateAll(false);
}

void CPlayerDataWnd::OnBtnClick(int id) {
  switch (id) {
    case kBtnClose:
      return ShowWindow(false);
    case kBtnSafe:
      if (host_)
        host_->OpenSafePassword();
      return;
    case kBtnBaseData:
      return ShowPages(true, false);
    case kBtnChgPsd:
      return ShowPages(false, true);
    default:
      return ShowPages(false, false);
  }
}

}  // namespace lobby

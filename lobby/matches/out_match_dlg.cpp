/*
 * Asks the player to confirm leaving a match and passes a yes to the host. Create builds the
 * window and its three picture buttons, and Show centres and reveals it. Button clicks, Enter and
 * Escape all end in OnBtnClick, which hides the window but keeps it for the next Show.
 */
#include "lobby/matches/out_match_dlg.h"

namespace lobby {

namespace {

struct OutMatchPicture {
  int id;
  const char* picture;
  platform::Point at;
};
const OutMatchPicture kButtons[] = {
    {kOutMatchClose, "btn_matchcls.png", {375, 4}},
    {kOutMatchOk, "btn_ok.png", {95, 151}},
    {kOutMatchCancel, "btn_cancel.png", {235, 151}},
};

}  // namespace

COutMatchDlg::COutMatchDlg(platform::Window* owner, OutMatchHost& host)
    : owner_(owner), host_(host) {
  SetBackground("outmatch.png");
  SetRoundCorners(5, 5);
  // A press outside the buttons drags it.
  SetCaption(kWholeWindow);
}

COutMatchDlg::~COutMatchDlg() {
  Destroy();
}

bool COutMatchDlg::Create(const std::string& skinFolder, int32_t roomId,
                          const std::string& cursorFolder) {
  // Set before the window check, so a repeated Create takes the new room and rebuilds the buttons
  // without making a second window.
  roomId_ = roomId;
  SetSkinFolder(skinFolder);
  if (!IsCreated()) {
    CreateParams params;
    params.owner = owner_ && owner_->IsCreated() ? owner_ : nullptr;
    params.rect = {0, 0, 410, 200};
    params.className = "COutMatchDlg";
    if (!Window::Create(params))
      return false;
  }
  // A background that does not load keeps the default size.
  SizeToBackground({1, 1});
  const platform::Cursor arrow = platform::Cursor::FromFile(cursorFolder + "common/arrow.cur");
  if (!arrow.IsNull())
    SetDefaultCursor(arrow);
  buttons_ = controls::CreateBtnGroup();
  buttons_->Init(this, this, 0xFFFFFF, false);
  for (const OutMatchPicture& b : kButtons)
    buttons_->AddBtn(b.id, skinFolder + b.picture, b.at.x, b.at.y, true, controls::kBtnNormal,
                     false);
  SetParts({buttons_.get()});
  return true;
}

void COutMatchDlg::Show() {
  if (!IsCreated())
    return;
  CenterOn(owner_);
  Window::Show(platform::ShowMode::kShow);
}

void COutMatchDlg::OnBtnClick(int id) {
  Window::Show(platform::ShowMode::kHide);
  // The host is called last, after the hide, so nothing here touches the dialog once LeaveMatch
  // has run.
  if (id == kOutMatchOk)
    host_.LeaveMatch(roomId_);
}

}  // namespace lobby

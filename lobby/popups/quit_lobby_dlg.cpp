/*
 * Runs a modal dialog of picture buttons whose result is the id of the clicked one. DoModal
 * creates the window if needed and enters the modal loop; a click arrives at OnBtnClick, which
 * ends that loop with the button's id. The kButtons table serves both creation and skin changes,
 * so an entry added there is covered by both.
 */
#include "lobby/popups/quit_lobby_dlg.h"

#include "platform/ui/message_queue.h"

namespace lobby {

namespace {

struct QuitButton {
  int id;
  const char* picture;
  platform::Point at;
};
const QuitButton kButtons[] = {
    {kQuitIdClose, "../common/btn_cls.png", {560, 4}},
    {kQuitIdChangeAccount, "btn_chgact.png", {113, 275}},
    {kQuitIdQuit, "btn_quit.png", {334, 275}},
    {kQuitIdWages, "btn_event.png", {5, 29}},
};

}  // namespace

CQuitLobbyDlg::CQuitLobbyDlg(platform::Window* owner) : owner_(owner) {
  SetBackground("bkg.png");
  // Stays rectangular; a press outside the buttons drags it.
  SetCaption(kWholeWindow);
}

CQuitLobbyDlg::~CQuitLobbyDlg() {
  // Runs while buttons_ and this class's overrides still exist; the members are destroyed only
  // after this body.
  Destroy();
}

void CQuitLobbyDlg::SetSkinDir(const std::string& folder) {
  SetSkinFolder(folder);
}

bool CQuitLobbyDlg::Create() {
  CreateParams params;
  params.owner = owner_ && owner_->IsCreated() ? owner_ : nullptr;
  params.rect = {0, 0, 600, 340};
  params.className = "CQuitLobbyDlg";
  if (!Window::Create(params))
    return false;
  // A background that does not load keeps the default size.
  if (const Utility::Picture* background = Background())
    SetSize(background->surface.GetSize());
  // Centring depends on the size, so it follows the resize to the background.
  CenterOn(owner_);
  buttons_ = controls::CreateBtnGroup();
  buttons_->Init(this, this, 0xFFFFFF, false);
  for (const QuitButton& b : kButtons)
    buttons_->AddBtn(b.id, SkinFolder() + b.picture, b.at.x, b.at.y, true, controls::kBtnNormal,
                     false);
  SetParts({buttons_.get()});
  return true;
}

int CQuitLobbyDlg::DoModal() {
  if (!IsCreated() && !Create())
    return -1;
  return platform::MessageQueue::Current().RunModal(*this);
}

void CQuitLobbyDlg::OnBtnClick(int id) {
  platform::MessageQueue::EndModal(*this, id);
}

void CQuitLobbyDlg::OnCancel() {
  // A missing group counts like a missing close button. With the button visible, Escape is
  // swallowed here.
  if (!buttons_ || !buttons_->IsBtnVisible(kQuitIdClose))
    platform::MessageQueue::EndModal(*this, kQuitIdClose);
}

void CQuitLobbyDlg::OnReloadSkin() {
  // Before Create there are no buttons to update; Create takes their pictures from the folder set
  // by then.
  if (!buttons_)
    return;
  for (const QuitButton& b : kButtons)
    buttons_->SetBtnImage(b.id, SkinFolder() + b.picture);
}

}  // namespace lobby

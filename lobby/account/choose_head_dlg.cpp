/*
 * Lets the player pick an avatar from a child grid in a small pop-up that is hidden after use and
 * can be shown again. Create makes the window and has to come before Init, which places the grid
 * inside it and adds the close button; Reload swaps pictures and colours later. The grid reports a
 * click as a message to this window, which passes it to the notify window and then hides.
 */
#include "lobby/account/choose_head_dlg.h"

#include "controls/control_messages.h"
#include "lobby/core/caches.h"
#include "platform/ui/message_queue.h"
#include "utility/draw/draw.h"

namespace lobby {

namespace {

constexpr platform::Point kCloseAt{315, 5};
// In the 340 x 330 window the grid ends at x 335 and y 325, leaving 5 pixels free at the right and
// at the bottom.
constexpr platform::Rect kGridRect{5, 30, 5 + 330, 30 + 295};
constexpr int kCorner = 5;

}  // namespace

CChooseHeadDlg::~CChooseHeadDlg() {
  // The button group is unregistered while it still exists, and the child grid goes before its
  // parent window.
  SetParts({});
  grid_.reset();
  Destroy();
}

bool CChooseHeadDlg::Create(platform::Window* owner, platform::Window* notify) {
  // Stored before the early return, so a repeated call redirects the clicks although the window
  // stays as it is.
  notify_ = notify;
  if (IsCreated())
    return true;
  CreateParams params;
  params.owner = owner;
  params.className = "CChooseHeadDlg";
  params.toolWindow = true;
  params.rect = platform::Rect::FromXYWH(0, 0, kSize.width, kSize.height);
  if (!platform::Window::Create(params))
    return false;
  SetRoundCorners(kCorner, kCorner);
  // A press beside the button drags the picker.
  SetCaption(kWholeWindow);
  return true;
}

void CChooseHeadDlg::Init(const std::string& skinFolder, platform::ColorRef fill,
                          platform::ColorRef frame) {
  SetSkinFolder(skinFolder);
  fill_ = fill;
  frame_ = frame;
  buttons_ = controls::CreateBtnGroup();
  buttons_->Init(this, this, 0xFFFFFF, false);
  buttons_->AddBtn(kBtnClose, skinFolder + "btn_cls.png", kCloseAt.x, kCloseAt.y, true,
                   controls::kBtnNormal, false);
  SetParts({buttons_.get()});
  grid_ = std::make_unique<controls::CHeadWnd>();
  if (grid_->Create(this)) {
    grid_->InitSkin(skinFolder, fill, kHeads, [](int n) { return GetHeadImage(n); });
    grid_->Move(kGridRect);
    grid_->Show(platform::ShowMode::kShowNoActivate);
  }
  SetSize(kSize);
}

void CChooseHeadDlg::Reload(const std::string& skinFolder, platform::ColorRef fill,
                            platform::ColorRef frame) {
  fill_ = fill;
  frame_ = frame;
  ReloadSkin(skinFolder);
  if (buttons_)
    buttons_->SetBtnImage(kBtnClose, skinFolder + "btn_cls.png");
  if (grid_)
    grid_->ReloadSkin(skinFolder, fill);
  InvalidateAll(true);
}

void CChooseHeadDlg::OnBtnClick(int id) {
  if (id == kBtnClose)
    Show(platform::ShowMode::kHide);
}

void CChooseHeadDlg::OnPaintContent(platform::DeviceContext& dc) {
  const platform::Size size = GetSize();
  Utility::DrawFilledRoundRect(frame_, dc, fill_, 0, 0, size.width, size.height);
}

platform::LResult CChooseHeadDlg::OnMessage(uint32_t id, platform::WParam wparam,
                                            platform::LParam lparam) {
  if (id != controls::WM_HEADWND_CLICK)
    return CSkinWnd::OnMessage(id, wparam, lparam);
  // notify_ is not owned and must outlive the picker. SendMessage returns only after the receiver
  // has handled the choice, so hiding comes afterwards.
  if (notify_ && notify_->IsCreated())
    platform::SendMessage(notify_->Handle(), controls::WM_HEADWND_CLICK, wparam, 0);
  Show(platform::ShowMode::kHide);
  return 0;
}

}  // namespace lobby

/*
 * Pairs a pop-up that holds a web page and two buttons with a second window that serves as its
 * frame. Create builds the buttons, opens the page and makes the frame last; OnShow and OnMove
 * then keep the frame with the dialog. Both buttons hide the dialog, and the get button also sends
 * a request through the host.
 */
#include "lobby/bank/gift_bag_dlg.h"

#include "lobby/web/web_link_token.h"
#include "platform/gfx/device_context.h"

namespace lobby {
namespace {

constexpr char kFramePicture[] = "pngbkg.png";
constexpr char kClosePicture[] = "../common/btn_cls.png";
constexpr char kGetPicture[] = "btn_get.png";
// Where the frame lies relative to the dialog.
constexpr platform::Point kFrameOffset{-80, -65};

}  // namespace

// ---- the gift bag ----

CGiftBagDlg::CGiftBagDlg(IWebPageHost* host) : CWebPageWnd(host) {
  SetBackground("bkg.png");
  SetCaption(TopRows(36));  // y up to 35, outside the buttons
  SetRoundCorners(5, 5);
  // Shown once a day at most: its pictures are read again when it shows again.
  ForgetPicturesWhenHidden();
}

// The frame has this dialog as its owner window, so it goes first.
CGiftBagDlg::~CGiftBagDlg() {
  frame_.reset();
}

bool CGiftBagDlg::Create(platform::Window* owner, const std::string& skinFolder) {
  SetSkinFolder(skinFolder);
  // Top-most, without a task-bar button, hidden at 0, 0.
  if (!CreateAsPopup(owner, "CGiftBagDlg", true, true))
    return false;
  SizeToBackground();
  MakeButtons({{kCloseButton, kClosePicture, {325, 4}}, {kGetButton, kGetPicture, {130, 123}}});
  MakeView<platform::web::HtmlViewNoScroll>(platform::Rect{58, 34, 335, 110}, 1145);
  OpenPage(Address());
  // A frame that cannot be created does not fail the dialog: the object stays without a window,
  // which is why the methods below ask IsCreated besides the null check.
  frame_ = std::make_unique<CPngDlg>();
  if (frame_->Create(this))
    frame_->SetPicture(SkinFolder() + kFramePicture);
  return true;
}

std::string CGiftBagDlg::Address() const {
  return WebLink::PageAddress(Link("giftbag", "giftbaglink"), {}, WebLink::SkinSuffix(RedSkin()));
}

void CGiftBagDlg::OnBtnClick(int id) {
  if (id == kCloseButton) {
    Show(platform::ShowMode::kHide);
  } else if (id == kGetButton) {
    Show(platform::ShowMode::kHide);
    if (host_)
      host_->RequestOpenGiftBag();
  }
}

void CGiftBagDlg::PlaceFrame() {
  if (!frame_ || !frame_->IsCreated())
    return;
  // A dialog at 500, 300 puts the frame at 420, 235.
  platform::Rect rect = WindowRect();
  frame_->SetPosition({rect.left + kFrameOffset.x, rect.top + kFrameOffset.y});
}

void CGiftBagDlg::OnShow(bool shown) {
  CWebPageWnd::OnShow(shown);
  if (!frame_ || !frame_->IsCreated())
    return;
  if (shown) {
    // Placed before it shows, so that it does not appear at its old place.
    PlaceFrame();
    frame_->Show(platform::ShowMode::kShowNoActivate);
  } else {
    frame_->Show(platform::ShowMode::kHide);
  }
}

void CGiftBagDlg::OnMove(platform::Point) {
  // A hidden frame needs no move: OnShow places it afresh.
  if (frame_ && frame_->IsCreated() && frame_->IsShown()) {
    PlaceFrame();
  }
}

void CGiftBagDlg::OnReloadSkin() {
  OpenPage(Address());
  if (buttons_) {
    buttons_->SetBtnImage(kCloseButton, SkinFolder() + kClosePicture);
    buttons_->SetBtnImage(kGetButton, SkinFolder() + kGetPicture);
  }
  if (frame_)
    frame_->ReloadSkin(SkinFolder() + kFramePicture);
}

}  // namespace lobby

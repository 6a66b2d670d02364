#include "lobby/room/room_exe_wnd.h"

#include "lobby/core/open_link.h"

namespace lobby {

namespace {

constexpr platform::Point kLargeAt{20, 68};
constexpr platform::Point kSmallAt{10, 68};
constexpr platform::Size kSmallSize{702, 508};
constexpr platform::Size kLargePage{847, 628};
constexpr platform::Size kSmallPage{700, 450};

}  // namespace

CRoomExeWnd::CRoomExeWnd() {
  SetBackground("bkg.png");
  // Hidden, it holds no picture: its background is read again when it shows again.
  ForgetPicturesWhenHidden();
}

CRoomExeWnd::~CRoomExeWnd() {
  page_.reset();
  Destroy();
}

bool CRoomExeWnd::Init(platform::Window* roomWnd, const std::string& skinFolder, bool small) {
  small_ = small;
  SetSkinFolder(skinFolder);
  if (!IsCreated() && !CreateChild(roomWnd, platform::Rect{}, kId, "CRoomExeWnd"))
    return false;
  if (small) {
    Move(platform::Rect::FromXYWH(kSmallAt.x, kSmallAt.y, kSmallSize.width, kSmallSize.height));
  } else if (const platform::Size size = BackgroundSize(); size.width > 0) {
    // Sized from the picture file's header: the panel shows only while a game program runs.
    Move(platform::Rect::FromXYWH(kLargeAt.x, kLargeAt.y, size.width, size.height));
  }
  Show(platform::ShowMode::kHide);
  return true;
}

void CRoomExeWnd::ShowPage(const std::string& address) {
  if (!page_) {
    const platform::Size size = small_ ? kSmallPage : kLargePage;
    page_ = std::make_unique<platform::web::HtmlViewNoScroll>();
    if (!page_->Create(this, platform::Rect{0, 0, size.width, size.height}, kPageId))
      page_.reset();
  }
  address_ = small_ ? address + "&r=min" : address;
  if (page_) {
    // The address comes from the downloaded game list: only a web page is opened.
    if (IsOpenableLink(address_))
      page_->Navigate(address_);
    page_->Show(platform::ShowMode::kShowNoActivate);
  }
  shown_ = true;
  Show(platform::ShowMode::kShowNoActivate);
}

void CRoomExeWnd::HidePanel() {
  shown_ = false;
  Show(platform::ShowMode::kHide);
}

}  // namespace lobby

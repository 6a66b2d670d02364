/*
 * Three skinned windows that each frame one web page and differ in size, address and what their
 * button leads to. Each Create sets the skin folder, makes the window, sizes it, then adds the
 * button and the page view, and opens the address last. The activity and get-paid panels open
 * their page again through Navigate, the pop-up when the skin is reloaded. Only the activity panel
 * also listens: its OnMessage takes a number from the page and may lead the player to a game.
 */
#include "lobby/web/web_panels.h"

#include "lobby/web/web_link_token.h"

namespace lobby {
namespace {

constexpr int kBackButton = 1001;
constexpr int kGetPaidBackButton = 10100;
constexpr char kBackPicture[] = "../common/btn_back.png";
constexpr char kClosePicture[] = "../common/btn_cls.png";
constexpr platform::Point kBackAt{834, 2}, kSmallBackAt{634, 2};
constexpr int kPageViewId = 1181;

}  // namespace

// ---- activity ----

CActivityWnd::CActivityWnd(IWebPageHost* host) : CWebPageWnd(host) {
  SetBackground("bkg.png");
}

bool CActivityWnd::Create(platform::Window* parent, const std::string& skinFolder) {
  SetSkinFolder(skinFolder);
  if (!CreateAsChild(parent, 185, "CActivityWnd"))
    return false;
  // In the small layout the page takes the get-paid page's size, back button and view: at
  // its big size it would lie under the right column and below the window's edge.
  if (SmallLayout())
    SizeForLayout();
  else
    SizeToBackground({1, 1});
  MakeButtons({{kBackButton, kBackPicture, ForLayout(kBackAt, kSmallBackAt)}});
  MakeView<platform::web::HtmlViewCallBack>(PageViewRect(), kPageViewId);
  Navigate();
  return true;
}

std::string CActivityWnd::Address() const {
  return WebLink::PageAddress(Link("activity", "activitylink"), Token());
}

void CActivityWnd::Navigate() {
  OpenPage(Address());
}

void CActivityWnd::OnBtnClick(int id) {
  if (id == kBackButton)
    BackToRoom();
}

// The page's number travels in wparam and is narrowed to 32 bits; the answer is 0 whatever the
// message was.
platform::LResult CActivityWnd::OnMessage(uint32_t id, platform::WParam wparam, platform::LParam) {
  if (id == platform::web::WM_HTML_TOLOBBY)
    OnHtmlToLobby(int32_t(wparam));
  return 0;
}

// Numbers other than 1 are ignored, as is a 1 while there is no room window. Inside a game room
// the player gets the notice and the panel stays open.
void CActivityWnd::OnHtmlToLobby(int32_t number) {
  if (number != 1 || !host_ || !host_->HasRoomWindow())
    return;
  if (host_->InGameRoom()) {
    host_->ShowMsgBox(kActivityInRoom, 1);
    return;
  }
  BackToRoom();
  host_->PostGameClick(kActivityGame);
}

// ---- get paid ----

CGetPaidWnd::CGetPaidWnd(IWebPageHost* host) : CWebPageWnd(host) {
  SetBackground("bkg.png");
}

bool CGetPaidWnd::Create(platform::Window* parent, const std::string& skinFolder) {
  SetSkinFolder(skinFolder);
  if (!CreateAsChild(parent, 1180, "CGetPaidWnd"))
    return false;
  SizeForLayout();
  MakeButtons({{kGetPaidBackButton, kBackPicture, ForLayout(kBackAt, kSmallBackAt)}});
  MakeView<platform::web::HtmlViewNoScroll>(PageViewRect(), kPageViewId);
  Navigate();
  return true;
}

std::string CGetPaidWnd::Address() const {
  return WebLink::PageAddress(Link("getpaid", "getpaidlink"), Token(),
                              WebLink::SmallLayoutSuffix(SmallLayout()));
}

void CGetPaidWnd::Navigate() {
  OpenPage(Address());
}

void CGetPaidWnd::OnBtnClick(int id) {
  if (id == kGetPaidBackButton)
    BackToRoom();
}

// ---- brnn detail ----

CBrnnWnd::CBrnnWnd(IWebPageHost* host) : CWebPageWnd(host) {
  SetBackground("bkg.png");
  // The far negative left edge leaves dragging unlimited on that side. The right edge stops at
  // 519, where the close button begins, so a press on the button is not taken for a drag.
  SetCaption({-(1 << 28), 0, 519, 26});  // y up to 25, x up to 518
}

bool CBrnnWnd::Create(platform::Window* owner, const std::string& skinFolder) {
  SetSkinFolder(skinFolder);
  if (!CreateAsPopup(owner, "CBrnnWnd"))
    return false;
  SizeToBackground();
  MakeButtons({{kBackButton, kClosePicture, {519, 4}}});
  MakeView<platform::web::HtmlViewNoScroll>(platform::Rect{2, 25, 547, 533}, 1001);
  OpenPage(Address());
  return true;
}

std::string CBrnnWnd::Address() const {
  return WebLink::PageAddress(Link("brnn", "detail"), {}, WebLink::SkinSuffix(RedSkin()));
}

void CBrnnWnd::OnBtnClick(int id) {
  if (id == kBackButton && host_)
    host_->ShowRoomSubWindow();
}

void CBrnnWnd::OnReloadSkin() {
  if (buttons_)
    buttons_->SetBtnImage(kBackButton, SkinFolder() + kBackPicture);
  // The address carries a suffix for the current skin, so a new skin needs the page opened again.
  OpenPage(Address());
}

}  // namespace lobby

/*
 * Shows three web pages in windows of the lobby: a pop-up for the update notes and two child pages
 * whose address carries the player's token and a layout suffix. Each Init sets the skin folder,
 * creates the window, and only then sizes it, adds its button and view and opens the page. Leaving
 * the quick-recharge page drops its view, so Navigate must run before that page is shown again;
 * the other two keep the view made in Init.
 */
#include "lobby/account/account_pages.h"

#include "lobby/web/web_link_token.h"

namespace lobby {
namespace {

constexpr int kCloseButton = 1001;
constexpr int kQuickBackButton = 10200;
constexpr char kBackPicture[] = "../common/btn_back.png";
// The back button of the two recharge pages, in the normal and the small layout.
constexpr platform::Point kBackAt{834, 2}, kSmallBackAt{634, 2};
constexpr int kPageViewId = 1181;

}  // namespace

// ---- update notes ----

CUpdateDlg::CUpdateDlg(IWebPageHost* host) : CWebPageWnd(host) {
  SetBackground("updatebkg.png");
  SetCaption(kWholeWindow);  // a press outside the button drags it
}

bool CUpdateDlg::Init(platform::Window* owner, const std::string& skinFolder) {
  SetSkinFolder(skinFolder);
  if (!CreateAsPopup(owner, "CUpdateDlg"))
    return false;
  SizeToBackground();
  CenterOnOwner();
  MakeButtons({{kCloseButton, "../common/btn_cls.png", {393, 3}}});
  MakeView<platform::web::HtmlViewNoScroll>(platform::Rect{3, 25, 414, 386}, 1116);
  OpenPage(Link("update", "link"));
  return true;
}

void CUpdateDlg::OnBtnClick(int) {
  Show(platform::ShowMode::kHide);
}

// ---- quick recharge ----

CQuickChgWnd::CQuickChgWnd(IWebPageHost* host) : CWebPageWnd(host) {
  SetBackground("bkg.png");
}

bool CQuickChgWnd::Init(platform::Window* parent, const std::string& skinFolder) {
  SetSkinFolder(skinFolder);
  if (!CreateAsChild(parent, 1180, "CQuickChgWnd"))
    return false;
  SizeForLayout();
  MakeButtons({{kQuickBackButton, kBackPicture, ForLayout(kBackAt, kSmallBackAt)}});
  Navigate();
  return true;
}

std::string CQuickChgWnd::Address() const {
  return WebLink::PageAddress(Link("quickchg", "quickchglink"), Token(),
                              WebLink::SmallLayoutSuffix(SmallLayout()));
}

// The address is worked out at each call, so the token and the layout suffix are those of the
// moment, not those of Init.
void CQuickChgWnd::Navigate() {
  MakeView<platform::web::HtmlViewNoScroll>(PageViewRect(), kPageViewId);
  OpenPage(Address());
}

void CQuickChgWnd::OnBtnClick(int id) {
  if (id != kQuickBackButton)
    return;
  // The window is hidden before its view is destroyed, so the player never sees the empty frame.
  // The room window comes back only if the host has one.
  Show(platform::ShowMode::kHide);
  view_.reset();
  if (host_ && host_->HasRoomWindow())
    host_->ShowRoomWindow();
}

// ---- recharge and bind ----

CRechargeDlg::CRechargeDlg(IWebPageHost* host) : CWebPageWnd(host) {
  SetBackground("bkg.png");
}

bool CRechargeDlg::Init(platform::Window* parent, const std::string& skinFolder) {
  SetSkinFolder(skinFolder);
  if (!CreateAsChild(parent, 152, "CRechargeDlg"))
    return false;
  SizeForLayout();
  MakeButtons({{kCloseButton, kBackPicture, ForLayout(kBackAt, kSmallBackAt)}});
  // This view is made once; Navigate only loads an address into it and therefore relies on Init
  // having succeeded.
  MakeView<platform::web::HtmlViewCallBack>(PageViewRect(), kPageViewId);
  Navigate();
  return true;
}

std::string CRechargeDlg::Address() const {
  return WebLink::PageAddress(Link("bindwinxin", "bindwinxinlink"), Token(),
                              WebLink::SmallLayoutSuffix(SmallLayout()));
}

void CRechargeDlg::Navigate() {
  OpenPage(Address());
}

void CRechargeDlg::OnBtnClick(int id) {
  if (id == kCloseButton)
    Back();
}

void CRechargeDlg::Back() {
  BackToRoom();
}

void CRechargeDlg::OnReloadSkin() {
  if (buttons_)
    buttons_->SetBtnImage(kCloseButton, SkinFolder() + kBackPicture);
}

// Only the low 32 bits of wparam are compared. For the value 2 the page is left first and the bank
// button pressed after it, so the bank panel opens over the room and not under this page. Other
// messages and values change nothing and are answered with 0 too.
platform::LResult CRechargeDlg::OnMessage(uint32_t id, platform::WParam wparam, platform::LParam) {
  if (id == platform::web::WM_HTML_TOLOBBY && int32_t(wparam) == 2) {
    Back();
    if (host_)
      host_->LobbyButton(kLobbyButtonBank);
  }
  return 0;
}

}  // namespace lobby

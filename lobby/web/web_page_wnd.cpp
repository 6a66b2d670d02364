/*
 * Gives the lobby's web pages their window, buttons and web view. A derived page creates the
 * window, makes its buttons and view, then joins Link and Token into an address for OpenPage.
 * Choices of layout, link and token go through host_, with fallbacks when it is null.
 */
#include "lobby/web/web_page_wnd.h"

#include "lobby/web/web_link_token.h"
#include "utility/draw/picture.h"
#include "utility/files/ini_profile.h"

namespace lobby {

CWebPageWnd::CWebPageWnd(IWebPageHost* host) : host_(host) {}

CWebPageWnd::~CWebPageWnd() {
  // The web view was created inside this window, so it goes before the window does.
  view_.reset();
  Destroy();
}

bool CWebPageWnd::CreateAsChild(platform::Window* parent, int id, const char* className) {
  CreateParams params;
  params.parent = parent;
  params.id = id;
  params.className = className;
  // A second call leaves the existing window as it is, ignores the new parameters and returns
  // true.
  return IsCreated() || Create(params);
}

bool CWebPageWnd::CreateAsPopup(platform::Window* owner, const char* className, bool topMost,
                                bool toolWindow) {
  CreateParams params;
  params.owner = owner;
  params.className = className;
  params.topMost = topMost;
  params.toolWindow = toolWindow;
  return IsCreated() || Create(params);
}

void CWebPageWnd::SizeForLayout() {
  if (SmallLayout())
    SetSize({712, 518});
  else
    SizeToBackground();
}

platform::Rect CWebPageWnd::PageViewRect() const {
  return SmallLayout() ? platform::Rect{4, 26, 711, 510} : platform::Rect{4, 26, 888, 693};
}

void CWebPageWnd::MakeButtons(std::initializer_list<PageButton> buttons) {
  buttons_ = controls::CreateBtnGroup();
  buttons_->Init(this, this, 0xFFFFFF, false);
  // Picture paths are built from the skin folder here, so it must be set before this call.
  for (const PageButton& b : buttons)
    buttons_->AddBtn(b.id, SkinFolder() + b.picture, b.at.x, b.at.y, true, 0, false);
  SetParts({buttons_.get()});
}

void CWebPageWnd::OpenPage(const std::string& address) {
  // Without a view, made by MakeView, the request is dropped.
  if (!view_)
    return;
  view_->Navigate(address);
  view_->Show(platform::ShowMode::kShowNoActivate);
}

std::string CWebPageWnd::Link(const char* section, const char* key) const {
  if (host_)
    return host_->ConfigText(section, key);
  return IniGetString(section, key, Utility::GetExeDir() + "config.ini");
}

std::string CWebPageWnd::Token() const {
  // Without a host there is no player to name, so the page address carries no token.
  return host_ ? WebLink::MakeWebLinkToken(host_->UserId(), host_->Account()) : std::string();
}

void CWebPageWnd::BackToRoom() {
  // The page hides even when there is no room window to show in its place.
  Show(platform::ShowMode::kHide);
  if (host_ && host_->HasRoomWindow())
    host_->ShowRoomWindow();
}

}  // namespace lobby

/*
 * Shows the bank log as a web page in a child window of the bank panel. Create must come first, as
 * it makes the view that Reload and Refresh load into. The address is put together again for each
 * load, so it carries the token of that moment.
 */
#include "lobby/account/bank_log_wnd.h"

#include "lobby/account/web_link_token.h"

namespace lobby {

namespace {

constexpr int kLogWindowId = 1068;
constexpr int kLogViewId = 1116;
constexpr platform::Rect kLogView{0, 0, 873, 358};

}  // namespace

CBankLogWnd::CBankLogWnd(IWebPageHost* host) : CWebPageWnd(host) {
  SetBackground("log.png");
}

bool CBankLogWnd::Create(platform::Window* panel, const std::string& skinFolder) {
  SetSkinFolder(skinFolder);
  if (!CreateAsChild(panel, kLogWindowId, "CBankLogWnd"))
    return false;
  SizeToBackground();
  MakeView<platform::web::HtmlViewNoScroll>(kLogView, kLogViewId);
  OpenPage(Address(true));
  return true;
}

void CBankLogWnd::Reload(const std::string& skinFolder) {
  // The skin is switched before the address is built, as the address carries a skin suffix.
  ReloadSkin(skinFolder);
  OpenPage(Address(true));
}

void CBankLogWnd::Refresh() {
  OpenPage(Address(false));
}

std::string CBankLogWnd::Address(bool withSkin) const {
  return WebLink::PageAddress(Link("bank", "bankloglink"), Token(),
                              withSkin ? WebLink::SkinSuffix(RedSkin()) : std::string());
}

}  // namespace lobby

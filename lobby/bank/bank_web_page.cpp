#include "lobby/bank/bank_web_page.h"

#include "lobby/web/web_link_token.h"

namespace lobby {

namespace {

constexpr int kViewId = 1116;
constexpr platform::Rect kView{0, 0, 873, 358};
// In the small layout the page keeps to the small panel (710 x 520) below its tab row: the
// panel places it at (10, 220), and it leaves the panel's frame as wide a margin.
constexpr platform::Rect kSmallView{0, 0, 690, 290};

}  // namespace

CBankWebPage::CBankWebPage(IWebPageHost* host, int windowId, const char* className,
                           const char* linkKey)
    : CWebPageWnd(host), windowId_(windowId), className_(className), linkKey_(linkKey) {
  SetBackground("log.png");
}

bool CBankWebPage::Create(platform::Window* panel, const std::string& skinFolder) {
  SetSkinFolder(skinFolder);
  if (!CreateAsChild(panel, windowId_, className_))
    return false;
  SizeToBackground();
  platform::Rect view = kView;
  if (SmallLayout()) {
    view = kSmallView;
    SetSize(view.GetSize());
  }
  MakeView<platform::web::HtmlViewNoScroll>(view, kViewId);
  OpenPage(Address(true));
  return true;
}

void CBankWebPage::Refresh() {
  OpenPage(Address(false));
}

std::string CBankWebPage::Address(bool withSkin) const {
  return WebLink::PageAddress(Link("bank", linkKey_), Token(),
                              withSkin ? WebLink::SkinSuffix(RedSkin()) : std::string());
}

}  // namespace lobby

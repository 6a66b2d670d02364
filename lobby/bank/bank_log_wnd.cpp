/*
 * The bank log's web page, which opens its address again after a skin switch.
 */
#include "lobby/bank/bank_log_wnd.h"

namespace lobby {

CBankLogWnd::CBankLogWnd(IWebPageHost* host)
    : CBankWebPage(host, 1068, "CBankLogWnd", "bankloglink") {}

void CBankLogWnd::Reload(const std::string& skinFolder) {
  ReloadSkin(skinFolder);
  OpenPage(Address(true));
}

}  // namespace lobby

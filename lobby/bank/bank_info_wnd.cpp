/*
 * A CBankWebPage given its own window id, class name and config key.
 */
#include "lobby/bank/bank_info_wnd.h"

namespace lobby {

CBankInfoWnd::CBankInfoWnd(IWebPageHost* host)
    : CBankWebPage(host, 1185, "CBankInfoWnd", "bankInfolink") {}

}  // namespace lobby

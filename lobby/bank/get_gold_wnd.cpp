#include "lobby/bank/get_gold_wnd.h"

namespace lobby {
namespace {

constexpr int kBackButton = 1001;
constexpr platform::Point kSmallBackAt{634, 2};  // where the small lobby pages have theirs

struct GoldButton {
  PageButton button;
  int lobbyButton;  // 0: back
};
constexpr GoldButton kButtons[] = {
    {{kBackButton, "../common/btn_back.png", {834, 2}}, 0},
    {{1002, "btn_recharge.png", {385, 284}}, 18},  // recharge
    {{1003, "btn_shop.png", {569, 284}}, 19},      // store
    {{1004, "btn_go.png", {348, 199}}, 18},        // recharge
    {{1005, "btn_go.png", {401, 429}}, 21},
};

}  // namespace

CGetGoldWnd::CGetGoldWnd(IWebPageHost* host) : CWebPageWnd(host) {
  SetBackground("bkg.png");
}

bool CGetGoldWnd::Create(platform::Window* parent, const std::string& skinFolder) {
  SetSkinFolder(skinFolder);
  if (!CreateAsChild(parent, 1075, "CGetGoldWnd"))
    return false;
  // In the small layout the panel takes the lobby pages' size and their back button's place:
  // at its picture's size it would lie under the right column and past the window's bottom.
  SizeForLayout();
  PageButton back = kButtons[0].button;
  back.at = ForLayout(back.at, kSmallBackAt);
  MakeButtons(
      {back, kButtons[1].button, kButtons[2].button, kButtons[3].button, kButtons[4].button});
  return true;
}

int CGetGoldWnd::LobbyButtonOf(int id) {
  for (const GoldButton& b : kButtons) {
    if (b.button.id == id)
      return b.lobbyButton;
  }
  return 0;
}

void CGetGoldWnd::OnBtnClick(int id) {
  if (!host_)
    return;
  if (id == kBackButton)
    host_->ShowRoomSubWindow();
  else if (int lobbyButton = LobbyButtonOf(id))
    host_->LobbyButton(lobbyButton);
}

void CGetGoldWnd::OnReloadSkin() {
  if (!buttons_)
    return;
  for (const GoldButton& b : kButtons)
    buttons_->SetBtnImage(b.button.id, SkinFolder() + b.button.picture);
}

}  // namespace lobby

// The main window's pointer: hover, leave, press and cursor over its own surface. The
// lobby buttons get every move, press and release first (the skinned-window base hands
// them on); what is left is the avatar, the VIP badge, the gold label (a press shows the
// ways to get gold) and the labels' tips.
#include "lobby/main_window/main_window_pointer.h"

#include "lobby/main_window/lobby_buttons.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/popups/text_tip_dlg.h"
#include "platform/ui/input.h"

namespace lobby {

namespace {

struct WealthTip {
  TextItem MainWindowPaint::*item;
  const char* text;
};
const WealthTip kWealthTips[] = {
    {&MainWindowPaint::ingots, "用于道具商城购买物品，充值获得"},
    {&MainWindowPaint::gold, "用金条购买指定物品获赠"},
    {&MainWindowPaint::tickets, "用于奖品乐园换取实物奖励"},
    {&MainWindowPaint::wages, "工资可提取成金币"},
};

bool Drawn(const MainWindowPaint& paint, const TextItem MainWindowPaint::*item) {
  return item != &MainWindowPaint::wages || paint.quvo;
}

}  // namespace

const char* WealthTipAt(const MainWindowPaint& paint, platform::Point point) {
  for (const WealthTip& tip : kWealthTips) {
    if (Drawn(paint, tip.item) && (paint.*tip.item).rect.Contains(point))
      return tip.text;
  }
  return nullptr;
}

bool OverAvatar(const MainWindowPaint& paint, platform::Point point) {
  return !paint.avatar.rect.IsEmpty() && paint.avatar.rect.Contains(point);
}

bool OverGoldLabel(const MainWindowPaint& paint, platform::Point point) {
  return !paint.gold.rect.IsEmpty() && paint.gold.rect.Contains(point);
}

bool InHoverArea(const MainWindowPaint& paint, platform::Point point) {
  return OverAvatar(paint, point) || paint.nickname.rect.Contains(point) ||
         WealthTipAt(paint, point) != nullptr;
}

void CLobbyDlg::SetPointerOverAvatar(bool over) {
  if (over == paint_.pointerOverAvatar)
    return;
  paint_.pointerOverAvatar = over;
  Invalidate(paint_.avatarFrame.rect.IsEmpty() ? paint_.avatar.rect : paint_.avatarFrame.rect);
}

void CLobbyDlg::OnMouseMove(const platform::MouseEvent& e) {
  // The buttons see the move first; the base also asks for the leave notice once.
  CSkinWnd::OnMouseMove(e);
  SetPointerOverAvatar(OverAvatar(paint_, e.point));
  if (IsOverHotPart() || InHoverArea(paint_, e.point))
    TrackMouseHover(kWealthTipHoverMs);
  // A tip stays only while its label is under the pointer.
  if (!WealthTipAt(paint_, e.point))
    HideTextTip();
}

void CLobbyDlg::OnMouseHover(const platform::MouseEvent& e) {
  ShowWealthTip(e.point);
}

void CLobbyDlg::ShowWealthTip(platform::Point point) {
  if (!textTip_)
    return;
  if (const char* tip = WealthTipAt(paint_, point)) {
    textTip_->ShowTip(tip, this, point.x, point.y);
    SetFocus();
  }
}

void CLobbyDlg::OnMouseLeave() {
  CSkinWnd::OnMouseLeave();
  SetPointerOverAvatar(false);
  HideTextTip();
}

void CLobbyDlg::OnLButtonDown(const platform::MouseEvent& e) {
  bool taken = false;
  for (controls::IInputPart* part : Parts())
    taken = part->OnLButtonDown(e.point) || taken;
  if (taken)
    return;
  if (paint_.vip.rect.Contains(e.point)) {
    OpenConfiguredLink("main", "viplink", false);
  } else if (OverAvatar(paint_, e.point)) {
    OnBtnClick(kBtnPlayerData);
  } else if (OverGoldLabel(paint_, e.point)) {
    ShowSubWnd(SubWindow::kGetGold);
  }
  // The top rows outside every button are the drag bar.
  if (Caption().Contains(e.point))
    StartDragMove();
}

bool CLobbyDlg::OnSetCursor(platform::Point client) {
  const bool hand = IsOverHotPart() || OverAvatar(paint_, client) || OverGoldLabel(paint_, client);
  platform::SetCursor(hand ? platform::Cursor::Standard(platform::StandardCursor::kHand)
                           : DefaultCursor());
  return true;
}

}  // namespace lobby

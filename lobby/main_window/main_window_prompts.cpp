// The main window's timed prompts: the VIP check (timer 1008), the horn reminder (timer
// 1011) and the day's gift bag (timer 1006).
#include "lobby/main_window/main_window_prompts.h"

#include <algorithm>

#include "lobby/account/account_pages.h"
#include "lobby/account/player_base_view.h"
#include "lobby/core/room_view.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/main_window/sub_windows.h"
#include "lobby/popups/msgbox_pool.h"
#include "lobby/shop/bag_view.h"
#include "lobby/sums/lobby_core.h"
#include "utility/text/time_format.h"

namespace lobby {

namespace {

// Where the gift bag shows, from the main window's top left (screen coordinates).
constexpr platform::Point kGiftBagOffset{340, 330};

}  // namespace

VipCheck CheckVip(int32_t vipEnd, int64_t now) {
  const int64_t remaining = int64_t(vipEnd) - now;
  if (remaining <= 0)
    return {};
  const int64_t ms = (remaining + 10) * 1000;
  return {false, static_cast<uint32_t>(std::min<int64_t>(ms, kLongestTimerMs))};
}

uint32_t HornReminderPeriodMs(int32_t minutes, const std::string& text) {
  if (text.empty() || minutes < 3)
    return 0;
  return static_cast<uint32_t>(std::min<int64_t>(int64_t(minutes) * 60000, kLongestTimerMs));
}

void CLobbyDlg::UpdateVip() {
  // 1.-4.
  KillTimer(kTimerVipCheck);
  const PlayerBaseInfo& base = core_.session.baseInfo;
  const VipCheck check = CheckVip(base.value[PlayerBaseInfo::kVipEnd], GetLocalTimeMs() / 1000);
  paint_.vipLevel = base.value[PlayerBaseInfo::kVipLevel];
  paint_.vipTimeRuns = !check.expired;
  if (check.recheckMs != 0)
    SetTimer(kTimerVipCheck, check.recheckMs);
  // 5.-6. The pages that show the VIP state read it again.
  LobbyViews& views = core_.views;
  if (views.playerBase)
    views.playerBase->RefreshVip(paint_.vipLevel, check.expired);
  if (views.room)
    views.room->SyncTableSettings(!check.expired && paint_.vipLevel != 0);
  // 7.
  if (!paint_.vip.rect.IsEmpty())
    Invalidate(paint_.vip.rect);
}

void CLobbyDlg::SetSpeakerReminder(int32_t minutes, const std::string& text) {
  KillTimer(kTimerHornReminder);
  const uint32_t period = HornReminderPeriodMs(minutes, text);
  if (period == 0)
    return;
  hornText_ = text;
  SetTimer(kTimerHornReminder, period);
}

void CLobbyDlg::OnHornReminder() {
  IBagView* bag = core_.views.bag;
  if (bag && bag->PropCount(kBigHornProp) >= 1) {
    const CSession& s = core_.session;
    core_.requests.RequestLobbyChat(kBigHornChatKind, s.Nickname(), hornText_, s.areaId, s.userId);
  } else {
    ShowNotice({17, 0, 0, kMsgBtnBuy | kMsgBtnCancel, kBigHornShortage});
  }
}

void CLobbyDlg::ShowGiftBag() {
  KillTimer(kTimerGiftBag);
  // The gift bag stands above every window of the lobby: a notice or the update notes shown
  // before it are read first (the notice's one box would otherwise take the gift's answer
  // while still hidden under it), and the bag follows once they are closed.
  const bool noticeShows = std::any_of(msgBoxPool_.Boxes().begin(), msgBoxPool_.Boxes().end(),
                                       [](const auto& box) { return box && box->IsShown(); });
  if (noticeShows || (updateNotes_ && updateNotes_->IsShown())) {
    SetTimer(kTimerGiftBag, kGiftBagDelayMs);
    return;
  }
  controls::CSkinWnd* bag = SubWnd(SubWindow::kGiftBag);
  if (!bag)
    return;
  const platform::Rect main = WindowRect();
  bag->Move(platform::Rect::FromXYWH(main.left + kGiftBagOffset.x, main.top + kGiftBagOffset.y,
                                     bag->ClientRect().Width(), bag->ClientRect().Height()));
  bag->Show(platform::ShowMode::kShow);
}

}  // namespace lobby

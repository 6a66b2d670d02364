// The labels at the top of the main window: id, nickname, gold bars, gold, tickets, wages
// and the online count, filled from the session's values.
#include "lobby/core/caches.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/sums/lobby_core.h"
#include "utility/text/fields.h"
#include "utility/text/text_format.h"

namespace lobby {

namespace {

constexpr int64_t kGoldWarningAbove = 1000000000;

// The amount after its label, in groups of three digits ("金币:1,234").
std::string Amount(const char* label, int64_t amount) {
  return std::string(label) + Utility::FormatThousands(amount);
}

}  // namespace

void CLobbyDlg::SetIdText(int32_t id) {
  paint_.id.text = std::to_string(id);
  Invalidate(paint_.id.rect);
}

void CLobbyDlg::SetNickname(const std::string& text) {
  paint_.nickname.text = text;
  Invalidate(paint_.nickname.rect);
}

void CLobbyDlg::SetOnlineCount(int32_t count) {
  paint_.online.text = Utility::FormatString("在线人数：%d", count);
  Invalidate(paint_.online.rect);
}

void CLobbyDlg::SetIngots(int64_t amount) {
  paint_.ingots.text = Amount("金条:", amount);
  Invalidate(paint_.ingots.rect);
}

void CLobbyDlg::SetGold(int64_t amount) {
  paint_.gold.text = Amount("金币:", amount);
  Invalidate(paint_.gold.rect);
  if (amount > kGoldWarningAbove)
    ShowNotice({16, 0, 0, kMsgBtnOk, "您携带金币已超过10亿\n为了安全，请将一部分存入银行"});
}

void CLobbyDlg::SetTickets(int64_t amount) {
  paint_.tickets.text = Amount("奖券:", amount);
  Invalidate(paint_.tickets.rect);
}

void CLobbyDlg::SetWages(int64_t amount) {
  paint_.wages.text = Amount("工资:", amount);
  Invalidate(paint_.wages.rect);
}

void CLobbyDlg::RefreshPlayerLabels() {
  const CSession& s = core_.session;
  SetIdText(s.userId);
  SetNickname(s.Nickname());
  const int32_t head = s.baseInfo.value[PlayerBaseInfo::kHead];
  paint_.avatar = PlaceAt(GetHeadImage((head % 12 + 12) % 12), kAvatarAt);  // twelve heads
  avatarKnown_ = true;
  Invalidate(paint_.avatar.rect);
  UpdateVip();
}

void CLobbyDlg::RefreshWealthLabels(const PlayerValue& values) {
  SetIngots(values.value[PlayerValue::kGoldBars]);
  SetGold(values.value[PlayerValue::kGold]);
  SetTickets(values.value[PlayerValue::kTickets]);
  SetWages(values.value[PlayerValue::kWages]);
}

}  // namespace lobby

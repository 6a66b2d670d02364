#include "lobby/panels/panel_results.h"

#include "lobby/account/player_base_view.h"
#include "lobby/core/lobby_views.h"
#include "lobby/core/main_window_port.h"
#include "lobby/core/notice.h"
#include "lobby/core/session.h"

namespace lobby {

const CodeText PanelResultTables::kAllowanceDaily[] = {
    {111070, "领取失败，当日已领取"},
    {111071, "领取失败，奖励未开放"},
    {0, nullptr},
};
const CodeText PanelResultTables::kProfile[] = {
    {110011, "修改失败，注册昵称已经存在"},
    {110013, "修改失败，昵称长度不合法"},
    {0, nullptr},
};

CPanelResults::CPanelResults(CSession& session, CGameStore& store, LobbyViews& views)
    : CResultBase(session, store, views) {}

void CPanelResults::OnAllowance(const MsgResult& m) {
  std::string text;
  if (m.code == 0) {
    // The count is the server's: a claim takes one when there is one to take.
    if (relief_ && relief_->claimsLeft > 0)
      --relief_->claimsLeft;
    text = Format("第%d次成功%d金币", m.value2, m.value1);
  } else if (m.code == 111050) {
    text = Format("每天领取低保次数不能超过%d次", m.value1);
  } else if (m.code == 111051) {
    text = Format("离下次领低保时间还有%d分钟", m.value1 / 60);
  } else if (m.code == 111052) {
    text = Format("很抱歉，金币少于%d才能领取低保", relief_ ? relief_->goldLimit : 0);
  } else {
    text = Format("领取失败，未知错误 reason = %d", m.code);
  }
  Notice(m.code == 0 ? 0 : 1, text);
  LogReason(text, m.code);
}

void CPanelResults::OnDailyGift(const MsgResult& m) {
  if (m.code == 0) {
    Notice(0, Format("领取%d金币成功，请在银行查收", m.value1));
    return;
  }
  const char* fixed = FindCodeText(PanelResultTables::kAllowanceDaily, m.code);
  Notice(1, fixed ? fixed : "领取失败，数据错误");
}

void CPanelResults::OnProfile(const MsgResult& m) {
  std::string text;
  if (m.code == 0) {
    text = "修改资料成功";
    session_.baseInfo.value[PlayerBaseInfo::kHead] = m.value1;
    session_.baseInfo.value[PlayerBaseInfo::kHead2] = m.value1;
    session_.baseInfo.sex = static_cast<uint8_t>(m.value2 & 0xFF);
    session_.SetNickname(Text(m));
  } else if (const char* fixed = FindCodeText(PanelResultTables::kProfile, m.code)) {
    text = fixed;
  } else {
    text = Format("修改失败，其他错误 reason = %d", m.code);
  }
  Notice(m.code == 0 ? 0 : 1, text);
  if (m.code != 0 && views_.playerBase)
    views_.playerBase->ResetInfo();
  LogReason(text, m.code);
}

}  // namespace lobby

/*
 * Applies the answer to a profile change to the session and tells the player and the log how it
 * went.
 */
#include "lobby/panels/panel_results.h"

#include "lobby/account/player_base_view.h"
#include "lobby/core/lobby_views.h"
#include "lobby/core/main_window_port.h"
#include "lobby/core/notice.h"
#include "lobby/core/session.h"

namespace lobby {

const CodeText PanelResultTables::kProfile[] = {
    {110011, "修改失败，注册昵称已经存在"},
    {110013, "修改失败，昵称长度不合法"},
    {0, nullptr},
};

CPanelResults::CPanelResults(CSession& session, CGameStore& store, LobbyViews& views)
    : CResultBase(session, store, views) {}

void CPanelResults::OnProfile(const MsgResult& m) {
  std::string text;
  if (m.code == 0) {
    text = "修改资料成功";
    // Only code 0 reaches the session, so a refused change leaves its old values. Both head
    // entries take value1 and stay equal.
    session_.baseInfo.value[PlayerBaseInfo::kHead] = m.value1;
    session_.baseInfo.value[PlayerBaseInfo::kHead2] = m.value1;
    // Just the low byte is kept: 0x101 gives 1.
    session_.baseInfo.sex = static_cast<uint8_t>(m.value2 & 0xFF);
    session_.SetNickname(Text(m));
  } else if (const char* fixed = FindCodeText(PanelResultTables::kProfile, m.code)) {
    text = fixed;
  } else {
    text = Format("修改失败，其他错误 reason = %d", m.code);
  }
  Notice(m.code == 0 ? 0 : 1, text);
  // After a refusal the page, if its port is set, is told to reset.
  if (m.code != 0 && views_.playerBase)
    views_.playerBase->ResetInfo();
  LogReason(text, m.code);
}

}  // namespace lobby

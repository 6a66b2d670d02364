/*
 * Turns the server's answer to a spin request into a started spin or into a refusal with a notice.
 */
#include "lobby/wheel/wheel_results.h"

#include "lobby/core/lobby_views.h"
#include "lobby/core/main_window_port.h"
#include "lobby/core/notice.h"
#include "lobby/wheel/wheel_requests.h"
#include "lobby/wheel/wheel_view.h"

namespace lobby {

const CodeText WheelResultTables::kWheel[] = {
    {111080, "很抱歉，您金币不足"},
    {111081, "很抱歉，幸运轮盘暂未开放"},
    {100020, "很抱歉，请退出游戏房间再试"},
    {0, nullptr},
};

CWheelResults::CWheelResults(CSession& session, CGameStore& store, LobbyViews& views)
    : CResultBase(session, store, views) {}

void CWheelResults::OnWheel(const MsgResult& m) {
  if (m.code == 0) {
    if (views_.wheel)
      views_.wheel->StartSpin(m.value1);
    return;
  }
  // The refusal reaches the wheel before any notice, so the start button is given back whichever
  // code came. Codes outside the table get the general text below.
  if (views_.wheel)
    views_.wheel->RefuseSpin();
  if (m.code == 100053) {
    if (views_.main)
      views_.main->ShowNotice({17, 0, 1, kMsgBtnBuy | kMsgBtnCancel, kWheelTickets});
    return;
  }
  const char* fixed = FindCodeText(WheelResultTables::kWheel, m.code);
  Notice(1, fixed ? fixed : "很抱歉，数据异常");
}

}  // namespace lobby

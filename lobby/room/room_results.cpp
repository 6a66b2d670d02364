/*
 * Turns the result codes a room's game connection answers with into notices, log lines and
 * follow-up steps. Entering, sitting down and leaving first test the codes that need more than a
 * fixed text, then look the rest up in the request's own table and fall back to a text with the
 * bare number. Only entering acts on success here, and its failures also undo the entry. The main
 * window handle and the two callbacks may be unset, so each is tested before use.
 */
#include "lobby/room/room_results.h"

#include "base/log_thread.h"
#include "lobby/core/game_store.h"
#include "lobby/core/lobby_views.h"
#include "lobby/core/main_window_port.h"
#include "lobby/core/notice.h"
#include "lobby/core/room_view.h"
#include "lobby/core/session.h"
#include "platform/ui/message_queue.h"

namespace lobby {

namespace {

using Base::CLogThread;

// Shared by the 113041 row, whose text goes to the log, and the modal box OnEnterRoom opens for
// that code.
constexpr char kUsedElsewhere[] = "帐号在其他地方登录\n请注意保护您的密码";

}  // namespace

// The {0, nullptr} row closes the table, so new rows go above it. 113016 has no row because
// OnEnterRoom answers it before the lookup.
const CodeText RoomResultTables::kEnterRoom[] = {
    {113000, "账号验证失败"},
    {113001, "您不在房间白名单列表中"},
    {113002, "获取游戏信息失败"},
    {113003, "获取个人信息失败"},
    {113004, "房间人满"},
    {113007, ""},
    {113015, "会员条件不满足"},
    {113017, "积分条件不满足"},
    {113022, "您或者其他玩家设置了不与相同IP一起游戏，可在房间设置里取消设置"},
    {113023, "本桌限制相同IP玩家不能一起游戏"},
    {113024, "本房间限制相同IP玩家不能一起游戏"},
    {113060, "金币不足"},
    {100007, "进入房间失败，密码错误"},
    {113041, kUsedElsewhere},
    {0, nullptr},
};
// A code's text depends on the request: 113022 blames the other players here, but in kEnterRoom
// possibly the player's own setting. 113016, 113019 and 113032 are left out because OnSitDown
// returns on them before the lookup.
const CodeText RoomResultTables::kSitDown[] = {
    {113010, "您正在游戏中"},
    {113042, "您处于游戏托管中，请等待游戏结束"},
    {113018, "您被系统强制托管"},
    {113011, "请求的座位不存在"},
    {113012, "座位已经有人了"},
    {113013, "密码不正确"},
    {113022, "本桌其他玩家限制不与IP相同玩家一起游戏"},
    {113023, "本桌限制相同IP玩家不能一起游戏"},
    {113024, "本房间限制相同IP玩家不能一起游戏"},
    {113015, "需要会员玩家"},
    {113017, "积分条件不满足"},
    {113030, "该桌不支持旁观"},
    {113031, "旁观不合法"},
    {113080, "桌子异常站起"},
    {113090, "桌子结算异常站起"},
    {113020, "游戏已开始"},
    {113021, "未找到合适位置"},
    {0, nullptr},
};
const CodeText RoomResultTables::kLeaveRoom[] = {
    {113001, "不在玩家列表中"},
    {113043, "被强制离开"},
    {113080, "游戏桌子异常"},
    {0, nullptr},
};

// CResultBase is a virtual base: when a larger class derives from this one, that class's
// constructor initialises it and this initialiser is skipped.
CRoomResults::CRoomResults(CSession& session, CGameStore& store, LobbyViews& views)
    : CResultBase(session, store, views) {}

void CRoomResults::OnEnterRoom(const MsgResult& m, int32_t roomId) {
  const RoomInfo room = store_.GetRoomInfo(roomId);
  Log(CLogThread::kDebug, Format("recv MSGGSCLIENTENTER reason = %d, roomid = %d", m.code, roomId));
  const bool tables = room.roomtype >= 1 && room.roomtype <= 3;
  if (m.code == 0) {
    if (views_.room) {
      if (tables)
        views_.room->ContinueRoomEntry(roomId);
      else if (room.roomtype == 0)
        views_.room->StartRoomGame(roomId);
    }
    if (!Text(m).empty())
      Notice(1, Text(m));
    return;
  }
  // From here on the entry has failed. The branches below must not return early, since all of them
  // run on to the cleanup at the end.
  if (views_.main)
    views_.main->ShowWaitScreen(false, "");
  if (m.code == 113016) {
    if (views_.main) {
      // Bank gold picks the offer: any amount above 0 suggests a withdrawal, 0 a recharge or the
      // allowance.
      if (session_.values.value[PlayerValue::kBankGold] > 0)
        views_.main->ShowNotice(
            {13, 0, 0, kMsgBtnOk | kMsgBtnCancel,
             Format("余额不足%s\n您可取出银行金币再试", room.needgold.c_str())});
      else
        views_.main->ShowNotice(
            {13, 0, 1, kMsgBtnRecharge | kMsgBtnAllowance,
             Format("余额不足%s\n您可通过充值或者领低保获得金币", room.needgold.c_str())});
    }
  } else {
    std::string text;
    if (m.code == 113005) {
      text = tables ? "不合法的房间" : "比赛不存在";
    } else if (m.code == 113006) {
      // For 113006 value1 names the room the player is already in, not the one being entered.
      const RoomInfo other = store_.GetRoomInfo(m.value1);
      text = other.roomname.empty() ? std::string("您已经在互通游戏中")
                                    : Format("已经在<%s>房间中", other.roomname.c_str());
    } else if (const char* fixed = FindCodeText(RoomResultTables::kEnterRoom, m.code)) {
      text = fixed;
    } else {
      text = Format("进入房间失败，reason = %d", m.code);
    }
    if (m.code == 113041) {
      // The account signed in elsewhere: the lobby and sign-up links end for good, and
      // the player decides whether the lobby starts again.
      if (closeLinks_)
        closeLinks_();
      // The box stands in for the ordinary notice. It comes after the links are closed, so they
      // are already down while it waits for the player.
      if (views_.main && views_.main->RunModalMsgBox(1, 1, kUsedElsewhere) == kModalIdOk)
        views_.main->RestartLobby();
    } else if (!text.empty()) {
      Notice(1, text);
    }
    LogReason(text, m.code);
  }
  if (tables) {
    if (views_.room)
      views_.room->LeaveRoomCleanup(roomId);
  } else if (erase_) {
    erase_(roomId);
  }
}

void CRoomResults::OnSitDown(const MsgResult& m, int32_t roomId) {
  if (m.code == 113016) {
    if (views_.main) {
      if (session_.values.value[PlayerValue::kBankGold] > 0)
        views_.main->ShowNotice(
            {13, 0, 0, kMsgBtnOk | kMsgBtnCancel, "余额不足，请取出银行金币再试"});
      else
        views_.main->ShowNotice({13, 0, 1, kMsgBtnRecharge | kMsgBtnAllowance, "金币余额不足"});
    }
    return;
  }
  if (m.code == 113032) {
    Notice(1, "您旁观的玩家离开");
    return;
  }
  // value1 selects both the game dialog and the sound group, and value3 is the time allowed: 15
  // reads "您在15秒内没准备". Like the two cases above, this one returns without a log line.
  if (m.code == 113019) {
    if (IGameDlg* dlg = store_.FindGameDlg(m.value1)) {
      dlg->Hide();
      dlg->HideGame();
    }
    if (views_.room && views_.room->IsSoundRunning())
      views_.room->FreeSoundGroup(m.value1);
    Notice(1, Format("您在%d秒内没准备，系统重新配桌", m.value3));
    return;
  }
  const char* fixed = FindCodeText(RoomResultTables::kSitDown, m.code);
  const std::string text =
      fixed ? std::string(fixed) : Format("坐下失败，未知错误 reason = %d", m.code);
  Notice(1, text);
  LogReason(text, m.code);
}

void CRoomResults::OnLeaveRoom(const MsgResult& m, int32_t roomId) {
  if (m.code == 0)
    return;
  const char* fixed = FindCodeText(RoomResultTables::kLeaveRoom, m.code);
  const std::string text = fixed ? std::string(fixed) : Format("其他错误 reason = %d", m.code);
  Notice(1, text);
  LogReason(text, m.code);
  // Posted rather than called, so the main window deals with the room after this handler has
  // returned.
  if (mainWindow_ != platform::kNoWindow)
    platform::PostMessage(mainWindow_, WM_LOBBY_ROOMSTATE, static_cast<platform::WParam>(roomId),
                          2);
}

// Codes other than these two pass without notice or log line. For 113050 the answer's text is the
// player's name, not a sentence of its own.
void CRoomResults::OnPlayerAct(const MsgResult& m) {
  if (m.code == 113040) {
    Notice(1, "玩家设置拒绝任何人邀请");
    LogReason("玩家设置拒绝任何人邀请", m.code);
  } else if (m.code == 113050) {
    const std::string text = Format("玩家[%s]使用了防踢卡", Text(m).c_str());
    Notice(1, text);
    LogReason(text, m.code);
  }
}

}  // namespace lobby

// What the main window does with the messages its windows send it: message-box answers,
// sitting down with a table password, chat input, the popup menu's player actions, using a
// prop, opening a game's rooms and the room-state bits. The rooms' steps go to the room
// road (lobby/play/room_road.h); a step whose window does not exist does nothing.
#include "base/log_thread.h"
#include "lobby/main_window/lobby_buttons.h"
#include "lobby/main_window/lobby_chat_windows.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/main_window/msgbox_answers.h"
#include "lobby/matches/match_list_view.h"
#include "lobby/play/room_road.h"
#include "lobby/popups/msgbox.h"
#include "lobby/room/player_menu_action.h"
#include "lobby/sums/lobby_core.h"
#include "platform/ui/message_queue.h"
#include "utility/files/ini_profile.h"
#include "utility/text/fields.h"

#include <cstdlib>

namespace lobby {

namespace {

constexpr int32_t kBitLeaveRoom = 1;  // bit 1: close the room
constexpr int32_t kBitLeaveNotice = 2;
constexpr int32_t kBitSignUp = 4;
constexpr int32_t kBitWithdraw = 8;

}  // namespace

// ---- message-box answers ----

void CLobbyDlg::OnMsgBoxResult(int button, const MsgBoxRequest& request) {
  const int32_t roomType = core_.store.GetRoomInfo(request.param).roomtype;
  for (const MsgBoxStep& step : MsgBoxAnswerSteps(button, request, roomType))
    RunMsgBoxStep(step, request);
}

void CLobbyDlg::RunMsgBoxStep(const MsgBoxStep& step, const MsgBoxRequest& request) {
  CSession& s = core_.session;
  switch (step.kind) {
    case MsgBoxStep::kPostQuit:
      platform::PostMessage(Handle(), WM_LOBBY_QUIT, 0, 0);
      break;
    case MsgBoxStep::kRestart:
      RestartLobby();
      break;
    case MsgBoxStep::kRoomState:
      platform::PostMessage(Handle(), WM_LOBBY_ROOMSTATE, static_cast<platform::WParam>(step.a),
                            static_cast<platform::LParam>(step.b));
      break;
    case MsgBoxStep::kLobbyButton:
      OnBtnClick(step.a);
      break;
    case MsgBoxStep::kBindMachine:
      core_.requests.RequestBindMachine(step.a != 0);
      break;
    case MsgBoxStep::kBankTransfer:
      core_.requests.RequestBankTransfer(1, request.param, request.value, request.text1,
                                         request.text2);
      break;
    case MsgBoxStep::kGiveProp:
      core_.requests.RequestLobbyUseProp(request.param, std::atoi(request.text1.c_str()), 2,
                                         s.areaId, request.value);
      break;
    case MsgBoxStep::kOpenSafetyLink:
      OpenLink(IniGetString("playerdata", "usersafe", ConfigPath()) +
               "?username=" + Utility::UrlEncode(s.account));
      break;
    case MsgBoxStep::kStandUp:
      roomRoad_.StandUpFromGame(step.a);
      break;
    case MsgBoxStep::kRoomListBack:
      roomRoad_.PressRoomListBack();
      break;
    case MsgBoxStep::kTableBack:
      // The room state posted before leaves the room, which takes the table view back to
      // the room list; pressing its back button now would only ask the same question again.
      break;
    case MsgBoxStep::kAcceptInvite:
      roomRoad_.AcceptInvite(step.a);
      break;
    case MsgBoxStep::kBackToGames:
      roomRoad_.BackToGames();
      break;
    case MsgBoxStep::kBankTab:
      PressBankTab(step.a);
      break;
    case MsgBoxStep::kHideSignUpCard:
      if (IMatchListView* rows = core_.views.matchList)
        rows->HideSignUpCard(step.a);
      break;
    case MsgBoxStep::kGameShop: {
      // The room's game window sells in its own shop; without one the lobby's shop opens.
      IGameDlg* game = core_.store.FindGameDlg(step.a);
      if (!game || !game->ShowShop())
        OnBtnClick(kBtnStore);
      break;
    }
  }
}

// ---- table password, chat ----

void CLobbyDlg::OnSitDown(const SitDownRequest& request) {
  // The request's first flag says it comes from the password dialog, its second that the
  // player watches, as the game servers read them.
  SeatRequest seat;
  seat.table = request.table;
  seat.seat = request.seat;
  // Sent from the table-password dialog (the flag before the password); the record's flag
  // asks to watch (the flag after it).
  seat.flag1 = 1;
  seat.flag2 = request.flag;
  seat.password = request.password;
  core_.requests.RequestSitDown(request.roomId, seat);
}

void CLobbyDlg::OnChatInput(const std::string& text, int kind) {
  if (text.size() > kMaxChatBytes) {
    ShowNotice({kNoticePlain, 0, 0, kMsgBtnOk, "您输出的聊天信息超过限制，请重新输入"});
    return;
  }
  const CSession& s = core_.session;
  if (kind == 1)
    core_.requests.RequestLobbyChat(1, s.Nickname(), text, s.areaId, s.userId);
  else if (kind == 5 && chat_)
    core_.requests.RequestChatMsg(chat_->CurrentGameRoom(), 5, s.Nickname(), 0, text, s.areaId,
                                  s.userId, 0, 0);
}

// ---- the popup menu ----

void CLobbyDlg::OnPlayerAction(int64_t key, int32_t action) {
  // Every action works on the room the room side panel shows.
  const int32_t roomId = chat_ ? chat_->ShownPanelRoom() : 0;
  if (roomId == 0) {
    ShowNotice({kNoticePlain, 0, 0, kMsgBtnOk, "该功能只能在房间中使用"});
    return;
  }
  const int64_t ownKey = core_.session.Key();
  const PlayerMenuOutcome outcome =
      DecidePlayerMenuAction(action, key == ownKey, core_.store.GetRoomPlayer(roomId, key),
                             core_.store.GetRoomPlayer(roomId, ownKey));
  if (outcome.kind == PlayerMenuOutcome::kNotice)
    ShowNotice({kNoticePlain, 0, outcome.face, kMsgBtnOk, outcome.text});
  else if (outcome.kind == PlayerMenuOutcome::kRequest)
    core_.requests.RequestPlayerAct(roomId, outcome.act, int32_t(uint64_t(key) >> 32),
                                    int32_t(uint32_t(key)), 0);
}

// ---- props, games, rooms ----

void CLobbyDlg::OnUseProp(int32_t propId, int32_t count) {
  if (!core_.store.HasPropInfo(propId))
    return;
  const int32_t type = core_.store.GetPropInfo(propId).type;
  if (type != 0 && type != 2)
    return;
  if (propId == kSmallHornProp) {
    if (!chat_ || !chat_->ShowHornForCurrentRoom())
      ShowNotice({kNoticePlain, 0, 1, kMsgBtnOk, "喇叭只能在房间中使用"});
    return;
  }
  if (propId >= 21 && propId <= 50) {
    if (roomRoad_.IsInGame()) {
      core_.requests.RequestRoomUseProp(roomRoad_.GameRoomId(), propId, core_.session.areaId,
                                        core_.session.userId, 0);
      return;
    }
    ShowNotice({kNoticePlain, 0, 1, kMsgBtnOk, "该道具只能在房间中使用"});
    return;
  }
  if (propId >= 1 && propId <= 20) {
    ShowNotice({kNoticePlain, 0, 1, kMsgBtnOk, "该道具只能在游戏桌面使用"});
    return;
  }
  core_.requests.RequestLobbyUseProp(propId, count, 1, core_.session.areaId, core_.session.userId);
}

void CLobbyDlg::OnOpenGame(int32_t gameId) {
  roomRoad_.OpenGame(gameId);
}

void CLobbyDlg::OnRoomState(int32_t roomId, int32_t bits) {
  const RoomInfo room = core_.store.GetRoomInfo(roomId);
  if (room.roomtype == 0) {
    if (bits & kBitSignUp)
      core_.requests.RequestMatchIO(roomId, 1);
    if (bits & kBitWithdraw)
      core_.requests.RequestMatchIO(roomId, 0);
  }
  if (bits & kBitLeaveNotice)
    core_.requests.RequestPlayerAct(roomId, 0, 0, 0, 0);
  if (bits & kBitLeaveRoom) {
    if (room.roomtype == 0)
      roomRoad_.LeaveMatchRoom(roomId);
    else
      roomRoad_.LeaveRoom(roomId);
  }
}

}  // namespace lobby

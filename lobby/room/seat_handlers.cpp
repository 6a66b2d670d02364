#include "lobby/room/seat_handlers.h"

#include <algorithm>
#include <cstring>

#include "games/sdk/game_module.h"
#include "lobby/core/lobby_windows.h"
#include "lobby/room/game_chat.h"
#include "lobby/room/player_act.h"
#include "utility/text/text_format.h"

namespace lobby {

namespace {

// What the short-of-gold box's answers press.
constexpr int kBankTabWithdraw = 10010;
constexpr int kLobbyBtnBank = 11, kLobbyBtnRecharge = 18, kLobbyBtnGetLow = 28;
constexpr int kAnswerOk = 1001, kAnswerRecharge = 1003, kAnswerAllowance = 1004;
constexpr int32_t kButtonsOkCancel = kMsgBtnOk | kMsgBtnCancel;
constexpr int32_t kButtonsRechargeAllowance = kMsgBtnRecharge | kMsgBtnAllowance;
constexpr int32_t kKindInvitation = 12;

bool TableRoom(int32_t roomType) {
  return roomType >= 1 && roomType <= 3;
}

bool Listed(const UserInfo& player) {
  return player.areaId != 0 || player.userId != 0;
}

int64_t KeyOf(const UserInfo& player) {
  return game::MakeUserKey(player.areaId, player.userId);
}

std::string Nickname(const UserInfo& player) {
  return std::string(player.nickname, strnlen(player.nickname, sizeof player.nickname));
}

}  // namespace

void OnPlayerListGame(IRoomPlayers& rooms, int32_t roomId, const MsgPlayerList& msg) {
  IGameDlg* dlg = rooms.FindGameDlg(roomId);
  if (!dlg)
    return;
  const UserInfo own = rooms.GetRoomPlayer(roomId, rooms.OwnAreaId(), rooms.OwnUserId());
  if (msg.part == 1)
    dlg->ClearPlayerList();
  const int32_t count = std::clamp(msg.count, 0, static_cast<int32_t>(MsgPlayerList::kMax));
  for (int32_t i = 0; i < count; ++i) {
    const UserInfo& player = msg.users[i];
    dlg->AddPlayer(player);
    IGameWnd* game = dlg->GameObject();
    if (game && Listed(own) && TableOf(player, true) == TableOf(own, true))
      game->UpdatePlayer(player);
  }
}

void OnSeatChangeGame(IRoomPlayers& rooms, int32_t roomId, const MsgPlayerChangeSeat& msg,
                      const UserInfo& player) {
  const RoomInfo room = rooms.GetRoomInfo(roomId);
  const bool match = room.roomtype == 0;
  const bool tables = TableRoom(room.roomtype);
  const bool own = msg.areaId == rooms.OwnAreaId() && msg.userId == rooms.OwnUserId();
  const int32_t newTable = msg.wantedTable, newSeat = msg.wantedSeat;
  const int32_t oldTable = msg.table, oldSeat = msg.seat;
  IGameDlg* dlg = rooms.FindGameDlg(roomId);

  if (newTable >= 0 && newSeat >= 0) {
    if (own) {
      // The player sat down (or took a watcher's place): the game gets his seat, the horn
      // count and every player of the table, then it shows.
      dlg = rooms.NeedGameDlg(roomId);
      if (!dlg)
        return;
      IGameWnd* game = dlg->GameObject();
      if (game) {
        game->SetSeat(newTable, newSeat, msg.flag2);
        if (const auto horns = rooms.BagPropCount(game::kHornProp))
          game->SetPropCount(*horns);
      }
      for (const UserInfo& at : rooms.GetTablePlayers(roomId, newTable)) {
        const UserInfo current = rooms.GetRoomPlayer(roomId, at.areaId, at.userId);
        rooms.Log(FormatString(
            "CLobbyDlg::OnMSGPLAYERCHANGESEAT gamedlg->PlayerJoinGame nickname = %s, table = %d, "
            "seat = %d",
            Nickname(current).c_str(), current.gameInfo.value[PlayerGameInfo::kTable],
            current.gameInfo.value[PlayerGameInfo::kSeat]));
        if (game)
          game->PlayerJoinGame(current);
        if (tables)
          dlg->AddPlayer(current);
      }
      if (game)
        game->Show(true);
      if (room.filetype == 0)
        dlg->ShowGameWindow();
      dlg->ClearChatText();
      return;
    }
    if (!dlg)
      return;
    const UserInfo self = rooms.GetRoomPlayer(roomId, rooms.OwnAreaId(), rooms.OwnUserId());
    const int32_t ownTable = Listed(self) ? TableOf(self, match) : -1;
    if (oldTable >= 0 && oldSeat >= 0 && oldTable == ownTable)
      dlg->RemovePlayer(KeyOf(player));
    if (newTable == ownTable) {
      dlg->PlayerJoinGame(player);
      if (tables)
        dlg->AddPlayer(player);
    }
    return;
  }

  // The player stood up.
  if (oldTable < 0 || oldSeat < 0)
    return;
  if (own) {
    if (!tables)
      return;  // in a match room the windows stay as they are
    if (dlg) {
      dlg->RemovePlayer(KeyOf(player));
      dlg->Hide();
      if (IGameWnd* game = dlg->GameObject())
        game->Show(false);
    }
    rooms.FreeSoundGroup(roomId);
    return;
  }
  const UserInfo self = rooms.GetRoomPlayer(roomId, rooms.OwnAreaId(), rooms.OwnUserId());
  if (dlg && oldTable == self.gameInfo.value[PlayerGameInfo::kTable])
    dlg->RemovePlayer(KeyOf(player));
}

void OnPlayerAct(IRoomPlayers& rooms, int32_t roomId, const MsgPlayerAct& msg) {
  const RoomInfo room = rooms.GetRoomInfo(msg.roomId);
  const UserInfo actor = rooms.GetRoomPlayer(roomId, msg.areaId, msg.userId);
  const bool own = msg.areaId == rooms.OwnAreaId() && msg.userId == rooms.OwnUserId();
  const int32_t code = msg.value[2];
  // A window the room still owes counts: the box over it builds it.
  const bool window = rooms.FindGameDlg(roomId) != nullptr || rooms.OwesGameDlg(roomId);
  const PlayerActOutcome outcome = DecidePlayerAct(msg.action, code, room.roomtype, Nickname(actor),
                                                   rooms.BankGold(), room.needgold, window);
  switch (outcome.kind) {
    case PlayerActOutcome::kNothing:
      break;
    case PlayerActOutcome::kPlayerLeft:
      if (room.roomtype == 0) {
        if (IGameDlg* game = rooms.FindGameDlg(msg.roomId))
          game->RemovePlayerRow(game::MakeUserKey(msg.areaId, msg.userId));
        if (own)
          rooms.LeaveMatchRoom(msg.roomId);
      } else {
        rooms.RemovePlayerRow(msg.roomId, actor);
        // The answer to the player's own leave comes after the room was left, maybe after
        // he opened it again: it ends only an entry the server let him into, never one still
        // being connected.
        if (own && rooms.IsRoomEntered(msg.roomId))
          rooms.LeaveRoom(msg.roomId);
      }
      break;
    case PlayerActOutcome::kNotice:
      rooms.ShowNotice({kNoticePlain, 0, 1, kMsgBtnOk, outcome.text});
      break;
    case PlayerActOutcome::kInvitation:
      rooms.ShowNotice({kKindInvitation, outcome.table, 0, kButtonsOkCancel, outcome.text});
      break;
    case PlayerActOutcome::kShortOfGold: {
      const int answer = rooms.RunGameMsgBox(
          roomId, outcome.offerBank ? kButtonsOkCancel : kButtonsRechargeAllowance, outcome.text);
      if (outcome.offerBank && answer == kAnswerOk) {
        rooms.PressBankTab(kBankTabWithdraw);
        rooms.PressLobbyButton(kLobbyBtnBank);
      } else if (!outcome.offerBank && answer == kAnswerRecharge) {
        rooms.PressLobbyButton(kLobbyBtnRecharge);
      } else if (!outcome.offerBank && answer == kAnswerAllowance) {
        rooms.PressLobbyButton(kLobbyBtnGetLow);
      }
      break;
    }
  }
}

void OnWatcherLeave(IRoomPlayers& rooms, int32_t roomId, const MsgWatcherLeave& msg) {
  UserInfo player = rooms.GetRoomPlayer(roomId, msg.value[5], msg.value[6]);
  if (!Listed(player))
    return;  // no row for a player the room does not list
  player.gameInfo.value[PlayerGameInfo::kTable] = msg.value[1];
  player.gameInfo.value[PlayerGameInfo::kSeat] = msg.value[2];
  if (TableRoom(rooms.RoomType(roomId)))
    rooms.RefreshPlayerRow(roomId, player);
}

}  // namespace lobby

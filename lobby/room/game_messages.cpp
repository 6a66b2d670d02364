/*
 * Hands the server's messages for a room to the game played there. Most handlers ask IRoomPlayers
 * for the room's game window, take its game object and drop the message when there is none. Plain
 * game data can go to a separate program instead, and match steps also update the window's own
 * lines. Saved-game messages are gathered in the window's recording buffer until a recording is
 * complete, then passed on to be saved.
 */
#include "lobby/room/game_messages.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>

#include "games/sdk/game_module.h"
#include "lobby/core/lobby_windows.h"
#include "lobby/room/game_host.h"
#include "lobby/room/game_program_bridge.h"

namespace lobby::game {

namespace {

// The game object of the room's game window (built now when the room owes it: the message
// is for the game); null without either.
IGameWnd* GameOf(IRoomPlayers& rooms, int32_t roomId) {
  IGameDlg* dlg = rooms.NeedGameDlg(roomId);
  return dlg ? dlg->GameObject() : nullptr;
}

}  // namespace

// Tries the game object first, then a separate program. With neither, the result tells whether the
// room at least has a window (kDropped) or not (kNobody); only the latter is logged.
GameMsgRoute OnGameMsg(IRoomPlayers& rooms, int32_t roomId, const MsgGameMsg& msg) {
  IGameDlg* dlg = rooms.NeedGameDlg(roomId);
  if (IGameWnd* game = dlg ? dlg->GameObject() : nullptr) {
    DeliverGameMsg(*game, msg);
    return GameMsgRoute::kGame;
  }
  // A game that runs as its own program has no game object in the room's window.
  if (rooms.RelayToGameProgram(roomId, msg))
    return GameMsgRoute::kProgram;
  if (dlg)
    return GameMsgRoute::kDropped;
  rooms.Log(NoGameProgramText(true, roomId));
  return GameMsgRoute::kNobody;
}

// The result says only that there is a program window: it stays true when no payload could be
// built, so false means there was nobody to send to.
bool RelayGameMsgToProgram(platform::WindowHandle program, platform::WindowHandle sender,
                           int32_t roomId, const MsgGameMsg& msg) {
  if (program == platform::kNoWindow)
    return false;
  const int32_t length = std::clamp(msg.length, 0, MsgGameMsg::kMax);
  if (auto payload = BuildExeGamePayload(roomId, length, msg.data))
    SendCopyDataGame(program, *payload, sender);
  return true;
}

std::string NoGameProgramText(bool gameData, int32_t roomId) {
  char text[96];
  std::snprintf(text, sizeof text, "%s 未找到对应的exe窗口roomid = %d",
                gameData ? "RequestExeGameMsg" : "RequestExeOperMsg", roomId);
  return text;
}

void OnGsNotify(IRoomPlayers& rooms, int32_t roomId, const MsgGsNotifyClient& msg) {
  if (msg.value[0] != roomId)
    return;
  // Value 0 goes to the game and 10 resets the room's seats, which needs no game object; other
  // values are ignored.
  if (msg.value[1] == 0) {
    if (IGameWnd* game = GameOf(rooms, roomId))
      game->OnServerNotify();
  } else if (msg.value[1] == 10) {
    rooms.ResetRoomSeats(roomId);
  }
}

void OnGameResult(IRoomPlayers& rooms, int32_t roomId, const MsgGameResult& msg) {
  if (IGameWnd* game = GameOf(rooms, roomId))
    DeliverGameResult(*game, msg);
}

void OnMatchStart(IRoomPlayers& rooms, int32_t roomId, const MsgGsMatchStart& msg) {
  if (IGameWnd* game = GameOf(rooms, roomId))
    game->OnMatchStart(msg.value[0], msg.value[1]);
}

void OnMatchStep(IRoomPlayers& rooms, int32_t roomId, const MsgMatchStep& msg) {
  // The match pane's lines are written even while the game is not loaded.
  IGameDlg* dlg = rooms.NeedGameDlg(roomId);
  if (!dlg)
    return;
  std::array<std::string, 4> lines;
  // A text may fill its whole field without a closing zero, so the length is bounded by the
  // field's size.
  for (size_t i = 0; i < lines.size(); ++i)
    lines[i].assign(msg.text[i], strnlen(msg.text[i], sizeof msg.text[i]));
  dlg->SetMatchLines(lines);
  if (IGameWnd* game = dlg->GameObject())
    game->OnMatchStep(msg);
}

void OnMatchData(IRoomPlayers& rooms, int32_t roomId, const MsgMatchData& msg) {
  if (IGameWnd* game = GameOf(rooms, roomId))
    game->OnMatchData(msg.block);
}

void OnMatchScore(IRoomPlayers& rooms, int32_t roomId, const MsgMatchScore& msg) {
  IGameWnd* game = GameOf(rooms, roomId);
  if (!game)
    return;
  MatchScore score;
  // Takes value[1] to value[4]; value[0] is not passed to the game.
  std::copy(msg.value + 1, msg.value + 5, score.value);
  game->OnMatchScore(score);
}

// The product is made unsigned because signed overflow is undefined in C++. It wraps instead:
// 50000 times 50000 is 2500000000, which the game receives as -1794967296.
TableMultiple GameTableMultiple(const MsgTableMultiple& msg) {
  TableMultiple m;
  m.value[0] = msg.value[1];
  // The server's product, kept to 32 bits as the game receives it.
  m.value[1] = int32_t(uint32_t(msg.value[2]) * uint32_t(msg.value[3]));
  m.value[2] = msg.value[4];
  return m;
}

bool KeepsRecordings(const std::string& gameKey) {
  return gameKey == "zelpo";
}

// Called once per message, and returns true only for the one that completes a recording. `info` is
// a copy, so setting the seat leaves the caller's value alone.
bool OnSaveGame(bool autosave, GameRecordingBuffer* stream, RecordingInfo info, int64_t ownKey,
                const MsgGsSaveGame& msg,
                const std::function<void(const RecordingInfo&, std::span<const uint8_t>,
                                         const std::vector<SaveGamePlayer>&)>& save) {
  if (!autosave || !stream || !KeepsRecordings(info.gameKey))
    return false;
  // False here means there is nothing to save yet, and the buffer is left as Append made it.
  if (!stream->Append(msg))
    return false;
  // The own seat is looked up only now, as it comes from the player list gathered in the buffer.
  info.seat = OwnRecordingSeat(stream->Players(), UserKeyHigh(ownKey), UserKeyLow(ownKey));
  if (save)
    save(info, stream->Data(), stream->Players());
  // Must follow the save, which is handed the buffer's own data and players; clearing makes room
  // for the next recording.
  stream->Clear();
  return true;
}

bool OnSaveGame(IRoomPlayers& rooms, int32_t roomId, const MsgGsSaveGame& msg) {
  // Asked before NeedGameDlg, which may build a window, so with autosave off the message has no
  // effect.
  if (!rooms.AutosaveChecked())
    return false;
  IGameDlg* dlg = rooms.NeedGameDlg(roomId);
  const RoomInfo room = rooms.GetRoomInfo(roomId);
  RecordingInfo info;
  info.roomType = room.roomtype;
  info.tally = room.tally;
  info.title = room.gamename;
  info.gameKey = room.gamekey;
  // A room without a window passes a null buffer, which the other overload turns into false. The
  // lambda may hold `rooms` by reference because it is called, if at all, before this call
  // returns.
  return OnSaveGame(true, dlg ? dlg->Recording() : nullptr, info,
                    MakeUserKey(rooms.OwnAreaId(), rooms.OwnUserId()), msg,
                    [&rooms](const RecordingInfo& i, std::span<const uint8_t> data,
                             const std::vector<SaveGamePlayer>& players) {
                      rooms.SaveRecording(i, data, players);
                    });
}

}  // namespace lobby::game

// What the lobby does with a room's game-server messages for its game: the game data, the
// server's notices, the round's result, the match messages and the table multiple reach the
// game object of the room's game window (a game window without one drops them); game data
// for a room without a game window goes to the room's game program; the recording stream
// is kept by the game window and written when the round ends.
//
// `roomId` is always the room of the game link that delivered the message.
//
// User-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "games/sdk/game_module.h"
#include "games/sdk/game_recording.h"
#include "lobby/room/recording_buffer.h"
#include "lobby/room/room_players_port.h"
#include "platform/ui/handles.h"

namespace lobby::game {

enum class GameMsgRoute {
  kGame,     // the game object got it
  kDropped,  // the game window has no game object (yet)
  kProgram,  // relayed to the room's game program
  kNobody,   // neither a game window nor a game program: logged and dropped
};

// MSGGAMEMSG.
GameMsgRoute OnGameMsg(IRoomPlayers& rooms, int32_t roomId, const MsgGameMsg& msg);
// Relays a room's game data to its game program `program` (copied data from `sender`, the
// main window); false when there is no program.
bool RelayGameMsgToProgram(platform::WindowHandle program, platform::WindowHandle sender,
                           int32_t roomId, const MsgGameMsg& msg);
// The log line of a room without a game program ("RequestExeGameMsg ..." or
// "RequestExeOperMsg ...").
std::string NoGameProgramText(bool gameData, int32_t roomId);

// MSGGSNOTIFYCLIENT: kind 0 tells the game, kind 10 clears the room's seats; a message naming
// another room than its link's does nothing.
void OnGsNotify(IRoomPlayers& rooms, int32_t roomId, const MsgGsNotifyClient& msg);

// MSGGAMERESULT: the values become "%d" texts under their index, with the data bytes.
void OnGameResult(IRoomPlayers& rooms, int32_t roomId, const MsgGameResult& msg);

// The match messages, each only for a game window with its game object.
void OnMatchStart(IRoomPlayers& rooms, int32_t roomId, const MsgGsMatchStart& msg);
void OnMatchStep(IRoomPlayers& rooms, int32_t roomId, const MsgMatchStep& msg);
void OnMatchData(IRoomPlayers& rooms, int32_t roomId, const MsgMatchData& msg);
void OnMatchScore(IRoomPlayers& rooms, int32_t roomId, const MsgMatchScore& msg);

// MSGTABLEMULTIPLE for the game: {table, base x multiple, the fifth value, 0}.
TableMultiple GameTableMultiple(const MsgTableMultiple& msg);

// The game keys whose rounds are recorded.
bool KeepsRecordings(const std::string& gameKey);

// MSGGSSAVEGAME: with autosave on and a game window of a recording game, the data joins the
// window's stream; a message that ends the round writes the recording through `save` (own
// seat filled in) and empties the stream. True when a recording was handed to `save`.
bool OnSaveGame(bool autosave, GameRecordingBuffer* stream, RecordingInfo info, int64_t ownKey,
                const MsgGsSaveGame& msg,
                const std::function<void(const RecordingInfo&, std::span<const uint8_t>,
                                         const std::vector<SaveGamePlayer>&)>& save);
// The same on the room's game window, through the lobby's port.
bool OnSaveGame(IRoomPlayers& rooms, int32_t roomId, const MsgGsSaveGame& msg);

}  // namespace lobby::game

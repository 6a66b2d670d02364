// What the lobby does with a room's game-server messages for its game: the game data and
// the notices go to the game object of the room's game window, or, for a game that runs as
// its own program, to that program; the recording stream is kept and written when a round
// ends. The functions take what they act on, so the main window's handlers stay one line.
//
// User-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "lobby/room/game_host.h"
#include "lobby/room/game_recording.h"
#include "platform/ui/types.h"

namespace lobby::game {

enum class GameMsgRoute {
  kGame,     // the game object got it
  kDropped,  // the game window has no game object (yet)
  kProgram,  // relayed to the room's game program
  kNobody,   // neither a game window nor a game program: logged and dropped
};

// MSGGAMEMSG of the room `roomId`. `gameWindow` is the room's game window's hold on its
// game (null without a game window), `program` the room's game program (kNoWindow when
// none), `sender` the main window.
GameMsgRoute RouteGameMsg(GameHost* gameWindow, platform::WindowHandle program,
                          platform::WindowHandle sender, int32_t roomId, const MsgGameMsg& msg);
// The log line of a room without a game program ("RequestExeGameMsg ..." or
// "RequestExeOperMsg ...").
std::string NoGameProgramText(bool gameData, int32_t roomId);

// MSGGSNOTIFYCLIENT on the link of room `roomId`: kind 0 tells the game, kind 10 clears the
// room's seats (`resetSeats`); a message naming another room does nothing.
void RouteGsNotify(GameHost* gameWindow, int32_t roomId, const MsgGsNotifyClient& msg,
                   const std::function<void(int32_t roomId)>& resetSeats);

// The game keys whose rounds are recorded.
bool KeepsRecordings(const std::string& gameKey);

// MSGGSSAVEGAME: with autosave on and a game window of a recording game, the data joins the
// window's stream; a message that ends the round writes the recording through `save` (own
// seat filled in) and empties the stream. True when a recording was handed to `save`.
bool OnSaveGame(bool autosave, GameRecordingBuffer* stream, RecordingInfo info, int64_t ownKey,
                const MsgGsSaveGame& msg,
                const std::function<void(const RecordingInfo&, std::span<const uint8_t>,
                                         const std::vector<SaveGamePlayer>&)>& save);

}  // namespace lobby::game

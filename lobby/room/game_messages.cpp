#include "lobby/room/game_messages.h"

#include <algorithm>
#include <cstdio>

#include "lobby/room/game_program_bridge.h"

namespace lobby::game {

GameMsgRoute RouteGameMsg(GameHost* gameWindow, platform::WindowHandle program,
                          platform::WindowHandle sender, int32_t roomId, const MsgGameMsg& msg) {
  if (gameWindow) {
    if (!gameWindow->Game())
      return GameMsgRoute::kDropped;
    gameWindow->OnGameMsg(msg);
    return GameMsgRoute::kGame;
  }
  if (program == platform::kNoWindow)
    return GameMsgRoute::kNobody;
  const int32_t length = std::clamp(msg.length, 0, MsgGameMsg::kMax);
  if (auto payload = BuildExeGamePayload(roomId, length, msg.data))
    SendCopyDataGame(program, *payload, sender);
  return GameMsgRoute::kProgram;
}

std::string NoGameProgramText(bool gameData, int32_t roomId) {
  char text[96];
  std::snprintf(text, sizeof text, "%s 未找到对应的exe窗口roomid = %d",
                gameData ? "RequestExeGameMsg" : "RequestExeOperMsg", roomId);
  return text;
}

void RouteGsNotify(GameHost* gameWindow, int32_t roomId, const MsgGsNotifyClient& msg,
                   const std::function<void(int32_t)>& resetSeats) {
  if (msg.value[0] != roomId)
    return;
  if (msg.value[1] == 0) {
    if (gameWindow && gameWindow->Game())
      gameWindow->Game()->OnServerNotify();
  } else if (msg.value[1] == 10 && resetSeats) {
    resetSeats(roomId);
  }
}

bool KeepsRecordings(const std::string& gameKey) {
  return gameKey == "zelpo";
}

bool OnSaveGame(bool autosave, GameRecordingBuffer* stream, RecordingInfo info, int64_t ownKey,
                const MsgGsSaveGame& msg,
                const std::function<void(const RecordingInfo&, std::span<const uint8_t>,
                                         const std::vector<SaveGamePlayer>&)>& save) {
  if (!autosave || !stream || !KeepsRecordings(info.gameKey))
    return false;
  if (!stream->Append(msg))
    return false;
  info.seat = OwnRecordingSeat(stream->Players(), UserKeyHigh(ownKey), UserKeyLow(ownKey));
  if (save)
    save(info, stream->Data(), stream->Players());
  stream->Clear();
  return true;
}

}  // namespace lobby::game

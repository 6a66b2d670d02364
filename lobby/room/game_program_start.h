// Starting a game that runs as its own program: games/<key>/<key> of the program folder,
// with the command line "<start marker>#<server information>#<room window handle>", which
// the program answers with its hello to the room window. Two more arguments, "--lobby
// <main window handle>", name the window that relays the game server's traffic for it
// (copied data with tags 1 and 8). The lobby keeps only the process id, whose windows
// alone may say hello to the room window; the program reaches it through the handles.
//
// The room window starts it when a game class of type 3 is entered.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/types.h"

namespace lobby::game {

struct GameProgramLaunch {
  std::string program;            // full path
  std::vector<std::string> args;  // after the program's own name
};

// The launch of the class's program; nothing for a key that is not one plain path
// component (the key comes from a downloaded list) or server information that holds the
// separator "#".
std::optional<GameProgramLaunch> BuildGameProgramLaunch(const std::string& programFolder,
                                                        const std::string& gameKey,
                                                        const std::string& srvinfo,
                                                        platform::WindowHandle roomWindow,
                                                        platform::WindowHandle mainWindow);

// Starts the program without waiting for it (it is reaped in the background); it ends with
// the lobby, by quit, restart or crash, so call it on the user-interface thread, which
// lives as long as the lobby. Its process id, or 0 when it could not be started (then the
// room window shows "游戏开启失败!").
pid_t StartGameProgram(const GameProgramLaunch& launch);

}  // namespace lobby::game

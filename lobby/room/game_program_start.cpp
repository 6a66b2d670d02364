/*
 * Builds the path and arguments of a game program and starts it as a detached process. Building
 * and starting are separate steps, so a refused key or server text yields no launch before any
 * process exists.
 */
#include "lobby/room/game_program_start.h"

#include <string>
#include <utility>

#include "games/sdk/exe_game_msg.h"
#include "platform/files.h"
#include "platform/process.h"
#include "utility/text/gbk_text.h"

namespace lobby::game {

std::optional<GameProgramLaunch> BuildGameProgramLaunch(const std::string& programFolder,
                                                        const std::string& gameKey,
                                                        const std::string& srvinfo,
                                                        platform::WindowHandle roomWindow,
                                                        platform::WindowHandle mainWindow) {
  // The key serves as both folder and file name, so it must not contain a path of its own. A "#"
  // inside the server text would shift the fields that the program splits at that character.
  if (!Utility::IsPlainPathComponent(gameKey) || srvinfo.find('#') != std::string::npos)
    return std::nullopt;
  GameProgramLaunch launch;
  // "games/" is appended directly, so the program folder must already end with a separator.
  launch.program = programFolder + "games/" + gameKey + "/" + gameKey;
  // Appended to one string: g++ 12 sees the temporaries of `a + "#" + b` through
  // char_traits' copy and warns falsely (-Warray-bounds) where the C++ library's headers come
  // precompiled.
  std::string start = kExeGameStartMarker;
  // Handles travel as decimal text: server text "s" and room window 42 give the marker followed by
  // "#s#42".
  start.append("#").append(srvinfo).append("#").append(
      std::to_string(static_cast<int64_t>(roomWindow)));
  launch.args = {std::move(start), "--lobby", std::to_string(static_cast<int64_t>(mainWindow))};
  return launch;
}

pid_t StartGameProgram(const GameProgramLaunch& launch) {
  return platform::StartDetachedProcess(platform::ResolvePath(launch.program), launch.args,
                                        platform::ChildLifetime::kEndsWithUs);
}

}  // namespace lobby::game

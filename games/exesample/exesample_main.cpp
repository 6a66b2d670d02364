// The sample game that runs as its own program. It is started with the command line
// "<start marker>#<server info>#<room window handle>" and, for the relay of game-server
// messages, "--lobby <main window handle>"; the server information is
// "<host>:<port>:<room id>", the room it plays on the game server. It acts on the lines of
// its standard input and reports what it receives on its standard output, one line each:
//
//   in:  hello | hello-wrong | gold <mode> <amount> | refresh <flags> | over |
//        ctrl <operation> | move <text> | quit
//   out: READY <own handle> | HELLO <account> <length of the password hash> | GOLD <gold> |
//        DETACH | OPER <room> <operation> | GAMEMSG <room> <length> <hex bytes>
// The password hash logs the player in: it is never shown, only its length.
// "move" sends the text as game data to the room's game server through the lobby. Started
// by the lobby (with "--lobby"), it introduces itself at once, registers for its room with
// the main window (operation 0) when the room window has answered, and ends when it is
// detached; without it, it waits for "hello" and ends with its input.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <string>
#include <thread>

#include "games/sdk/exe_game_msg.h"
#include "games/sdk/program_channel.h"
#include "platform/ipc/copy_data.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"

namespace {

using namespace lobby::game;

void Say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

uint32_t Now() {
  return uint32_t(std::time(nullptr));
}

std::string Hex(std::span<const uint8_t> bytes) {
  std::string out;
  char digits[3];
  for (uint8_t b : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", b);
    out += digits;
  }
  return out;
}

class SampleWindow : public platform::Window {
 public:
  platform::WindowHandle roomWindow = platform::kNoWindow;
  platform::WindowHandle lobbyWindow = platform::kNoWindow;
  int32_t roomId = 0;

  void SendRoom(const std::vector<uint8_t>& record) {
    platform::ipc::SendCopyData(roomWindow, Handle(), EXEGAME_COPYDATA_TAG, record);
  }

  // A control message {room id, operation} to the main window.
  void SendCtrl(int32_t operation) {
    if (lobbyWindow == platform::kNoWindow)
      return;
    const auto payload = BuildExeOperPayload(roomId, operation);
    platform::ipc::SendCopyData(lobbyWindow, Handle(), kExeOperTag,
                                std::span<const uint8_t>(payload.data(), 8));
  }

  void Command(const std::string& line) {
    char word[32] = {};
    int a = 0, b = 0;
    const int n = std::sscanf(line.c_str(), "%31s %d %d", word, &a, &b);
    const std::string cmd = n >= 1 ? word : "";
    if (cmd == "hello")
      SendRoom(BuildExeHello(Now()));
    else if (cmd == "hello-wrong")
      SendRoom(BuildExeHello(Now(), "GameCentreExeHello-v2"));
    else if (cmd == "gold" && n == 3)
      SendRoom(BuildExeSetGold(Now(), a, b));
    else if (cmd == "refresh" && n == 2)
      SendRoom(BuildExeRefresh(Now(), a));
    else if (cmd == "over")
      SendRoom(BuildExeOver(Now()));
    else if (cmd == "ctrl" && n == 2)
      SendCtrl(a);
    else if (cmd == "move" && line.find(" ") != std::string::npos &&
             lobbyWindow != platform::kNoWindow) {
      const std::string text = line.substr(line.find(' ') + 1);
      if (auto payload = BuildExeGamePayload(roomId, int32_t(text.size()), text.data()))
        platform::ipc::SendCopyData(lobbyWindow, Handle(), kExeGameTag, *payload);
    } else if (cmd == "quit")
      platform::MessageQueue::Current().PostQuit(0);
    Say("DONE " + cmd);
  }

  platform::LResult OnCopyData(platform::WindowHandle sender, uint64_t tag,
                               std::span<uint8_t> data) override {
    if (tag == EXEGAME_COPYDATA_TAG && sender == roomWindow) {
      std::optional<ExeGameRecord> record = ReadExeGameRecord(data);
      if (!record || !IsFreshExeGameRecord(record->time, Now()))
        return 0;
      if (record->command == EXEGAME_HELLO) {
        Say("HELLO " + record->Text(8, 32) + " " + std::to_string(record->Text(40, 64).size()));
        SendCtrl(0);  // the program has started
      } else if (record->command == EXEGAME_GOLD) {
        Say("GOLD " + std::to_string(record->Int(8)));
      } else if (record->command == EXEGAME_DETACH) {
        Say("DETACH");
        if (lobbyWindow != platform::kNoWindow)
          platform::MessageQueue::Current().PostQuit(0);
      }
    } else if (tag == kExeOperTag && data.size() >= 12 && sender == lobbyWindow) {
      const auto ctrl = ReadGameProgramCtrl(data);
      Say("OPER " + std::to_string(ctrl->roomId) + " " + std::to_string(ctrl->operation));
    } else if (tag == kExeGameTag && data.size() == 8008 && sender == lobbyWindow) {
      if (const auto game = ReadExeGameData(data))
        Say("GAMEMSG " + std::to_string(game->roomId) + " " + std::to_string(game->data.size()) +
            " " + Hex(game->data));
    }
    return 0;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2)
    return 2;
  // "<marker>#<server info>#<room window handle>"
  const std::string line = argv[1];
  const size_t first = line.find('#');
  const size_t last = line.rfind('#');
  if (first == std::string::npos || first == last || line.substr(0, first) != kExeGameStartMarker)
    return 2;
  SampleWindow window;
  window.roomWindow = std::strtoull(line.c_str() + last + 1, nullptr, 10);
  // "<host>:<port>:<room id>"
  const std::string server = line.substr(first + 1, last - first - 1);
  const size_t room = server.rfind(':');
  if (room != std::string::npos && server.find(':') != room)
    window.roomId = int32_t(std::strtol(server.c_str() + room + 1, nullptr, 10));
  if (argc >= 4 && std::string(argv[2]) == "--lobby")
    window.lobbyWindow = std::strtoull(argv[3], nullptr, 10);
  platform::Window::CreateParams params;
  params.className = "ExeSampleWnd";
  params.rect = {0, 0, 320, 240};
  if (!window.Create(params) || !platform::ipc::StartCopyDataListener())
    return 1;
  platform::MessageQueue& queue = platform::MessageQueue::Current();
  Say("READY " + std::to_string(window.Handle()));
  const bool started = window.lobbyWindow != platform::kNoWindow;
  if (started)
    queue.PostTask([&window] { window.SendRoom(BuildExeHello(Now())); });
  std::thread input([&queue, &window, started] {
    std::string command;
    while (std::getline(std::cin, command))
      queue.PostTask([&window, command] { window.Command(command); });
    if (!started)
      queue.PostTask([] { platform::MessageQueue::Current().PostQuit(0); });
  });
  input.detach();
  const int code = queue.Run();
  platform::ipc::StopCopyDataListener();
  std::_Exit(code);
}

// The sample game that runs as its own program. It is started with the command line
// "<start marker>#<server info>#<room window handle>" and, optionally, "--lobby <main window
// handle> <room id>" for the relay of game-server messages. It says hello to the room
// window, then acts on the lines of its standard input and reports what it receives on its
// standard output, one line each:
//
//   in:  hello | hello-wrong | gold <mode> <amount> | refresh <flags> | over |
//        ctrl <operation> | quit
//   out: READY <own handle> | HELLO <account> <hash> | GOLD <gold> | DETACH |
//        OPER <room> <operation> | GAMEMSG <room> <length> <hex bytes>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <string>
#include <thread>

#include "lobby/room/exe_game_msg.h"
#include "lobby/room/game_program_bridge.h"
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
    else if (cmd == "ctrl" && n == 2 && lobbyWindow != platform::kNoWindow) {
      const uint8_t ctrl[8] = {uint8_t(roomId),       uint8_t(roomId >> 8), uint8_t(roomId >> 16),
                               uint8_t(roomId >> 24), uint8_t(a),           uint8_t(a >> 8),
                               uint8_t(a >> 16),      uint8_t(a >> 24)};
      platform::ipc::SendCopyData(lobbyWindow, Handle(), kExeOperTag, ctrl);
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
      if (record->command == EXEGAME_HELLO)
        Say("HELLO " + record->Text(8, 32) + " " + record->Text(40, 64));
      else if (record->command == EXEGAME_GOLD)
        Say("GOLD " + std::to_string(record->Int(8)));
      else if (record->command == EXEGAME_DETACH)
        Say("DETACH");
    } else if (tag == kExeOperTag && data.size() >= 12 && sender == lobbyWindow) {
      const auto ctrl = ReadGameProgramCtrl(data);
      Say("OPER " + std::to_string(ctrl->roomId) + " " + std::to_string(ctrl->operation));
    } else if (tag == kExeGameTag && data.size() == 8008 && sender == lobbyWindow) {
      const auto head = ReadGameProgramCtrl(data);
      const int32_t length = head->operation;
      if (length >= 0 && length <= kExeGameDataMax)
        Say("GAMEMSG " + std::to_string(head->roomId) + " " + std::to_string(length) + " " +
            Hex(std::span<const uint8_t>(data.data() + 8, size_t(length))));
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
  if (argc >= 5 && std::string(argv[2]) == "--lobby") {
    window.lobbyWindow = std::strtoull(argv[3], nullptr, 10);
    window.roomId = int32_t(std::strtol(argv[4], nullptr, 10));
  }
  platform::Window::CreateParams params;
  params.className = "ExeSampleWnd";
  params.rect = {0, 0, 320, 240};
  if (!window.Create(params) || !platform::ipc::StartCopyDataListener())
    return 1;
  platform::MessageQueue& queue = platform::MessageQueue::Current();
  Say("READY " + std::to_string(window.Handle()));
  std::thread input([&queue, &window] {
    std::string command;
    while (std::getline(std::cin, command))
      queue.PostTask([&window, command] { window.Command(command); });
    queue.PostTask([] { platform::MessageQueue::Current().PostQuit(0); });
  });
  input.detach();
  const int code = queue.Run();
  platform::ipc::StopCopyDataListener();
  std::_Exit(code);
}

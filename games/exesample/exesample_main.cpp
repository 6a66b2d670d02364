// The sample game that runs as its own program: a window that plays "比大小" against two
// computer players (exesample_game.h). It is started with the command line
// "<start marker>#<server info>#<room window handle>" and, for the relay of game-server
// messages, "--lobby <main window handle>"; the server information is
// "<host>:<port>:<room id>", the room it plays on the game server.
//
// Started by the lobby (with "--lobby") it shows its window, introduces itself to the room
// window at once and registers for its room with the main window (operation 0) when the
// room window has answered. It ends with its room and with its lobby: when the room window
// detaches it, when the main window closes its room's game (operation 5), when the lobby's
// process has gone, or when it is told to terminate. Closing its window tells the room
// window that the game is over (the lobby then detaches it).
//
// Started with "--report" (the tests' last argument) it acts on the lines of its standard
// input and reports what it receives on its standard output, one line each; otherwise it
// reads no input and its reports go to its log ("log/" beside the program), never to the
// terminal or pipe of the lobby it was started from:
//
//   in:  hello | hello-wrong | check-hash <hash> | gold <mode> <amount> |
//        refresh <flags> | over | ctrl <operation> | move <text> | press | quit
//   out: READY <own handle> | HELLO <account> | HASH SAME | HASH DIFFERENT | GOLD <gold> |
//        DETACH | OPER <room> <operation> | GAMEMSG <room> <length> <hex bytes> |
//        DONE <command>
// The password hash the room window sends is a secret: it is kept, compared on request and
// never printed. "move" sends the text as game data to the room's game server through the
// lobby. Without "--lobby" it waits for "hello" and ends with its input.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <string>
#include <thread>

#include "base/log_thread.h"
#include "games/exesample/exesample_game.h"
#include "games/sdk/exe_game_msg.h"
#include "games/sdk/program_channel.h"
#include "platform/ipc/copy_data.h"
#include "platform/process.h"
#include "platform/ui/message_queue.h"
#include "platform/x11/display.h"

namespace {

using namespace lobby::game;

constexpr uint32_t kLobbyWatchTimer = 100;
constexpr uint32_t kLobbyWatchMs = 1000;
// The operation with which the main window closes the room's game.
constexpr int32_t kRoomGameClosed = 5;

bool reporting = false;  // "--report": the tests read the reports on the standard output
Base::CLogThread* reportLog = nullptr;  // otherwise they go here

void Say(const std::string& line) {
  if (!reporting) {
    if (reportLog)
      reportLog->Put(Base::CLogThread::kInfo, line.c_str());
    return;
  }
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

void Quit() {
  platform::MessageQueue::Current().PostQuit(0);
}

class SampleWindow : public exesample::GameWindow {
 public:
  SampleWindow() : GameWindow([this] { GameOver(); }) {}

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

  // The program ends when the lobby's process has gone (the lobby may end without telling:
  // killed, crashed). Its main window's handle names the process.
  void WatchLobby() {
    lobbyProgram_ = platform::ProcessExecutable(pid_t(platform::ProcessOfHandle(lobbyWindow)));
    if (!lobbyProgram_.empty())
      SetTimer(kLobbyWatchTimer, kLobbyWatchMs);
  }

  void Command(const std::string& line) {
    char word[32] = {};
    int a = 0, b = 0;
    const int n = std::sscanf(line.c_str(), "%31s %d %d", word, &a, &b);
    const std::string cmd = n >= 1 ? word : "";
    const std::string rest =
        line.find(' ') == std::string::npos ? "" : line.substr(line.find(' ') + 1);
    if (cmd == "hello")
      SendRoom(BuildExeHello(Now()));
    else if (cmd == "hello-wrong")
      SendRoom(BuildExeHello(Now(), "GameCentreExeHello-v2"));
    else if (cmd == "check-hash")
      Say(!hash_.empty() && rest == hash_ ? "HASH SAME" : "HASH DIFFERENT");
    else if (cmd == "gold" && n == 3)
      SendRoom(BuildExeSetGold(Now(), a, b));
    else if (cmd == "refresh" && n == 2)
      SendRoom(BuildExeRefresh(Now(), a));
    else if (cmd == "over")
      SendRoom(BuildExeOver(Now()));
    else if (cmd == "ctrl" && n == 2)
      SendCtrl(a);
    else if (cmd == "move" && !rest.empty() && lobbyWindow != platform::kNoWindow) {
      if (auto payload = BuildExeGamePayload(roomId, int32_t(rest.size()), rest.data()))
        platform::ipc::SendCopyData(lobbyWindow, Handle(), kExeGameTag, *payload);
    } else if (cmd == "press")
      Press();
    else if (cmd == "quit")
      Quit();
    Say("DONE " + cmd);
  }

 protected:
  platform::LResult OnCopyData(platform::WindowHandle sender, uint64_t tag,
                               std::span<uint8_t> data) override {
    if (tag == EXEGAME_COPYDATA_TAG && sender == roomWindow) {
      std::optional<ExeGameRecord> record = ReadExeGameRecord(data);
      if (!record || !IsFreshExeGameRecord(record->time, Now()))
        return 0;
      if (record->command == EXEGAME_HELLO) {
        hash_ = record->Text(40, 64);
        Say("HELLO " + record->Text(8, 32));
        SendCtrl(0);  // the program has started
      } else if (record->command == EXEGAME_GOLD) {
        SetGold(record->Int(8));
        Say("GOLD " + std::to_string(record->Int(8)));
      } else if (record->command == EXEGAME_DETACH) {
        Say("DETACH");
        if (lobbyWindow != platform::kNoWindow)
          Quit();
      }
    } else if (tag == kExeOperTag && data.size() >= 12 && sender == lobbyWindow) {
      const auto ctrl = ReadGameProgramCtrl(data);
      Say("OPER " + std::to_string(ctrl->roomId) + " " + std::to_string(ctrl->operation));
      if (ctrl->roomId == roomId && ctrl->operation == kRoomGameClosed)
        Quit();
    } else if (tag == kExeGameTag && data.size() == 8008 && sender == lobbyWindow) {
      if (const auto game = ReadExeGameData(data))
        Say("GAMEMSG " + std::to_string(game->roomId) + " " + std::to_string(game->data.size()) +
            " " + Hex(game->data));
    }
    return 0;
  }

  void OnTimer(uint32_t id) override {
    if (id != kLobbyWatchTimer) {
      GameWindow::OnTimer(id);
      return;
    }
    const pid_t lobby = pid_t(platform::ProcessOfHandle(lobbyWindow));
    if (platform::ProcessExecutable(lobby) != lobbyProgram_)
      Quit();
  }

 private:
  // The window closed: the game is over. The room window answers by detaching the program;
  // without a lobby nobody would.
  void GameOver() {
    if (roomWindow != platform::kNoWindow)
      SendRoom(BuildExeOver(Now()));
    Quit();
  }

  std::string hash_;
  std::string lobbyProgram_;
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
  // The lobby's quit ends its game programs from outside: exit code 0.
  platform::ExitZeroOnTerminate();
  reporting = std::string(argv[argc - 1]) == "--report";
  Base::CLogThread log(std::string(), "exesample");
  if (!reporting) {
    log.StartWriter();
    log.SetThreshold(Base::CLogThread::kInfo);
    reportLog = &log;
  }
  std::unique_ptr<platform::x11::Display> display = platform::x11::Display::ConnectIfPresent();
  SampleWindow window;
  window.roomWindow = std::strtoull(line.c_str() + last + 1, nullptr, 10);
  // "<host>:<port>:<room id>"
  const std::string server = line.substr(first + 1, last - first - 1);
  const size_t room = server.rfind(':');
  if (room != std::string::npos && server.find(':') != room)
    window.roomId = int32_t(std::strtol(server.c_str() + room + 1, nullptr, 10));
  if (argc >= 4 && std::string(argv[2]) == "--lobby")
    window.lobbyWindow = std::strtoull(argv[3], nullptr, 10);
  const bool started = window.lobbyWindow != platform::kNoWindow;
  if (!window.Open(started) || !platform::ipc::StartCopyDataListener())
    return 1;
  platform::MessageQueue& queue = platform::MessageQueue::Current();
  Say("READY " + std::to_string(window.Handle()));
  if (started) {
    window.WatchLobby();
    queue.PostTask([&window] { window.SendRoom(BuildExeHello(Now())); });
  }
  if (reporting) {
    std::thread input([&queue, &window, started] {
      std::string command;
      while (std::getline(std::cin, command))
        queue.PostTask([&window, command] { window.Command(command); });
      if (!started)
        queue.PostTask(Quit);
    });
    input.detach();
  }
  const int code = queue.Run();
  platform::ipc::StopCopyDataListener();
  std::_Exit(code);
}

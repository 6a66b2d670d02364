// The sample game program (games/exesample) as a real process under a test, and the room
// window it talks to: the program's standard input takes its commands and its output lines
// are read back while this thread's window messages are served; the room window hands its
// copied data to the game-program channel, whose host records what it is asked to do.
//
// User-interface thread only.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "games/sdk/exe_game_msg.h"
#include "games/sdk/program_channel.h"
#include "lobby/room/game_exe_channel.h"
#include "platform/ipc/copy_data.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "utility/crypto/data_scrambler.h"

namespace lobby::game {

inline std::vector<uint8_t> Unscrambled(std::vector<uint8_t> bytes) {
  UnscrambleData(bytes.data(), int(bytes.size()));
  return bytes;
}

class FakeExeHost : public ExeGameHost {
 public:
  struct Sent {
    platform::WindowHandle target;
    std::vector<uint8_t> record;  // unscrambled
  };
  std::vector<Sent> sent;
  std::vector<std::string> calls;
  bool panel = true;

  std::string account = "acct", hash = "HASH";
  std::pair<std::string, std::string> Credentials() override { return {account, hash}; }
  void ChangeGold(int32_t mode, int32_t amount) override {
    calls.push_back("gold " + std::to_string(mode) + " " + std::to_string(amount));
  }
  void RequestRefreshInfo(int32_t mask) override {
    calls.push_back("refresh " + std::to_string(mask));
  }
  void BackToGameClasses() override { calls.push_back("classes"); }
  void StartRefreshTimer() override { calls.push_back("timer on"); }
  void StopRefreshTimer() override { calls.push_back("timer off"); }
  bool HasProgramPanel() override { return panel; }
  void HideProgramPanel() override { calls.push_back("hide panel"); }
  bool Send(platform::WindowHandle target, std::span<const uint8_t> record) override {
    sent.push_back({target, Unscrambled({record.begin(), record.end()})});
    return true;
  }
};

// The room window of the test: its copied data goes to the channel, the channel's records
// to the program through the platform.
class RoomWindow : public platform::Window, public FakeExeHost {
 public:
  ExeGameChannel channel{*this};
  std::vector<std::vector<uint8_t>> control;   // tag 1 messages to the "main window"
  std::vector<std::vector<uint8_t>> gameData;  // tag 8 messages to it

  bool Send(platform::WindowHandle target, std::span<const uint8_t> record) override {
    FakeExeHost::Send(target, record);
    return platform::ipc::SendCopyData(target, Handle(), EXEGAME_COPYDATA_TAG, record) ==
           platform::ipc::CopyDataStatus::kDelivered;
  }
  platform::LResult OnCopyData(platform::WindowHandle sender, uint64_t tag,
                               std::span<uint8_t> data) override {
    if (tag == kExeOperTag)
      control.emplace_back(data.begin(), data.end());
    else if (tag == kExeGameTag)
      gameData.emplace_back(data.begin(), data.end());
    return channel.OnCopyData(sender, tag, data);
  }
};

// The sample program, started with `args` (the program's path first) on pipes; "--report"
// follows them, so that it takes its commands and writes its reports there.
class SampleProgram {
 public:
  ~SampleProgram() {
    if (toChild_ >= 0)
      close(toChild_);
    if (fromChild_ >= 0)
      close(fromChild_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool Start(const std::vector<std::string>& args) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0)
      return false;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      std::vector<char*> argv;
      for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
      static char report[] = "--report";
      argv.push_back(report);
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
    return pid_ > 0;
  }
  void Command(const std::string& line) {
    const std::string text = line + "\n";
    ASSERT_EQ(write(toChild_, text.data(), text.size()), ssize_t(text.size()));
  }
  // The next line that begins with `prefix`, serving this thread's queue meanwhile (the
  // program's sends to our window wait for it); empty after a minute.
  std::string WaitFor(const std::string& prefix) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < deadline) {
      size_t end;
      while ((end = buffer_.find('\n')) != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        if (line.rfind(prefix, 0) == 0)
          return line;
      }
      platform::MessageQueue::Current().PumpPending();
      pollfd p{fromChild_, POLLIN, 0};
      if (poll(&p, 1, 5) > 0) {
        char chunk[512];
        const ssize_t n = read(fromChild_, chunk, sizeof chunk);
        if (n <= 0)
          return {};
        buffer_.append(chunk, size_t(n));
      }
    }
    return {};
  }
  pid_t Pid() const { return pid_; }
  // Whether the program ends within a minute (its output is read meanwhile).
  bool Ended() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < deadline) {
      platform::MessageQueue::Current().PumpPending();
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return true;
      }
      pollfd p{fromChild_, POLLIN, 0};
      char chunk[512];
      ssize_t n = 0;
      if (poll(&p, 1, 5) > 0 && (n = read(fromChild_, chunk, sizeof chunk)) > 0)
        buffer_.append(chunk, size_t(n));
      else if (n == 0 && p.revents)
        poll(nullptr, 0, 5);  // the output has ended: wait for the exit itself
    }
    return false;
  }
  // Runs `command` and waits until the program has carried it out.
  std::string Do(const std::string& command) {
    Command(command);
    return WaitFor("DONE " + command.substr(0, command.find(' ')));
  }

 private:
  pid_t pid_ = -1;
  int toChild_ = -1, fromChild_ = -1;
  std::string buffer_;
};

}  // namespace lobby::game

/*
 * Drives a Python child over two pipes: Start spawns it, Command writes lines to its input, and
 * WaitFor pulls its output through ReadLine. Lines read go into seen_, while scanned_ marks how
 * far waits have got. Start must succeed before commands are sent, and the destructor ends the
 * child.
 */
#include "peer_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "platform/net/socket.h"
#include "utility/xor_scrambler.h"

extern char** environ;

namespace nettest {

PeerProcess::~PeerProcess() {
  if (pid_ > 0) {
    Command("quit");
    close(toChild_);
    int status = 0;
    // Up to 100 polls with 10 ms sleeps give the child about a second to quit before SIGKILL.
    for (int i = 0; i < 100; ++i) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      usleep(10000);
    }
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      // Blocks until the killed child is reaped, so no zombie stays behind.
      waitpid(pid_, &status, 0);
    }
  }
  if (fromChild_ >= 0)
    close(fromChild_);
}

bool PeerProcess::Start(const std::vector<std::string>& args, bool listening) {
  int in[2], out[2];
  // Close-on-exec keeps the pipe ends out of the child; the dup2 copies on 0 and 1 lose the flag
  // and survive.
  if (pipe2(in, O_CLOEXEC) != 0)
    return false;
  if (pipe2(out, O_CLOEXEC) != 0)
    return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  std::string script = std::string(TEST_SOURCE_DIR) + "/tests/peers/gamecentre/linkserver.py";
  std::vector<std::string> argv = {"python3", "-u", script, "--key", SCRAMBLE_KEY};
  argv.insert(argv.end(), args.begin(), args.end());
  // These pointers refer to the strings in argv, which must stay unchanged until the spawn
  // returns.
  std::vector<char*> raw;
  for (auto& a : argv)
    raw.push_back(a.data());
  raw.push_back(nullptr);
  int rc = posix_spawnp(&pid_, "python3", &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  // While the parent held this write end, reading would not report end of file after the child
  // exits.
  close(out[1]);
  toChild_ = in[1];
  fromChild_ = out[0];
  if (rc != 0) {
    pid_ = -1;
    return false;
  }
  if (!listening)
    return true;
  std::string line = WaitFor("PORT ", std::chrono::seconds(10));
  if (line.empty())
    return false;
  // Skips the five characters of "PORT ", so "PORT 4321" gives 4321; text without digits gives 0
  // and Start fails.
  port_ = atoi(line.c_str() + 5);
  return port_ > 0;
}

void PeerProcess::Command(const std::string& line) {
  std::string text = line + "\n";
  size_t done = 0;
  while (done < text.size()) {
    // A write may accept just part of the text, so done tracks what remains.
    ssize_t n = write(toChild_, text.data() + done, text.size() - done);
    if (n <= 0)
      return;
    done += size_t(n);
  }
}

bool PeerProcess::ReadLine(std::string* line, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    size_t nl = buffer_.find('\n');
    if (nl != std::string::npos) {
      *line = buffer_.substr(0, nl);
      // Whatever follows the newline stays buffered for the next call.
      buffer_.erase(0, nl + 1);
      seen_.push_back(*line);
      return true;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0)
      return false;
    pollfd pfd{fromChild_, POLLIN, 0};
    // A timeout or interrupted poll loops back, where the deadline check decides.
    if (poll(&pfd, 1, int(left.count())) <= 0)
      continue;
    char chunk[65536];
    ssize_t n = read(fromChild_, chunk, sizeof(chunk));
    if (n <= 0)
      return false;
    buffer_.append(chunk, size_t(n));
  }
}

std::string PeerProcess::WaitFor(const std::string& prefix, std::chrono::milliseconds timeout) {
  // Lines already read but not yet matched come first.
  while (scanned_ < seen_.size()) {
    const std::string& line = seen_[scanned_++];
    if (line.rfind(prefix, 0) == 0)
      return line;
  }
  auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string line;
  while (ReadLine(&line, deadline)) {
    // ReadLine has already stored this line in seen_; moving the mark past it stops a later wait
    // from matching it again.
    scanned_ = seen_.size();
    if (line.rfind(prefix, 0) == 0)
      return line;
  }
  return std::string();
}

bool PeerProcess::Sync() {
  Command("ping");
  return !WaitFor("PONG").empty();
}

// Counts lines already read without touching the pipe, so call Sync first to collect pending
// events.
int PeerProcess::CountSeen(const std::string& prefix) const {
  int n = 0;
  for (auto& line : seen_)
    if (line.rfind(prefix, 0) == 0)
      ++n;
  return n;
}

int FreePort() {
  int err = 0;
  int fd = platform::net::CreateTcpSocket(&err);
  if (fd < 0 || !platform::net::ListenLoopback(fd, 0, &err))
    return 0;
  platform::net::Ipv4Address local;
  // The port must be read before the socket closes.
  platform::net::LocalAddress(fd, &local);
  platform::net::CloseSocket(fd);
  return local.port;
}

}  // namespace nettest

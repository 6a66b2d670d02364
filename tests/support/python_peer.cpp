/*
 * Spawns a Python child with pipes on its standard input and output, and turns its output into
 * lines a test can wait for. ReadLine cuts the bytes in buffer_ into lines and files each in
 * seen_. WaitFor walks seen_ by the scanned_ index and then reads on, so lines that Drain took in
 * are still found later. The destructor closes the pipes and reaps the child.
 */
#include "tests/support/python_peer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/net/socket.h"

extern char** environ;

namespace testsupport {

PythonPeer::~PythonPeer() {
  // The scripts end when their input closes; no "quit" is written, as a write to a child
  // that is already gone would raise SIGPIPE in the test.
  if (toChild_ >= 0)
    close(toChild_);
  // waitpid with WNOHANG returns 0 while the child runs, so 200 looks with 10 ms sleeps make up
  // the two seconds. The output pipe is closed only afterwards, so that a child still printing as
  // it ends does not find it broken.
  if (pid_ > 0) {
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 200 && !ended; ++i) {
      ended = waitpid(pid_, &status, WNOHANG) == pid_;
      if (!ended)
        usleep(10000);
    }
    if (!ended) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
  }
  if (fromChild_ >= 0)
    close(fromChild_);
}

bool PythonPeer::Start(const std::string& script, const std::vector<std::string>& args,
                       bool readPort) {
  std::vector<std::string> pythonArgs = {std::string(TEST_SOURCE_DIR) + "/" + script};
  pythonArgs.insert(pythonArgs.end(), args.begin(), args.end());
  return StartPython(pythonArgs, readPort);
}

bool PythonPeer::StartPython(const std::vector<std::string>& pythonArgs, bool readPort) {
  int in[2], out[2];
  // O_CLOEXEC keeps the parent's ends out of the child: holding the write end of its own input, it
  // would never see that input close. The dup2 copies on 0 and 1 lack the flag and survive the
  // exec.
  if (pipe2(in, O_CLOEXEC) != 0)
    return false;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  std::vector<std::string> argv = {"python3", "-u"};
  argv.insert(argv.end(), pythonArgs.begin(), pythonArgs.end());
  std::vector<char*> raw;
  // These pointers lead into argv's strings, so argv must be complete before this loop.
  for (auto& a : argv)
    raw.push_back(a.data());
  raw.push_back(nullptr);
  const int rc = posix_spawnp(&pid_, "python3", &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The child has its own copies. With out[1] still open here, read would never report the end of
  // the child's output.
  close(in[0]);
  close(out[1]);
  toChild_ = in[1];
  fromChild_ = out[0];
  if (rc != 0) {
    pid_ = -1;
    return false;
  }
  if (!readPort)
    return true;
  const std::string line = WaitFor("PORT ", kEventTimeout);
  // Skips the five characters of the prefix: "PORT 5123" gives 5123.
  port_ = line.empty() ? 0 : std::atoi(line.c_str() + 5);
  return port_ > 0;
}

void PythonPeer::Command(const std::string& line) {
  const std::string text = line + "\n";
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(toChild_, text.data() + done, text.size() - done);
    if (n <= 0)
      return;
    done += static_cast<size_t>(n);
  }
}

bool PythonPeer::ReadLine(std::string* line, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    // Buffered lines are served before the clock is looked at, so three lines from one read come
    // back in three calls without a poll.
    const size_t newline = buffer_.find('\n');
    if (newline != std::string::npos) {
      *line = buffer_.substr(0, newline);
      buffer_.erase(0, newline + 1);
      seen_.push_back(*line);
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0)
      return false;
    pollfd p{fromChild_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
      continue;  // interrupted, or the time is up: the deadline decides
    char chunk[65536];
    const ssize_t n = read(fromChild_, chunk, sizeof chunk);
    if (n <= 0)
      return false;
    buffer_.append(chunk, static_cast<size_t>(n));
  }
}

std::string PythonPeer::WaitFor(const std::string& prefix, std::chrono::milliseconds timeout) {
  // Lines already read but not yet looked at come first.
  while (scanned_ < seen_.size()) {
    const std::string& line = seen_[scanned_++];
    if (line.rfind(prefix, 0) == 0)
      return line;
  }
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string line;
  while (ReadLine(&line, deadline)) {
    // ReadLine has just appended this line to seen_, so the index moves past it, match or not.
    scanned_ = seen_.size();
    if (line.rfind(prefix, 0) == 0)
      return line;
  }
  return std::string();
}

void PythonPeer::Drain(std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  std::string line;
  while (ReadLine(&line, deadline)) {
  }
}

int PythonPeer::CountSeen(const std::string& prefix) const {
  int n = 0;
  for (const auto& line : seen_)
    if (line.rfind(prefix, 0) == 0)
      ++n;
  return n;
}

int FreePort() {
  int err = 0;
  const int fd = platform::net::CreateTcpSocket(&err);
  if (fd < 0)
    return 0;
  platform::net::Ipv4Address local;
  const bool bound =
      platform::net::ListenLoopback(fd, 0, &err) && platform::net::LocalAddress(fd, &local);
  platform::net::CloseSocket(fd);
  return bound ? local.port : 0;
}

}  // namespace testsupport

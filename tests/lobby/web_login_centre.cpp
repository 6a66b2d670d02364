/*
 * Runs a Python web service as a child process and talks to it through two pipes. Start launches
 * the script and waits for the line that reports its port; from then on ReadLine cuts the child's
 * output into lines, and WaitFor and Drain collect them in seen_. The index scanned_ marks how far
 * WaitFor has looked, so each line is matched once at most. The destructor closes the child's
 * input, which is its signal to end, and reaps the process.
 */
#include "web_login_centre.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

namespace webtest {

WebCentre::~WebCentre() {
  if (toChild_ >= 0)
    close(toChild_);  // the service ends when its input closes
  if (pid_ > 0) {
    int status = 0;
    bool ended = false;
    // Polls for up to 200 times 10 ms, about two seconds, before the child is killed; the blocking
    // waitpid after that leaves no zombie.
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

bool WebCentre::Start(const std::vector<std::string>& extraArgs) {
  int in[2], out[2];
  // With O_CLOEXEC the child keeps only the copies made as descriptors 0 and 1. If it inherited
  // the write end of its own input, closing toChild_ would never end that input.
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
  std::string script = std::string(TEST_SOURCE_DIR) + "/tests/peers/gamecentre/webcentre.py";
  std::vector<std::string> argv = {"python3", "-u", script};
  argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
  // These pointers lead into the strings of argv, which must not change until the spawn is done.
  std::vector<char*> raw;
  for (auto& a : argv)
    raw.push_back(a.data());
  raw.push_back(nullptr);
  const int rc = posix_spawnp(&pid_, "python3", &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent gives up the child's ends, so a read reports the end of the output once the child
  // is gone.
  close(in[0]);
  close(out[1]);
  toChild_ = in[1];
  fromChild_ = out[0];
  if (rc != 0) {
    pid_ = -1;
    return false;
  }
  const std::string line = WaitFor("PORT ", std::chrono::seconds(10));
  port_ = line.empty() ? 0 : std::atoi(line.c_str() + 5);
  return port_ > 0;
}

bool WebCentre::ReadLine(std::string* line, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    const size_t newline = buffer_.find('\n');
    if (newline != std::string::npos) {
      *line = buffer_.substr(0, newline);
      buffer_.erase(0, newline + 1);
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0)
      return false;
    pollfd p{fromChild_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
      return false;
    char chunk[4096];
    const ssize_t n = read(fromChild_, chunk, sizeof chunk);
    if (n <= 0)
      return false;
    buffer_.append(chunk, static_cast<size_t>(n));
  }
}

// Looks through lines already collected before it reads new ones. Lines passed over on the way are
// not offered again, so events have to be awaited in the order they come.
std::string WebCentre::WaitFor(const std::string& prefix, std::chrono::milliseconds timeout) {
  for (; scanned_ < seen_.size(); ++scanned_)
    if (seen_[scanned_].rfind(prefix, 0) == 0)
      return seen_[scanned_++];
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string line;
  while (ReadLine(&line, deadline)) {
    seen_.push_back(line);
    scanned_ = seen_.size();
    if (line.rfind(prefix, 0) == 0)
      return line;
  }
  return std::string();
}

// Leaves scanned_ alone, so a later WaitFor still finds the lines gathered here.
void WebCentre::Drain(std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  std::string line;
  while (ReadLine(&line, deadline))
    seen_.push_back(line);
}

int UnusedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  close(fd);
  return port;
}

}  // namespace webtest

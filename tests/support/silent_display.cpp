/*
 * Claims a free X display number and holds its abstract socket without ever answering on it. Start
 * tries numbers until one binds and, unless it is to refuse, starts a thread running Serve. That
 * thread polls the stop pipe, the listener and its clients until the destructor writes to the
 * pipe.
 */
#include "tests/support/silent_display.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

namespace testsupport {

namespace {

// Far from the numbers of the display tests' own servers and of a desktop's.
constexpr int kFirstNumber = 4100;
constexpr int kNumbers = 800;

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

}  // namespace

SilentDisplay::~SilentDisplay() {
  // A refusing display has no thread. The join comes before the closes below, as Serve still polls
  // those descriptors.
  if (thread_.joinable()) {
    (void)!write(stop_[1], "x", 1);
    thread_.join();
  }
  for (int fd : {listener_, stop_[0], stop_[1]})
    if (fd >= 0)
      close(fd);
}

bool SilentDisplay::Start(bool refusing) {
  if (pipe(stop_) != 0)
    return false;
  for (int tries = 0; tries < kNumbers; ++tries) {
    // Process id 12345 starts at 4100 + 345 = 4445, goes on to 4446 and wraps after 4899, so 800
    // tries visit each number once.
    const int n = kFirstNumber + (getpid() + tries) % kNumbers;
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
    if (Exists(path) || Exists("/tmp/.X" + std::to_string(n) + "-lock"))
      continue;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
      return false;
    // The abstract name: a NUL, then the path, without a terminator.
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path + 1, path.data(), path.size());
    // An abstract name is exactly as long as this length says, zeros included, so passing the full
    // size of addr would bind another name.
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + path.size());
    if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), length) == 0 &&
        (refusing || listen(fd, 16) == 0)) {
      listener_ = fd;
      name_ = ":" + std::to_string(n);
      if (!refusing)
        thread_ = std::thread([this] { Serve(); });
      return true;
    }
    close(fd);
  }
  return false;
}

void SilentDisplay::Serve() {
  std::vector<pollfd> fds = {{stop_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
  // Runs parallel to fds, so that a setup request arriving in pieces counts its client once.
  // Closed clients keep their slot, which keeps the indexes matched.
  std::vector<bool> counted = {false, false};
  for (;;) {
    if (poll(fds.data(), fds.size(), -1) < 0)
      continue;
    if (fds[0].revents)
      break;
    if (fds[1].revents & POLLIN) {
      const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client >= 0) {
        fds.push_back({client, POLLIN, 0});
        counted.push_back(false);
      }
    }
    for (size_t i = 2; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
        continue;
      // The setup request is read and left unanswered; a client that went is left alone.
      char bytes[256];
      const ssize_t n = read(fds[i].fd, bytes, sizeof bytes);
      if (n > 0 && !counted[i]) {
        counted[i] = true;
        ++waiting_;
      }
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;  // poll passes it over
      }
    }
  }
  for (size_t i = 2; i < fds.size(); ++i)
    if (fds[i].fd >= 0)
      close(fds[i].fd);
}

}  // namespace testsupport

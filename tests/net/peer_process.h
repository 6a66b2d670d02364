// Runs the Python link peer (tests/peers/gamecentre/linkserver.py) as a child process and
// talks to it through its standard input and output: commands in, event lines out.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace nettest {

class PeerProcess {
 public:
  PeerProcess() = default;
  ~PeerProcess();
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  // Starts linkserver.py with these arguments (the key is added). False when it could not
  // be started. In listening mode the port it printed is in Port().
  bool Start(const std::vector<std::string>& args, bool listening = true);
  int Port() const { return port_; }

  void Command(const std::string& line);
  // The next event line beginning with `prefix`; the lines before it are kept in Seen().
  // Empty when none came within `timeout` (real time: the child runs on the real clock).
  std::string WaitFor(const std::string& prefix,
                      std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Sends "ping" and waits for "PONG": every command before it has been carried out.
  bool Sync();
  // Every event line read so far.
  const std::vector<std::string>& Seen() const { return seen_; }
  int CountSeen(const std::string& prefix) const;

 private:
  bool ReadLine(std::string* line, std::chrono::steady_clock::time_point deadline);

  int pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  int port_ = 0;
  std::string buffer_;
  std::vector<std::string> seen_;
  size_t scanned_ = 0;
};

// A port on 127.0.0.1 that nothing listens on (bound, then released).
int FreePort();

}  // namespace nettest

// Runs a script of the Python test centre (tests/peers/) as a child process and talks to it
// through its standard input and output: command lines in, event lines out. The scripts
// print "PORT <n>" first when they listen, end on "quit" or when their input closes, and
// run on the real clock.
//
// One thread uses an object at a time.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace testsupport {

class PythonPeer {
 public:
  PythonPeer() = default;
  // Closes the child's input, gives it two seconds to end and then kills it.
  ~PythonPeer();
  PythonPeer(const PythonPeer&) = delete;
  PythonPeer& operator=(const PythonPeer&) = delete;

  // Starts "python3 -u <source tree>/<script> <args...>". With `readPort` it waits (up to
  // kEventTimeout) for the "PORT <n>" line and fails without one; the port is then in Port(). False
  // when the child could not be started.
  bool Start(const std::string& script, const std::vector<std::string>& args, bool readPort);
  // The same for "python3 -u <pythonArgs...>" (for instance "-c", a program and its
  // arguments).
  bool StartPython(const std::vector<std::string>& pythonArgs, bool readPort);
  int Port() const { return port_; }

  void Command(const std::string& line);
  // How long a wait for an event gives the peer by default: reached only when the event
  // never comes, so generous enough for a loaded machine (a starting Python interpreter
  // alone can take seconds there).
  static constexpr std::chrono::milliseconds kEventTimeout = std::chrono::minutes(1);

  // The next event line beginning with `prefix`; the lines before it stay in Seen(). Empty
  // when none came within `timeout`.
  std::string WaitFor(const std::string& prefix, std::chrono::milliseconds timeout = kEventTimeout);
  // Reads what arrives within `wait` without looking for anything.
  void Drain(std::chrono::milliseconds wait);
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

// A port on 127.0.0.1 that nothing listens on (bound, then released); 0 when none could be
// had.
int FreePort();

}  // namespace testsupport

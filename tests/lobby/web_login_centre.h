// Runs the test centre's web service (tests/peers/gamecentre/webcentre.py) as a child
// process on 127.0.0.1 and reads its event lines ("LOGIN ...", "GET ...").
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace webtest {

class WebCentre {
 public:
  WebCentre() = default;
  ~WebCentre();
  WebCentre(const WebCentre&) = delete;
  WebCentre& operator=(const WebCentre&) = delete;

  // Starts the service; false when it did not report its port.
  bool Start(const std::vector<std::string>& extraArgs = {});
  int Port() const { return port_; }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // The next event line starting with `prefix` (real time: the child runs on the real
  // clock); empty when none came in time.
  std::string WaitFor(const std::string& prefix,
                      std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Every event line read so far.
  const std::vector<std::string>& Seen() const { return seen_; }
  // Reads what arrived within `wait` without looking for anything.
  void Drain(std::chrono::milliseconds wait);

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

// A port on 127.0.0.1 that nothing listens on.
int UnusedPort();

}  // namespace webtest

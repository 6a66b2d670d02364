// The order in which a download tries the download servers: servers named by host name
// first, then servers named by an IPv4 address of the preferred type, then the others; each
// group led by a member picked at random, the rest in registration order, a host that
// repeats the pick left out. Hosts are then handed out one by one.
//
// Not thread-safe: one owner thread.
#pragma once

#include <deque>
#include <string>
#include <vector>

struct ServerEntry {
  std::string name;  // empty for servers registered by the lobby
  std::string host;
  int type = 0;
  int extra = 0;  // carried, not used here
};

class Servers {
 public:
  Servers(const std::vector<ServerEntry>& entries, int preferredType);
  virtual ~Servers() = default;

  // Fills the queue with the whole order again.
  void ResetQueue();
  // The next host (it becomes the current one); empty when the queue is empty, leaving the
  // current host as it was.
  std::string GetNext();
  std::string GetCurrent() const { return current_; }

  const std::vector<std::string>& Order() const { return order_; }

  // True when `host` contains a dotted-decimal IPv4 address anywhere in its text.
  static bool ContainsAddress(const std::string& host);

 private:
  std::vector<std::string> order_;
  std::deque<std::string> queue_;
  std::string current_;
};

// The seam between the downloader and the download-server chooser: the servers the lobby
// registered, handed out one by one in the order a download tries them.
#pragma once

#include <memory>
#include <string>
#include <vector>

// One server the lobby registered (name empty for the lobby's, host = base address).
struct DownloadServer {
  std::string name;
  std::string host;
  int type = 0;
  int extra = 0;
};

class ServerOrder {
 public:
  virtual ~ServerOrder() = default;
  // The next host, removed from the queue; "" when none is left.
  virtual std::string GetNext() = 0;
  // The host GetNext handed out last.
  virtual std::string GetCurrent() const = 0;
};

// The order for a task: built once from the servers registered so far and the task's
// preferred server type.
std::unique_ptr<ServerOrder> MakeServerOrder(const std::vector<DownloadServer>& servers,
                                             int preferredType);

/*
 * Hands out the registered hosts front to back and ignores the preferred type. The hosts are
 * copied when the order is built, so servers registered later do not reach it.
 */
#include "updater/server_order.h"

#include <deque>

namespace {

// Registration order, each host once. Stands in until the shared chooser is linked in.
class RegisteredOrder : public ServerOrder {
 public:
  explicit RegisteredOrder(const std::vector<DownloadServer>& servers) {
    for (const DownloadServer& server : servers)
      queue_.push_back(server.host);
  }
  std::string GetNext() override {
    // Running dry leaves current_ alone, so GetCurrent still names the last host handed out.
    if (queue_.empty())
      return std::string();
    current_ = queue_.front();
    queue_.pop_front();
    return current_;
  }
  std::string GetCurrent() const override { return current_; }

 private:
  std::deque<std::string> queue_;
  std::string current_;
};

}  // namespace

std::unique_ptr<ServerOrder> MakeServerOrder(const std::vector<DownloadServer>& servers,
                                             int preferredType) {
  (void)preferredType;
  return std::make_unique<RegisteredOrder>(servers);
}

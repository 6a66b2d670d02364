// Base::CConnectPool: the socket pool. It owns the dispatcher thread and the socket
// manager (whose sockets the dispatcher waits for) and forwards the dispatcher's events to the pool
// callback.
//
// SetCallback/Start/Stop/Connect/AddBlockedIP/RemoveBlockedIP: any thread (not the
// dispatcher for Stop). OnIdle/OnTimer/OnAccept/OnClose: the dispatcher thread.
#pragma once

#include <memory>

#include "base/connect_interfaces.h"

namespace Base {

class CDispatcher;
class CSocketManager;

class CConnectPool final : public IConnectPool {
 public:
  enum State { kNoCallback = 0, kCallbackSet = 1, kStarted = 2 };
  static constexpr int kMaxAcceptCount = 20000;
  static constexpr int kMaxConnects = 10000;

  CConnectPool();
  ~CConnectPool() override;

  void SetCallback(IConnectPoolCallback* callback) override;
  bool Start(int listenPort, int acceptCount, int maxConnects) override;
  void AddBlockedIP(const char* ip) override;
  void RemoveBlockedIP(const char* ip) override;
  void Stop() override;
  IConnect* Connect(const char* ip, int port) override;

  // For the dispatcher.
  bool OnIdle();
  void OnTimer();
  void OnSleep();
  void OnAccept(IConnect* connection);
  void OnClose(IConnect* connection, bool active, bool notifyCallback);

  int GetState() const;
  // The limits in force (after clamping), for tests.
  int AcceptCount() const { return acceptCount_; }
  int MaxConnects() const { return maxConnects_; }

 private:
  IConnectPoolCallback* callback_ = nullptr;
  int state_ = kNoCallback;
  int acceptCount_ = 0;
  int maxConnects_ = 0;
  std::unique_ptr<CDispatcher> dispatcher_;
  std::unique_ptr<CSocketManager> manager_;
};

}  // namespace Base

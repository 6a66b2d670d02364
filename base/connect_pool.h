// Base::CConnectPool: the socket pool. It owns the dispatcher threads, one for each lane of
// the socket manager (whose sockets they wait for), and forwards their events to the pool
// callback, one at a time: the pool callback is never called on two threads at once.
//
// SetCallback/Start/Stop/Connect/AddBlockedIP/RemoveBlockedIP: any thread (not a
// dispatcher for Stop). OnIdle/OnTimer/OnSleep: the first lane's dispatcher; OnAccept and
// OnClose: the dispatcher of the connection's lane.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "base/connect_interfaces.h"
#include "base/dispatcher.h"

namespace Base {

class CSocketManager;

class CConnectPool final : public IConnectPool, public IDispatcherPool {
 public:
  enum State { kNoCallback = 0, kCallbackSet = 1, kStarted = 2 };
  static constexpr int kMaxAcceptCount = 20000;
  static constexpr int kMaxConnects = 10000;

  // The most lanes a pool of this machine uses: one for each two processors (the threads
  // that feed a pool's connections need processors too), at most four, at least one.
  static int DefaultLanes();

  explicit CConnectPool(int lanes = DefaultLanes());
  ~CConnectPool() override;

  void SetCallback(IConnectPoolCallback* callback) override;
  bool Start(int listenPort, int acceptCount, int maxConnects) override;
  void AddBlockedIP(const char* ip) override;
  void RemoveBlockedIP(const char* ip) override;
  void Stop() override;
  IConnect* Connect(const char* ip, int port) override;

  // For the dispatcher.
  bool OnIdle() override;
  void OnTimer() override;
  uint64_t NextTimerSecond(uint64_t lastSecond) override;
  void OnSleep() override;
  void OnAccept(IConnect* connection) override;
  void OnClose(IConnect* connection, bool active, bool notifyCallback) override;

  int GetState() const;
  int LaneCount() const { return int(dispatchers_.size()); }
  // The limits in force (after clamping), for tests.
  int AcceptCount() const { return acceptCount_; }
  int MaxConnects() const { return maxConnects_; }

 private:
  IConnectPoolCallback* callback_ = nullptr;
  int state_ = kNoCallback;
  int acceptCount_ = 0;
  int maxConnects_ = 0;
  std::vector<std::unique_ptr<CDispatcher>> dispatchers_;  // one per lane, the first primary
  std::unique_ptr<CSocketManager> manager_;
  std::recursive_mutex callbackLock_;  // held while the pool callback runs
};

// CreateConnectPool with `lanes` lanes (at least one) instead of the machine's default.
IConnectPool* CreateConnectPool(int lanes);

}  // namespace Base

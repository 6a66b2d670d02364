// CIndirPool: the link engine. It owns every link (a CIndirClient and its CLink), is the
// socket pool's callback, runs the link timer on the dispatcher (handshake countdown,
// heartbeats, heartbeat check) and the reconnect worker on its own thread.
//
// Locks, always taken in this order: the pool lock (the map of links), the reconnect lock
// (the reconnect list and every client's reconnect state), a client's socket lock. None of
// them is held across a connect or a call into the application.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "base/connect_interfaces.h"
#include "base/lock.h"
#include "base/thread.h"
#include "net/indir_client.h"

class CLink;
class ILinkCallback;
class ILinkPoolCallback;
struct ReConnectPacket;

class CIndirPool final : public Base::IConnectPoolCallback,
                         public Base::CThread,
                         public ILinkEngine {
 public:
  static constexpr int kDefaultReconnectSeconds = 30;
  static constexpr int kHandshakeCheckSeconds = 6;
  static constexpr int kHeartbeatSeconds = 30;
  static constexpr int kHeartbeatCheckSeconds = 180;

  // `socketPool` is driven, not owned; the engine must be its callback.
  explicit CIndirPool(Base::IConnectPool* socketPool);
  // Stops the worker and deletes every link still in the map (the socket pool is gone).
  ~CIndirPool() override;

  Base::IConnectPool* SocketPool() const { return socketPool_; }

  // Any thread.
  void SetAppCallback(ILinkPoolCallback* callback, int reconnectSeconds);
  bool StartWorker();
  void StopWorker(uint64_t timeoutMs);
  // Deletes every queued reconnect; those links then wait for nothing.
  void ClearReconnects();

  // Any thread; blocks while the socket layer connects.
  CLink* Connect(const char* ip, int port, int reconnectCount);

  // ILinkEngine, any thread.
  bool SendPacket(CIndirClient* client, short type, const void* body, int len, int64_t param1,
                  int64_t param2) override;
  bool SendVersion(CIndirClient* client) override;
  void CloseClient(CIndirClient* client) override;
  void SetClientCallback(CIndirClient* client, ILinkCallback* callback) override;
  // A client's socket closed (dispatcher).
  void OnClientClosed(CIndirClient* client, bool active) override;

  bool SendHeartbeat(CIndirClient* client);

  // Base::IConnectPoolCallback, dispatcher thread.
  bool OnIdle() override;
  void OnTimer() override;
  uint64_t NextTimerSecond(uint64_t lastSecond) override;
  void OnAccept(Base::IConnect* connection) override;
  void OnClose(Base::IConnect* connection, bool active) override;

  // The reconnect worker.
  int Run() override;

  size_t LinkCount();

 private:
  void RemoveClient(CIndirClient* client);
  void DoReconnectPass();
  // Pool lock held. Closes a link the timer gave up on; links without a socket are added
  // to `removals` for the caller to remove after the pool lock is released.
  void CloseByTimerLocked(CIndirClient* client, std::vector<CIndirClient*>& removals);
  void FinishRemovals(const std::vector<CIndirClient*>& removals);

  Base::IConnectPool* const socketPool_;
  std::atomic<ILinkPoolCallback*> appCallback_{nullptr};
  std::atomic<int> reconnectSeconds_{kDefaultReconnectSeconds};

  CCritSec poolLock_;
  std::map<CIndirClient*, CLink*> links_;

  std::mutex reconnectLock_;
  std::deque<ReConnectPacket*> reconnects_;

  // Dispatcher only: the clock seconds at which each of the timer's checks is next due,
  // on a grid from the dispatcher's start (0 before it first asks).
  void StartTimerGrid(uint64_t second);
  uint64_t handshakeDue_ = 0;
  uint64_t heartbeatDue_ = 0;
  uint64_t checkDue_ = 0;

  // Reconnect worker.
  std::mutex workerMutex_;
  std::condition_variable workerCv_;
  bool workerStop_ = false;
  uint64_t lastPassSecond_;
};

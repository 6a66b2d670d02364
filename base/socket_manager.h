// Base::CSocketManager: the sockets of one pool and the readiness waits that serve them.
// PollOnce (called by a dispatcher thread when it has nothing else to do) takes the place
// of the system's completion threads: it reads, accepts, finishes pending sends and closes.
// Received bytes go straight from the connection's buffer to its callback's OnMsg, on this
// same thread; accepts, callback changes and closes become packets for the dispatcher's
// queue, so each connection's events keep their order (a connection's bytes wait while a
// callback change of its own is still queued).
//
// Lanes: the pool's sockets are divided among up to `lanes` readiness waits, each served by
// a dispatcher thread of its own, so that many busy connections are not all served by one
// thread. A connection gets its lane when it is made and keeps it, so all of its events run
// on one thread in their order. While the pool has few connections they all share the first
// lane (and the others' threads are not even started): a pool of a handful of links runs
// every callback on one thread, as with a single dispatcher. The listening socket is on the
// first lane.
//
// Threads: Open/StopIo/ConnectOutgoing from the pool's callers; RequestFinish, Watch and
// Wake from any thread; PollOnce on its lane's dispatcher; Release on the connection's
// dispatcher; CloseAll after every dispatcher stopped.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "base/connect.h"
#include "base/dispatcher.h"
#include "base/lock.h"
#include "base/thread.h"
#include "platform/net/poller.h"

namespace Base {

class CSocketManager final : public IConnectSockets, public IDispatcherSockets {
 public:
  // The longest an outgoing connect may block its caller.
  static constexpr uint64_t kConnectTimeoutMs = 10000;

  // A lane is opened to connections once each open lane holds this many.
  static constexpr int kConnectionsPerLane = 8;

  // Lane i is served by dispatchers[i] (at least one); the first one is started by the pool,
  // the others with their lane's first connection.
  explicit CSocketManager(std::vector<CDispatcher*> dispatchers);
  ~CSocketManager() override;

  // Stores the limits (already clamped). With listenPort above 0 opens the listening
  // socket; false when that fails.
  bool Open(int listenPort, int acceptCount, int maxConnects);
  // Forbids new outgoing connects and accepts.
  void StopIo();
  // The lane's dispatcher thread: waits up to timeoutMs (-1: no limit) for socket readiness
  // or Wake, and handles what is ready.
  void PollOnce(int lane, int timeoutMs) override;
  // Any thread: makes the lane's current or next PollOnce return.
  void Wake(int lane) override;
  int LaneCount() const { return int(lanes_.size()); }
  // With the dispatcher stopped: closes every socket. Connection objects
  // that an owner may still hold stay allocated (closed) until the manager is destroyed.
  void CloseAll();

  // Blocking outgoing connect within the outgoing limit; null on failure.
  CConnect* ConnectOutgoing(const char* ip, int port);

  // Dispatcher: the connection's close event was handled; reuse or delete it.
  void Release(CConnect* connection);

  // Any thread, with the connection's lock held: have the next readiness wait finish it.
  void RequestFinish(CConnect* connection) override;
  // Any thread, with the connection's lock held; on the connection's lane.
  bool Watch(CConnect* connection, int fd, bool read, bool write) override;
  bool Unwatch(CConnect* connection, int fd) override;
  bool IsBlocked(const std::string& ip) override;

  // The lane's dispatcher thread: where a connection that may hand its bytes over at once
  // reads them (CConnect::kLaneReadSize bytes). One buffer for every connection of the lane stays
  // in the cache, where a buffer of each connection's own would be cold again by its next
  // turn.
  char* ReadBuffer(int lane) override { return lanes_[size_t(lane)]->readBuffer.get(); }

 private:
  struct Lane {
    explicit Lane(CDispatcher* d);
    CDispatcher* const dispatcher;
    platform::net::Poller poller;
    std::vector<platform::net::Poller::Event> events;  // PollOnce only
    std::vector<CConnect*> finishing;                  // PollOnce only
    std::unique_ptr<char[]> readBuffer;                // the lane's reads
    std::mutex finishMutex;
    std::vector<CConnect*> finishQueue;
    int connections = 0;  // the manager's lock: connections given this lane and not released
  };

  void AcceptPending();
  void SetListenWatched(bool watched);
  // Lock held: the lane for a new connection (the least used of the open ones), counted and
  // its dispatcher started.
  int TakeLaneLocked();
  void GiveBackLaneLocked(CConnect* connection);

  std::vector<std::unique_ptr<Lane>> lanes_;

  CCritSec lock_;  // everything below
  bool open_ = false;
  int acceptCount_ = 0;
  int maxConnects_ = 0;
  CConnect* listen_ = nullptr;
  bool listenWatched_ = false;
  std::vector<CConnect*> acceptFree_;    // accepted-side objects ready for reuse
  std::vector<CConnect*> acceptedLive_;  // accepted connections in use
  std::vector<CConnect*> outgoing_;
  int outgoingCount_ = 0;           // includes connects still in progress
  std::vector<CConnect*> retired_;  // closed by Close() while an owner may hold them
};

}  // namespace Base

// Base::CSocketManager: the sockets of one pool and the readiness wait that serves them.
// PollOnce (called by the dispatcher thread when it has nothing else to do) takes the place
// of the system's completion threads: it reads, accepts, finishes pending sends and closes.
// Received bytes go straight from the connection's buffer to its callback's OnMsg, on this
// same thread; accepts, callback changes and closes become packets for the dispatcher's
// queue, so each connection's events keep their order (a connection's bytes wait while a
// callback change of its own is still queued).
//
// Threads: Open/StopIo/ConnectOutgoing from the pool's callers; RequestFinish, Watch and
// Wake from any thread; PollOnce, Release and CloseAll on the dispatcher (CloseAll after it
// stopped).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "base/lock.h"
#include "base/thread.h"
#include "platform/net/poller.h"

namespace Base {

class CConnect;
class CDispatcher;

class CSocketManager {
 public:
  // The longest an outgoing connect may block its caller.
  static constexpr uint64_t kConnectTimeoutMs = 10000;

  explicit CSocketManager(CDispatcher* dispatcher);
  ~CSocketManager();

  // Stores the limits (already clamped). With listenPort above 0 opens the listening
  // socket; false when that fails.
  bool Open(int listenPort, int acceptCount, int maxConnects);
  // Forbids new outgoing connects and accepts.
  void StopIo();
  // Dispatcher thread: waits up to timeoutMs (-1: no limit) for socket readiness or Wake,
  // and handles what is ready.
  void PollOnce(int timeoutMs);
  // Any thread: makes the current or next PollOnce return.
  void Wake() { poller_.Wake(); }
  // With the dispatcher stopped: closes every socket. Connection objects
  // that an owner may still hold stay allocated (closed) until the manager is destroyed.
  void CloseAll();

  // Blocking outgoing connect within the outgoing limit; null on failure.
  CConnect* ConnectOutgoing(const char* ip, int port);

  // Dispatcher: the connection's close event was handled; reuse or delete it.
  void Release(CConnect* connection);

  // Any thread, with the connection's lock held: have the next readiness wait finish it.
  void RequestFinish(CConnect* connection);
  // Any thread, with the connection's lock held.
  bool Watch(CConnect* connection, int fd, bool read, bool write);
  bool Unwatch(int fd);
  bool IsBlocked(const std::string& ip);

  // Dispatcher thread: where a connection that may hand its bytes over at once reads them
  // (CConnect::kReadSize bytes). One buffer for every connection stays in the cache, where a
  // buffer of each connection's own would be cold again by its next turn.
  char* ReadBuffer() { return readBuffer_.get(); }

 private:
  void AcceptPending();
  void SetListenWatched(bool watched);

  CDispatcher* const dispatcher_;
  platform::net::Poller poller_;
  std::vector<platform::net::Poller::Event> events_;  // PollOnce only
  std::vector<CConnect*> finishing_;                  // PollOnce only
  std::unique_ptr<char[]> readBuffer_;                // the dispatcher's reads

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

  std::mutex finishMutex_;
  std::vector<CConnect*> finishQueue_;
};

}  // namespace Base

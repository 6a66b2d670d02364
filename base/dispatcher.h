// Base::CDispatcher: a thread "dispatcher" on which the socket layer's callbacks run. A pool
// has one for each of its lanes (see CSocketManager): every event of a connection runs on
// the dispatcher of the connection's lane, and the pool's own OnIdle/OnTimer/OnSleep on the
// first lane's. Events arrive in one queue (from the socket manager and from callers) and
// are handled in order; when the queue is empty the thread waits for its lane's socket
// readiness through the socket manager (which hands received bytes to their callbacks as it
// reads them), and on the first lane the pool's OnTimer runs at the seconds of the process
// clock the pool names (NextTimerSecond; by default each second), the wait lasting until the
// next of them, so an idle pool with sparse deadlines does not wake each second (a test's
// manual clock wakes the wait whenever it is advanced).
//
// Push and the blocked-address set are safe from any thread; Run is the worker.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/byte_queue.h"
#include "base/connect.h"
#include "base/lock.h"
#include "base/packet.h"
#include "base/thread.h"

namespace Base {

// What a dispatcher asks of the socket manager whose sockets it waits for (the manager
// implements it; see CSocketManager).
class IDispatcherSockets {
 public:
  virtual ~IDispatcherSockets() = default;

  // The lane's dispatcher thread: waits up to timeoutMs (-1: no limit) for socket readiness
  // or Wake, and handles what is ready.
  virtual void PollOnce(int lane, int timeoutMs) = 0;
  // Any thread: makes the lane's current or next PollOnce return.
  virtual void Wake(int lane) = 0;
};

// The pool that receives a dispatcher's events (the pool implements it; see CConnectPool).
class IDispatcherPool {
 public:
  virtual ~IDispatcherPool() = default;

  // The first lane's dispatcher.
  virtual bool OnIdle() = 0;
  virtual void OnTimer() = 0;
  // The second of the process clock at which OnTimer is next due, after lastSecond.
  virtual uint64_t NextTimerSecond(uint64_t lastSecond) = 0;
  virtual void OnSleep() = 0;
  // The dispatcher of the connection's lane.
  virtual void OnAccept(IConnect* connection) = 0;
  virtual void OnClose(IConnect* connection, bool active, bool notifyCallback) = 0;
};

class CDispatcher final : public CThread, public IConnectDispatcher {
 public:
  CDispatcher();
  ~CDispatcher() override;

  // Before Start: the pool whose OnIdle/OnTimer/OnAccept/OnClose receive the events and
  // the sockets to wait for, those of `lane`; the second of the last timer call is set to
  // now. Only lane 0 runs the pool's idle, timer and sleep calls.
  void Attach(IDispatcherPool* pool, IDispatcherSockets* sockets, int lane = 0);
  // Starts / stops the worker (Stop wakes it first). Stop drops the events still queued.
  bool StartDispatcher();
  bool StopDispatcher(uint64_t timeoutMs);

  // Any thread: appends packets in order and wakes the worker (once while it waits: a push
  // to a dispatcher already woken or awake writes nothing).
  void Push(CPacket* packet) override;
  void Push(PacketQueue& packets);

  // Sends made on the dispatcher thread are written once the event that caused them is
  // handled (one read, one batch of queued events), so that the answers to one read leave in
  // one write.
  bool IsDispatcherThread() const override {
    return std::this_thread::get_id() == threadId_.load();
  }
  // Dispatcher thread only.
  void AddPendingFlush(CConnect* connection) override { pendingFlush_.push_back(connection); }
  // Drops the connection from the flush list and lets go of what it staged.
  void ForgetPendingFlush(CConnect* connection) override;
  // Dispatcher thread only: `len` more bytes for `connection` to send at the flush, kept in
  // the dispatcher's one staging buffer (which stays in the cache, where each connection's
  // own queue would be cold again by its next turn) when no other connection holds it;
  // null when one does. The bytes are the connection's until it takes them.
  char* Stage(CConnect* connection, size_t len) override;
  // The bytes `connection` staged (empty when it holds none); valid until the next Stage.
  std::string_view TakeStaged(CConnect* connection) override;
  // Writes what the callbacks sent since the last flush.
  void FlushPending() override;

  void AddBlockedIP(const std::string& ip);
  void RemoveBlockedIP(const char* ip);  // null empties the set
  bool IsBlocked(const std::string& ip);

  int Run() override;

 private:
  void OnPacket(CPacket* packet);
  void WakeLocked();

  IDispatcherPool* pool_ = nullptr;
  IDispatcherSockets* sockets_ = nullptr;
  int lane_ = 0;
  std::mutex queueMutex_;  // the queue, stop_ and sleeping_
  PacketQueue queue_;
  bool stop_ = false;
  bool sleeping_ = false;    // waiting in the socket manager: a push must wake it
  uint64_t lastSecond_ = 0;  // of the last OnTimer, or of Attach
  std::atomic<std::thread::id> threadId_{};
  std::vector<CConnect*> pendingFlush_;
  std::vector<CConnect*> flushing_;  // the list FlushPending is working through
  CByteQueue staged_;                // what stagedFor_ sends at the flush
  CConnect* stagedFor_ = nullptr;

  CCritSec blockedLock_;
  std::set<std::string> blocked_;
};

}  // namespace Base

// Base::CConnect: one TCP socket of the socket layer, outgoing, accepted or listening.
//
// Threads: IConnect methods from any thread; everything else on the dispatcher thread of the
// connection's lane (the dispatcher below),
// either in the socket manager's readiness wait (Adopt, On*Ready, Finish) or while events
// are handled (HandleSetCallback, FlushFromDispatcher). One lock guards the socket, the
// status, the send side and the close state.
//
// Received bytes are handed to the callback's OnMsg on the dispatcher as soon as they are
// read. They are read into the dispatcher's one read buffer, behind what the callback left
// of the last read (the start of a message still arriving), and what it leaves this time
// is kept in the connection's own reassembly buffer. Only while a callback change is still
// on its way through the dispatcher's queue (or none was ever set) are they read into the
// connection's buffer and wait there; they are handed over right after its OnOpen.
// Bytes to send wait in one growing queue behind what the kernel has taken.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/byte_queue.h"
#include "base/connect_interfaces.h"
#include "base/lock.h"
#include "base/memory_pool.h"
#include "base/packet.h"
#include "platform/net/socket.h"

namespace Base {

class CConnect;

// What a connection asks of the dispatcher its events run on, that of its lane (the
// dispatcher implements it; see CDispatcher).
class IConnectDispatcher {
 public:
  virtual ~IConnectDispatcher() = default;

  // Any thread: appends an event and wakes the dispatcher.
  virtual void Push(CPacket* packet) = 0;
  virtual bool IsDispatcherThread() const = 0;
  // Dispatcher thread only: the connections to write at the flush, and the one staging
  // buffer their bytes may wait in.
  virtual void AddPendingFlush(CConnect* connection) = 0;
  virtual void ForgetPendingFlush(CConnect* connection) = 0;
  virtual char* Stage(CConnect* connection, size_t len) = 0;
  virtual std::string_view TakeStaged(CConnect* connection) = 0;
  // Dispatcher thread only: writes what the callbacks sent so far.
  virtual void FlushPending() = 0;
};

// What a connection asks of the socket manager that watches its socket (the manager
// implements it; see CSocketManager).
class IConnectSockets {
 public:
  virtual ~IConnectSockets() = default;

  // Any thread, with the connection's lock held.
  virtual void RequestFinish(CConnect* connection) = 0;
  virtual bool Watch(CConnect* connection, int fd, bool read, bool write) = 0;
  virtual bool Unwatch(CConnect* connection, int fd) = 0;
  virtual bool IsBlocked(const std::string& ip) = 0;
  // The lane's dispatcher thread: the lane's one read buffer (CConnect::kLaneReadSize bytes).
  virtual char* ReadBuffer(int lane) = 0;
};

class CConnect final : public IConnect, public CMemoryPool_Public<CConnect, 1> {
 public:
  enum Role { kRoleAccepted = 1, kRoleOutgoing = 2, kRoleListening = 3 };
  enum Status { kClosed = 0, kOpen = 1, kWaitingCallback = 2, kListening = 3 };
  // The most a callback's OnMsg is shown at once (the reassembly buffer), and the most one
  // read into the connection's own buffer takes from the kernel (while its bytes wait for a
  // callback).
  static constexpr int kBufferSize = 20480;
  static constexpr int kReadSize = 65536;
  // The most one read into the lane's buffer takes: a busy peer's burst (16 messages of 8 KB
  // in flight are 131 KB) in one system call and one wake-up where 64 KB took two or three.
  // Only the pages a read fills are ever touched.
  static constexpr int kLaneReadSize = 262144;
  // The most reads one readiness event makes of a connection whose reads fill the buffer.
  static constexpr int kReadsPerTurn = 4;

  CConnect(IConnectSockets* manager, IConnectDispatcher* dispatcher, int role, int lane = 0);
  ~CConnect() override;

  // IConnect, any thread.
  void Close() override;
  bool Send(const char* data, int len) override;
  bool SendFilled(int len, FillFunction fill, void* context) override;
  void SetCallback(IConnectCallback* callback) override;
  std::string GetPeerIP() override;
  uint32_t GetPeerAddr() override;

  int Role() const { return role_; }
  // The socket manager's lane (and its dispatcher) that serve this connection: every event
  // of the connection runs there. Set while nobody uses the connection (before an accepted
  // socket is adopted); under the lock, since an owner of an earlier connection of this
  // object may still call it.
  void SetLane(int lane, IConnectDispatcher* dispatcher);
  int Lane() const { return lane_.load(std::memory_order_acquire); }
  IConnectDispatcher* Dispatcher() const { return dispatcher_.load(std::memory_order_acquire); }

  // Caller's thread: the blocking outgoing connect (status 2 and reading on success).
  bool Connect(const char* ip, int port, uint64_t timeoutMs);
  // Caller's thread (Start): opens the listening socket on 127.0.0.1.
  bool Listen(int port);
  // Readiness wait: takes over an accepted socket. False when it was closed at once (blocked
  // address or no polling); the close event follows either way.
  bool Adopt(int fd, platform::net::Ipv4Address peer);

  // Readiness wait (dispatcher thread): reads into the reassembly buffer and hands the
  // bytes to the callback when it may have them.
  void OnReadReady();
  void OnWriteReady();
  // Closes the socket and returns the close packet for the dispatcher, or null when the
  // close event must wait for the owner to claim the connection (an outgoing connection
  // whose owner has not touched it yet) or was handed out already.
  CPacket* Finish();
  int ListenFd() const { return fd_; }
  // The socket, for tests that look at its options (kInvalidSocket once closed).
  int SocketForTest() const { return fd_; }

  // Dispatcher thread.
  void FlushFromDispatcher();
  void HandleSetCallback(IConnectCallback* callback);
  IConnectCallback* Callback() const { return callback_; }

  // Any thread without other locks: back to the just-created state; closes the socket.
  void Reset();
  // Socket manager, when the pool stops with its threads gone: closes the socket at once.
  void Abandon();

 private:
  void MarkClosedLocked(int32_t closeKind);
  // Sends `staged` (bytes that go before the queue) and then the queue, as far as the kernel
  // takes them; the rest waits at the queue's front. False when a send failed.
  bool FlushLocked(std::string_view staged = {});
  // One send: the bytes the kernel took (0 when its buffer is full), or -1 after a failure
  // (written to the log).
  long SendLocked(const char* data, size_t size);
  // Takes back what this connection staged with the dispatcher, in front of the queue.
  void UnstageLocked();
  void WatchWriteLocked(bool write);
  void SetReadPaused(bool paused);
  // Dispatcher thread: hands the buffered bytes to the callback when it may have them.
  bool MayDeliver() const;
  // While reading on: the bytes may still be handed over and the connection is open.
  bool MayReadOn() const;
  void Deliver();
  void RunOnMsg();
  // Hands buffer[*start, end) to the callback; *start moves past what it consumed (or threw
  // away) and at most one reassembly buffer's worth is left.
  void HandOver(char* buffer, int* start, int end);
  // Reads through the lane's buffer and hands the bytes over, reading on while reads fill it.
  void ReadAndHandOver();
  // What the callback left of a read (at most kBufferSize bytes) waits in msgBuffer_.
  void KeepUnconsumed(const char* bytes, int n);

  IConnectSockets* const manager_;
  std::atomic<IConnectDispatcher*> dispatcher_;
  std::atomic<int> lane_;
  const int role_;

  CCritSec lock_;  // everything below up to the I/O-thread section
  int fd_ = platform::net::kInvalidSocket;
  // Written under the lock; read without it where a stale value is harmless (the reading
  // side of the readiness wait, the dispatcher).
  std::atomic<int> status_{kClosed};
  int32_t closeKind_ = -1;             // PT_CLOSE_ACTIVE / PT_CLOSE_PASSIVE once closing
  bool attention_ = false;             // queued for Finish in the readiness wait
  std::atomic<bool> finished_{false};  // socket closed by Finish
  bool closeHandedOut_ = false;
  bool claimed_ = false;       // the owner called SetCallback or Close
  bool writeWatched_ = false;  // a send is in progress (waiting for the socket)
  bool flushPending_ = false;  // the dispatcher writes the buffer after its batch
  bool staged_ = false;        // bytes wait in the dispatcher's staging, before the queue
  bool readPaused_ = false;    // the reassembly buffer is full and may not be handed over
  CByteQueue sendQueue_;
  bool peerCached_ = false;
  std::string peerText_;
  uint32_t peerAddr_ = 0;

  // Callback changes queued for the dispatcher and not yet handled: received bytes wait
  // for them, so that each callback gets exactly the bytes that arrived in its time.
  std::atomic<int> pendingCallbacks_{0};

  // Dispatcher thread only. The unconsumed bytes are msgBuffer_[msgStart_, msgEnd_).
  IConnectCallback* callback_ = nullptr;
  char msgBuffer_[kReadSize];
  int msgStart_ = 0;
  int msgEnd_ = 0;
};

}  // namespace Base

#include "base/connect.h"

#include <cstring>
#include <vector>

#include "base/log_thread.h"
#include "base/socket_helpers.h"

namespace Base {

namespace {

// A send filled on the caller's side of the lock fits here when it is a link packet.
constexpr int kLocalFill = 10240 + 20;

constexpr platform::net::DeadPeerDetection kDeadPeerDetection{
    /*keepAlive=*/true, /*idleSeconds=*/30, /*intervalSeconds=*/10, /*probes=*/3,
    /*userTimeoutMs=*/90000};

}  // namespace

CConnect::CConnect(IConnectSockets* manager, IConnectDispatcher* dispatcher, int role, int lane)
    : manager_(manager), dispatcher_(dispatcher), lane_(lane), role_(role) {}

void CConnect::SetLane(int lane, IConnectDispatcher* dispatcher) {
  CAutoLock guard(lock_);
  lane_.store(lane, std::memory_order_release);
  dispatcher_.store(dispatcher, std::memory_order_release);
}

CConnect::~CConnect() {
  Reset();
}

bool CConnect::Connect(const char* ip, int port, uint64_t timeoutMs) {
  CAutoLock guard(lock_);
  if (fd_ != platform::net::kInvalidSocket)
    return false;
  int err = 0;
  int fd = platform::net::CreateTcpSocket(&err);
  if (fd == platform::net::kInvalidSocket) {
    CLogThread::Writef(CLogThread::kError, "Error: CConnect::Connect socket创建失败 err=%d", err);
    return false;
  }
  if (!platform::net::SetNoDelay(fd))
    CLogThread::Writef(CLogThread::kError, "Error: CConnect::Connect setnodelay failed");
  // A server that vanishes without a word is noticed: servers never answer our heartbeat,
  // so only the kernel can tell a silent server from a dead one. Probes after 30 s of
  // silence, three 10 s apart; our heartbeat unacknowledged for 90 s ends it too. The close
  // then reaches the owner as any other lost connection.
  if (!platform::net::SetDeadPeerDetection(fd, kDeadPeerDetection))
    CLogThread::Writef(CLogThread::kError, "Error: CConnect::Connect setkeepalive failed");
  // The kernel's buffers keep their self-tuning sizes (no 4 KB SO_RCVBUF/SO_SNDBUF): with
  // readiness-based sends they are the only buffers in flight, and fixed 4 KB ones cut the
  // throughput of large messages to a third.
  if (!platform::net::ConnectWithTimeout(fd, ip, uint16_t(port), timeoutMs, &err)) {
    CLogThread::Writef(CLogThread::kError, "Error: CConnect::Connect socket连接失败 err=%d", err);
    platform::net::CloseSocket(fd);
    return false;
  }
  fd_ = fd;
  status_ = kWaitingCallback;
  closeKind_ = -1;
  attention_ = finished_ = closeHandedOut_ = claimed_ = writeWatched_ = flushPending_ = false;
  readPaused_ = false;
  sendQueue_.Clear();
  // The first receive: from now on the dispatcher's socket wait reads it.
  if (!manager_->Watch(this, fd_, true, false)) {
    CLogThread::Writef(CLogThread::kError,
                       "Error: CConnect::Connect set BindIoCompletionCallback failed");
    fd_ = platform::net::kInvalidSocket;
    status_ = kClosed;
    platform::net::CloseSocket(fd);
    return false;
  }
  return true;
}

bool CConnect::Listen(int port) {
  CAutoLock guard(lock_);
  int err = 0;
  int fd = platform::net::CreateTcpSocket(&err);
  if (fd == platform::net::kInvalidSocket) {
    CLogThread::Writef(CLogThread::kError, "Error: CConnect::Listen socket创建失败 err=%d", err);
    return false;
  }
  if (!platform::net::SetNoDelay(fd))
    CLogThread::Writef(CLogThread::kError, "Error: CConnect::Listen setnodelay failed");
  // As for outgoing sockets, the kernel's buffers keep their self-tuning sizes (accepted
  // sockets inherit them from here).
  // Before bind, so that a restarted lobby can take its port back at once.
  if (!platform::net::SetReuseAddress(fd))
    CLogThread::Writef(CLogThread::kError, "Error: CConnect::Listen setreuseport failed");
  // Loopback only: nothing outside this machine is meant to reach the lobby.
  if (!platform::net::BindLoopback(fd, uint16_t(port), &err)) {
    CLogThread::Writef(CLogThread::kError, "Error: CConnect::Listen socket绑定失败 err=%d", err);
    platform::net::CloseSocket(fd);
    return false;
  }
  if (!platform::net::Listen(fd, &err)) {
    CLogThread::Writef(CLogThread::kError, "Error: CConnect::Listen socket监听失败 err=%d", err);
    platform::net::CloseSocket(fd);
    return false;
  }
  fd_ = fd;
  status_ = kListening;
  return true;
}

bool CConnect::Adopt(int fd, platform::net::Ipv4Address peer) {
  CAutoLock guard(lock_);
  fd_ = fd;
  status_ = kWaitingCallback;
  closeKind_ = -1;
  attention_ = finished_ = closeHandedOut_ = writeWatched_ = readPaused_ = false;
  // Accepted connections reach their owner through the dispatcher's queue, in order with
  // their close, so they need no claim.
  claimed_ = true;
  sendQueue_.Clear();
  if (!platform::net::SetNoDelay(fd))
    CLogThread::Writef(CLogThread::kError, "Error: CConnect::WaitForAccepted setnodelay failed");
  peerAddr_ = peer.addr;
  peerText_ = peer.addr ? SockAddrToText(peer) : std::string("0.0.0.0");
  peerCached_ = true;
  if (manager_->IsBlocked(peerText_) || !manager_->Watch(this, fd_, true, false)) {
    MarkClosedLocked(PT_CLOSE_PASSIVE);
    return false;
  }
  return true;
}

void CConnect::Close() {
  CAutoLock guard(lock_);
  claimed_ = true;
  if (status_ == kClosed) {
    // Closed before its owner touched it: the close event waited for this call.
    if (finished_ && !closeHandedOut_) {
      closeHandedOut_ = true;
      CPacket* packet = new CPacket(this, closeKind_ < 0 ? PT_CLOSE_PASSIVE : closeKind_);
      Dispatcher()->Push(packet);
    }
    return;
  }
  if (status_ == kListening)
    return;  // the listening socket is closed by the manager
  MarkClosedLocked(PT_CLOSE_ACTIVE);
}

void CConnect::MarkClosedLocked(int32_t closeKind) {
  status_ = kClosed;
  if (closeKind_ < 0)
    closeKind_ = closeKind;
  if (!attention_ && !finished_) {
    attention_ = true;
    manager_->RequestFinish(this);
  }
}

bool CConnect::Send(const char* data, int len) {
  if (!data || len < 1)
    return false;
  struct Copy {
    static void Fill(char* out, int n, void* source) { memcpy(out, source, size_t(n)); }
  };
  return SendFilled(len, Copy::Fill, const_cast<char*>(data));
}

bool CConnect::SendFilled(int len, FillFunction fill, void* context) {
  if (!fill || len < 1)
    return false;
  CAutoLock guard(lock_);
  if (status_ == kClosed) {
    CLogThread::Writef(CLogThread::kWarning,
                       "Warning: CConnect::Send send message at invalid m_status");
    return false;
  }
  if (status_ != kOpen && status_ != kWaitingCallback) {
    CLogThread::Writef(CLogThread::kWarning,
                       "Warning: CConnect::Send send message at unknow m_status=%d",
                       status_.load());
    return false;
  }
  const bool onDispatcher = Dispatcher()->IsDispatcherThread();
  char* staging = nullptr;
  if (!onDispatcher && !writeWatched_ && !flushPending_ && sendQueue_.Empty()) {
    // Nothing in flight: hand the bytes to the kernel straight away.
    char local[kLocalFill];
    std::vector<char> large;
    char* bytes = len <= kLocalFill ? local : (large.resize(size_t(len)), large.data());
    fill(bytes, len, context);
    int err = 0;
    long n = platform::net::Send(fd_, bytes, size_t(len), &err);
    if (n < 0 && err != EAGAIN) {
      // A refused write is the caller's failure too, not only the close event's.
      CLogThread::Writef(CLogThread::kError,
                         "Error: CConnect::ModifySend WSASend出现异常2，错误代码 err = %d", err);
      MarkClosedLocked(PT_CLOSE_PASSIVE);
      return false;
    }
    const size_t done = n > 0 ? size_t(n) : 0;
    if (done == size_t(len))
      return true;
    // The rest waits for the socket.
    sendQueue_.Append(bytes + done, size_t(len) - done);
  } else if (onDispatcher && !writeWatched_ && sendQueue_.Empty() &&
             (staging = Dispatcher()->Stage(this, size_t(len))) != nullptr) {
    // Sends made on the dispatcher are written after its current batch, so that the answers
    // to one read leave in one write; with nothing queued before them they wait in the
    // dispatcher's staging.
    fill(staging, len, context);
    staged_ = true;
  } else {
    // Behind what is already queued (or staged), filled in place.
    fill(sendQueue_.Extend(size_t(len)), len, context);
  }
  if (onDispatcher && !writeWatched_ && !flushPending_) {
    flushPending_ = true;
    Dispatcher()->AddPendingFlush(this);
  } else if (!writeWatched_ && !flushPending_) {
    WatchWriteLocked(true);
  }
  return true;
}

void CConnect::FlushFromDispatcher() {
  CAutoLock guard(lock_);
  flushPending_ = false;
  if (finished_ || status_ == kClosed || writeWatched_) {
    UnstageLocked();  // for a closing connection's Finish
    return;
  }
  const std::string_view staged = staged_ ? Dispatcher()->TakeStaged(this) : std::string_view();
  staged_ = false;
  if (!FlushLocked(staged)) {
    MarkClosedLocked(PT_CLOSE_PASSIVE);
    return;
  }
  if (!sendQueue_.Empty())
    WatchWriteLocked(true);
}

void CConnect::UnstageLocked() {
  if (!staged_)
    return;
  staged_ = false;
  const std::string_view staged = Dispatcher()->TakeStaged(this);
  sendQueue_.Prepend(staged.data(), staged.size());
}

void CConnect::WatchWriteLocked(bool write) {
  if (fd_ == platform::net::kInvalidSocket || finished_)
    return;
  if (manager_->Watch(this, fd_, !readPaused_, write))
    writeWatched_ = write;
}

void CConnect::SetReadPaused(bool paused) {
  CAutoLock guard(lock_);
  if (readPaused_ == paused)
    return;
  readPaused_ = paused;
  if (fd_ == platform::net::kInvalidSocket || finished_)
    return;
  // Out of the wait altogether while nothing is wanted from it: a hang-up would otherwise
  // be reported again and again until the callback comes.
  if (readPaused_ && !writeWatched_)
    manager_->Unwatch(this, fd_);
  else
    manager_->Watch(this, fd_, !readPaused_, writeWatched_);
}

bool CConnect::FlushLocked(std::string_view staged) {
  // One send each: a short count means that the kernel's buffer is full, and the rest waits
  // for write-ready without another send that would only say so.
  if (!staged.empty()) {
    const long n = SendLocked(staged.data(), staged.size());
    if (n < 0)
      return false;
    if (size_t(n) < staged.size()) {
      sendQueue_.Prepend(staged.data() + n, staged.size() - size_t(n));
      return true;
    }
  }
  if (sendQueue_.Empty())
    return true;
  const long n = SendLocked(sendQueue_.Data(), sendQueue_.Size());
  if (n < 0)
    return false;
  sendQueue_.Consume(size_t(n));
  return true;
}

long CConnect::SendLocked(const char* data, size_t size) {
  int err = 0;
  const long n = platform::net::Send(fd_, data, size, &err);
  if (n >= 0)
    return n;
  if (err == EAGAIN)
    return 0;
  CLogThread::Writef(CLogThread::kError,
                     "Error: CConnect::ModifySend WSASend出现异常2，错误代码 err = %d", err);
  return -1;
}

void CConnect::OnWriteReady() {
  CAutoLock guard(lock_);
  if (finished_ || status_ == kClosed)
    return;
  if (!FlushLocked()) {
    MarkClosedLocked(PT_CLOSE_PASSIVE);
    return;
  }
  if (sendQueue_.Empty())
    WatchWriteLocked(false);
}

void CConnect::OnReadReady() {
  // Only this thread closes the socket, so it stays valid without the lock; a Close from
  // another thread at this moment just lets one more read through before the close event.
  const int status = status_.load(std::memory_order_acquire);
  if (finished_.load(std::memory_order_acquire) || status == kClosed || status == kListening)
    return;
  if (MayDeliver() && callback_ && msgEnd_ - msgStart_ <= kBufferSize) {
    ReadAndHandOver();
    return;
  }
  if (kReadSize - msgEnd_ < kBufferSize && msgStart_ > 0) {
    // Little room behind the unconsumed bytes: move them to the front.
    memmove(msgBuffer_, msgBuffer_ + msgStart_, size_t(msgEnd_ - msgStart_));
    msgEnd_ -= msgStart_;
    msgStart_ = 0;
  }
  if (msgEnd_ == kReadSize) {
    // Full before anyone may read it: leave the rest in the kernel until the callback is
    // installed (the peer waits, as it would for a slow reader).
    SetReadPaused(true);
    return;
  }
  int err = 0;
  long n = platform::net::Receive(fd_, msgBuffer_ + msgEnd_, size_t(kReadSize - msgEnd_), &err);
  if (n < 0 && err == EAGAIN)
    return;
  if (n <= 0) {
    CAutoLock guard(lock_);
    if (status_ != kClosed)
      MarkClosedLocked(PT_CLOSE_PASSIVE);
    return;
  }
  msgEnd_ += int(n);
  Deliver();
}

void CConnect::ReadAndHandOver() {
  char* const buffer = manager_->ReadBuffer(Lane());
  // The unconsumed bytes are buffer[0, kept) from here on.
  int kept = msgEnd_ - msgStart_;
  if (kept > 0)
    memcpy(buffer, msgBuffer_ + msgStart_, size_t(kept));
  for (int reads = 1;; ++reads) {
    const size_t room = size_t(kLaneReadSize - kept);
    int err = 0;
    const long n = platform::net::Receive(fd_, buffer + kept, room, &err);
    if (n <= 0) {
      // The start of a message still arriving waits with the connection for the rest.
      KeepUnconsumed(buffer, kept);
      if (n < 0 && err == EAGAIN)
        return;
      CAutoLock guard(lock_);
      if (status_ != kClosed)
        MarkClosedLocked(PT_CLOSE_PASSIVE);
      return;
    }
    int start = 0;
    const int end = kept + int(n);
    HandOver(buffer, &start, end);
    kept = end - start;
    // A read that filled the buffer leaves more in the kernel, most likely: it is read at
    // once, behind the answers to this one, instead of after another readiness wait. A
    // short read emptied the socket. A few reads a turn, so that the lane's other
    // connections are not kept waiting by one busy peer.
    if (size_t(n) < room || reads == kReadsPerTurn) {
      KeepUnconsumed(buffer + start, kept);
      return;
    }
    // The answers go first; a send that failed closes the connection, which then reads no
    // more.
    Dispatcher()->FlushPending();
    if (!MayReadOn()) {
      KeepUnconsumed(buffer + start, kept);
      return;
    }
    if (kept > 0)
      memmove(buffer, buffer + start, size_t(kept));
  }
}

void CConnect::KeepUnconsumed(const char* bytes, int n) {
  msgStart_ = 0;
  msgEnd_ = n;
  if (n > 0)
    memcpy(msgBuffer_, bytes, size_t(n));
}

bool CConnect::MayReadOn() const {
  const int status = status_.load(std::memory_order_acquire);
  return MayDeliver() && callback_ && status != kClosed &&
         !finished_.load(std::memory_order_acquire);
}

bool CConnect::MayDeliver() const {
  return status_.load(std::memory_order_acquire) != kWaitingCallback &&
         pendingCallbacks_.load(std::memory_order_acquire) == 0;
}

void CConnect::Deliver() {
  if (!MayDeliver())
    return;  // held for the callback still on its way
  if (!callback_) {
    msgStart_ = msgEnd_ = 0;  // nobody to read them: dropped
    return;
  }
  RunOnMsg();
}

CPacket* CConnect::Finish() {
  CAutoLock guard(lock_);
  attention_ = false;
  if (finished_)
    return nullptr;
  finished_ = true;
  UnstageLocked();
  if (fd_ != platform::net::kInvalidSocket) {
    // One send: what the kernel takes now still goes; the rest of a closing connection is
    // dropped.
    if (closeKind_ == PT_CLOSE_ACTIVE)
      FlushLocked();
    manager_->Unwatch(this, fd_);
    platform::net::ShutdownWrite(fd_);
    platform::net::CloseSocket(fd_);
    fd_ = platform::net::kInvalidSocket;
  }
  writeWatched_ = false;
  sendQueue_.Clear();
  if (!claimed_)
    return nullptr;
  closeHandedOut_ = true;
  return new CPacket(this, closeKind_ < 0 ? PT_CLOSE_PASSIVE : closeKind_);
}

void CConnect::SetCallback(IConnectCallback* callback) {
  CAutoLock guard(lock_);
  const bool firstClaim = !claimed_;
  claimed_ = true;
  if (status_ == kClosed) {
    if (firstClaim && finished_ && !closeHandedOut_) {
      // It closed before its owner claimed it: deliver the callback and then the close, so
      // the owner learns of it through the callback like any other close.
      CPacket* install = new CPacket(this, PT_SETCALLBACK);
      install->callback = callback;
      pendingCallbacks_.fetch_add(1, std::memory_order_acq_rel);
      Dispatcher()->Push(install);
      closeHandedOut_ = true;
      Dispatcher()->Push(new CPacket(this, closeKind_ < 0 ? PT_CLOSE_PASSIVE : closeKind_));
      return;
    }
    CLogThread::Writef(CLogThread::kWarning,
                       "Warning: CConnect::SetCallback at socket invalid time");
    return;
  }
  // Through the dispatcher's queue, so it reaches the dispatcher after the events already
  // queued for this connection; bytes read meanwhile are held until it is handled.
  CPacket* install = new CPacket(this, PT_SETCALLBACK);
  install->callback = callback;
  pendingCallbacks_.fetch_add(1, std::memory_order_acq_rel);
  Dispatcher()->Push(install);
}

std::string CConnect::GetPeerIP() {
  CAutoLock guard(lock_);
  if (!peerCached_) {
    peerText_ = Base::GetPeerIP(fd_);
    peerCached_ = true;
  }
  return peerText_;
}

uint32_t CConnect::GetPeerAddr() {
  CAutoLock guard(lock_);
  if (peerAddr_ == 0)
    peerAddr_ = Base::GetPeerAddr(fd_);
  return peerAddr_;
}

void CConnect::RunOnMsg() {
  // What is left stays in place and the next read appends behind it.
  HandOver(msgBuffer_, &msgStart_, msgEnd_);
  if (msgStart_ == msgEnd_)
    msgStart_ = msgEnd_ = 0;
}

void CConnect::HandOver(char* buffer, int* start, int end) {
  // The callback consumes from the front until it needs more. It sees at most one
  // reassembly buffer's worth at a time: a whole one that it cannot consume, with more
  // behind it, cannot be followed and is thrown away.
  while (*start < end && callback_) {
    const int left = end - *start;
    const int window = left < kBufferSize ? left : kBufferSize;
    const int used = callback_->OnMsg(buffer + *start, window);
    if (used >= 1) {
      *start += used < window ? used : window;
      continue;
    }
    if (left <= kBufferSize)
      break;  // waits for more
    CLogThread::Writef(CLogThread::kError,
                       "Error: CConnect::OnMsg recv client errmsg, deal errmsglen=%d", window);
    *start += window;
  }
}

void CConnect::HandleSetCallback(IConnectCallback* callback) {
  {
    CAutoLock guard(lock_);
    if (status_ == kWaitingCallback)
      status_ = kOpen;
  }
  callback_ = callback;
  pendingCallbacks_.fetch_sub(1, std::memory_order_acq_rel);
  if (callback_)
    callback_->OnOpen();
  if (!MayDeliver())
    return;  // another change follows: the bytes wait for it
  Deliver();
  SetReadPaused(false);
}

// Forgets the dispatcher's staging without telling it: whoever resets or frees a connection
// makes the dispatcher drop that staging first (ForgetPendingFlush, or the dispatcher's
// exit), or the next connection to use this object would send behind the old one's bytes.
void CConnect::Reset() {
  CAutoLock guard(lock_);
  if (fd_ != platform::net::kInvalidSocket) {
    manager_->Unwatch(this, fd_);
    platform::net::CloseSocket(fd_);
    fd_ = platform::net::kInvalidSocket;
  }
  callback_ = nullptr;
  msgStart_ = msgEnd_ = 0;
  pendingCallbacks_ = 0;
  status_ = kClosed;
  closeKind_ = -1;
  attention_ = finished_ = closeHandedOut_ = claimed_ = writeWatched_ = flushPending_ = false;
  readPaused_ = staged_ = false;
  peerCached_ = false;
  peerText_.clear();
  peerAddr_ = 0;
  sendQueue_.Clear();
}

void CConnect::Abandon() {
  CAutoLock guard(lock_);
  if (fd_ != platform::net::kInvalidSocket) {
    platform::net::CloseSocket(fd_);
    fd_ = platform::net::kInvalidSocket;
  }
  status_ = kClosed;
  finished_ = true;
  closeHandedOut_ = true;  // the pool is stopping: no close event any more
  sendQueue_.Clear();
}

}  // namespace Base

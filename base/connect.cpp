#include "base/connect.h"

#include <cstdio>
#include <cstring>

#include "base/dispatcher.h"
#include "base/socket_helpers.h"
#include "base/socket_manager.h"

namespace Base {

CConnect::CConnect(CSocketManager* manager, CDispatcher* dispatcher, int role)
    : manager_(manager), dispatcher_(dispatcher), role_(role) {}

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
    fprintf(stderr, "Error: CConnect::Connect socket创建失败 err=%d\n", err);
    return false;
  }
  if (!platform::net::SetNoDelay(fd))
    fprintf(stderr, "Error: CConnect::Connect setnodelay failed\n");
  // The kernel's buffers keep their self-tuning sizes (no 4 KB SO_RCVBUF/SO_SNDBUF): with
  // readiness-based sends they are the only buffers in flight, and fixed 4 KB ones cut the
  // throughput of large messages to a third.
  if (!platform::net::ConnectWithTimeout(fd, ip, uint16_t(port), timeoutMs, &err)) {
    fprintf(stderr, "Error: CConnect::Connect socket连接失败 err=%d\n", err);
    platform::net::CloseSocket(fd);
    return false;
  }
  fd_ = fd;
  status_ = kWaitingCallback;
  closeKind_ = -1;
  attention_ = finished_ = closeHandedOut_ = claimed_ = writeWatched_ = flushPending_ = false;
  sendFill_ = 0;
  // The first receive: from now on the dispatcher's socket wait reads it.
  if (!manager_->Watch(this, fd_, false)) {
    fprintf(stderr, "Error: CConnect::Connect set BindIoCompletionCallback failed\n");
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
    fprintf(stderr, "Error: CConnect::Listen socket创建失败 err=%d\n", err);
    return false;
  }
  if (!platform::net::SetNoDelay(fd))
    fprintf(stderr, "Error: CConnect::Listen setnodelay failed\n");
  // As for outgoing sockets, the kernel's buffers keep their self-tuning sizes (accepted
  // sockets inherit them from here).
  // Before bind, so that a restarted lobby can take its port back at once.
  if (!platform::net::SetReuseAddress(fd))
    fprintf(stderr, "Error: CConnect::Listen setreuseport failed\n");
  // Loopback only: nothing outside this machine is meant to reach the lobby.
  if (!platform::net::BindLoopback(fd, uint16_t(port), &err)) {
    fprintf(stderr, "Error: CConnect::Listen socket绑定失败 err=%d\n", err);
    platform::net::CloseSocket(fd);
    return false;
  }
  if (!platform::net::Listen(fd, &err)) {
    fprintf(stderr, "Error: CConnect::Listen socket监听失败 err=%d\n", err);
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
  attention_ = finished_ = closeHandedOut_ = writeWatched_ = false;
  // Accepted connections reach their owner through the dispatcher's queue, in order with
  // their close, so they need no claim.
  claimed_ = true;
  sendFill_ = 0;
  if (!platform::net::SetNoDelay(fd))
    fprintf(stderr, "Error: CConnect::WaitForAccepted setnodelay failed\n");
  peerAddr_ = peer.addr;
  peerText_ = peer.addr ? SockAddrToText(peer) : std::string("0.0.0.0");
  peerCached_ = true;
  if (manager_->IsBlocked(peerText_) || !manager_->Watch(this, fd_, false)) {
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
      dispatcher_->Push(packet);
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
  CAutoLock guard(lock_);
  if (status_ == kClosed) {
    fprintf(stderr, "Warning: CConnect::Send send message at invalid m_status\n");
    return false;
  }
  if (status_ != kOpen && status_ != kWaitingCallback) {
    fprintf(stderr, "Warning: CConnect::Send send message at unknow m_status=%d\n", status_.load());
    return false;
  }
  int done = 0;
  const bool onDispatcher = dispatcher_->IsDispatcherThread();
  if (!onDispatcher && !writeWatched_ && sendFill_ == 0 && sendQueue_.Empty()) {
    // Nothing in flight: hand the bytes to the kernel straight away.
    int err = 0;
    long n = platform::net::Send(fd_, data, size_t(len), &err);
    if (n < 0 && err != EAGAIN) {
      // A refused write is the caller's failure too, not only the close event's.
      fprintf(stderr, "Error: CConnect::ModifySend WSASend出现异常2，错误代码 err = %d\n", err);
      MarkClosedLocked(PT_CLOSE_PASSIVE);
      return false;
    }
    done = n > 0 ? int(n) : 0;
    if (done == len)
      return true;
  }
  // The rest waits: first in the send buffer, then in 1024-byte packets behind it.
  if (sendQueue_.Empty()) {
    int room = kBufferSize - sendFill_;
    int take = len - done < room ? len - done : room;
    memcpy(sendBuffer_ + sendFill_, data + done, size_t(take));
    sendFill_ += take;
    done += take;
  }
  while (done < len) {
    CPacket* packet = new CPacket(this, PT_DATA);
    int take = len - done < CPacket::kDataSize ? len - done : CPacket::kDataSize;
    memcpy(packet->data, data + done, size_t(take));
    packet->length = take;
    sendQueue_.Push(packet);
    done += take;
  }
  if (onDispatcher && !writeWatched_ && !flushPending_) {
    flushPending_ = true;
    dispatcher_->AddPendingFlush(this);
  } else if (!writeWatched_ && !flushPending_) {
    WatchWriteLocked(true);
  }
  return true;
}

void CConnect::FlushFromDispatcher() {
  CAutoLock guard(lock_);
  flushPending_ = false;
  if (finished_ || status_ == kClosed || writeWatched_)
    return;
  if (!FlushLocked()) {
    MarkClosedLocked(PT_CLOSE_PASSIVE);
    return;
  }
  if (sendFill_ > 0 || !sendQueue_.Empty())
    WatchWriteLocked(true);
}

void CConnect::WatchWriteLocked(bool write) {
  if (fd_ == platform::net::kInvalidSocket || finished_)
    return;
  if (manager_->Watch(this, fd_, write))
    writeWatched_ = write;
}

bool CConnect::FlushLocked() {
  for (;;) {
    // Pack queued packets into the buffer while a whole packet still fits.
    while (!sendQueue_.Empty() && kBufferSize - sendFill_ >= CPacket::kDataSize) {
      CPacket* packet = sendQueue_.Pop();
      memcpy(sendBuffer_ + sendFill_, packet->data, size_t(packet->length));
      sendFill_ += packet->length;
      delete packet;
    }
    if (sendFill_ == 0)
      return true;
    int err = 0;
    long n = platform::net::Send(fd_, sendBuffer_, size_t(sendFill_), &err);
    if (n < 0) {
      if (err == EAGAIN)
        return true;
      fprintf(stderr, "Error: CConnect::ModifySend WSASend出现异常2，错误代码 err = %d\n", err);
      return false;
    }
    memmove(sendBuffer_, sendBuffer_ + n, size_t(sendFill_ - n));
    sendFill_ -= int32_t(n);
    if (sendFill_ > 0)
      return true;  // the kernel is full: wait for the next write-ready
  }
}

void CConnect::OnWriteReady() {
  CAutoLock guard(lock_);
  if (finished_ || status_ == kClosed)
    return;
  if (!FlushLocked()) {
    MarkClosedLocked(PT_CLOSE_PASSIVE);
    return;
  }
  if (sendFill_ == 0 && sendQueue_.Empty())
    WatchWriteLocked(false);
}

void CConnect::OnReadReady() {
  // Only this thread closes the socket, so it stays valid without the lock; a Close from
  // another thread at this moment just lets one more read through before the close event.
  const int status = status_.load(std::memory_order_acquire);
  if (finished_.load(std::memory_order_acquire) || status == kClosed || status == kListening)
    return;
  const int fd = fd_;
  int err = 0;
  long n = platform::net::Receive(fd, recvBuffer_, sizeof(recvBuffer_), &err);
  if (n < 0 && err == EAGAIN)
    return;
  if (n <= 0) {
    CAutoLock guard(lock_);
    if (status_ != kClosed)
      MarkClosedLocked(PT_CLOSE_PASSIVE);
    return;
  }
  PacketQueue packets;
  for (long offset = 0; offset < n; offset += CPacket::kDataSize) {
    CPacket* packet = new CPacket(this, PT_DATA);
    long take = n - offset < CPacket::kDataSize ? n - offset : CPacket::kDataSize;
    memcpy(packet->data, recvBuffer_ + offset, size_t(take));
    packet->length = int32_t(take);
    packets.Push(packet);
  }
  dispatcher_->Push(packets);
}

CPacket* CConnect::Finish() {
  CAutoLock guard(lock_);
  attention_ = false;
  if (finished_)
    return nullptr;
  finished_ = true;
  if (fd_ != platform::net::kInvalidSocket) {
    // What the kernel takes now is still sent; the rest of a closing connection is dropped.
    if (closeKind_ == PT_CLOSE_ACTIVE)
      FlushLocked();
    manager_->Unwatch(fd_);
    platform::net::ShutdownWrite(fd_);
    platform::net::CloseSocket(fd_);
    fd_ = platform::net::kInvalidSocket;
  }
  writeWatched_ = false;
  sendFill_ = 0;
  sendQueue_.DeleteAll();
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
      dispatcher_->Push(install);
      closeHandedOut_ = true;
      dispatcher_->Push(new CPacket(this, closeKind_ < 0 ? PT_CLOSE_PASSIVE : closeKind_));
      return;
    }
    fprintf(stderr, "Warning: CConnect::SetCallback at socket invalid time\n");
    return;
  }
  // Through the dispatcher's queue, so it reaches the dispatcher after the events already
  // queued for this connection; data queued before it is held until it is handled.
  CPacket* install = new CPacket(this, PT_SETCALLBACK);
  install->callback = callback;
  dispatcher_->Push(install);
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

void CConnect::HandleData(CPacket* packet) {
  // Status 2 turns 1 only on this thread (HandleSetCallback), so no lock is needed here.
  if (status_.load(std::memory_order_acquire) == kWaitingCallback) {
    waitingData_.Push(packet);
    return;
  }
  if (msgFill_ + packet->length > kBufferSize) {
    fprintf(stderr, "Error: CConnect::OnMsg recv client errmsg, deal errmsglen=%d\n",
            int(msgFill_));
    msgFill_ = 0;
  }
  if (!callback_) {
    delete packet;
    return;
  }
  memcpy(msgBuffer_ + msgFill_, packet->data, size_t(packet->length));
  msgFill_ = uint16_t(msgFill_ + packet->length);
  delete packet;
  RunOnMsg();
}

void CConnect::RunOnMsg() {
  int offset = 0;
  while (offset < msgFill_ && callback_) {
    int left = msgFill_ - offset;
    int used = callback_->OnMsg(msgBuffer_ + offset, left);
    if (used < 1)
      break;
    offset += used < left ? used : left;
  }
  if (offset > 0) {
    memmove(msgBuffer_, msgBuffer_ + offset, size_t(msgFill_ - offset));
    msgFill_ = uint16_t(msgFill_ - offset);
  }
}

void CConnect::HandleSetCallback(IConnectCallback* callback) {
  {
    CAutoLock guard(lock_);
    if (status_ == kWaitingCallback)
      status_ = kOpen;
  }
  callback_ = callback;
  if (callback_)
    callback_->OnOpen();
  PacketQueue held(std::move(waitingData_));
  while (CPacket* packet = held.Pop())
    HandleData(packet);
}

void CConnect::Reset() {
  CAutoLock guard(lock_);
  if (fd_ != platform::net::kInvalidSocket) {
    manager_->Unwatch(fd_);
    platform::net::CloseSocket(fd_);
    fd_ = platform::net::kInvalidSocket;
  }
  callback_ = nullptr;
  msgFill_ = 0;
  sendFill_ = 0;
  status_ = kClosed;
  closeKind_ = -1;
  attention_ = finished_ = closeHandedOut_ = claimed_ = writeWatched_ = flushPending_ = false;
  peerCached_ = false;
  peerText_.clear();
  peerAddr_ = 0;
  sendQueue_.DeleteAll();
  waitingData_.DeleteAll();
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
  sendFill_ = 0;
  sendQueue_.DeleteAll();
  waitingData_.DeleteAll();
}

}  // namespace Base

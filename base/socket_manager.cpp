#include "base/socket_manager.h"

#include <errno.h>

#include <algorithm>

#include "base/connect.h"
#include "base/dispatcher.h"
#include "base/log_thread.h"

namespace Base {

CSocketManager::CSocketManager(CDispatcher* dispatcher)
    : dispatcher_(dispatcher), readBuffer_(new char[CConnect::kReadSize]) {}

CSocketManager::~CSocketManager() {
  StopIo();
  CloseAll();
  CAutoLock guard(lock_);
  for (CConnect* c : retired_)
    delete c;
  retired_.clear();
}

bool CSocketManager::Open(int listenPort, int acceptCount, int maxConnects) {
  {
    CAutoLock guard(lock_);
    open_ = true;
    acceptCount_ = acceptCount;
    maxConnects_ = maxConnects;
  }
  if (listenPort <= 0)
    return true;
  CConnect* listen = new CConnect(this, dispatcher_, CConnect::kRoleListening);
  if (!listen->Listen(listenPort)) {
    delete listen;
    return false;
  }
  CAutoLock guard(lock_);
  listen_ = listen;
  SetListenWatched(acceptCount_ > 0);
  if (acceptCount_ > 0 && !listenWatched_) {
    // Accepts could never be served: the open fails as a failed completion binding does.
    CLogThread::Writef(CLogThread::kError,
                       "Error: CConnect::Listen set BindIoCompletionCallback failed");
    listen_ = nullptr;
    delete listen;
    return false;
  }
  return true;
}

void CSocketManager::SetListenWatched(bool watched) {
  if (!listen_ || watched == listenWatched_)
    return;
  bool ok = watched ? poller_.Add(listen_->ListenFd(), listen_, true, false)
                    : poller_.Remove(listen_->ListenFd());
  if (ok)
    listenWatched_ = watched;
}

void CSocketManager::StopIo() {
  {
    CAutoLock guard(lock_);
    open_ = false;
    acceptCount_ = 0;
    maxConnects_ = 0;
  }
}

void CSocketManager::CloseAll() {
  CAutoLock guard(lock_);
  if (listen_) {
    SetListenWatched(false);
    delete listen_;  // its destructor closes the socket
    listen_ = nullptr;
  }
  // With the dispatcher stopped nothing else touches these sockets. Objects an owner may still
  // point at stay allocated, closed.
  for (CConnect* c : acceptFree_)
    delete c;
  acceptFree_.clear();
  for (CConnect* c : acceptedLive_) {
    c->Abandon();
    retired_.push_back(c);
  }
  acceptedLive_.clear();
  for (CConnect* c : outgoing_) {
    c->Abandon();
    retired_.push_back(c);
  }
  outgoing_.clear();
  outgoingCount_ = 0;
  std::lock_guard<std::mutex> finishGuard(finishMutex_);
  finishQueue_.clear();
}

CConnect* CSocketManager::ConnectOutgoing(const char* ip, int port) {
  {
    CAutoLock guard(lock_);
    if (!open_ || maxConnects_ <= 0 || outgoingCount_ >= maxConnects_)
      return nullptr;
    ++outgoingCount_;  // the slot is held while the connect blocks, without the lock
  }
  CConnect* connection = new CConnect(this, dispatcher_, CConnect::kRoleOutgoing);
  bool connected = connection->Connect(ip, port, kConnectTimeoutMs);
  CAutoLock guard(lock_);
  if (connected && open_) {
    outgoing_.push_back(connection);
    return connection;
  }
  if (open_)
    --outgoingCount_;
  if (connected) {
    // The pool stopped meanwhile. The dispatcher may still be waiting on this socket: it
    // closes it (or the manager's destruction does), and the object stays until then.
    connection->Close();
    retired_.push_back(connection);
  } else {
    delete connection;
  }
  return nullptr;
}

void CSocketManager::Release(CConnect* connection) {
  dispatcher_->ForgetPendingFlush(connection);
  connection->Reset();
  CAutoLock guard(lock_);
  if (connection->Role() == CConnect::kRoleOutgoing) {
    auto it = std::find(outgoing_.begin(), outgoing_.end(), connection);
    if (it != outgoing_.end()) {
      outgoing_.erase(it);
      --outgoingCount_;
      delete connection;
    }
    return;
  }
  auto it = std::find(acceptedLive_.begin(), acceptedLive_.end(), connection);
  if (it == acceptedLive_.end())
    return;
  acceptedLive_.erase(it);
  acceptFree_.push_back(connection);
  // A place is free again: accept the next waiting peer.
  if (open_ && int(acceptedLive_.size()) < acceptCount_) {
    SetListenWatched(true);
    poller_.Wake();
  }
}

void CSocketManager::RequestFinish(CConnect* connection) {
  {
    std::lock_guard<std::mutex> guard(finishMutex_);
    finishQueue_.push_back(connection);
  }
  poller_.Wake();
}

bool CSocketManager::Watch(CConnect* connection, int fd, bool read, bool write) {
  // Modify first: most calls change a socket already watched.
  return poller_.Modify(fd, connection, read, write) || poller_.Add(fd, connection, read, write);
}

bool CSocketManager::Unwatch(int fd) {
  return poller_.Remove(fd);
}

bool CSocketManager::IsBlocked(const std::string& ip) {
  return dispatcher_->IsBlocked(ip);
}

void CSocketManager::AcceptPending() {
  CAutoLock guard(lock_);
  if (!listen_)
    return;
  while (int(acceptedLive_.size()) < acceptCount_) {
    platform::net::Ipv4Address peer;
    int err = 0;
    int fd = platform::net::AcceptNonBlocking(listen_->ListenFd(), &peer, &err);
    if (fd == platform::net::kInvalidSocket) {
      if (err != EAGAIN && err != ECONNABORTED && err != EINTR)
        CLogThread::Writef(CLogThread::kError,
                           "Error: CConnect::WaitForAccepted 出现异常，错误代码 err = %d", err);
      return;
    }
    CConnect* connection;
    if (!acceptFree_.empty()) {
      connection = acceptFree_.back();
      acceptFree_.pop_back();
    } else {
      connection = new CConnect(this, dispatcher_, CConnect::kRoleAccepted);
    }
    acceptedLive_.push_back(connection);
    // A blocked peer is closed before anything but its close reaches the dispatcher.
    if (connection->Adopt(fd, peer))
      dispatcher_->Push(new CPacket(connection, PT_ACCEPT));
  }
  // Full: leave further peers in the backlog until a place is released.
  SetListenWatched(false);
}

void CSocketManager::PollOnce(int timeoutMs) {
  poller_.Wait(events_, timeoutMs);
  for (const auto& event : events_) {
    CConnect* connection = static_cast<CConnect*>(event.token);
    if (connection->Role() == CConnect::kRoleListening) {
      AcceptPending();
      continue;
    }
    if (event.readable || event.failed) {
      connection->OnReadReady();
      // The answers to this read leave now, not after every other connection's read: a
      // peer waiting for them would otherwise wait for all of those too.
      dispatcher_->FlushPending();
    }
    if (event.writable)
      connection->OnWriteReady();
  }
  {
    std::lock_guard<std::mutex> guard(finishMutex_);
    finishing_.swap(finishQueue_);
  }
  PacketQueue closes;
  for (CConnect* connection : finishing_) {
    if (CPacket* close = connection->Finish())
      closes.Push(close);
  }
  finishing_.clear();
  // Close events go last, after every event of this round.
  dispatcher_->Push(closes);
}
}  // namespace Base

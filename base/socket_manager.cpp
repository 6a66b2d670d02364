#include "base/socket_manager.h"

#include <errno.h>

#include <algorithm>

#include "base/connect.h"
#include "base/dispatcher.h"
#include "base/log_thread.h"

namespace Base {

CSocketManager::Lane::Lane(CDispatcher* d)
    : dispatcher(d), readBuffer(new char[CConnect::kLaneReadSize]) {}

CSocketManager::CSocketManager(std::vector<CDispatcher*> dispatchers) {
  for (CDispatcher* dispatcher : dispatchers)
    lanes_.push_back(std::make_unique<Lane>(dispatcher));
}

void CSocketManager::Wake(int lane) {
  lanes_[size_t(lane)]->poller.Wake();
}

int CSocketManager::TakeLaneLocked() {
  int total = 0;
  for (const auto& lane : lanes_)
    total += lane->connections;
  const int open = std::min(int(lanes_.size()), 1 + total / kConnectionsPerLane);
  int best = 0;
  for (int i = 1; i < open; ++i) {
    if (lanes_[size_t(i)]->connections < lanes_[size_t(best)]->connections)
      best = i;
  }
  Lane& lane = *lanes_[size_t(best)];
  ++lane.connections;
  // The first lane's dispatcher runs from the pool's start; the others from their first
  // connection on (a thread that cannot start leaves its connections waiting, as a pool
  // whose dispatcher did not start does).
  if (best != 0 && !lane.dispatcher->IsRunning())
    lane.dispatcher->StartDispatcher();
  return best;
}

void CSocketManager::GiveBackLaneLocked(CConnect* connection) {
  Lane& lane = *lanes_[size_t(connection->Lane())];
  if (lane.connections > 0)
    --lane.connections;
}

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
  CConnect* listen = new CConnect(this, lanes_[0]->dispatcher, CConnect::kRoleListening);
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
  platform::net::Poller& poller = lanes_[0]->poller;
  bool ok = watched ? poller.Add(listen_->ListenFd(), listen_, true, false)
                    : poller.Remove(listen_->ListenFd());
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
  for (auto& lane : lanes_) {
    lane->connections = 0;
    std::lock_guard<std::mutex> finishGuard(lane->finishMutex);
    lane->finishQueue.clear();
  }
}

CConnect* CSocketManager::ConnectOutgoing(const char* ip, int port) {
  int lane;
  {
    CAutoLock guard(lock_);
    if (!open_ || maxConnects_ <= 0 || outgoingCount_ >= maxConnects_)
      return nullptr;
    ++outgoingCount_;  // the slot is held while the connect blocks, without the lock
    lane = TakeLaneLocked();
  }
  CConnect* connection =
      new CConnect(this, lanes_[size_t(lane)]->dispatcher, CConnect::kRoleOutgoing, lane);
  bool connected = connection->Connect(ip, port, kConnectTimeoutMs);
  CAutoLock guard(lock_);
  if (connected && open_) {
    outgoing_.push_back(connection);
    return connection;
  }
  if (open_) {
    --outgoingCount_;
    GiveBackLaneLocked(connection);
  }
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
  connection->Dispatcher()->ForgetPendingFlush(connection);
  connection->Reset();
  CAutoLock guard(lock_);
  if (connection->Role() == CConnect::kRoleOutgoing) {
    auto it = std::find(outgoing_.begin(), outgoing_.end(), connection);
    if (it != outgoing_.end()) {
      outgoing_.erase(it);
      --outgoingCount_;
      GiveBackLaneLocked(connection);
      delete connection;
    }
    return;
  }
  auto it = std::find(acceptedLive_.begin(), acceptedLive_.end(), connection);
  if (it == acceptedLive_.end())
    return;
  acceptedLive_.erase(it);
  GiveBackLaneLocked(connection);
  acceptFree_.push_back(connection);
  // A place is free again: accept the next waiting peer.
  if (open_ && int(acceptedLive_.size()) < acceptCount_) {
    SetListenWatched(true);
    lanes_[0]->poller.Wake();
  }
}

void CSocketManager::RequestFinish(CConnect* connection) {
  Lane& lane = *lanes_[size_t(connection->Lane())];
  {
    std::lock_guard<std::mutex> guard(lane.finishMutex);
    lane.finishQueue.push_back(connection);
  }
  lane.poller.Wake();
}

bool CSocketManager::Watch(CConnect* connection, int fd, bool read, bool write) {
  platform::net::Poller& poller = lanes_[size_t(connection->Lane())]->poller;
  // Modify first: most calls change a socket already watched.
  return poller.Modify(fd, connection, read, write) || poller.Add(fd, connection, read, write);
}

bool CSocketManager::Unwatch(CConnect* connection, int fd) {
  return lanes_[size_t(connection->Lane())]->poller.Remove(fd);
}

bool CSocketManager::IsBlocked(const std::string& ip) {
  return lanes_[0]->dispatcher->IsBlocked(ip);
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
      connection = new CConnect(this, lanes_[0]->dispatcher, CConnect::kRoleAccepted);
    }
    const int lane = TakeLaneLocked();
    connection->SetLane(lane, lanes_[size_t(lane)]->dispatcher);
    acceptedLive_.push_back(connection);
    // A blocked peer is closed before anything but its close reaches the dispatcher. The
    // accept goes through the connection's own lane, so that it comes before its close.
    if (connection->Adopt(fd, peer))
      connection->Dispatcher()->Push(new CPacket(connection, PT_ACCEPT));
  }
  // Full: leave further peers in the backlog until a place is released.
  SetListenWatched(false);
}

void CSocketManager::PollOnce(int laneIndex, int timeoutMs) {
  Lane& lane = *lanes_[size_t(laneIndex)];
  CDispatcher* const dispatcher = lane.dispatcher;
  lane.poller.Wait(lane.events, timeoutMs);
  for (const auto& event : lane.events) {
    CConnect* connection = static_cast<CConnect*>(event.token);
    if (connection->Role() == CConnect::kRoleListening) {
      AcceptPending();
      continue;
    }
    if (event.readable || event.failed) {
      connection->OnReadReady();
      // The answers to this read leave now, not after every other connection's read: a
      // peer waiting for them would otherwise wait for all of those too.
      dispatcher->FlushPending();
    }
    if (event.writable)
      connection->OnWriteReady();
  }
  {
    std::lock_guard<std::mutex> guard(lane.finishMutex);
    lane.finishing.swap(lane.finishQueue);
  }
  PacketQueue closes;
  for (CConnect* connection : lane.finishing) {
    if (CPacket* close = connection->Finish())
      closes.Push(close);
  }
  lane.finishing.clear();
  // Close events go last, after every event of this round.
  dispatcher->Push(closes);
}
}  // namespace Base

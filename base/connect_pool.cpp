#include "base/connect_pool.h"

#include <algorithm>
#include <cstdint>
#include <thread>

#include "base/connect.h"
#include "base/dispatcher.h"
#include "base/lock.h"
#include "base/log_thread.h"
#include "base/socket_manager.h"

namespace Base {

namespace {

// Guards pool creation and release and every pool's state.
CCritSec& FactoryLock() {
  static CCritSec lock;
  return lock;
}
int64_t g_poolCount = 0;

int Clamp(int value, int high) {
  return value < 0 ? 0 : (value > high ? high : value);
}

}  // namespace

IConnectPool* CreateConnectPool() {
  return CreateConnectPool(CConnectPool::DefaultLanes());
}

IConnectPool* CreateConnectPool(int lanes) {
  CAutoLock guard(FactoryLock());
  ++g_poolCount;
  return new CConnectPool(lanes);
}

void ReleaseConnectPool(IConnectPool* pool) {
  CAutoLock guard(FactoryLock());
  if (dynamic_cast<CConnectPool*>(pool))
    --g_poolCount;
  delete pool;
}

int CConnectPool::DefaultLanes() {
  const int processors = int(std::thread::hardware_concurrency());
  return std::clamp(processors / 2, 1, 4);
}

CConnectPool::CConnectPool(int lanes) {
  std::vector<CDispatcher*> dispatchers;
  for (int i = 0; i < std::max(1, lanes); ++i) {
    dispatchers_.push_back(std::make_unique<CDispatcher>());
    dispatchers.push_back(dispatchers_.back().get());
  }
  manager_ = std::make_unique<CSocketManager>(std::move(dispatchers));
}

CConnectPool::~CConnectPool() {
  Stop();
  // Also after a Start that failed half-way: threads first, then the sockets, then the
  // dispatchers they point at.
  manager_->StopIo();
  // The sockets cannot go while a callback still runs on a dispatcher: wait for it.
  for (auto& dispatcher : dispatchers_) {
    while (!dispatcher->StopDispatcher(1000))
      CLogThread::Writef(CLogThread::kError,
                         "Error: CConnectPool::~CConnectPool waiting for the dispatcher");
  }
  manager_->CloseAll();
  manager_.reset();
  dispatchers_.clear();
}

int CConnectPool::GetState() const {
  CAutoLock guard(FactoryLock());
  return state_;
}

void CConnectPool::SetCallback(IConnectPoolCallback* callback) {
  CAutoLock guard(FactoryLock());
  if (!callback || state_ != kNoCallback)
    return;
  callback_ = callback;
  state_ = kCallbackSet;
}

bool CConnectPool::Start(int listenPort, int acceptCount, int maxConnects) {
  CAutoLock guard(FactoryLock());
  if (state_ != kCallbackSet)
    return false;
  for (size_t i = 0; i < dispatchers_.size(); ++i)
    dispatchers_[i]->Attach(this, manager_.get(), int(i));
  // The other lanes start with their first connection.
  dispatchers_[0]->StartDispatcher();
  acceptCount_ = Clamp(acceptCount, kMaxAcceptCount);
  maxConnects_ = Clamp(maxConnects, kMaxConnects);
  if (!manager_->Open(listenPort, acceptCount_, maxConnects_))
    return false;
  state_ = kStarted;
  return true;
}

void CConnectPool::Stop() {
  CAutoLock guard(FactoryLock());
  if (state_ != kStarted)
    return;
  // No more socket events, then no more handling, then the sockets go.
  manager_->StopIo();
  bool stopped = true;
  for (auto& dispatcher : dispatchers_)
    stopped = dispatcher->StopDispatcher(500) && stopped;
  if (stopped) {
    manager_->CloseAll();
  } else {
    // A callback still runs on the dispatcher: its connections stay as they are rather
    // than be closed under it.
    CLogThread::Writef(CLogThread::kError, "Error: CConnectPool::Stop dispatcher did not stop");
  }
  // The free lists are shared by every pool of the process: only the last one empties them.
  if (g_poolCount <= 1) {
    CConnect::FreeAll();
    CPacket::FreeAll();
  }
  state_ = callback_ ? kCallbackSet : kNoCallback;
}

IConnect* CConnectPool::Connect(const char* ip, int port) {
  {
    CAutoLock guard(FactoryLock());
    if (state_ != kStarted || !ip || (port & 0xFFFF) == 0)
      return nullptr;
  }
  // The connect itself runs without the factory lock, so that one slow peer does not hold
  // up every other connect, Start and Stop; the manager refuses it once the pool stopped.
  return manager_->ConnectOutgoing(ip, port & 0xFFFF);
}

void CConnectPool::AddBlockedIP(const char* ip) {
  if (ip)
    dispatchers_[0]->AddBlockedIP(ip);
}

void CConnectPool::RemoveBlockedIP(const char* ip) {
  dispatchers_[0]->RemoveBlockedIP(ip);
}

bool CConnectPool::OnIdle() {
  std::lock_guard<std::recursive_mutex> guard(callbackLock_);
  return callback_ ? callback_->OnIdle() : false;
}

void CConnectPool::OnTimer() {
  std::lock_guard<std::recursive_mutex> guard(callbackLock_);
  if (callback_)
    callback_->OnTimer();
}

uint64_t CConnectPool::NextTimerSecond(uint64_t lastSecond) {
  std::lock_guard<std::recursive_mutex> guard(callbackLock_);
  return callback_ ? callback_->NextTimerSecond(lastSecond) : lastSecond + 1;
}

void CConnectPool::OnSleep() {
  std::lock_guard<std::recursive_mutex> guard(callbackLock_);
  if (callback_)
    callback_->OnSleep();
}

void CConnectPool::OnAccept(IConnect* connection) {
  std::lock_guard<std::recursive_mutex> guard(callbackLock_);
  if (callback_)
    callback_->OnAccept(connection);
}

void CConnectPool::OnClose(IConnect* connection, bool active, bool notifyCallback) {
  if (notifyCallback && callback_) {
    std::lock_guard<std::recursive_mutex> guard(callbackLock_);
    callback_->OnClose(connection, active);
  }
  manager_->Release(static_cast<CConnect*>(connection));
}

}  // namespace Base

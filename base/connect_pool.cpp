#include "base/connect_pool.h"

#include <cstdint>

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
  CAutoLock guard(FactoryLock());
  ++g_poolCount;
  return new CConnectPool();
}

void ReleaseConnectPool(IConnectPool* pool) {
  CAutoLock guard(FactoryLock());
  if (dynamic_cast<CConnectPool*>(pool))
    --g_poolCount;
  delete pool;
}

CConnectPool::CConnectPool()
    : dispatcher_(new CDispatcher()), manager_(new CSocketManager(dispatcher_.get())) {}

CConnectPool::~CConnectPool() {
  Stop();
  // Also after a Start that failed half-way: threads first, then the sockets, then the
  // dispatcher they point at.
  manager_->StopIo();
  // The sockets cannot go while a callback still runs on the dispatcher: wait for it.
  while (!dispatcher_->StopDispatcher(1000))
    CLogThread::Writef(CLogThread::kError,
                       "Error: CConnectPool::~CConnectPool waiting for the dispatcher");
  manager_->CloseAll();
  manager_.reset();
  dispatcher_.reset();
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
  dispatcher_->Attach(this, manager_.get());
  dispatcher_->StartDispatcher();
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
  if (dispatcher_->StopDispatcher(500)) {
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
    dispatcher_->AddBlockedIP(ip);
}

void CConnectPool::RemoveBlockedIP(const char* ip) {
  dispatcher_->RemoveBlockedIP(ip);
}

bool CConnectPool::OnIdle() {
  return callback_ ? callback_->OnIdle() : false;
}

void CConnectPool::OnTimer() {
  if (callback_)
    callback_->OnTimer();
}

void CConnectPool::OnSleep() {
  if (callback_)
    callback_->OnSleep();
}

void CConnectPool::OnAccept(IConnect* connection) {
  if (callback_)
    callback_->OnAccept(connection);
}

void CConnectPool::OnClose(IConnect* connection, bool active, bool notifyCallback) {
  if (notifyCallback && callback_)
    callback_->OnClose(connection, active);
  manager_->Release(static_cast<CConnect*>(connection));
}

}  // namespace Base

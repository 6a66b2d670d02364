/*
 * Builds the engine over a socket pool and forwards the application's calls to whichever of the
 * two serves them. Init has to succeed first; until then calls do nothing or return false or null.
 */
#include "net/link_pool.h"

#include "net/indir_pool.h"
#include "net/link.h"

CLinkPool::~CLinkPool() {
  // The socket pool first: its threads call into the engine.
  if (socketPool_)
    Base::ReleaseConnectPool(socketPool_);
  socketPool_ = nullptr;
  delete engine_;
  engine_ = nullptr;
}

bool CLinkPool::Init(Base::IConnectPool* socketPool) {
  if (engine_)
    return true;
  socketPool_ = socketPool ? socketPool : Base::CreateConnectPool();
  if (!socketPool_)
    return false;
  engine_ = new CIndirPool(socketPool_);
  // The engine is hooked up here, before Start can bring the socket pool to life and produce
  // events.
  socketPool_->SetCallback(engine_);
  return true;
}

void CLinkPool::SetCallback(ILinkPoolCallback* callback, int reconnectSeconds) {
  if (engine_)
    engine_->SetAppCallback(callback, reconnectSeconds);
}

bool CLinkPool::Start(int listenPort, int acceptCount, int maxConnects) {
  if (!engine_ || !socketPool_)
    return false;
  if (!socketPool_->Start(listenPort, acceptCount, maxConnects))
    return false;
  return engine_->StartWorker();
}

void CLinkPool::AddBlockedIP(const char* ip) {
  if (socketPool_)
    socketPool_->AddBlockedIP(ip);
}

void CLinkPool::RemoveBlockedIP(const char* ip) {
  if (socketPool_)
    socketPool_->RemoveBlockedIP(ip);
}

void CLinkPool::Stop() {
  if (socketPool_)
    socketPool_->Stop();
  if (engine_) {
    engine_->StopWorker(500);
    // Cleared after the worker was told to stop, and after the socket pool, whose closes can queue
    // reconnects.
    engine_->ClearReconnects();
  }
}

ILink* CLinkPool::Connect(const char* ip, int port, int reconnectCount) {
  return engine_ ? engine_->Connect(ip, port, reconnectCount) : nullptr;
}

ILinkPool* CreateLinkPool() {
  CLinkPool* pool = new CLinkPool();
  if (!pool->Init()) {
    // The destructor copes with a half-built pool, as both pointers may be null.
    delete pool;
    return nullptr;
  }
  return pool;
}

void ReleaseLinkPool(ILinkPool* pool) {
  if (!pool)
    return;
  // The callback goes first, so that idle, timer and accept events during Stop no longer find the
  // application's object.
  pool->SetCallback(nullptr, CIndirPool::kDefaultReconnectSeconds);
  pool->Stop();
  delete pool;
}

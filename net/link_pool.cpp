#include "net/link_pool.h"

#include "net/indir_client.h"
#include "net/indir_pool.h"

void CLink::Close() {
  engine_->CloseClient(client_);
}

bool CLink::Send(short type, const void* body, int len, int64_t param1, int64_t param2) {
  if (len > PacketHeader::kMaxBody || !client_ || !client_->IsHandshaken())
    return false;
  return engine_->SendPacket(client_, type, body, len, param1, param2);
}

bool CLink::SetCallback(ILinkCallback* callback) {
  CAutoLock guard(lock_);
  callback_ = callback;
  engine_->SetClientCallback(client_, callback);
  return true;
}

std::string CLink::GetPeerIP() {
  CAutoLock guard(client_->socketLock_);
  Base::IConnect* socket = client_->socket_.load();
  return socket ? socket->GetPeerIP() : std::string();
}

uint32_t CLink::GetPeerAddr() {
  CAutoLock guard(client_->socketLock_);
  Base::IConnect* socket = client_->socket_.load();
  return socket ? socket->GetPeerAddr() : 0;
}

void CLink::SetReconnectCount(int count) {
  CAutoLock guard(client_->socketLock_);
  client_->reconnectCount_ = count;
}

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
    engine_->ClearReconnects();
  }
}

ILink* CLinkPool::Connect(const char* ip, int port, int reconnectCount) {
  return engine_ ? engine_->Connect(ip, port, reconnectCount) : nullptr;
}

ILinkPool* CreateLinkPool() {
  CLinkPool* pool = new CLinkPool();
  if (!pool->Init()) {
    delete pool;
    return nullptr;
  }
  return pool;
}

void ReleaseLinkPool(ILinkPool* pool) {
  if (!pool)
    return;
  pool->SetCallback(nullptr, CIndirPool::kDefaultReconnectSeconds);
  pool->Stop();
  delete pool;
}

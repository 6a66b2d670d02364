#include "net/connect_svr.h"

#include <memory>
#include <utility>

#include "net/client_pool.h"
#include "platform/ui/message_queue.h"

int CConnectSvr::ReconnectCountFor(int kind) {
  // The lobby and sign-up links must survive a server restart; the authentication and game
  // links are opened again by the player's next action instead.
  return (kind == CLIENT_LOBBY || kind == CLIENT_SIGNUP) ? 5 : 0;
}

CConnectSvr::CConnectSvr(IConnectHost* host, CPool* registry)
    : Base::CThread(std::string()), host_(host), registry_(registry) {}

CConnectSvr::~CConnectSvr() {
  StopWorker(500);
}

void CConnectSvr::AddConnect(int kind, const std::string& host, int port, int roomId) {
  ConnectRequest request;
  request.kind = kind;
  request.host = host;
  request.port = port;
  request.roomId = roomId;
  {
    std::lock_guard<std::mutex> lock(queueLock_);
    queue_.push_back(std::move(request));
  }
  queueCv_.notify_all();
}

bool CConnectSvr::StopWorker(uint64_t timeoutMs) {
  {
    std::lock_guard<std::mutex> lock(queueLock_);
    stopping_ = true;
  }
  queueCv_.notify_all();
  const bool stopped = Stop(timeoutMs);
  if (stopped) {
    // A later Start serves requests again.
    std::lock_guard<std::mutex> lock(queueLock_);
    stopping_ = false;
  }
  return stopped;
}

void CConnectSvr::WakeForStop() {
  // Taking the lock orders the cleared running flag before the worker's next look at it.
  { std::lock_guard<std::mutex> lock(queueLock_); }
  queueCv_.notify_all();
}

size_t CConnectSvr::QueuedCount() const {
  std::lock_guard<std::mutex> lock(queueLock_);
  return queue_.size();
}

int CConnectSvr::Run() {
  while (IsRunning()) {
    {
      std::unique_lock<std::mutex> lock(queueLock_);
      // Asleep until AddConnect or a stop: an idle worker costs no wake-ups.
      queueCv_.wait(lock, [this] { return !queue_.empty() || stopping_ || !IsRunning(); });
      if (stopping_ || !IsRunning())
        break;
      for (ConnectRequest& request : queue_)
        batch_.push_back(std::move(request));
      queue_.clear();
    }
    for (const ConnectRequest& request : batch_) {
      if (!IsRunning())
        break;
      Handle(request);
    }
    batch_.clear();
  }
  batch_.clear();
  return 0;
}

void CConnectSvr::Handle(const ConnectRequest& request) {
  if (request.kind < CLIENT_AUTH || request.kind > CONNECT_MATCHROOM)
    return;
  ILinkPool* pool = host_ != nullptr ? host_->ConnectLinkPool() : nullptr;
  if (pool == nullptr || registry_ == nullptr)
    return;
  ILink* link = pool->Connect(request.host.c_str(), request.port, ReconnectCountFor(request.kind));
  if (link != nullptr)
    Register(request, link);
  else
    Fail(request);
}

void CConnectSvr::Register(const ConnectRequest& request, ILink* link) {
  const platform::WindowHandle window = registry_->NotifyWindow();
  std::shared_ptr<CServerClient> client;
  // The client knows its link and keeps itself before it is registered, so a replaced or
  // closed client is always complete.
  auto prepare = [&](std::shared_ptr<CServerClient> c) {
    c->SetLink(link);
    c->Adopt(c);
    client = std::move(c);
  };
  switch (request.kind) {
    case CLIENT_AUTH: {
      auto c = std::make_shared<CAuthClient>(registry_, window);
      prepare(c);
      registry_->SetAuthClient(std::move(c));
      break;
    }
    case CLIENT_LOBBY: {
      auto c = std::make_shared<CLobbyClient>(registry_, window);
      prepare(c);
      registry_->SetLobbyClient(std::move(c));
      break;
    }
    case CLIENT_SIGNUP: {
      auto c = std::make_shared<CSignUpClient>(registry_, window);
      prepare(c);
      registry_->SetSignUpClient(std::move(c));
      break;
    }
    default: {  // CLIENT_GAME, CONNECT_MATCHROOM
      auto c = std::make_shared<CGameClient>(registry_, window, request.roomId);
      prepare(c);
      registry_->AddGameClient(std::move(c));
      break;
    }
  }
  if (!link->SetCallback(client.get())) {
    // The link will never report to this client: undo the registration and drop the link.
    registry_->Forget(client.get());
    client->SetLink(nullptr);
    client->Release();
    link->Close();
  }
}

void CConnectSvr::Fail(const ConnectRequest& request) {
  if (host_ != nullptr)
    host_->EndWaitScreen();
  // The message box and the login panel belong to the user-interface thread.
  platform::PostMessage(registry_->NotifyWindow(), WM_LOBBY_CONNECTFAIL,
                        static_cast<platform::WParam>(request.kind),
                        static_cast<platform::LParam>(request.roomId));
  if ((request.kind == CLIENT_GAME || request.kind == CONNECT_MATCHROOM) && host_ != nullptr)
    host_->EraseConnecting(request.roomId);
}

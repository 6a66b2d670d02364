#include "net/clients.h"

#include "base/log_thread.h"
#include "platform/ui/message_queue.h"
#include "protocol/msg_ids.h"

namespace {

std::atomic<uint64_t> clientsMade{0};

}  // namespace

CServerClient::CServerClient(ClientKind kind, IClientRegistry* registry,
                             platform::WindowHandle window, int32_t roomId)
    : kind_(kind),
      registry_(registry),
      window_(window),
      roomId_(roomId),
      serial_(clientsMade.fetch_add(1, std::memory_order_relaxed) + 1) {}

CServerClient::~CServerClient() = default;

void CServerClient::SetLink(ILink* link) {
  std::lock_guard<std::recursive_mutex> gate(linkGate_);
  link_.store(link, std::memory_order_release);
}

void CServerClient::CloseLink() {
  // A link that waits for a reconnect reports its final close on this very thread, and that
  // close lets go of the client (the registry forgets it, the client releases itself): the
  // caller may hold it only through the registry. Kept alive until the gate is unlocked.
  std::shared_ptr<CServerClient> keep;
  // The gate keeps the link's final OnClose from finishing (and the link from going) while
  // Close runs. A link that closes on this very thread re-enters the gate.
  std::lock_guard<std::recursive_mutex> gate(linkGate_);
  keep = self_;
  if (ILink* link = Link())
    link->Close();
}

void CServerClient::Adopt(std::shared_ptr<CServerClient> self) {
  std::lock_guard<std::recursive_mutex> gate(linkGate_);
  self_ = std::move(self);
}

void CServerClient::Release() {
  std::shared_ptr<CServerClient> self;
  {
    // Under the gate, where CloseLink takes its own reference.
    std::lock_guard<std::recursive_mutex> gate(linkGate_);
    self = std::move(self_);
  }
  // `self` goes last: it may free this object.
}

bool CServerClient::LinkUp() const {
  return Link() != nullptr && Connected();
}

bool CServerClient::SendToLink(int32_t id, const char* body, int32_t len) {
  ILink* link = Link();
  if (link == nullptr)
    return false;
  return link->Send(static_cast<short>(id), body, len, 0, 0);
}

void CServerClient::Report(const NetEventInfo& info) {
  reporting_.store(&info, std::memory_order_release);
  platform::SendMessage(window_, WM_LOBBY_NETEVENT, static_cast<platform::WParam>(kind_),
                        reinterpret_cast<platform::LParam>(&info));
  reporting_.store(nullptr, std::memory_order_release);
}

void CServerClient::OnConnect(bool) {
  connected_.store(1, std::memory_order_release);
  NetEventInfo info;
  info.connected = 1;
  info.roomId = roomId_;
  info.isConnected = 1;
  Report(info);
}

void CServerClient::OnClose(bool active, bool reconnect) {
  Base::CLogThread::Writef(Base::CLogThread::kDebug, "%s::OnClose bactive = %d, reconnect = %d",
                           ClassName(), active ? 1 : 0, reconnect ? 1 : 0);
  connected_.store(0, std::memory_order_release);
  if (!reconnect) {
    // The link is being removed: nobody may reach it through this client any more.
    finished_.store(true, std::memory_order_release);
    SetLink(nullptr);
  }
  NetEventInfo info;
  info.connected = 0;
  info.roomId = roomId_;
  info.isConnected = 0;
  info.active = active ? 1 : 0;
  info.reconnect = reconnect ? 1 : 0;
  Report(info);
  if (reconnect)
    return;
  if (registry_ != nullptr)
    registry_->Forget(this);
  // Waits for a closer that still holds the gate, then lets go of the client; this may
  // free it, so nothing of it is touched afterwards.
  Release();
}

int32_t ServerKindOf(int32_t id) {
  if (id >= 10000 && id <= 10999)
    return CLIENT_AUTH;
  if (id >= 11000 && id <= 11999)
    return CLIENT_LOBBY;
  if (id >= 12000 && id <= 12999)
    return CLIENT_SIGNUP;
  if (id >= 13000 && id <= 13999)
    return CLIENT_GAME;
  return 0;
}

bool CServerClient::OnRecv(short type, const char* body, short len, int64_t param1,
                           int64_t param2) {
  NetMsgHeader header;
  header.id = type;
  header.len = len;
  header.param1Low = static_cast<int32_t>(static_cast<uint64_t>(param1) & 0xFFFFFFFFu);
  header.param1High = static_cast<int32_t>(static_cast<uint64_t>(param1) >> 32);
  header.param2Low = static_cast<int32_t>(static_cast<uint64_t>(param2) & 0xFFFFFFFFu);
  header.param2High = static_cast<int32_t>(static_cast<uint64_t>(param2) >> 32);
  header.roomId = kind_ == CLIENT_GAME ? roomId_ : 0;
  header.kind = kind_;
  platform::SendMessage(window_, WM_LOBBY_NETMSG, reinterpret_cast<platform::WParam>(&header),
                        reinterpret_cast<platform::LParam>(body));
  return true;
}

void CAuthClient::QueuePending(int32_t id, const char* body, int32_t len) {
  if (len < 0 || len > MAX_MSG_BODY)
    return;
  PendingPacket packet;
  packet.id = id;
  packet.len = len;
  packet.body.assign(body, body + len);
  std::lock_guard<std::mutex> lock(pendingLock_);
  pending_.push_back(std::move(packet));
}

size_t CAuthClient::PendingCount() const {
  std::lock_guard<std::mutex> lock(pendingLock_);
  return pending_.size();
}

void CAuthClient::FlushPending() {
  std::vector<PendingPacket> queued;
  {
    std::lock_guard<std::mutex> lock(pendingLock_);
    queued.swap(pending_);
  }
  for (const PendingPacket& packet : queued) {
    ILink* link = Link();
    if (link == nullptr || !Connected())
      continue;
    link->Send(static_cast<short>(packet.id), packet.body.data(), packet.len,
               static_cast<int64_t>(packet.param1), static_cast<int64_t>(packet.param2));
  }
}

/*
 * Runs framed, scrambled links over a socket pool: it opens or accepts the socket, pairs each
 * client with its link in `links_`, sends packets, and retires links that close, fall silent or
 * run out of reconnects. A lost outgoing link moves through `Reconnect` states under
 * `reconnectLock_`: held while the application is told, queued, held again while the worker
 * connects, then back in use or removed. Locks nest in the order `poolLock_`, `reconnectLock_`,
 * `socketLock_`. Application callbacks are called here with none of them held, and whichever path
 * sets `kRemoving` is the one that deletes the client.
 */
#include "net/indir_pool.h"

#include <algorithm>
#include <cstring>

#include "base/log_thread.h"
#include "net/indir_client.h"
#include "net/link.h"
#include "net/link_interfaces.h"
#include "net/packet_header.h"
#include "platform/clock.h"
#include "protocol/bin_stream.h"
#include "utility/crypto/xor_scrambler.h"

namespace {

// Whole seconds, rounded down: 1999 ms is second 1. The timers and the reconnect interval count in
// this unit.
uint64_t NowSecond() {
  return platform::GetClock().TickMs() / 1000;
}

// Whether a check of period `seconds` due at `due` runs at `now`; moves `due` on to the next
// second of its grid after `now` when it does (seconds the clock jumped over are not made up).
bool TakeDue(uint64_t& due, uint64_t now, int seconds) {
  if (now < due)
    return false;
  // With `due` 100, `now` 117 and a period of 5, three whole periods have passed, so `due` becomes
  // 100 + 15 + 5 = 120. When `now` equals `due` it moves on by exactly one period.
  due += (now - due) / uint64_t(seconds) * uint64_t(seconds) + uint64_t(seconds);
  return true;
}

// Engines alive: the free lists of links are shared, so only the last one empties them.
std::atomic<int> g_engines{0};

}  // namespace

// The last pass counts as made now, so the worker's first pass comes a full interval after
// construction.
CIndirPool::CIndirPool(Base::IConnectPool* socketPool)
    : CThread(std::string()), socketPool_(socketPool), lastPassSecond_(NowSecond()) {
  ++g_engines;
}

CIndirPool::~CIndirPool() {
  // The worker goes first because a pass uses clients outside the locks; the queued packets go
  // next because they point to clients. The links are then deleted without any OnClose to the
  // application.
  StopWorker(1000);
  ClearReconnects();
  CAutoLock guard(poolLock_);
  for (auto& [client, link] : links_) {
    delete link;
    delete client;
  }
  links_.clear();
  if (--g_engines == 0) {
    CLink::FreeAll();
    CIndirClient::FreeAll();
    ReConnectPacket::FreeAll();
  }
}

size_t CIndirPool::LinkCount() {
  CAutoLock guard(poolLock_);
  return links_.size();
}

void CIndirPool::SetAppCallback(ILinkPoolCallback* callback, int reconnectSeconds) {
  appCallback_.store(callback, std::memory_order_release);
  {
    std::lock_guard<std::mutex> guard(workerMutex_);
    reconnectSeconds_.store(reconnectSeconds, std::memory_order_release);
  }
  workerCv_.notify_all();
}

// The stop flag is cleared before the thread starts; left over from an earlier StopWorker, it
// would make Run return at once.
bool CIndirPool::StartWorker() {
  {
    std::lock_guard<std::mutex> guard(workerMutex_);
    workerStop_ = false;
  }
  return Start();
}

// The flag is set under the mutex so that the worker cannot test it, miss the notification and
// then sleep. Run looks at it only between passes, so a pass under way first works through its
// whole batch; `timeoutMs` limits the wait for that.
void CIndirPool::StopWorker(uint64_t timeoutMs) {
  {
    std::lock_guard<std::mutex> guard(workerMutex_);
    workerStop_ = true;
  }
  workerCv_.notify_all();
  Stop(timeoutMs);
}

// Drops the queued attempts but not their links. These stay in `links_` as `kNone` without a
// socket, the state in which CloseClient removes a link directly.
void CIndirPool::ClearReconnects() {
  std::lock_guard<std::mutex> guard(reconnectLock_);
  for (ReConnectPacket* packet : reconnects_) {
    packet->client->reconnect_ = CIndirClient::Reconnect::kNone;
    delete packet;
  }
  reconnects_.clear();
}

// Blocks in the socket pool's connect, before any lock is taken. Null means bad arguments, or a
// failed connect with a `reconnectCount` of 0; with any other count a link is returned even though
// it has no socket yet.
CLink* CIndirPool::Connect(const char* ip, int port, int reconnectCount) {
  if (!ip || strlen(ip) > CIndirClient::kMaxAddressText || port < 0)
    return nullptr;
  Base::IConnect* socket = socketPool_->Connect(ip, port);
  if (!socket && reconnectCount == 0)
    return nullptr;
  CIndirClient* client = new CIndirClient(this, socket, false, reconnectCount, ip, port);
  CLink* link = new CLink(this, client);
  CAutoLock guard(poolLock_);
  links_[client] = link;
  if (!socket) {
    // The first connect failed: the link waits for its first reconnect; OnConnect comes
    // with the first success.
    std::lock_guard<std::mutex> reconnectGuard(reconnectLock_);
    reconnects_.push_back(new ReConnectPacket(client, reconnectCount));
    client->reconnect_ = CIndirClient::Reconnect::kQueued;
  }
  return link;
}

// Returns false for a bad length, a missing body, a link whose callback was never set (it has no
// key) or a link without a socket. The key is used without a lock because SetKey keeps earlier
// keys alive with the client.
bool CIndirPool::SendPacket(CIndirClient* client, short type, const void* body, int len,
                            int64_t param1, int64_t param2) {
  if (len < 0 || len > PacketHeader::kMaxBody || (len > 0 && !body))
    return false;
  const LinkKey* key = client->Key();
  if (!key)
    return false;
  // Header and scrambled body are built where the socket sends them from.
  struct Packet {
    PacketHeader header;
    const void* body;
    const std::string* key;
    // `n` counts header and body together, so the body takes `n - kSize` bytes. `self` is the
    // local `packet`, which borrows the caller's body; both are valid only until SendPacket
    // returns.
    static void Fill(char* out, int n, void* self) {
      const Packet& packet = *static_cast<Packet*>(self);
      packet.header.Write(out);
      XorBuffer(size_t(n - PacketHeader::kSize), out + PacketHeader::kSize, packet.body,
                *packet.key);
    }
  } packet;
  packet.header.length = int16_t(len);
  packet.header.type = type;
  packet.header.param1 = param1;
  packet.header.param2 = param2;
  packet.body = body;
  packet.key = &key->key;
  if (client->IsDelivering()) {
    // The link's own dispatcher, which alone takes its socket away: it stays meanwhile.
    Base::IConnect* socket = client->socket_.load(std::memory_order_acquire);
    return socket && socket->SendFilled(PacketHeader::kSize + len, Packet::Fill, &packet);
  }
  // Held across the send so that OnClientClosed, which clears `socket_` under this lock, cannot
  // take the socket away between the load and its use.
  CAutoLock guard(client->socketLock_);
  Base::IConnect* socket = client->socket_.load(std::memory_order_relaxed);
  return socket && socket->SendFilled(PacketHeader::kSize + len, Packet::Fill, &packet);
}

bool CIndirPool::SendVersion(CIndirClient* client) {
  char body[PacketHeader::kMaxBody] = {};
  int len;
  try {
    BinStream stream;
    stream.Attach(static_cast<void*>(body), sizeof(body));
    stream.WriteInt32(PROTOCOL_VERSION);
    // Only the bytes written go out, not the whole zeroed buffer.
    len = int(stream.Written());
  } catch (...) {
    return false;
  }
  return SendPacket(client, LINK_VERSION, body, len, 0, 0);
}

// The receiving client reads the 16-bit value and ignores it; what counts is the packet's arrival,
// which sets `heartbeatSeen_` on an accepted link.
bool CIndirPool::SendHeartbeat(CIndirClient* client) {
  char body[PacketHeader::kMaxBody] = {};
  int len;
  try {
    BinStream stream;
    stream.Attach(static_cast<void*>(body), sizeof(body));
    stream.WriteInt16(HEARTBEAT_VALUE);
    len = int(stream.Written());
  } catch (...) {
    return false;
  }
  return SendPacket(client, LINK_HEARTBEAT, body, len, 0, 0);
}

// Callback and key are stored before the client becomes the socket's callback: OnOpen sends the
// version, which fails without a key, and OnMsg consumes nothing until there is one. A link still
// waiting for a socket gets this last step from DoReconnectPass.
void CIndirPool::SetClientCallback(CIndirClient* client, ILinkCallback* callback) {
  client->callback_.store(callback, std::memory_order_release);
  client->SetKey(PROTOCOL_VERSION, SCRAMBLE_KEY);
  CAutoLock guard(client->socketLock_);
  if (Base::IConnect* socket = client->socket_.load())
    socket->SetCallback(client);
}

// With a socket, closing it is enough, and OnClientClosed later reports and deletes. Without one,
// the reconnect state decides who removes the link. If this call does, client and link are gone
// when it returns.
void CIndirPool::CloseClient(CIndirClient* client) {
  bool remove = false;
  {
    // Socket and reconnect state are examined under both locks, so the worker cannot install a new
    // socket between the two looks.
    std::lock_guard<std::mutex> reconnectGuard(reconnectLock_);
    {
      CAutoLock guard(client->socketLock_);
      if (Base::IConnect* socket = client->socket_.load()) {
        socket->Close();  // the close event finishes the job
        return;
      }
    }
    switch (client->reconnect_) {
      case CIndirClient::Reconnect::kQueued: {
        auto it = std::find_if(reconnects_.begin(), reconnects_.end(),
                               [client](ReConnectPacket* p) { return p->client == client; });
        if (it != reconnects_.end()) {
          delete *it;
          reconnects_.erase(it);
        }
        // Once this is set, another close or timer check leaves the client alone, so it is
        // reported and deleted once.
        client->reconnect_ = CIndirClient::Reconnect::kRemoving;
        remove = true;
        break;
      }
      case CIndirClient::Reconnect::kHeld:
        // The dispatcher or the worker has it in hand; it closes the link when done.
        client->abandoned_ = true;
        break;
      case CIndirClient::Reconnect::kRemoving:
        break;
      case CIndirClient::Reconnect::kNone:
        client->reconnect_ = CIndirClient::Reconnect::kRemoving;
        remove = true;
        break;
    }
  }
  if (!remove)
    return;
  if (ILinkCallback* callback = client->Callback())
    callback->OnClose(true, false);
  RemoveClient(client);
}

// The caller has set `kRemoving`, has no packet left for the client and holds no engine lock. The
// entry leaves `links_` under the pool lock, so loops over the map can no longer reach the client
// when it is deleted below.
void CIndirPool::RemoveClient(CIndirClient* client) {
  {
    CAutoLock guard(poolLock_);
    auto it = links_.find(client);
    if (it != links_.end()) {
      delete it->second;
      links_.erase(it);
    }
  }
  delete client;
}

bool CIndirPool::OnIdle() {
  ILinkPoolCallback* callback = appCallback_.load(std::memory_order_acquire);
  return callback ? callback->OnIdle() : false;
}

// An accepted client has no address and a reconnect count of 0, so its close is final. It is in
// `links_` before the application hears of it, so a close during that call finds it. If nobody
// sets a callback, the handshake countdown in OnTimer ends the link.
void CIndirPool::OnAccept(Base::IConnect* connection) {
  CIndirClient* client = new CIndirClient(this, connection, true, 0, nullptr, 0);
  CLink* link = new CLink(this, client);
  {
    CAutoLock guard(poolLock_);
    links_[client] = link;
  }
  // The client becomes the socket's callback when the application sets the link's.
  if (ILinkPoolCallback* callback = appCallback_.load(std::memory_order_acquire))
    callback->OnAccept(link);
}

// Finds the client by its socket, for a close reported to the pool instead of to the client. No
// match means there is nothing to do, as with a socket that DoReconnectPass closed without
// installing.
void CIndirPool::OnClose(Base::IConnect* connection, bool active) {
  CIndirClient* found = nullptr;
  {
    CAutoLock guard(poolLock_);
    for (auto& [client, link] : links_) {
      CAutoLock socketGuard(client->socketLock_);
      if (client->socket_ == connection) {
        found = client;
        break;
      }
    }
  }
  // Called after the pool lock is released, since it may call the application and RemoveClient,
  // which takes that lock itself.
  if (found)
    OnClientClosed(found, active);
}

// Ends one connection: an outgoing link with a nonzero count that was not closed actively is
// queued for reconnect, any other is reported and deleted. For example, count 3 and `active` true
// after a peer fault becomes `active` false, and the link is queued.
void CIndirPool::OnClientClosed(CIndirClient* client, bool active) {
  // Closed here for the peer's broken framing: a drop, not a leave.
  // The application's own close stays its own whatever the dispatcher met meanwhile.
  CIndirClient::CloseReason fault = CIndirClient::CloseReason::kPeerFault;
  if (client->closeReason_.compare_exchange_strong(fault, CIndirClient::CloseReason::kNone,
                                                   std::memory_order_acq_rel))
    active = false;
  bool reconnect;
  int count;
  {
    // The socket is cleared and the new state set in one step. Otherwise a CloseClient in between
    // would see no socket and `kNone`, and delete the client while it is still in use here.
    std::lock_guard<std::mutex> reconnectGuard(reconnectLock_);
    {
      CAutoLock guard(client->socketLock_);
      client->socket_ = nullptr;
      count = client->reconnectCount_;
    }
    client->handshaken_.store(false, std::memory_order_release);
    reconnect = !(count == 0 || client->accepted_ || active);
    // Held while the application hears of it: a Close() meanwhile is kept for afterwards.
    client->reconnect_ =
        reconnect ? CIndirClient::Reconnect::kHeld : CIndirClient::Reconnect::kRemoving;
  }
  ILinkCallback* callback = client->Callback();
  if (!reconnect) {
    if (callback)
      callback->OnClose(active, false);
    else
      Base::CLogThread::Writef(
          Base::CLogThread::kInfo,
          "INFO: CIndirPool::OnClose no reconnect encryclient->m_callback == NULL");
    RemoveClient(client);
    return;
  }
  if (callback)
    callback->OnClose(false, true);
  else
    Base::CLogThread::Writef(Base::CLogThread::kInfo,
                             "INFO: CIndirPool::OnClose reconnect encryclient->m_callback == NULL");
  bool abandoned;
  {
    // The test and the queueing share one lock: a Close() that came earlier is seen as
    // `abandoned_`, and a later one finds the packet in the list and removes it.
    std::lock_guard<std::mutex> reconnectGuard(reconnectLock_);
    abandoned = client->abandoned_;
    if (abandoned) {
      client->reconnect_ = CIndirClient::Reconnect::kRemoving;
    } else {
      // Each drop starts with the link's full count; attempts used up after earlier drops are not
      // remembered.
      reconnects_.push_back(new ReConnectPacket(client, count));
      client->reconnect_ = CIndirClient::Reconnect::kQueued;
    }
  }
  if (abandoned) {
    // The application has already heard OnClose(false, true); this second call tells it that no
    // reconnect follows after all.
    if (callback)
      callback->OnClose(true, false);
    RemoveClient(client);
  }
}

// The caller holds the pool lock and is walking `links_`, so a client without a socket is only
// marked and collected; erasing it here would break the loop.
void CIndirPool::CloseByTimerLocked(CIndirClient* client, std::vector<CIndirClient*>& removals) {
  std::lock_guard<std::mutex> reconnectGuard(reconnectLock_);
  if (client->reconnect_ != CIndirClient::Reconnect::kNone)
    return;  // waiting or going
  CAutoLock guard(client->socketLock_);
  if (Base::IConnect* socket = client->socket_.load()) {
    socket->Close();
    return;
  }
  client->reconnect_ = CIndirClient::Reconnect::kRemoving;
  removals.push_back(client);
}

// Call without the pool lock: it calls the application and changes `links_`.
void CIndirPool::FinishRemovals(const std::vector<CIndirClient*>& removals) {
  for (CIndirClient* client : removals) {
    if (ILinkCallback* callback = client->Callback())
      callback->OnClose(true, false);
    RemoveClient(client);
  }
}

// A due time of 0 means not started. The first call, from NextTimerSecond or OnTimer, fixes the
// grid and later ones change nothing.
void CIndirPool::StartTimerGrid(uint64_t second) {
  if (handshakeDue_ != 0)
    return;
  handshakeDue_ = second + kHandshakeCheckSeconds;
  heartbeatDue_ = second + kHeartbeatSeconds;
  checkDue_ = second + kHeartbeatCheckSeconds;
}

// Gives the earliest second at which OnTimer has work, or simply the next second while the
// application wants its timer every second.
uint64_t CIndirPool::NextTimerSecond(uint64_t lastSecond) {
  StartTimerGrid(lastSecond);
  ILinkPoolCallback* callback = appCallback_.load(std::memory_order_acquire);
  if (callback && callback->TimerEverySecond())
    return lastSecond + 1;
  return std::min({handshakeDue_, heartbeatDue_, checkDue_});
}

void CIndirPool::OnTimer() {
  // The second this call is for, read before the application's timer runs: whatever that
  // call lets happen meanwhile (a test moving its clock on) belongs to the next call.
  const uint64_t now = NowSecond();
  StartTimerGrid(now);
  if (ILinkPoolCallback* callback = appCallback_.load(std::memory_order_acquire))
    callback->OnTimer();
  std::vector<CIndirClient*> removals;
  if (TakeDue(handshakeDue_, now, kHandshakeCheckSeconds)) {
    CAutoLock guard(poolLock_);
    for (auto& [client, link] : links_) {
      if (client->IsHandshaken())
        continue;
      // The check that brings the countdown to zero does not close the link; the next one does. A
      // link waiting for a reconnect counts down too, but gets its 60 seconds back with a new
      // socket.
      if (client->countdown_ > 0) {
        client->countdown_ -= kHandshakeCheckSeconds;
        continue;
      }
      {
        std::lock_guard<std::mutex> reconnectGuard(reconnectLock_);
        // Keeps waiting links out of the timeout log. CloseByTimerLocked tests the state again,
        // because it can change once this lock is released.
        if (client->reconnect_ != CIndirClient::Reconnect::kNone)
          continue;
      }
      Base::CLogThread::Writef(Base::CLogThread::kError, "加密沟通超时,Close连接");
      CloseByTimerLocked(client, removals);
    }
  }
  if (TakeDue(heartbeatDue_, now, kHeartbeatSeconds)) {
    CAutoLock guard(poolLock_);
    for (auto& [client, link] : links_) {
      if (client->IsAccepted() || !client->IsHandshaken())
        continue;
      if (!SendHeartbeat(client))
        Base::CLogThread::Writef(Base::CLogThread::kError,
                                 "ERROR: CIndirPool::OnTimer send heartpacket");
    }
  }
  // Only accepted links are checked for silence. A server neither answers a heartbeat nor
  // sends one of its own, so an outgoing link to a healthy server that has nothing to say
  // is as quiet as one to a hung server: closing it for silence would drop every idle link.
  if (TakeDue(checkDue_, now, kHeartbeatCheckSeconds)) {
    CAutoLock guard(poolLock_);
    for (auto& [client, link] : links_) {
      if (!client->IsAccepted() || !client->IsHandshaken())
        continue;
      // Reads and clears the flag in one step, so a heartbeat counts for one check. The flag
      // starts true, so a new link passes its first check; a silent one is closed between one and
      // two periods after its last heartbeat.
      if (client->heartbeatSeen_.exchange(false))
        continue;
      std::string ip;
      {
        CAutoLock socketGuard(client->socketLock_);
        Base::IConnect* socket = client->socket_.load();
        ip = socket ? socket->GetPeerIP() : std::string("0.0.0.0");
      }
      Base::CLogThread::Writef(Base::CLogThread::kError, "心跳检测超时,Close连接, ip = %s",
                               ip.c_str());
      CloseByTimerLocked(client, removals);
    }
  }
  FinishRemovals(removals);
}

int CIndirPool::Run() {
  platform::Clock& clock = platform::GetClock();
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(workerMutex_);
      // A pass is due once the interval has passed since the last one (the interval may
      // change while waiting: SetAppCallback wakes the wait).
      for (;;) {
        if (workerStop_)
          break;
        // In milliseconds: a last pass at second 100 and an interval of 5 give 105000. A negative
        // interval counts as 0.
        const uint64_t due =
            (lastPassSecond_ + uint64_t(std::max(0, reconnectSeconds_.load()))) * 1000;
        if (clock.TickMs() >= due)
          break;
        clock.WaitUntil(lock, workerCv_, due, [this] { return workerStop_; });
      }
      if (workerStop_)
        break;
    }
    // Taken before the pass, so the interval runs from start to start; a pass that outlasts it is
    // followed by the next at once.
    lastPassSecond_ = NowSecond();
    DoReconnectPass();
  }
  return 0;
}

// Makes one attempt for each packet queued at the start. While a client is `kHeld`, CloseClient
// only sets `abandoned_`, so the client stays alive during the unlocked connect.
void CIndirPool::DoReconnectPass() {
  std::deque<ReConnectPacket*> batch;
  {
    std::lock_guard<std::mutex> guard(reconnectLock_);
    batch.swap(reconnects_);
    for (ReConnectPacket* packet : batch)
      packet->client->reconnect_ = CIndirClient::Reconnect::kHeld;
  }
  std::vector<ReConnectPacket*> keep;
  for (ReConnectPacket* packet : batch) {
    CIndirClient* client = packet->client;
    // A count of 3 gives three attempts: failures leave 2, then 1, then 0, which gives up. A
    // negative count is never lowered and never reaches 0, so it retries without end.
    if (packet->retries > 0)
      --packet->retries;
    // No lock is held while the connect blocks.
    Base::IConnect* socket = socketPool_->Connect(packet->address, packet->port);
    enum { kConnected, kKeep, kGiveUp, kAbandon } outcome;
    {
      std::lock_guard<std::mutex> guard(reconnectLock_);
      // Tested before the socket, so a Close() made during the connect wins even if the connect
      // succeeded.
      if (client->abandoned_) {
        client->reconnect_ = CIndirClient::Reconnect::kRemoving;
        outcome = kAbandon;
      } else if (socket) {
        CAutoLock socketGuard(client->socketLock_);
        client->socket_ = socket;
        client->countdown_ = CIndirClient::kHandshakeSeconds;
        client->reconnect_ = CIndirClient::Reconnect::kNone;
        socket->SetCallback(client);  // the handshake starts again from OnOpen
        outcome = kConnected;
      } else if (packet->retries != 0) {
        outcome = kKeep;
      } else {
        client->reconnect_ = CIndirClient::Reconnect::kRemoving;
        outcome = kGiveUp;
      }
    }
    // Logged before the switch, whose cases may delete the packet and the client that holds the
    // address text.
    if (!socket)
      Base::CLogThread::Writef(
          Base::CLogThread::kInfo,
          "INFO: CIndirPool::DoReConnectPacket Connect return false ip = %s, port = %d",
          packet->address, packet->port);
    switch (outcome) {
      case kConnected:
        delete packet;
        break;
      case kKeep:
        keep.push_back(packet);
        break;
      case kGiveUp:
        delete packet;
        client->handshaken_.store(false, std::memory_order_release);
        if (ILinkCallback* callback = client->Callback())
          callback->OnClose(false, false);
        RemoveClient(client);
        break;
      case kAbandon:
        delete packet;
        if (socket)
          socket->Close();  // never installed: its close event finds no link
        if (ILinkCallback* callback = client->Callback())
          callback->OnClose(true, false);
        RemoveClient(client);
        break;
    }
  }
  std::vector<CIndirClient*> abandoned;
  {
    std::lock_guard<std::mutex> guard(reconnectLock_);
    // Kept requests go back in front of those queued meanwhile, in their order.
    for (auto it = keep.rbegin(); it != keep.rend(); ++it) {
      // Close() may also have come after this client's own attempt, while the rest of the batch
      // was connecting. Walking backwards keeps the order: with A and B kept and C queued
      // meanwhile, pushing B and then A in front gives A, B, C.
      CIndirClient* client = (*it)->client;
      if (client->abandoned_) {
        client->reconnect_ = CIndirClient::Reconnect::kRemoving;
        abandoned.push_back(client);
        delete *it;
        continue;
      }
      client->reconnect_ = CIndirClient::Reconnect::kQueued;
      reconnects_.push_front(*it);
    }
  }
  for (CIndirClient* client : abandoned) {
    if (ILinkCallback* callback = client->Callback())
      callback->OnClose(true, false);
    RemoveClient(client);
  }
}

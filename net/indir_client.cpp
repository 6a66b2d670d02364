#include "net/indir_client.h"

#include <cstring>

#include "base/log_thread.h"
#include "net/link_interfaces.h"
#include "protocol/bin_stream.h"
#include "utility/crypto/xor_scrambler.h"

namespace {

// The link whose received bytes this thread is handing over, if any. A pool's links may be
// served by several dispatchers, so the mark is the link's, not the engine's: another link's
// socket may be taken away by its own dispatcher meanwhile.
thread_local const CIndirClient* t_delivering = nullptr;

// Marks the link for as long as it lives.
class DeliveryScope {
 public:
  explicit DeliveryScope(const CIndirClient* client) : previous_(t_delivering) {
    t_delivering = client;
  }
  ~DeliveryScope() { t_delivering = previous_; }
  DeliveryScope(const DeliveryScope&) = delete;
  DeliveryScope& operator=(const DeliveryScope&) = delete;

 private:
  const CIndirClient* const previous_;
};

}  // namespace

bool CIndirClient::IsDelivering() const {
  return t_delivering == this;
}

CIndirClient::CIndirClient(ILinkEngine* pool, Base::IConnect* socket, bool accepted,
                           int reconnectCount, const char* ip, int port)
    : pool_(pool),
      accepted_(accepted),
      port_(port),
      socket_(socket),
      reconnectCount_(reconnectCount) {
  if (ip)
    strncpy(address_, ip, kMaxAddressText);
}

void CIndirClient::SetKey(int32_t version, const std::string& key) {
  std::lock_guard<std::mutex> guard(keyMutex_);
  const LinkKey* current = key_.load(std::memory_order_acquire);
  if (current && current->version == version && current->key == key)
    return;
  // The previous key stays with the link: a packet being built or read may still use it.
  keys_.push_back(std::make_unique<const LinkKey>(version, key));
  key_.store(keys_.back().get(), std::memory_order_release);
}

void CIndirClient::OnOpen() {
  stopped_ = false;
  closeReason_.store(CloseReason::kNone, std::memory_order_release);
  // An outgoing link speaks first; an accepted one waits for the peer's version.
  if (!accepted_)
    pool_->SendVersion(this);
}

void CIndirClient::OnClose(bool active) {
  pool_->OnClientClosed(this, active);
}

int CIndirClient::OnMsg(const char* data, int len) {
  // Parsed and unscrambled in place in the socket's buffer: a packet's bytes are consumed
  // once it is handed on, so its body is the application's to read until OnRecv returns and
  // nobody's afterwards. Without a buffer of the link's own, the work stays in memory that
  // the read has just brought into the cache.
  if (stopped_)
    return len;  // closing: what follows a fault is not read
  const DeliveryScope delivering(this);
  const LinkKey* key = Key();
  if (!key)
    return 0;
  int consumed = 0;
  for (;;) {
    PacketHeader header;
    ParseResult result = PeekPacket(data + consumed, len - consumed, &header);
    if (result == ParseResult::kNeedMore)
      break;
    if (result == ParseResult::kBad) {
      // A length no peer sends: the stream cannot be followed any further. The link is
      // lost through the peer's fault, and is reported as a drop.
      Base::CLogThread::Writef(Base::CLogThread::kError,
                               "ERROR: CIndirClient::OnMsg bad packet length %d, close link",
                               int(PacketHeader::Read(data + consumed).length));
      stopped_ = true;
      CloseReason none = CloseReason::kNone;
      closeReason_.compare_exchange_strong(none, CloseReason::kPeerFault,
                                           std::memory_order_acq_rel);
      pool_->CloseClient(this);
      return len;
    }
    const int bodyLength = header.length;
    // Writable, and consumed below: see IConnectCallback::OnMsg.
    char* body = const_cast<char*>(data) + consumed + PacketHeader::kSize;
    XorBuffer(size_t(bodyLength), body, body, key->key);
    consumed += PacketHeader::kSize + bodyLength;
    if (header.type == LINK_VERSION) {
      OnRecvVersion(*key, body, bodyLength);
    } else if (header.type == LINK_HEARTBEAT) {
      OnRecvCheckAct(body, bodyLength);
    } else {
      ILinkCallback* callback = Callback();
      if (callback && IsHandshaken() &&
          !callback->OnRecv(header.type, body, short(bodyLength), header.param1, header.param2)) {
        Base::CLogThread::Writef(Base::CLogThread::kError,
                                 "m_callback->OnMsg return false, Close连接");
        stopped_ = true;
        pool_->CloseClient(this);
        return len;
      }
    }
  }
  return consumed;
}

void CIndirClient::OnRecvVersion(const LinkKey& key, const char* body, int len) {
  int32_t version = 0;
  try {
    BinStream stream(body, size_t(len));
    version = stream.ReadInt32();
  } catch (...) {
    Base::CLogThread::Writef(Base::CLogThread::kError, "ERROR: CIndirClient::OnRecvVersion catch");
    return;
  }
  if (IsHandshaken()) {
    // Only the first version of a connection completes the handshake; a peer that repeats
    // it must not make the application start its session over.
    Base::CLogThread::Write(
        Base::CLogThread::kWarning,
        "WARNING: CIndirClient::OnRecvVersion version after the handshake ignored");
    return;
  }
  ILinkCallback* callback = Callback();
  if (!accepted_) {
    // A different version is left to the handshake countdown.
    if (version != key.version)
      return;
    handshaken_.store(true, std::memory_order_release);
    if (callback)
      callback->OnConnect(true);
    return;
  }
  if (version != key.version) {
    Base::CLogThread::Writef(Base::CLogThread::kError,
                             "ERROR: CIndirClient::OnRecvVersion close link vision different");
    stopped_ = true;
    pool_->CloseClient(this);
    return;
  }
  pool_->SendVersion(this);
  handshaken_.store(true, std::memory_order_release);
  if (callback)
    callback->OnConnect(true);
}

void CIndirClient::OnRecvCheckAct(const char* body, int len) {
  try {
    BinStream stream(body, size_t(len));
    (void)stream.ReadInt16();  // the value is not used
  } catch (...) {
    Base::CLogThread::Writef(Base::CLogThread::kError, "ERROR: CIndirClient::OnRecvCheckAct catch");
    return;
  }
  if (accepted_)
    heartbeatSeen_.store(true, std::memory_order_release);
  else
    Base::CLogThread::Writef(Base::CLogThread::kError,
                             "ERROR: CIndirClient::OnRecvCheckAct client recv heart");
}

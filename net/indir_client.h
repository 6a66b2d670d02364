// CIndirClient: one framed link of the link engine, the socket's callback. It parses the
// packets of its socket, runs the version handshake and the heartbeat flags, and hands
// application messages to the link's callback.
//
// Threads: OnOpen/OnClose/OnMsg on its socket's dispatcher, which alone parses (no lock is held
// while the application's callbacks run); the socket pointer and reconnect count under the socket
// lock (any thread); the reconnect state under the engine's reconnect lock.
//
// ILinkEngine is what a link's two halves (this client and its CLink) ask of the engine that
// owns them; the engine (CIndirPool) implements it, so that neither half needs the engine's
// own header.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/connect_interfaces.h"
#include "base/lock.h"
#include "base/memory_pool.h"
#include "net/packet_header.h"

class CIndirClient;
class ILinkCallback;

// The protocol version and scrambling key a link uses once its callback is set.
struct LinkKey {
  LinkKey(int32_t v, std::string k) : version(v), key(std::move(k)) {}
  int32_t version;
  std::string key;  // bodies are scrambled with XorBuffer and this key
};

// The engine's operations on one of its links; each from any thread unless it says otherwise.
class ILinkEngine {
 public:
  virtual ~ILinkEngine() = default;

  virtual bool SendPacket(CIndirClient* client, short type, const void* body, int len,
                          int64_t param1, int64_t param2) = 0;
  virtual bool SendVersion(CIndirClient* client) = 0;
  virtual void CloseClient(CIndirClient* client) = 0;
  virtual void SetClientCallback(CIndirClient* client, ILinkCallback* callback) = 0;
  // A client's socket closed (dispatcher).
  virtual void OnClientClosed(CIndirClient* client, bool active) = 0;
};

class CIndirClient final : public Base::IConnectCallback,
                           public Base::CMemoryPool_Public<CIndirClient, 5> {
 public:
  static constexpr int kHandshakeSeconds = 60;
  static constexpr size_t kMaxAddressText = 20;

  // Where a link without a socket stands with its reconnect (engine's reconnect lock).
  enum class Reconnect {
    kNone,      // not waiting (has a socket, or nothing was queued)
    kHeld,      // off the list, in the hands of the dispatcher or the reconnect worker
    kQueued,    // on the reconnect list
    kRemoving,  // its removal has been decided; only the decider touches it
  };

  CIndirClient(ILinkEngine* pool, Base::IConnect* socket, bool accepted, int reconnectCount,
               const char* ip, int port);
  ~CIndirClient() override = default;

  // Base::IConnectCallback, dispatcher thread.
  void OnOpen() override;
  void OnClose(bool active) override;
  int OnMsg(const char* data, int len) override;

  // Any thread. The key is read for every packet, so reading takes no lock: a key once set
  // stays (unchanged) for as long as the link, and a new one is only made when it differs.
  // Null until the link's callback is set.
  const LinkKey* Key() const { return key_.load(std::memory_order_acquire); }
  void SetKey(int32_t version, const std::string& key);
  // True while this thread hands this link's received bytes to it: that is its socket's
  // dispatcher, the one thread that ever takes the socket away, so sends made from there (the
  // answers to what arrived) read the socket without the socket lock.
  bool IsDelivering() const;
  bool IsAccepted() const { return accepted_; }
  bool IsHandshaken() const { return handshaken_.load(std::memory_order_acquire); }
  ILinkCallback* Callback() const { return callback_.load(std::memory_order_acquire); }
  const char* Address() const { return address_; }
  int Port() const { return port_; }

 private:
  friend class CIndirPool;
  friend class CLink;

  void OnRecvVersion(const LinkKey& key, const char* body, int len);
  void OnRecvCheckAct(const char* body, int len);

  ILinkEngine* const pool_;
  const bool accepted_;
  const int port_;
  char address_[kMaxAddressText + 1] = {};

  // socket_ and reconnectCount_. The socket is changed under it, and read under it except on
  // the dispatcher while it delivers this pool's bytes: only the dispatcher drops a socket,
  // and the reconnect worker only gives one to a link that has none.
  CCritSec socketLock_;
  std::atomic<Base::IConnect*> socket_{nullptr};
  int reconnectCount_ = 3;

  std::atomic<ILinkCallback*> callback_{nullptr};
  std::atomic<bool> handshaken_{false};
  // Why the link is closing, for the close to tell the application. kPeerFault: the peer
  // broke the framing, a loss like any drop (reconnected when the link may be), not this
  // side's leave; set by the dispatcher before it closes the socket, taken by the close.
  // kOwnClose: the application's Close(), which always wins: a dispatcher still reading
  // the bytes of that moment never turns it into a drop. A new socket starts at kNone.
  enum class CloseReason { kNone, kPeerFault, kOwnClose };
  std::atomic<CloseReason> closeReason_{CloseReason::kNone};
  std::atomic<bool> heartbeatSeen_{true};
  std::atomic<int> countdown_{kHandshakeSeconds};

  std::mutex keyMutex_;  // keys_
  std::vector<std::unique_ptr<const LinkKey>> keys_;
  std::atomic<const LinkKey*> key_{nullptr};

  // Engine's reconnect lock.
  Reconnect reconnect_ = Reconnect::kNone;
  bool abandoned_ = false;  // Close() came while the reconnect was held

  // Dispatcher thread only.
  bool stopped_ = false;  // this link stopped parsing (closing after a fault)
};

// One queued reconnect: the attempts left are counted here, not on the link.
struct ReConnectPacket final : public Base::CMemoryPool_Public<ReConnectPacket, 5> {
  ReConnectPacket(CIndirClient* c, int retriesLeft)
      : address(c->Address()), port(c->Port()), retries(retriesLeft), client(c) {}
  const char* address;
  int32_t port;
  int32_t retries;
  CIndirClient* client;
};

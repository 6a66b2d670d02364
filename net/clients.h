// The server clients: one small object per server link, the link's callback, which turns
// link events into two window messages sent synchronously to the main window:
//   1025 (WM_LOBBY_NETMSG)   every application message; wParam -> NetMsgHeader,
//                            lParam -> the unscrambled body;
//   1026 (WM_LOBBY_NETEVENT) every connect and close; wParam = the client kind,
//                            lParam -> NetEventInfo.
// Both records live only for the duration of the call (on the sending thread's stack, the
// body in the socket layer's read buffer): the receiver copies what it keeps.
//
// Threads: the ILinkCallback methods run on the link's thread (the socket dispatcher, at
// times the reconnect worker or a thread that closes the link) and block it until the
// user-interface thread has handled the message. The IMsgClient methods (the senders'
// face) and FlushPending run on the user-interface thread.
//
// Lifetime: clients are shared. The registry holds the current ones, and a client whose
// link may still call it holds itself (Adopt); at the end of the OnClose that removes its
// link (reconnect false) it takes itself out of its registry and lets go of itself, so it
// is freed once nobody else holds it. A client whose link only waits for a reconnect stays
// (the lobby and sign-up links reconnect with the same client).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "net/link_interfaces.h"
#include "platform/ui/types.h"
#include "protocol/msg_client.h"

class CServerClient;

// What a client asks of the registry that holds it (the registry `CPool` implements it).
class IClientRegistry {
 public:
  // Called by a client whose link has ended, before it deletes itself: forgets it when it
  // is still the registered one. Link thread.
  virtual void Forget(CServerClient* client) = 0;

 protected:
  ~IClientRegistry() = default;
};

// Client kinds: the wParam of message 1026 and the kind of a connect request.
enum ClientKind : int32_t {
  CLIENT_AUTH = 1,
  CLIENT_LOBBY = 2,
  CLIENT_GAME = 3,
  CLIENT_SIGNUP = 4,
};
// A connect request of this kind makes a game client too (which reports CLIENT_GAME).
constexpr int32_t CONNECT_MATCHROOM = 5;

constexpr uint32_t WM_LOBBY_NETMSG = 1025;
constexpr uint32_t WM_LOBBY_NETEVENT = 1026;

// What wParam of message 1025 points to.
struct NetMsgHeader {
  int32_t id = 0;  // the packet type
  int32_t len = 0;
  int32_t param1Low = 0;
  int32_t param1High = 0;
  int32_t param2Low = 0;
  int32_t param2High = 0;
  int32_t roomId = 0;  // the game client's room; 0 from the other clients
  // The kind of the client whose link delivered the message (ClientKind): the lobby hears a
  // server only on the messages its kind of server sends.
  int32_t kind = 0;
};

// The kind of server that sends message `id` by its id range: 10000-10999 the
// authentication server, 11000-11999 the lobby server, 12000-12999 the sign-up server,
// 13000-13999 the game servers; 0 for the common messages (below 10000) and ids outside
// every range.
int32_t ServerKindOf(int32_t id);

// What lParam of message 1026 points to.
struct NetEventInfo {
  int32_t connected = 0;    // 1 on connect, 0 on close
  int32_t roomId = 0;       // game clients; 0 otherwise
  uint8_t isConnected = 0;  // the same value as `connected`
  uint8_t active = 0;       // this side closed the link
  uint8_t reconnect = 0;    // a reconnect is queued: the link (and client) stay
};

// The common part of the four clients.
class CServerClient : public ILinkCallback {
 public:
  // `registry` is the registry that will hold the client; `window` receives 1025/1026.
  CServerClient(ClientKind kind, IClientRegistry* registry, platform::WindowHandle window,
                int32_t roomId = 0);
  ~CServerClient() override;

  ClientKind Kind() const { return kind_; }
  int32_t RoomId() const { return roomId_; }
  // Tells this client from every other of the process, also from one made later at the same
  // address: numbered from 1 in the order the clients were made.
  uint64_t Serial() const { return serial_; }
  IClientRegistry* Registry() const { return registry_; }
  platform::WindowHandle Window() const { return window_; }

  // The link this client is the callback of; null once the link is gone. Any thread.
  ILink* Link() const { return link_.load(std::memory_order_acquire); }
  // Set by the connect worker before the link is started; cleared (null) by the main window
  // when the link reports its end. Any thread.
  void SetLink(ILink* link);
  // Closes the link, when there is one. The link cannot end meanwhile: its final OnClose
  // waits until this returns. Any thread; the client stays alive until this returns, also
  // when the link reports its final close within the call.
  void CloseLink();
  // The client keeps itself alive until its link has ended (worker thread, before the link
  // is started). Release undoes it when the link will never call the client.
  void Adopt(std::shared_ptr<CServerClient> self);
  void Release();
  // True between OnConnect and OnClose. Any thread.
  bool Connected() const { return connected_.load(std::memory_order_acquire) != 0; }
  // Closed for good: the final OnClose has begun. Any thread.
  bool Finished() const { return finished_.load(std::memory_order_acquire); }
  // True while `info` is this client's own report of a connect or close being handled: the
  // registry is asked by kind and room, and a late report of an earlier link of the same
  // room finds the client of the new one.
  bool Reports(const NetEventInfo& info) const {
    return reporting_.load(std::memory_order_acquire) == &info;
  }

  // A link and a connected one.
  bool LinkUp() const;
  // Hands one message to the link with both parameters 0; false when there is no link or
  // it refuses.
  bool SendToLink(int32_t id, const char* body, int32_t len);

  // ILinkCallback.
  void OnConnect(bool connected) override;
  void OnClose(bool active, bool reconnect) override;
  bool OnRecv(short type, const char* body, short len, int64_t param1, int64_t param2) override;

 protected:
  // The class name the close line starts with ("CAuthClient", ...).
  virtual const char* ClassName() const = 0;

 private:
  const ClientKind kind_;
  IClientRegistry* const registry_;
  const platform::WindowHandle window_;
  const int32_t roomId_;
  const uint64_t serial_;
  std::recursive_mutex linkGate_;  // held while the link is closed or forgotten
  std::atomic<ILink*> link_{nullptr};
  std::shared_ptr<CServerClient> self_;  // set while the link may call the client
  std::atomic<uint8_t> connected_{0};
  std::atomic<bool> finished_{false};
  std::atomic<const NetEventInfo*> reporting_{nullptr};  // the report being sent, if any

  // Hands `info` to the window, marked as this client's report while it is handled.
  void Report(const NetEventInfo& info);
};

// The authentication server's client. Messages made while its link is down wait in a queue
// and go out, in order, when the main window calls FlushPending on connect.
class CAuthClient : public CServerClient, public IAuthMsgClient {
 public:
  // One queued message.
  struct PendingPacket {
    int32_t id = 0;
    int32_t len = 0;
    std::vector<char> body;  // `len` bytes (at most 10200)
    int32_t param1 = 0;
    int32_t param2 = 0;
  };

  CAuthClient(IClientRegistry* registry, platform::WindowHandle window)
      : CServerClient(CLIENT_AUTH, registry, window) {}

  // User-interface thread. Sends every queued message, in order, while the client has a
  // connected link, then empties the queue: what could not be sent is dropped.
  void FlushPending();
  // How many messages wait. Any thread.
  size_t PendingCount() const;

  // IAuthMsgClient (user-interface thread).
  bool IsConnected() const override { return LinkUp(); }
  bool SendPacket(int32_t id, const char* body, int32_t len) override {
    return SendToLink(id, body, len);
  }
  // Appends a message; a body longer than 10200 bytes is refused (nothing is queued).
  void QueuePending(int32_t id, const char* body, int32_t len) override;

 protected:
  const char* ClassName() const override { return "CAuthClient"; }

 private:
  mutable std::mutex pendingLock_;
  std::vector<PendingPacket> pending_;
};

class CLobbyClient : public CServerClient, public IMsgClient {
 public:
  CLobbyClient(IClientRegistry* registry, platform::WindowHandle window)
      : CServerClient(CLIENT_LOBBY, registry, window) {}
  bool IsConnected() const override { return LinkUp(); }
  bool SendPacket(int32_t id, const char* body, int32_t len) override {
    return SendToLink(id, body, len);
  }

 protected:
  const char* ClassName() const override { return "CLobbyClient"; }
};

class CSignUpClient : public CServerClient, public IMsgClient {
 public:
  CSignUpClient(IClientRegistry* registry, platform::WindowHandle window)
      : CServerClient(CLIENT_SIGNUP, registry, window) {}
  bool IsConnected() const override { return LinkUp(); }
  bool SendPacket(int32_t id, const char* body, int32_t len) override {
    return SendToLink(id, body, len);
  }

 protected:
  const char* ClassName() const override { return "CSignUpClient"; }
};

// A room's game server (also a match room's).
class CGameClient : public CServerClient, public IMsgClient {
 public:
  CGameClient(IClientRegistry* registry, platform::WindowHandle window, int32_t roomId)
      : CServerClient(CLIENT_GAME, registry, window, roomId) {}
  bool IsConnected() const override { return LinkUp(); }
  bool SendPacket(int32_t id, const char* body, int32_t len) override {
    return SendToLink(id, body, len);
  }

 protected:
  const char* ClassName() const override { return "CGameClient"; }
};

// The application's face of the connection library: a pool of framed server links
// (`ILinkPool`), the links it opens or accepts (`ILink`), and the two callbacks that receive
// their events (`ILinkCallback`, `ILinkPoolCallback`).
//
// Callbacks arrive on the socket layer's dispatcher thread of the link's connection (each
// link's in order on one thread; a pool with many links may serve them on a few threads, a
// pool of a handful on one), except OnClose(false, false) after the last failed reconnect
// (reconnect worker) and OnClose(true, false) from Close() on a link waiting for a
// reconnect (the caller's thread). The pool callback's calls come one at a time.
#pragma once

#include <cstdint>
#include <string>

class ILinkCallback;
class ILinkPoolCallback;

class ILink {
 public:
  virtual ~ILink() = default;
  // Any thread. The callback later receives OnClose(true, false) and the link is removed.
  virtual void Close() = 0;
  // Any thread. False when len is above 10200, the link is not handshaken or the socket
  // refuses; nothing is queued then.
  virtual bool Send(short type, const void* body, int len, int64_t param1, int64_t param2) = 0;
  // Once, before anything else: installs the callback and starts the handshake.
  virtual bool SetCallback(ILinkCallback* callback) = 0;
  // Peer address text; empty without a socket.
  virtual std::string GetPeerIP() = 0;
  // Peer IPv4 address in network order; 0 without a socket.
  virtual uint32_t GetPeerAddr() = 0;
  // Any thread: attempts after the next drop (0 none, negative without end).
  virtual void SetReconnectCount(int count) = 0;
};

class ILinkCallback {
 public:
  virtual ~ILinkCallback() = default;
  // The version handshake completed (always true).
  virtual void OnConnect(bool connected) = 0;
  // active: this side closed it. reconnect: a reconnect is queued and the link stays valid;
  // false: the link is being removed and must not be used after this call.
  virtual void OnClose(bool active, bool reconnect) = 0;
  // One application message with its unscrambled body; false closes the link. The body is
  // valid only for the call: it lies in the socket layer's read buffer, which the next read
  // of any link of the pool writes over.
  virtual bool OnRecv(short type, const char* body, short len, int64_t param1, int64_t param2) = 0;
};

class ILinkPoolCallback {
 public:
  virtual ~ILinkPoolCallback() = default;
  // True makes the dispatcher loop again at once.
  virtual bool OnIdle() = 0;
  // Once per second on the dispatcher, unless TimerEverySecond says otherwise.
  virtual void OnTimer() = 0;
  // A link accepted from the listening socket; call its SetCallback to start it.
  virtual void OnAccept(ILink* link) = 0;
  // Kept after the slots above, so that theirs do not move.
  // False when OnTimer has no work of its own: the dispatcher then wakes only for the links'
  // own deadlines (handshake countdowns, heartbeats), every few seconds, and OnTimer runs
  // then. Read before each wait of the dispatcher.
  virtual bool TimerEverySecond() const { return true; }
};

class ILinkPool {
 public:
  virtual ~ILinkPool() = default;
  // The callback of idle, timer and accept events and the reconnect interval in seconds.
  virtual void SetCallback(ILinkPoolCallback* callback, int reconnectSeconds) = 0;
  // Starts the socket pool, then the reconnect worker.
  virtual bool Start(int listenPort, int acceptCount, int maxConnects) = 0;
  virtual void AddBlockedIP(const char* ip) = 0;
  virtual void RemoveBlockedIP(const char* ip) = 0;
  // Stops the socket pool and the reconnect worker and drops every queued reconnect.
  virtual void Stop() = 0;
  // Blocks until the TCP connect succeeded or failed. Null when ip is longer than 20
  // characters, port is negative, or the connect failed with reconnectCount 0; otherwise a
  // link, connected or waiting for its first reconnect.
  virtual ILink* Connect(const char* ip, int port, int reconnectCount) = 0;
};

// A started-ready pool (callback not set), or null when no socket pool can be created.
ILinkPool* CreateLinkPool();
// SetCallback(null, 30), Stop, delete.
void ReleaseLinkPool(ILinkPool* pool);

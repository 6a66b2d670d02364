// The interfaces of the socket layer: a TCP connection (`Base::IConnect`), the callback that
// receives its events (`Base::IConnectCallback`), the pool that opens and accepts
// connections (`Base::IConnectPool`) and the pool's own callback
// (`Base::IConnectPoolCallback`). Every callback runs on a dispatcher thread of the pool: a
// connection's events all on one, in their order; the pool callback's one call at a time. A
// pool with few connections has one dispatcher; one with many spreads them over a few.
#pragma once

#include <cstdint>
#include <string>

namespace Base {

class IConnectCallback;

// One TCP connection. Every method is safe from any thread.
class IConnect {
 public:
  virtual ~IConnect() = default;
  // Closes the connection; its callback receives OnClose(true) later, on the dispatcher.
  virtual void Close() = 0;
  // Queues `len` bytes for sending; false for no data or a closed connection.
  virtual bool Send(const char* data, int len) = 0;
  // The same for `len` bytes that `fill` writes into the place they are sent from (saving a
  // copy of bytes that are built for sending anyway). `fill` runs at once, on this thread,
  // with the connection's lock held: it must only write the bytes.
  using FillFunction = void (*)(char* out, int len, void* context);
  virtual bool SendFilled(int len, FillFunction fill, void* context) = 0;
  // Installs the callback (on the dispatcher, after the events already queued); its OnOpen
  // comes first, then any data that arrived before.
  virtual void SetCallback(IConnectCallback* callback) = 0;
  // Dotted IPv4 text of the peer ("0.0.0.0" when unknown).
  virtual std::string GetPeerIP() = 0;
  // The peer's IPv4 address in network order (0 when unknown).
  virtual uint32_t GetPeerAddr() = 0;
};

// Receives one connection's events, all on its dispatcher thread.
class IConnectCallback {
 public:
  virtual ~IConnectCallback() = default;
  virtual void OnOpen() = 0;
  virtual void OnClose(bool active) = 0;
  // Bytes received and not yet consumed, from the front. Returns how many were consumed;
  // 0 or less consumes nothing and waits for more. They lie in the socket layer's own
  // writable buffers, and the bytes a call consumes are never shown again: a callback may
  // write over those (a link unscrambles bodies in place) but must leave the rest as they are.
  virtual int OnMsg(const char* data, int len) = 0;
};

class IConnectPoolCallback;

class IConnectPool {
 public:
  virtual ~IConnectPool() = default;
  // Once, before Start; later calls are ignored.
  virtual void SetCallback(IConnectPoolCallback* callback) = 0;
  // Starts the dispatcher; listens on 127.0.0.1:listenPort when listenPort is above 0,
  // keeping up to acceptCount accepted connections (0..20000); allows up to maxConnects
  // outgoing connections (0..10000).
  virtual bool Start(int listenPort, int acceptCount, int maxConnects) = 0;
  virtual void AddBlockedIP(const char* ip) = 0;
  // A null address empties the whole set.
  virtual void RemoveBlockedIP(const char* ip) = 0;
  virtual void Stop() = 0;
  // Opens an outgoing connection; blocks the calling thread until it is made, refused or
  // timed out. Null on failure. The connection waits for its callback (SetCallback).
  virtual IConnect* Connect(const char* ip, int port) = 0;
};

// The pool's events, on a dispatcher thread, never two at once (OnIdle/OnTimer/OnSleep on
// the first dispatcher; OnAccept and OnClose on the connection's).
class IConnectPoolCallback {
 public:
  virtual ~IConnectPoolCallback() = default;
  // True makes the dispatcher loop again at once.
  virtual bool OnIdle() { return false; }
  // At a change of the process clock's second, once the second NextTimerSecond named has
  // come (one call however many seconds the clock jumped).
  virtual void OnTimer() {}
  // Called each time the dispatcher finds nothing to do, just before it waits for the next
  // event or the next timer second (it no longer sleeps a fixed millisecond here).
  virtual void OnSleep() {}
  // A connection accepted from the listening socket; it waits for its callback.
  virtual void OnAccept(IConnect* connection) = 0;
  // A connection closed before it ever had a callback.
  virtual void OnClose(IConnect* connection, bool active) = 0;
  // Kept after the slots above, so that theirs do not move.
  // The second of the process clock at which OnTimer is next wanted, given the second of the
  // last call (or of the start); the dispatcher sleeps until then. Asked before each wait,
  // so a new answer counts from the next wait on. The default is once a second; a pool with
  // sparser deadlines names the next of them, and the thread then wakes only for those.
  virtual uint64_t NextTimerSecond(uint64_t lastSecond) { return lastSecond + 1; }
};

// Creates a socket pool (state: no callback). Never null on Linux.
IConnectPool* CreateConnectPool();
// Deletes a pool made by CreateConnectPool under the socket layer's process-wide lock.
void ReleaseConnectPool(IConnectPool* pool);

}  // namespace Base

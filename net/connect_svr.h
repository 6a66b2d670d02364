// The connect worker `CConnectSvr`: opening a server link blocks until the TCP connect
// succeeds or fails, so the user-interface thread queues a request here and a worker thread
// opens the link, creates the client of the requested kind, registers it and makes it the
// link's callback. A connect that yields no link is handed back to the main window: the
// wait screen ends, a game room may be entered again, and the user-interface thread gets
// message WM_LOBBY_CONNECTFAIL (wParam the kind, lParam the room id) to tell the player.
//
// Requests are handled one at a time in queue order. The queue lock is never held during
// a connect.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "base/thread.h"
#include "net/clients.h"
#include "net/link_interfaces.h"

class CPool;

// Posted to the main window after a connect that yielded no link.
constexpr uint32_t WM_LOBBY_CONNECTFAIL = 1027;

struct ConnectRequest {
  int32_t kind = 0;  // 1 auth, 2 lobby, 3 game, 4 sign-up, 5 match room; 0 is skipped
  std::string host;  // dotted IPv4 text
  int32_t port = 0;
  int32_t roomId = 0;  // kinds 3 and 5
};

// What the worker needs of the main window. Every method is called on the worker thread.
class IConnectHost {
 public:
  virtual ~IConnectHost() = default;
  // The link pool to open links with; null while the main window or its pool does not
  // exist (requests are then dropped).
  virtual ILinkPool* ConnectLinkPool() = 0;
  // Ends the wait screen (the running "Splashy" of our program folder).
  virtual void EndWaitScreen() = 0;
  // Takes the room out of the set of rooms being connected, under the main window's
  // connection lock, so that the room can be entered again.
  virtual void EraseConnecting(int roomId) = 0;
};

class CConnectSvr : public Base::CThread {
 public:
  // Attempts the link pool makes after a drop, by request kind.
  static int ReconnectCountFor(int kind);

  // `host` and `registry` outlive the worker. Clients report to the registry's notify
  // window.
  CConnectSvr(IConnectHost* host, CPool* registry);
  // Stops the worker (500 ms).
  ~CConnectSvr() override;

  // User-interface thread (any thread). Queues a request and returns at once.
  void AddConnect(int kind, const std::string& host, int port, int roomId);
  // Any thread but the worker: ends the loop and waits up to `timeoutMs` for it.
  bool StopWorker(uint64_t timeoutMs = 500);
  // Requests queued and not yet taken by the worker. Any thread.
  size_t QueuedCount() const;

 protected:
  int Run() override;
  void WakeForStop() override;

 private:
  // Worker thread.
  void Handle(const ConnectRequest& request);
  void Register(const ConnectRequest& request, ILink* link);
  void Fail(const ConnectRequest& request);

  IConnectHost* const host_;
  CPool* const registry_;

  mutable std::mutex queueLock_;
  std::condition_variable queueCv_;
  std::vector<ConnectRequest> queue_;
  bool stopping_ = false;

  std::vector<ConnectRequest> batch_;  // worker thread only
};

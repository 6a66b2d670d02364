// The lobby's network: the link pool, the client registry that holds the server clients,
// the connect worker that opens links, the download worker, and the set of rooms being
// connected. The main window owns one; Stop() ends the workers and the pool before the
// windows they report to go, so that no worker ever calls into a window being destroyed.
//
// User-interface thread, except the IConnectHost methods (the connect worker) and the
// connecting set (any thread, under its lock).
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "lobby/room/room_entry.h"
#include "net/connect_svr.h"
#include "platform/ui/thread_check.h"
#include "platform/ui/types.h"

class CDownFile;
struct DownloadJob;
class CPool;
class ILinkPool;

namespace lobby {

// What config.ini gives the link pool.
struct NetworkConfig {
  int port = 0;
  int clientCount = 0;
  int connectCount = 0;
  int areaId = 0;
};

class CLobbyNetwork : public IConnectHost {
 public:
  CLobbyNetwork();
  // Stops what still runs.
  ~CLobbyNetwork() override;
  CLobbyNetwork(const CLobbyNetwork&) = delete;
  CLobbyNetwork& operator=(const CLobbyNetwork&) = delete;

  // Makes the registry (reporting to `notify`) and starts the link pool. False when the
  // pool cannot be made or started: the registry exists, the lobby has no links.
  bool Start(const NetworkConfig& config, platform::WindowHandle notify);
  // Starts the download worker, reporting to `notify`.
  void StartDownloads(platform::WindowHandle notify);
  // Hands a job to the download worker; nothing before it is started or after the stop.
  void AddDownload(const DownloadJob& job);
  // Queues a connect on the connect worker, started on first use.
  void Connect(int kind, const std::string& host, int port, int roomId);
  // Ends the workers, then the link pool (serving this thread's messages while it stops,
  // since a closing link may report synchronously), then the registry. Idempotent.
  void Stop();

  CPool* Registry() const { return registry_.get(); }
  ILinkPool* LinkPool() const { return ownedPool_; }
  CConnectSvr* Connector() const { return connect_.get(); }

  // What the connect worker does to end the wait screen; set before any connect.
  void SetWaitScreenEnder(std::function<void()> end) { endWaitScreen_ = std::move(end); }
  // Lends a link pool opened elsewhere to the connect worker (null withdraws it). Tests
  // drive the worker so; the lobby's own pool is set by Start. Any thread.
  void LendLinkPool(ILinkPool* pool) { linkPool_.store(pool, std::memory_order_release); }

  // ---- rooms being connected (any thread) ----
  // The set the room entry fills and the connect worker and the room leaves empty.
  CRoomConnections& Connecting() { return connecting_; }
  // True when the room was not in the set and is now.
  bool AddConnecting(int roomId) { return connecting_.Begin(roomId); }
  bool IsConnecting(int roomId) const { return connecting_.Contains(roomId); }

  // ---- IConnectHost (the connect worker's thread) ----
  ILinkPool* ConnectLinkPool() override { return linkPool_.load(std::memory_order_acquire); }
  void EndWaitScreen() override;
  void EraseConnecting(int roomId) override;

 private:
  platform::UiThreadAffinity ui_;
  std::unique_ptr<CPool> registry_;
  ILinkPool* ownedPool_ = nullptr;
  std::atomic<ILinkPool*> linkPool_{nullptr};
  std::unique_ptr<CConnectSvr> connect_;
  std::unique_ptr<CDownFile> downFile_;
  std::function<void()> endWaitScreen_;

  CRoomConnections connecting_;
};

}  // namespace lobby

// CLinkPool: the application's ILinkPool, forwarding to the link engine (CIndirPool), which
// drives the socket layer and hands out the links (CLink).
#pragma once

#include "base/connect_interfaces.h"
#include "net/link_interfaces.h"

class CIndirPool;

class CLinkPool final : public ILinkPool {
 public:
  CLinkPool() = default;
  // Deletes the socket pool (through the socket layer's release) and then the engine.
  ~CLinkPool() override;

  // Creates the engine over `socketPool` (taken over; a new one from the socket layer when
  // null) and makes the engine its callback. False when there is no socket pool.
  bool Init(Base::IConnectPool* socketPool = nullptr);

  void SetCallback(ILinkPoolCallback* callback, int reconnectSeconds) override;
  bool Start(int listenPort, int acceptCount, int maxConnects) override;
  void AddBlockedIP(const char* ip) override;
  void RemoveBlockedIP(const char* ip) override;
  void Stop() override;
  ILink* Connect(const char* ip, int port, int reconnectCount) override;

  CIndirPool* Engine() const { return engine_; }

 private:
  Base::IConnectPool* socketPool_ = nullptr;
  CIndirPool* engine_ = nullptr;
};

// CLinkPool and CLink: the application's ILinkPool and ILink, forwarding to the link engine
// (CIndirPool / CIndirClient), which drives the socket layer.
#pragma once

#include "base/connect_interfaces.h"
#include "base/lock.h"
#include "base/memory_pool.h"
#include "net/link_interfaces.h"

class CIndirClient;
class CIndirPool;

// Lives exactly as long as its CIndirClient. Every method is safe from any thread.
class CLink final : public ILink, public Base::CMemoryPool_Public<CLink, 5> {
 public:
  CLink(CIndirPool* engine, CIndirClient* client) : engine_(engine), client_(client) {}
  ~CLink() override = default;

  void Close() override;
  bool Send(short type, const void* body, int len, int64_t param1, int64_t param2) override;
  bool SetCallback(ILinkCallback* callback) override;
  std::string GetPeerIP() override;
  uint32_t GetPeerAddr() override;
  void SetReconnectCount(int count) override;

  CIndirClient* Client() const { return client_; }

 private:
  CIndirPool* const engine_;
  CIndirClient* const client_;
  CCritSec lock_;
  ILinkCallback* callback_ = nullptr;
};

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

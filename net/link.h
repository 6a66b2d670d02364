// CLink: the application's ILink of one link, forwarding to the engine that owns the link
// (through ILinkEngine) and reading the link's socket under its client's socket lock.
#pragma once

#include <cstdint>
#include <string>

#include "base/lock.h"
#include "base/memory_pool.h"
#include "net/link_interfaces.h"

class CIndirClient;
class ILinkEngine;

// Lives exactly as long as its CIndirClient. Every method is safe from any thread.
class CLink final : public ILink, public Base::CMemoryPool_Public<CLink, 5> {
 public:
  CLink(ILinkEngine* engine, CIndirClient* client) : engine_(engine), client_(client) {}
  ~CLink() override = default;

  void Close() override;
  bool Send(short type, const void* body, int len, int64_t param1, int64_t param2) override;
  bool SetCallback(ILinkCallback* callback) override;
  std::string GetPeerIP() override;
  uint32_t GetPeerAddr() override;
  void SetReconnectCount(int count) override;

  CIndirClient* Client() const { return client_; }

 private:
  ILinkEngine* const engine_;
  CIndirClient* const client_;
  CCritSec lock_;
  ILinkCallback* callback_ = nullptr;
};

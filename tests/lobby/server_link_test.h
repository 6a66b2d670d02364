// What the lobby's tests against the Python link peer share: serving this thread's messages
// while waiting in real time (the sockets and the peer run on it), and the link pool and
// connect worker of a test main window, started and stopped as the main window does.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "lobby/network/lobby_network.h"
#include "net/client_pool.h"
#include "net/connect_svr.h"
#include "net/link_interfaces.h"
#include "platform/ui/message_queue.h"
#include "tests/lobby/lobby_test_support.h"
#include "tests/support/peer_process.h"

namespace lobby_test {

// The peer's next line with `prefix`, waited for while this thread's windows are served;
// empty when none came.
inline std::string PumpPeerLine(nettest::PeerProcess& peer, const std::string& prefix) {
  std::string line;
  PumpUntil([&] {
    line = peer.WaitFor(prefix, std::chrono::milliseconds(5));
    return !line.empty();
  });
  return line;
}

// A link pool whose links report to `registry` (16 outgoing links), lent to `network`, and
// the connect worker whose host is `network`. Call with ASSERT_NO_FATAL_FAILURE.
inline void StartServerLinks(CPool& registry, lobby::CLobbyNetwork& network, ILinkPool*& pool,
                             std::unique_ptr<CConnectSvr>& worker) {
  pool = CreateLinkPool();
  ASSERT_NE(pool, nullptr);
  pool->SetCallback(&registry, 15);
  ASSERT_TRUE(pool->Start(0, 0, 16));
  network.LendLinkPool(pool);
  worker = std::make_unique<CConnectSvr>(&network, &registry);
  ASSERT_TRUE(worker->Start());
}

// Stops the worker first. Links report their close to the window while the pool stops, so
// this thread keeps serving them until the pool is gone.
inline void StopServerLinks(ILinkPool*& pool, std::unique_ptr<CConnectSvr>& worker) {
  worker.reset();
  if (!pool)
    return;
  std::atomic<bool> released{false};
  std::thread stopper([&] {
    ReleaseLinkPool(pool);
    released = true;
  });
  EXPECT_TRUE(PumpUntil([&] { return released.load(); }, std::chrono::minutes(1)));
  stopper.join();
  pool = nullptr;
}

}  // namespace lobby_test

// The lobby's network: the set of rooms being connected (shared with the connect worker),
// its start and its stop.
#include <gtest/gtest.h>

#include <thread>

#include "lobby/network/lobby_network.h"
#include "net/client_pool.h"
#include "net/link_interfaces.h"
#include "platform/ui/window.h"

namespace {

TEST(LobbyNetwork, TheSetOfRoomsBeingConnected) {
  lobby::CLobbyNetwork network;
  EXPECT_TRUE(network.AddConnecting(4));
  EXPECT_FALSE(network.AddConnecting(4));
  EXPECT_TRUE(network.IsConnecting(4));
  EXPECT_FALSE(network.IsConnecting(5));
  // The connect worker frees a room from its own thread.
  std::thread worker([&] { network.EraseConnecting(4); });
  worker.join();
  EXPECT_FALSE(network.IsConnecting(4));
  EXPECT_TRUE(network.AddConnecting(4));
}

TEST(LobbyNetwork, StartsItsPoolAndStopsEverythingOnce) {
  platform::Window window;
  platform::Window::CreateParams p;
  p.className = "CLobbyDlg";
  p.rect = platform::Rect{0, 0, 10, 10};
  ASSERT_TRUE(window.Create(p));
  lobby::CLobbyNetwork network;
  lobby::NetworkConfig config;
  config.connectCount = 4;
  config.areaId = 7;
  ASSERT_TRUE(network.Start(config, window.Handle()));
  ASSERT_NE(network.Registry(), nullptr);
  EXPECT_EQ(network.Registry()->AreaId(), 7);
  EXPECT_EQ(network.Registry()->NotifyWindow(), window.Handle());
  EXPECT_NE(network.LinkPool(), nullptr);
  EXPECT_EQ(network.ConnectLinkPool(), network.LinkPool()) << "lent to the connect worker";
  network.StartDownloads(window.Handle());
  network.Stop();
  EXPECT_EQ(network.Registry(), nullptr);
  EXPECT_EQ(network.LinkPool(), nullptr);
  EXPECT_EQ(network.ConnectLinkPool(), nullptr);
  network.Stop();  // a second stop finds nothing to do
  window.Destroy();
}

}  // namespace

// A server that breaks the framing of its link (a header announcing a body longer than any
// body may be), against the signed-in main window over real links: the link ends, and the
// lobby treats it as the loss it is. The lobby link comes back and signs in again; a room's
// game link, which never reconnects, is reported lost and the room closes.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "lobby/main_window/lobby_dlg.h"
#include "lobby/network/lobby_network.h"
#include "main_window_fixture.h"
#include "net/client_pool.h"
#include "net/clients.h"

namespace lobby {
namespace {

using lobby_test::PumpUntil;
using lobby_test::SignedInTest;

constexpr char kLost[] = "与服务器失去连接";
constexpr int32_t kRoom = 101;

// The lobby link reconnects after the pool's interval (15 s): a deadline well past it.
constexpr auto kReconnectDeadline = std::chrono::minutes(2);

TEST_F(SignedInTest, ALobbyServerThatBreaksItsFramingIsReconnectedAndSignedInAgain) {
  ASSERT_EQ(Seen("LOBBYLOGIN player1 0"), 1);
  ASSERT_TRUE(centre_.Order("oversize lobby"));
  ASSERT_TRUE(PumpUntil([&] { return Seen("CLOSED lobby") == 1; }))
      << "the lobby closes a link it cannot follow";
  EXPECT_TRUE(PumpUntil([&] { return Seen("LOBBYLOGIN player1 0") == 2; }, kReconnectDeadline))
      << ::testing::PrintToString(centre_.Seen());
  EXPECT_FALSE(dlg_->Noticed(kLost)) << "a link that came back is no loss";
  CPool* registry = dlg_->Network().Registry();
  ASSERT_NE(registry, nullptr);
  EXPECT_NE(registry->GetLobbyClient(), nullptr);
}

TEST_F(SignedInTest, AGameServerThatBreaksItsFramingLosesTheRoomWithANotice) {
  dlg_->Network().Connect(CLIENT_GAME, "127.0.0.1", centre_.Port("game"), kRoom);
  ASSERT_TRUE(PumpUntil([&] { return Seen("GAMEENTER 10001 101 0") == 1; }))
      << ::testing::PrintToString(centre_.Seen());
  CPool* registry = dlg_->Network().Registry();
  ASSERT_NE(registry, nullptr);
  ASSERT_NE(registry->GetGameClient(kRoom), nullptr);
  ASSERT_TRUE(centre_.Order("oversize game"));
  EXPECT_TRUE(PumpUntil([&] { return dlg_->Noticed(kLost); }));
  EXPECT_TRUE(PumpUntil([&] { return registry->GetGameClient(kRoom) == nullptr; }));
  EXPECT_TRUE(PumpUntil([&] { return Seen("CLOSED game") == 1; }));
  // The lobby's own link is untouched.
  EXPECT_NE(registry->GetLobbyClient(), nullptr);
  EXPECT_EQ(Seen("CLOSED lobby"), 0);
}

}  // namespace
}  // namespace lobby

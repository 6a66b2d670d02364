#include "update/shared/channel.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/update/update_test_support.h"
#include "update/shared/message.h"

namespace {

using updatetest::Frame;
using updatetest::RawPeer;
using updatetest::Recorder;

struct ChannelDeleter {
  void operator()(IPC::IChannel* c) const { c->Release(); }
};
using ChannelPtr = std::unique_ptr<IPC::IChannel, ChannelDeleter>;

std::vector<uint8_t> Bytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

std::vector<uint8_t> HelloOf(uint32_t pid) {
  return Frame(0xFFFF, {uint8_t(pid), uint8_t(pid >> 8), uint8_t(pid >> 16), uint8_t(pid >> 24)});
}

class ChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    updatetest::UsePrivateRuntimeFolder();
    ASSERT_TRUE(IPC::StartIoThread(IPC::kLobbyIoThreadName));
  }
  void TearDown() override { IPC::Shutdown(); }

  // A listening channel with a raw peer connected to it (hello exchanged both ways).
  ChannelPtr ServerWithRawPeer(Recorder* recorder, std::unique_ptr<RawPeer>* peer) {
    ChannelPtr server(IPC::CreateChannel(kName, recorder, 0));
    EXPECT_TRUE(server->Connect());
    *peer = std::make_unique<RawPeer>(kName);
    EXPECT_TRUE((*peer)->Ok());
    EXPECT_TRUE((*peer)->Write(HelloOf(4242)));
    EXPECT_TRUE(recorder->WaitPeer());
    return server;
  }

  const std::string kName = "test.channel." + std::to_string(getpid());
};

TEST_F(ChannelTest, BothEndsExchangeHellosAndData) {
  Recorder serverEvents, clientEvents;
  ChannelPtr server(IPC::CreateChannel(kName, &serverEvents, 0));
  ASSERT_TRUE(server->IsServer());
  ASSERT_TRUE(server->Connect());
  // Queued before the client is there: written after the hello, in order.
  ASSERT_TRUE(server->Send("one", 3));
  ASSERT_TRUE(server->Send("two!", 4));
  ChannelPtr client(IPC::CreateChannel(kName, &clientEvents, 1));
  ASSERT_FALSE(client->IsServer());
  ASSERT_TRUE(client->Connect());
  ASSERT_TRUE(client->Send("from client", 11));

  ASSERT_TRUE(serverEvents.WaitPeer());
  ASSERT_TRUE(clientEvents.WaitPeer());
  EXPECT_EQ(serverEvents.Peers(), std::vector<uint32_t>{uint32_t(getpid())});
  EXPECT_EQ(clientEvents.Peers(), std::vector<uint32_t>{uint32_t(getpid())});
  EXPECT_TRUE(serverEvents.ConnectedSeenFirst());
  EXPECT_TRUE(clientEvents.ConnectedSeenFirst());
  ASSERT_TRUE(clientEvents.WaitMessages(2));
  ASSERT_TRUE(serverEvents.WaitMessages(1));
  EXPECT_EQ(clientEvents.Messages(),
            (std::vector<std::vector<uint8_t>>{Bytes("one"), Bytes("two!")}));
  EXPECT_EQ(serverEvents.Messages(), std::vector<std::vector<uint8_t>>{Bytes("from client")});
  EXPECT_TRUE(server->IsConnected());

  server->Close();
  EXPECT_FALSE(server->IsConnected());
  EXPECT_FALSE(server->Send("late", 4));
  // The other end learns that the lobby has gone.
  ASSERT_TRUE(clientEvents.WaitError());
  EXPECT_EQ(clientEvents.Errors(), std::vector<int>{IPC::kErrorPeerGone});
}

TEST_F(ChannelTest, OnlyOneIoThreadAndOneListenerPerName) {
  EXPECT_FALSE(IPC::StartIoThread(IPC::kUpdaterIoThreadName));
  Recorder events;
  ChannelPtr first(IPC::CreateChannel(kName, &events, 0));
  ASSERT_TRUE(first->Connect());
  ChannelPtr second(IPC::CreateChannel(kName, &events, 0));
  EXPECT_FALSE(second->Connect());
  // A listener that has gone leaves a stale socket file that the next one replaces.
  first.reset();
  ChannelPtr third(IPC::CreateChannel(kName, &events, 0));
  EXPECT_TRUE(third->Connect());
}

TEST_F(ChannelTest, ClientWithoutListenerFailsToConnect) {
  Recorder events;
  ChannelPtr client(IPC::CreateChannel(kName, &events, 1));
  EXPECT_FALSE(client->Connect());
}

TEST_F(ChannelTest, ListenerTakesOnePeerAtATime) {
  Recorder events;
  std::unique_ptr<RawPeer> peer;
  ChannelPtr server = ServerWithRawPeer(&events, &peer);
  RawPeer second(kName);
  EXPECT_FALSE(second.Ok());
  // The raw peer reads the lobby's hello: the 16-byte header (its serial aside) and the
  // process id.
  std::vector<uint8_t> hello = peer->Read(20);
  std::vector<uint8_t> expected = HelloOf(uint32_t(getpid()));
  ASSERT_EQ(hello.size(), 20u);
  std::fill(hello.begin() + 12, hello.begin() + 16, 0);
  std::fill(expected.begin() + 12, expected.begin() + 16, 0);
  EXPECT_EQ(hello, expected);
}

// The listener takes one peer at a time: a peer that never says hello loses the place
// (reported, so that the owner listens again), and one that does keeps it.
TEST_F(ChannelTest, APeerWithoutAHelloLosesThePlace) {
  Recorder events;
  ChannelPtr server(IPC::CreateChannel(kName, &events, 0));
  ASSERT_TRUE(server->Connect());
  RawPeer silent(kName);
  ASSERT_TRUE(silent.Ok());
  // The deadline is ten seconds; the wait allows a loaded machine.
  ASSERT_TRUE(events.WaitError());
  EXPECT_EQ(events.Errors(), std::vector<int>{IPC::kErrorNoHello});
  EXPECT_FALSE(server->IsConnected());
}

// A peer that does not read cannot make the lobby queue without bound: once the socket is
// full, what waits is held to the bound and a further Send fails.
TEST_F(ChannelTest, TheQueueForAPeerThatDoesNotReadIsBounded) {
  Recorder events;
  std::unique_ptr<RawPeer> peer;
  ChannelPtr server = ServerWithRawPeer(&events, &peer);
  const std::vector<uint8_t> message(4000, 'm');
  size_t sent = 0;
  while (sent < 10000 && server->Send(message.data(), message.size()))
    ++sent;
  EXPECT_LT(sent, 10000u) << "40 MB queued for a peer that reads nothing";
  // The socket's own buffer took some; the queue took at most its bound.
  EXPECT_GT(sent, IPC::kMaxQueuedBytes / 4016 / 2);
  EXPECT_TRUE(events.Errors().empty()) << "a full queue is no failure of the channel";
  // Once the peer reads, sending works again.
  const std::vector<uint8_t> drained = peer->Read(sent * 4016 + 20);
  EXPECT_EQ(drained.size(), sent * 4016 + 20);
  EXPECT_TRUE(server->Send(message.data(), message.size()));
}

TEST_F(ChannelTest, FramesSplitAtEveryByteAreDeliveredOnce) {
  Recorder events;
  std::unique_ptr<RawPeer> peer;
  ChannelPtr server = ServerWithRawPeer(&events, &peer);
  const std::vector<uint8_t> frame = Frame(0xF001, Bytes("split payload"));
  for (size_t cut = 1; cut < frame.size(); ++cut) {
    SCOPED_TRACE(cut);
    ASSERT_TRUE(peer->Write(std::vector<uint8_t>(frame.begin(), frame.begin() + ptrdiff_t(cut))));
    ASSERT_TRUE(peer->Drain());  // the channel has read the first part on its own
    ASSERT_TRUE(peer->Write(std::vector<uint8_t>(frame.begin() + ptrdiff_t(cut), frame.end())));
    ASSERT_TRUE(events.WaitMessages(cut));
    EXPECT_EQ(events.Messages().size(), cut);
    EXPECT_EQ(events.Messages().back(), Bytes("split payload"));
  }
  EXPECT_TRUE(events.Errors().empty());
}

TEST_F(ChannelTest, MergedFramesAreAllDeliveredInOrder) {
  Recorder events;
  std::unique_ptr<RawPeer> peer;
  ChannelPtr server = ServerWithRawPeer(&events, &peer);
  std::vector<uint8_t> stream;
  std::vector<std::vector<uint8_t>> sent;
  for (int i = 0; i < 40; ++i) {
    sent.push_back(std::vector<uint8_t>(size_t(i * 97 % 300), uint8_t(i)));
    const std::vector<uint8_t> f = Frame(0xF001, sent.back(), uint32_t(i));
    stream.insert(stream.end(), f.begin(), f.end());
  }
  // Ends in the middle of a frame header, which the next write completes.
  const std::vector<uint8_t> last = Frame(0xF001, Bytes("tail"));
  stream.insert(stream.end(), last.begin(), last.begin() + 9);
  ASSERT_TRUE(peer->Write(stream));
  ASSERT_TRUE(events.WaitMessages(40));
  ASSERT_TRUE(peer->Drain());
  ASSERT_TRUE(peer->Write(std::vector<uint8_t>(last.begin() + 9, last.end())));
  sent.push_back(Bytes("tail"));
  ASSERT_TRUE(events.WaitMessages(41));
  EXPECT_EQ(events.Messages(), sent);
}

TEST_F(ChannelTest, LargestMessageIsTakenOneByteMoreClosesTheChannel) {
  Recorder events;
  std::unique_ptr<RawPeer> peer;
  ChannelPtr server = ServerWithRawPeer(&events, &peer);
  const std::vector<uint8_t> largest(IPC::kMaxFramePayload, 0x5A);
  ASSERT_TRUE(peer->Write(Frame(0xF001, largest)));
  ASSERT_TRUE(events.WaitMessages(1));
  EXPECT_EQ(events.Messages()[0], largest);

  // Only the header of the oversized frame is needed to refuse it.
  std::vector<uint8_t> header = Frame(0xF001, std::vector<uint8_t>(IPC::kMaxFramePayload + 1));
  header.resize(16);
  ASSERT_TRUE(peer->Write(header));
  ASSERT_TRUE(events.WaitError());
  EXPECT_EQ(events.Errors(), std::vector<int>{IPC::kErrorFrameTooLarge});
  EXPECT_FALSE(server->IsConnected());
  EXPECT_EQ(events.Messages().size(), 1u);
  // The peer is hung up on: after the lobby's hello it reads the end of the stream.
  EXPECT_EQ(peer->Read(64).size(), 20u);
}

TEST_F(ChannelTest, PeerVanishingMidFrameIsAnErrorAndNothingIsDelivered) {
  Recorder events;
  std::unique_ptr<RawPeer> peer;
  ChannelPtr server = ServerWithRawPeer(&events, &peer);
  const std::vector<uint8_t> frame = Frame(0xF001, Bytes("never whole"));
  ASSERT_TRUE(peer->Write(std::vector<uint8_t>(frame.begin(), frame.begin() + 20)));
  peer->Close();
  ASSERT_TRUE(events.WaitError());
  EXPECT_EQ(events.Errors(), std::vector<int>{IPC::kErrorPeerGone});
  EXPECT_TRUE(events.Messages().empty());
  server->Close();
  EXPECT_FALSE(server->IsConnected());
}

}  // namespace

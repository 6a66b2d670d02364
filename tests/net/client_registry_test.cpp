// The server clients and the client registry: what reaches the main window from a link's
// thread, the lifetime of clients across reconnects and closes, replacing and removing
// clients, and the authentication client's queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "base/base_util.h"
#include "base/log_thread.h"
#include "client_test_support.h"
#include "net/client_pool.h"
#include "net/clients.h"
#include "platform/clock.h"
#include "protocol/msg_ids.h"
#include "protocol/senders.h"
#include "tests/support/wait_until.h"

namespace {

using namespace clienttest;

// A registered client of `kind` with `link`, held by the registry and by itself.
std::shared_ptr<CServerClient> MakeRegistered(CPool& pool, int kind, int room, FakeLink& link,
                                              platform::WindowHandle window) {
  // Each branch keeps the concrete type in `c` for Adopt and for the registry's own setter, while
  // `client` carries the same object out as the common base. A kind outside the three named ones
  // becomes a game client, the one kind that uses `room`.
  std::shared_ptr<CServerClient> client;
  switch (kind) {
    case CLIENT_AUTH: {
      auto c = std::make_shared<CAuthClient>(&pool, window);
      client = c;
      c->SetLink(&link);
      // Adopt hands the client a shared pointer to itself. That share keeps it alive when the
      // caller drops the returned pointer, or when a newer client takes its place in the registry.
      c->Adopt(c);
      pool.SetAuthClient(c);
      break;
    }
    case CLIENT_LOBBY: {
      auto c = std::make_shared<CLobbyClient>(&pool, window);
      client = c;
      c->SetLink(&link);
      c->Adopt(c);
      pool.SetLobbyClient(c);
      break;
    }
    case CLIENT_SIGNUP: {
      auto c = std::make_shared<CSignUpClient>(&pool, window);
      client = c;
      c->SetLink(&link);
      c->Adopt(c);
      pool.SetSignUpClient(c);
      break;
    }
    default: {
      auto c = std::make_shared<CGameClient>(&pool, window, room);
      client = c;
      c->SetLink(&link);
      c->Adopt(c);
      pool.AddGameClient(c);
      break;
    }
  }
  // The link stores a plain pointer and has no share in the client's lifetime, so the client
  // itself must last until the link has made its final OnClose call.
  link.SetCallback(client.get());
  return client;
}

CServerClient* Registered(CPool& pool, int kind, int room) {
  // The lookups give null once the client has left the registry. `room` matters for the default
  // branch alone.
  switch (kind) {
    case CLIENT_AUTH:
      return pool.GetAuthClient();
    case CLIENT_LOBBY:
      return pool.GetLobbyClient();
    case CLIENT_SIGNUP:
      return pool.GetSignUpClient();
    default:
      return pool.GetGameClient(room);
  }
}

// Sub-typed pointers compared as the common base.
template <typename T>
CServerClient* Base(T* p) {
  return p;
}

TEST(ClientMessages, EveryKindReachesTheWindowOnItsThreadBeforeOnRecvReturns) {
  struct Case {
    int kind;
    int room;
    short type;
    std::string body;
    int64_t param1, param2;
  };
  // The bodies cover a zero byte in the middle (the explicit length 4 keeps it, where a C string
  // would stop after two bytes), plain text, an empty body and 300 bytes. The parameters cover
  // negative values and values wider than 32 bits, since the header carries each one as two
  // halves.
  const Case cases[] = {
      {CLIENT_AUTH, 0, 10002, std::string("\x01\x02\x00\x03", 4), 0, 0},
      {CLIENT_LOBBY, 0, 11052, "lobby", -2, 0x123456789LL},
      {CLIENT_SIGNUP, 0, 12050, std::string(), INT64_MIN, INT64_MAX},
      {CLIENT_GAME, 7, 13050, std::string(300, '\xAB'), 0x7FFFFFFF80000000LL, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Locals go in reverse order: the link first, then the registry, then the window, so the
    // window handle given to the client stays valid while the registry is torn down.
    NetWindow window;
    CPool pool;
    FakeLink link;
    auto client = MakeRegistered(pool, c.kind, c.room, link, window.Handle());
    bool returned = false;
    size_t seenWhenReturned = 0;
    // The worker makes the call while this thread runs the message loop. OnRecv waits for the
    // window's answer, so calling it without a loop running here would leave the worker stuck.
    RunOnWorker(window, [&] {
      returned = client->OnRecv(c.type, c.body.data(), short(c.body.size()), c.param1, c.param2);
      seenWhenReturned = window.messages.size();  // read after the UI thread answered
    });
    EXPECT_TRUE(returned);
    EXPECT_EQ(seenWhenReturned, 1u);
    ASSERT_EQ(window.messages.size(), 1u);
    const NetMsg& m = window.messages[0];
    EXPECT_EQ(m.thread, std::this_thread::get_id());
    EXPECT_EQ(m.header.id, c.type);
    EXPECT_EQ(m.header.len, int32_t(c.body.size()));
    EXPECT_EQ(m.body, c.body);
    // Unsigned copies make the shift well defined for negative values. For example 0x123456789
    // splits into low 0x23456789 and high 1, and -2 into low 0xFFFFFFFE and high 0xFFFFFFFF.
    const auto u1 = static_cast<uint64_t>(c.param1), u2 = static_cast<uint64_t>(c.param2);
    EXPECT_EQ(uint32_t(m.header.param1Low), uint32_t(u1));
    EXPECT_EQ(uint32_t(m.header.param1High), uint32_t(u1 >> 32));
    EXPECT_EQ(uint32_t(m.header.param2Low), uint32_t(u2));
    EXPECT_EQ(uint32_t(m.header.param2High), uint32_t(u2 >> 32));
    // The room travels in the header for game clients; the other kinds must report 0 there.
    EXPECT_EQ(m.header.roomId, c.kind == CLIENT_GAME ? c.room : 0);
    EXPECT_EQ(m.header.kind, c.kind);
  }
}

TEST(ClientEvents, LobbyClientLivesThroughAReconnectAndGoesAfterTheFinalClose) {
  for (int kind : {CLIENT_LOBBY, CLIENT_SIGNUP}) {
    SCOPED_TRACE(kind);
    NetWindow window;
    CPool pool;
    FakeLink link;
    // A weak pointer observes the client without prolonging its life, so it expires exactly when
    // the registry and the client itself have both let go.
    std::weak_ptr<CServerClient> watch;
    CServerClient* original = nullptr;
    CServerClient* during = nullptr;
    {
      auto client = MakeRegistered(pool, kind, 0, link, window.Handle());
      watch = client;
      original = client.get();
    }
    ASSERT_FALSE(watch.expired()) << "a client whose link runs must keep itself";
    // `during` is filled by the reconnect event alone. If that event never came it would stay null
    // and the comparison with `original` below would fail too.
    window.onEvent = [&](const NetEvent& e) {
      if (e.info.reconnect)
        during = Registered(pool, kind, 0);
    };
    RunOnWorker(window, [&] {
      // The plain pointer is fetched once and used for four calls, so the client must survive the
      // OnClose that announces a reconnect. Nothing uses `cb` after the final close, which may
      // free the client.
      ILinkCallback* cb = link.Callback();
      cb->OnConnect(true);
      cb->OnClose(false, true);
      cb->OnConnect(true);
      cb->OnClose(false, false);
    });
    // Event takes connected, room, active and reconnect in that order, so Event(0, 0, 0, 1) is a
    // close the link will try to recover from and Event(0, 0, 0, 0) is the final one.
    const NetEventInfo expected[] = {Event(1, 0, 0, 0), Event(0, 0, 0, 1), Event(1, 0, 0, 0),
                                     Event(0, 0, 0, 0)};
    ASSERT_EQ(window.events.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(window.events[i].kind, kind);
      EXPECT_TRUE(SameEvent(window.events[i].info, expected[i])) << i;
    }
    EXPECT_EQ(during, original) << "the same client stays registered while its link reconnects";
    EXPECT_EQ(link.Callback(), static_cast<ILinkCallback*>(original));
    // No handler here removes the client: for these two kinds the final close by itself empties
    // the registry's place. Game and authentication clients need the window's handler to do it.
    EXPECT_EQ(Registered(pool, kind, 0), nullptr);
    EXPECT_TRUE(watch.expired());
  }
}

TEST(ClientEvents, GameAndAuthClientsReportTheirCloseAndAreFreed) {
  struct Case {
    int kind;
    int room;
    bool active;
  };
  for (const Case& c : {Case{CLIENT_GAME, 9, true}, Case{CLIENT_AUTH, 0, false}}) {
    SCOPED_TRACE(c.kind);
    NetWindow window;
    CPool pool;
    FakeLink link;
    // The returned shared pointer is a temporary that ends with this statement, leaving the
    // registry and the client as the holders.
    std::weak_ptr<CServerClient> watch =
        MakeRegistered(pool, c.kind, c.room, link, window.Handle());
    // What the main window's connection-event handler does on a final close.
    window.onEvent = [&](const NetEvent& e) {
      // OnConnect raises an event through this same handler. Without the early return the client
      // would be removed as soon as it connected, before its close was reported.
      if (e.info.connected || e.info.reconnect)
        return;
      if (e.kind == CLIENT_GAME)
        pool.RemoveGameClient(e.info.roomId);
      else
        pool.RemoveAuthClient();
    };
    RunOnWorker(window, [&] {
      link.Callback()->OnConnect(true);
      link.Callback()->OnClose(c.active, false);
    });
    ASSERT_EQ(window.events.size(), 2u);
    EXPECT_TRUE(SameEvent(window.events[0].info, Event(1, c.room, 0, 0)));
    EXPECT_TRUE(SameEvent(window.events[1].info, Event(0, c.room, c.active, 0)));
    EXPECT_EQ(window.events[1].thread, std::this_thread::get_id());
    EXPECT_EQ(Registered(pool, c.kind, c.room), nullptr);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(link.Closes(), 0) << "a link that ended is not closed again";
  }
}

TEST(Registry, AReplacedClientIsClosedAndALateRemovalKeepsTheNewerOne) {
  struct Case {
    int kind;
    int room;
  };
  for (const Case& c : {Case{CLIENT_GAME, 5}, Case{CLIENT_AUTH, 0}, Case{CLIENT_LOBBY, 0},
                        Case{CLIENT_SIGNUP, 0}}) {
    SCOPED_TRACE(c.kind);
    NetWindow window;
    CPool pool;
    FakeLink oldLink, newLink;
    std::weak_ptr<CServerClient> oldWatch =
        MakeRegistered(pool, c.kind, c.room, oldLink, window.Handle());
    // Registering a second client under the same kind and room is what closes the first. The fake
    // link merely counts that Close and reports nothing back, so the old client's end is still
    // outstanding at this point.
    auto newer = MakeRegistered(pool, c.kind, c.room, newLink, window.Handle());
    EXPECT_EQ(oldLink.Closes(), 1) << "the replaced client's link is closed";
    EXPECT_EQ(newLink.Closes(), 0);
    EXPECT_EQ(Registered(pool, c.kind, c.room), newer.get());

    // The old link reports its end; the close handler removes "the client of the kind".
    window.onEvent = [&](const NetEvent& e) {
      if (e.info.connected || e.info.reconnect)
        return;
      switch (e.kind) {
        case CLIENT_GAME:
          pool.RemoveGameClient(e.info.roomId);
          break;
        case CLIENT_AUTH:
          pool.RemoveAuthClient();
          break;
        case CLIENT_LOBBY:
          pool.RemoveLobbyClient();
          break;
        default:
          pool.RemoveSignUpClient();
      }
    };
    // The old client is no longer registered, yet its link still calls it here. It must have kept
    // itself alive for this call, and the removal it triggers must not hit the newer client now in
    // its place.
    RunOnWorker(window, [&] { oldLink.Callback()->OnClose(true, false); });
    EXPECT_EQ(Registered(pool, c.kind, c.room), newer.get());
    EXPECT_TRUE(oldWatch.expired());
    EXPECT_EQ(newLink.Closes(), 0);
  }
}

TEST(Registry, CloseGameClientClosesOnlyThatRoomAndListsRoomsInOrder) {
  NetWindow window;
  CPool pool;
  FakeLink links[3];
  // The rooms are added out of order, so the sorted list below cannot come from insertion order.
  // Link i belongs to rooms[i]: links[1] is room 10.
  const int rooms[3] = {30, 10, 20};
  for (int i = 0; i < 3; ++i)
    MakeRegistered(pool, CLIENT_GAME, rooms[i], links[i], window.Handle());

  std::vector<int> order;
  for (CGameClient* g : pool.GetGameClients())
    order.push_back(g->RoomId());
  EXPECT_EQ(order, (std::vector<int>{10, 20, 30}));

  pool.CloseGameClient(99);  // no client: nothing changes
  EXPECT_EQ(pool.GetGameClients().size(), 3u);
  for (auto& l : links)
    EXPECT_EQ(l.Closes(), 0);

  pool.CloseGameClient(10);
  EXPECT_EQ(links[1].Closes(), 1);
  EXPECT_EQ(links[0].Closes() + links[2].Closes(), 0);
  // The client leaves the registry at once, although its link has not reported a final close.
  EXPECT_EQ(pool.GetGameClient(10), nullptr);
  EXPECT_NE(pool.GetGameClient(20), nullptr);
  EXPECT_NE(pool.GetGameClient(30), nullptr);

  // A removal for a room whose client still runs is not a removal of that client.
  pool.RemoveGameClient(20);
  EXPECT_NE(pool.GetGameClient(20), nullptr);
}

TEST(Registry, ClosingALinkThatReportsOnTheClosingThreadReentersSafely) {
  // A lobby or sign-up link waiting for a reconnect reports its close inside Close(), on
  // the user-interface thread; the close handler then asks the registry to close the client
  // again, and the registry and the client let go of it. The lobby closes these links both
  // through the registry and through the registry's plain pointer to the client: either way
  // the client stays alive until the closer is done with it, and goes afterwards.
  const struct {
    int kind;
    bool throughPointer;
  } cases[] = {{CLIENT_LOBBY, false}, {CLIENT_LOBBY, true}, {CLIENT_SIGNUP, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + (c.throughPointer ? " pointer" : " registry"));
    NetWindow window;
    CPool pool;
    FakeLink link;
    // Close now calls OnClose(true, false) before it returns, on the calling thread. That is the
    // window's own thread, so the event is handled without a worker or a message loop.
    link.closeCallsBack = true;
    std::weak_ptr<CServerClient> watch = MakeRegistered(pool, c.kind, 0, link, window.Handle());
    auto registered = [&]() -> CServerClient* {
      // The cast gives both branches a common type; pointers to two sibling classes have none of
      // their own.
      return c.kind == CLIENT_LOBBY ? static_cast<CServerClient*>(pool.GetLobbyClient())
                                    : pool.GetSignUpClient();
    };
    auto closeThroughRegistry = [&] {
      if (c.kind == CLIENT_LOBBY)
        pool.CloseLobbyClient();
      else
        pool.CloseSignUpClient();
    };
    window.onEvent = [&](const NetEvent& e) {
      if (!e.info.connected && !e.info.reconnect) {
        // Taking the link away first means the repeated close below finds no link to call, so
        // link.Closes() stays at 1 and the close does not call back into itself. The lookup is
        // tested for null because the client may have left the registry by then.
        if (CServerClient* client = registered())
          client->SetLink(nullptr);
        closeThroughRegistry();
      }
    };
    bool aliveInsideClose = false;
    // This runs after the nested OnClose has returned but before Close does, when the event
    // handler has finished and the closer is still inside its call. A client freed by the handler
    // would show up here as expired.
    link.afterClose = [&] { aliveInsideClose = !watch.expired(); };
    if (c.throughPointer) {
      // No shared pointer is held in this scope, so nothing in the test itself keeps the client
      // alive during CloseLink.
      CServerClient* client = registered();
      ASSERT_NE(client, nullptr);
      client->CloseLink();
    } else {
      closeThroughRegistry();
    }
    EXPECT_EQ(link.Closes(), 1);
    EXPECT_TRUE(aliveInsideClose);
    // The close made again from inside the handler must not raise a second event. The active flag
    // is 1 because the fake link reports its close that way.
    ASSERT_EQ(window.events.size(), 1u);
    EXPECT_TRUE(SameEvent(window.events[0].info, Event(0, 0, 1, 0)));
    EXPECT_EQ(registered(), nullptr);
    EXPECT_TRUE(watch.expired());
  }
}

TEST(Registry, ClientsWhoseLinksNeverEndedGoWithTheRegistry) {
  // The link pool goes before the registry and deletes the links still open without a
  // final close; the clients that keep themselves for those links must not outlive it.
  NetWindow window;
  // The links and the window are declared outside the inner block, so they are still valid while
  // the registry is destroyed at its end.
  FakeLink links[5];
  std::vector<std::weak_ptr<CServerClient>> watches;
  {
    CPool pool;
    watches.push_back(MakeRegistered(pool, CLIENT_AUTH, 0, links[0], window.Handle()));
    watches.push_back(MakeRegistered(pool, CLIENT_LOBBY, 0, links[1], window.Handle()));
    watches.push_back(MakeRegistered(pool, CLIENT_SIGNUP, 0, links[2], window.Handle()));
    watches.push_back(MakeRegistered(pool, CLIENT_GAME, 4, links[3], window.Handle()));
    // Replaced: no longer registered, its closed link never reported back either.
    watches.push_back(MakeRegistered(pool, CLIENT_GAME, 4, links[4], window.Handle()));
    // The fifth client took room 4 from the fourth, which closed links[3]. That link never reports
    // back, so the fourth client stays alive unregistered, and the registry's destruction has to
    // release it as well.
    EXPECT_EQ(links[3].Closes(), 1);
    for (const auto& w : watches)
      EXPECT_FALSE(w.expired()) << "a client whose link may still call it stays";
  }
  for (size_t i = 0; i < watches.size(); ++i)
    EXPECT_TRUE(watches[i].expired()) << i;
}

TEST(AuthClient, QueuedMessagesGoOutInOrderOnConnectAndAreDroppedWhenTheLinkIsDown) {
  for (bool connectFirst : {true, false}) {
    SCOPED_TRACE(connectFirst);
    NetWindow window;
    CPool pool;
    FakeLink link;
    auto client = std::static_pointer_cast<CAuthClient>(
        MakeRegistered(pool, CLIENT_AUTH, 0, link, window.Handle()));

    // Three requests made while the link is not up yet.
    MsgAuthLogin login;
    std::strcpy(login.login.account, "player1");
    // The call returns true although nothing has been sent: with no connection yet the login goes
    // into the same queue that QueuePending fills, which is why three are pending below.
    EXPECT_TRUE(SendMsgAuthLogin(*client, login)) << "an authentication request waits";
    client->QueuePending(10020, "second", 6);
    client->QueuePending(10030, "", 0);
    EXPECT_EQ(client->PendingCount(), 3u);
    EXPECT_TRUE(link.Sent().empty());

    if (connectFirst)
      RunOnWorker(window, [&] { link.Callback()->OnConnect(true); });
    // The flush runs in both rounds. After a connect the three messages go out, and the exact
    // count of 3 shows that connecting and flushing together send none twice. Without a connect
    // the queue is emptied and its messages are lost.
    client->FlushPending();
    EXPECT_EQ(client->PendingCount(), 0u);
    const auto sent = link.Sent();
    if (!connectFirst) {
      EXPECT_TRUE(sent.empty());
      continue;
    }
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].type, MSGAUTHLOGIN);
    // The body is the whole login structure, so the account name is searched for inside it rather
    // than compared with it.
    EXPECT_NE(sent[0].body.find("player1"), std::string::npos);
    EXPECT_EQ(sent[1].type, 10020);
    EXPECT_EQ(sent[1].body, "second");
    EXPECT_EQ(sent[2].type, 10030);
    EXPECT_EQ(sent[2].body, "");
    for (const auto& s : sent) {
      EXPECT_EQ(s.param1, 0);
      EXPECT_EQ(s.param2, 0);
    }
  }
}

TEST(ClientLog, ClosesOfClientsAndRegistryAreLoggedAtDebugLevel) {
  // The process-wide writer, its file in a temporary folder of the test's own.
  std::tm day{};
  // tm_year counts from 1900 and tm_mon from 0, so month 1 is February. The folder name writes it
  // as 2031-2 without padding, while the file name and the line stamps use 02.
  day.tm_year = 2031 - 1900;
  day.tm_mon = 1;
  day.tm_mday = 3;
  day.tm_hour = 2;  // 10:00 in China
  // timegm reads the fields as UTC and gives seconds; the clock takes milliseconds, hence the
  // factor of 1000.
  platform::ScopedManualClock clock(int64_t(timegm(&day)) * 1000);
  char root[] = "/tmp/client_log_XXXXXX";
  // mkdtemp writes the final name over the X's in `root`, so the array has to be writable and the
  // paths below must be built after this call.
  ASSERT_NE(mkdtemp(root), nullptr);
  const std::filesystem::path folder = root;
  const std::filesystem::path file = folder / "log/2031-2/Lobby_2031-02-03.log";
  Base::CLogThread::Start(folder.string() + "/log/");
  // The level is set before the first close, so that the debug lines expected below are let
  // through.
  Base::CLogThread::SetLevel(Base::CLogThread::kDebug);

  NetWindow window;
  {
    CPool pool;
    FakeLink links[4];
    auto auth = MakeRegistered(pool, CLIENT_AUTH, 0, links[0], window.Handle());
    auto lobby = MakeRegistered(pool, CLIENT_LOBBY, 0, links[1], window.Handle());
    auto signUp = MakeRegistered(pool, CLIENT_SIGNUP, 0, links[2], window.Handle());
    auto game = MakeRegistered(pool, CLIENT_GAME, 7, links[3], window.Handle());
    // One worker makes the four calls in turn and is joined before the registry's closes begin,
    // which fixes the order of the lines in the file.
    RunOnWorker(window, [&] {
      links[0].Callback()->OnClose(true, false);
      links[1].Callback()->OnClose(false, true);
      links[2].Callback()->OnClose(false, false);
      links[3].Callback()->OnClose(true, false);
    });
    // These calls log even when there is no client left to close: the sign-up client's final close
    // above has already taken it out of the registry, and room 8 never had one.
    pool.CloseAuthClient();
    pool.CloseLobbyClient();
    pool.CloseSignUpClient();
    pool.CloseGameClient(7);
    pool.RemoveGameClient(8);  // the same text as a close
  }
  const std::vector<std::string> expected = {
      "CAuthClient::OnClose bactive = 1, reconnect = 0",
      "CLobbyClient::OnClose bactive = 0, reconnect = 1",
      "CSignUpClient::OnClose bactive = 0, reconnect = 0",
      "CGameClient::OnClose bactive = 1, reconnect = 0",
      "CPool::CloseAuthClient",
      "CPool::CloseLobbyClient",
      "CPool::CloseSignUpClient",
      "CPool::CloseGameClient roomid = 7",
      "CPool::CloseGameClient roomid = 8",
  };
  // The worker wakes for each queued line; the clock stays put, so every line has its
  // stamp.
  std::string text;
  // The file is read afresh on each try. Until the writer has created it the stream yields
  // nothing, the count is 0 and the wait goes on. If lines are still missing when the wait ends,
  // the comparison below fails.
  testsupport::WaitUntil([&] {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return size_t(std::count(text.begin(), text.end(), '\n')) >= expected.size();
  });
  // The writer is stopped before its folder is deleted, so it cannot write there afterwards.
  Base::CLogThread::Stop();
  std::filesystem::remove_all(folder);
  std::string want;
  for (const std::string& line : expected)
    want += "2031-02-03 10:00:00 [DEBUG] " + line + "\r\n";
  EXPECT_EQ(text, want);
}

TEST(AuthClient, ABodyLargerThanALinkCarriesIsNotQueued) {
  // Queueing needs neither a registry nor a window, and this client is never adopted, so it can
  // live on the stack.
  CAuthClient client(nullptr, platform::kNoWindow);
  std::string big(10201, 'x');
  client.QueuePending(10001, big.data(), int32_t(big.size()));
  // The same buffer offered with a length of 10200 is accepted, while 10201 was refused: the limit
  // itself still fits, and one byte more does not.
  client.QueuePending(10001, big.data(), 10200);
  EXPECT_EQ(client.PendingCount(), 1u);
}

}  // namespace

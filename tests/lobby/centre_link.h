// A lobby's links to the test centre's lobby and game servers (tests/peers/gamecentre/), on
// one window, over real links: the link pool, the client registry and the connect worker
// as the lobby runs them. When a link is up the window logs in (lobby link) or enters the
// room (game link) with the session values that the centre's "session" command handed out;
// every other server message reaches the subclass on the window's thread.
//
// User-interface thread only.
#pragma once

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "net/client_pool.h"
#include "net/clients.h"
#include "net/connect_svr.h"
#include "net/link_interfaces.h"
#include "platform/ui/window.h"
#include "protocol/bin_stream.h"
#include "protocol/msg_ids.h"
#include "protocol/senders.h"
#include "tests/lobby/lobby_test_support.h"
#include "tests/lobby/signin_centre.h"

namespace centretest {

// The session values of a signed-in demo account.
struct Session {
  std::string account;
  int32_t areaId = 1;
  int32_t userId = 0;
  std::string digest;
  uint8_t token[16] = {};

  // Signs the account `name` in through the centre's "session" command; false without an answer.
  bool Open(signintest::GameCentre& centre, const std::string& name) {
    if (!centre.Order("session " + name))
      return false;
    account = name;
    std::string line;  // printed before the command's OK
    for (const std::string& seen : centre.Seen())
      if (seen.rfind("SESSION ", 0) == 0)
        line = seen;
    std::istringstream words(line);
    std::string tag, hex;
    words >> tag >> userId >> hex >> digest;
    if (hex.size() != 2 * sizeof token)
      return false;
    for (size_t i = 0; i < sizeof token; ++i)
      token[i] = static_cast<uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
    return true;
  }
  int64_t Key() const { return (int64_t{areaId} << 32) | static_cast<uint32_t>(userId); }
};

// The centre's next event line that begins with `prefix`, while this thread serves its
// windows' messages (the links' events wait for them); empty after a minute.
inline std::string AwaitLine(signintest::GameCentre& centre, const std::string& prefix) {
  std::string line;
  lobby_test::PumpUntil([&] {
    line = centre.WaitFor(prefix, std::chrono::milliseconds(5));
    return !line.empty();
  });
  return line;
}

class CentreLink : public platform::Window, public IConnectHost {
 public:
  Session session;
  CPool registry;
  ILinkPool* pool = nullptr;
  std::unique_ptr<CConnectSvr> worker;

  bool Start(const char* className) {
    CreateParams p;
    p.className = className;
    if (!Create(p))
      return false;
    registry.SetNotifyWindow(Handle());
    pool = CreateLinkPool();
    pool->SetCallback(&registry, 15);
    if (!pool->Start(0, 0, 4))
      return false;
    worker = std::make_unique<CConnectSvr>(this, &registry);
    return worker->Start();
  }
  // Ends the worker and the pool; the pool's release waits for its threads, so the window
  // goes on serving its messages meanwhile.
  void Stop() {
    if (!pool)
      return;
    worker.reset();
    std::atomic<bool> released{false};
    std::thread stopper([&] {
      ReleaseLinkPool(pool);
      released = true;
    });
    lobby_test::PumpUntil([&] { return released.load(); }, std::chrono::seconds(30));
    stopper.join();
  }
  void Connect(const std::string& host, int32_t port, int32_t roomId) {
    worker->AddConnect(CLIENT_GAME, host, port, roomId);
  }
  void ConnectLobby(const std::string& host, int32_t port) {
    worker->AddConnect(CLIENT_LOBBY, host, port, 0);
  }
  IMsgClient* Game(int32_t roomId) { return registry.GetGameClient(roomId); }
  IMsgClient* Lobby() { return registry.GetLobbyClient(); }

  // The sit-down request from no seat: a seat, or a table to watch, with its password.
  void SitDown(int32_t roomId, int32_t table, int32_t seat, const std::string& password,
               bool watch) {
    MsgSitDown m;
    m.roomId = roomId;
    m.areaId = session.areaId;
    m.userId = session.userId;
    m.table = m.seat = -1;
    m.wantedTable = table;
    m.wantedSeat = seat;
    m.flag1 = password.empty() ? 0 : 1;
    std::strncpy(m.password, password.c_str(), sizeof m.password - 1);
    m.flag2 = watch;
    SendMsgSitDown(*Game(roomId), m);
  }
  // The seat request to no seat.
  void StandUp(int32_t roomId) { SitDown(roomId, -1, -1, "", false); }
  // The leave notice, MSGPLAYERACT action 0.
  void LeaveRoom(int32_t roomId) {
    MsgPlayerAct m;
    m.roomId = roomId;
    m.areaId = session.areaId;
    m.userId = session.userId;
    SendMsgPlayerAct(*Game(roomId), m);
  }

  // IConnectHost
  ILinkPool* ConnectLinkPool() override { return pool; }
  void EndWaitScreen() override {}
  void EraseConnecting(int) override {}

 protected:
  template <typename R, typename F>
  static void Read(const char* body, int32_t len, F&& then) {
    auto r = std::make_unique<R>();
    BinStream s(body, static_cast<size_t>(len));
    r->Read(s);
    then(*r);
  }
  // A game link of the room went down for good (`active` clear) or for a reconnect.
  virtual void OnLinkDown(int32_t roomId, bool active) {}
  virtual void OnServerMessage(const NetMsgHeader& header, const char* body) = 0;

  platform::LResult OnMessage(uint32_t id, platform::WParam w, platform::LParam l) override {
    if (id == WM_LOBBY_NETEVENT) {
      const auto* e = reinterpret_cast<const NetEventInfo*>(l);
      if (w == CLIENT_LOBBY && e->connected) {
        LoginData m;
        std::strncpy(m.account, session.account.c_str(), sizeof m.account - 1);
        m.areaId = session.areaId;
        m.userId = session.userId;
        std::strncpy(m.passwordHash, session.digest.c_str(), sizeof m.passwordHash - 1);
        std::memcpy(m.token, session.token, sizeof session.token);
        SendMsgLsLogin(*Lobby(), m);
      } else if (w == CLIENT_GAME && e->connected) {
        MsgGsClientEnter m;
        m.roomId = e->roomId;
        m.areaId = session.areaId;
        m.userId = session.userId;
        std::strncpy(m.passwordHash, session.digest.c_str(), sizeof m.passwordHash - 1);
        std::memcpy(m.token, session.token, sizeof session.token);
        SendMsgGsClientEnter(*Game(e->roomId), m);
      } else if (w == CLIENT_GAME) {
        OnLinkDown(e->roomId, e->active);
      }
      return 0;
    }
    if (id == WM_LOBBY_NETMSG)
      OnServerMessage(*reinterpret_cast<const NetMsgHeader*>(w), reinterpret_cast<const char*>(l));
    return 0;
  }
};

}  // namespace centretest

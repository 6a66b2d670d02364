// The lobby's data against the Python test centre over a real link: the lobby login goes
// out when the lobby link comes up, its result enters the lobby, whose refresh request
// carries the entry mask; the player's base data, values and items arrive and reach the
// session; a failure code shows its text.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "lobby/network/lobby_network.h"
#include "lobby/sums/lobby_core.h"
#include "net/client_pool.h"
#include "net/clients.h"
#include "net/connect_svr.h"
#include "net/link_interfaces.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "tests/lobby/fake_views_test.h"
#include "tests/lobby/server_link_test.h"
#include "tests/protocol/peer.h"
#include "tests/support/command_output.h"
#include "tests/support/peer_process.h"

namespace {

using namespace lobby;
using testing_records::PeerBlock;

using lobby_test::PumpUntil;

// A server message body encoded by the test centre from a value it builds itself:
// `python` adjusts `v`, the blank value of message `id`.
std::string CentreBody(int id, const std::string& python) {
  const std::string script =
      std::string(TEST_BINARY_DIR) + "/result_server_encode_" + std::to_string(::getpid()) + ".py";
  {
    FILE* f = std::fopen(script.c_str(), "w");
    std::fprintf(f,
                 "import sys\nsys.path.insert(0, '%s/tests/peers')\n"
                 "from gamecentre import records\nv = records.blank(%d)\n%s\n"
                 "print(records.encode_received(%d, v).hex())\n",
                 TEST_SOURCE_DIR, id, python.c_str(), id);
    std::fclose(f);
  }
  std::string out = testsupport::CommandOutput("python3 " + script);
  std::remove(script.c_str());
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
    out.pop_back();
  return out.empty() ? "-" : out;
}

// The decoded fields of a request the centre received ("RECV type len p1 p2 hex").
testing_records::FieldMap DecodeReceived(const std::string& line, int32_t* type) {
  std::istringstream in(line);
  std::string word, hex;
  int len = 0;
  long long p1 = 0, p2 = 0;
  in >> word >> *type >> len >> p1 >> p2 >> hex;
  std::vector<PeerBlock> blocks;
  EXPECT_TRUE(
      testing_records::RunPeer("decode-sent", std::to_string(*type) + " " + hex + "\n", blocks));
  return blocks.empty() ? testing_records::FieldMap{} : blocks[0].fields;
}

std::string Hx(const std::string& text) {
  return testing_records::Hex(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// What the handlers need of the windows; the lobby entry does what the login chain does
// after the lobby login: it asks for the player's data with the entry mask.
class CentreWindows : public lobby_test::FakeLobbyWindows {
 public:
  LobbyCore* core = nullptr;
  struct Box {
    int32_t kind, face;
    std::string text;
  };
  std::vector<Box> boxes;
  int entered = 0;
  std::map<int32_t, int32_t> bag;

  void EnterLobby() override {
    ++entered;
    core->requests.RequestRefreshInfo(0x104BB, 0);
  }
  void ShowNotice(const Notice& n) override { boxes.push_back({n.kind, n.face, n.text}); }
  void SetPropCount(int32_t id, int32_t n) override { bag[id] = n; }
  void AddProp(int32_t id, int32_t n) override { bag[id] += n; }
  void SubProp(int32_t id, int32_t n) override { bag[id] -= n; }
};

// Message 1025 through the core's router; the lobby link's connect sends the lobby login.
class CentreWindow : public platform::Window {
 public:
  explicit CentreWindow(LobbyCore& core) : core_(core) {
    CreateParams p;
    p.className = "CLobbyDlg";
    p.rect = platform::Rect{0, 0, 10, 10};
    Create(p);
  }
  ~CentreWindow() override { Destroy(); }

 protected:
  platform::LResult OnMessage(uint32_t id, platform::WParam w, platform::LParam l) override {
    if (id == WM_LOBBY_NETMSG)
      return core_.router.OnNetMsg(w, l);
    if (id != WM_LOBBY_NETEVENT)
      return 0;
    NetEventInfo info;
    std::memcpy(&info, reinterpret_cast<const void*>(l), sizeof info);
    if (info.connected && int(w) == CLIENT_LOBBY)
      core_.requests.RequestLobbyLogin();
    return 0;
  }

 private:
  LobbyCore& core_;
};

class ResultServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    windows_.core = &core_;
    windows_.AttachAll(core_.views);
    core_.SetPool(&registry_);
    core_.requests.SetMachineCode([] { return std::string("00-11-22-33-44-55"); });
    core_.session.areaId = 7;
    core_.session.userId = 1234;
    core_.session.account = "alice";
    core_.session.passwordHash = "0123456789ABCDEF0123456789ABCDEF";
    window_ = std::make_unique<CentreWindow>(core_);
    core_.results.SetMainWindow(window_->Handle());
    registry_.SetNotifyWindow(window_->Handle());
    ASSERT_NO_FATAL_FAILURE(lobby_test::StartServerLinks(registry_, network_, pool_, worker_));
  }
  void TearDown() override {
    lobby_test::StopServerLinks(pool_, worker_);
    window_.reset();
  }

  std::string PeerLine(nettest::PeerProcess& peer, const std::string& prefix) {
    return lobby_test::PumpPeerLine(peer, prefix);
  }

  CPool registry_;
  CentreWindows windows_;
  LobbyCore core_{nullptr, [](int, const std::string&) {}};
  CLobbyNetwork network_;
  std::unique_ptr<CentreWindow> window_;
  ILinkPool* pool_ = nullptr;
  std::unique_ptr<CConnectSvr> worker_;
};

TEST_F(ResultServerTest, LobbyLoginEntersTheLobbyAndThePlayersDataReachesTheSession) {
  nettest::PeerProcess peer;
  ASSERT_TRUE(peer.Start({}));
  worker_->AddConnect(CLIENT_LOBBY, "127.0.0.1", peer.Port(), 0);

  // The lobby login goes out when the link comes up.
  int32_t type = 0;
  testing_records::FieldMap login = DecodeReceived(PeerLine(peer, "RECV 11001 "), &type);
  ASSERT_EQ(type, 11001);
  EXPECT_EQ(login["account"], Hx("alice"));
  EXPECT_EQ(login["areaId"], "7");
  EXPECT_EQ(login["userId"], "1234");
  EXPECT_EQ(login["passwordHash"], Hx(core_.session.passwordHash));

  // Its result enters the lobby; the entry's refresh request carries mask 0x104BB.
  peer.Command("send 10 " + CentreBody(10, "v.update(request=11001, code=0, text=b'')"));
  testing_records::FieldMap refresh = DecodeReceived(PeerLine(peer, "RECV 20 "), &type);
  EXPECT_EQ(windows_.entered, 1);
  EXPECT_EQ(refresh["mask"], std::to_string(0x104BB));
  EXPECT_EQ(refresh["value"], "0");
  EXPECT_EQ(refresh["account"], Hx("alice"));
  EXPECT_EQ(refresh["userId"], "1234");

  // Base data, values and items of the player.
  peer.Command("send 21 " + CentreBody(21,
                                       "v.update(areaId=7, userId=1234)\n"
                                       "v['info']['nickname'] = b'Alice'\n"
                                       "v['info']['value'] = [3, 3, 0, 2, 0, 0, 900, 0x102]"));
  peer.Command("send 22 " +
               CentreBody(22,
                          "v.update(areaId=7, userId=1234)\n"
                          "v['values']['value'] = [11, 22, 33, 44, 55, 66, 77, 88, 99]"));
  peer.Command("send 24 " +
               CentreBody(24,
                          "v.update(areaId=7, userId=1234, count=1)\n"
                          "v['items'] = [dict(value0=22, value1=5, value2=0, value3=0, "
                          "value4=0, value5=0)]"));
  ASSERT_TRUE(PumpUntil([&] { return windows_.bag.count(22) != 0; }));
  EXPECT_EQ(core_.session.Nickname(), "Alice");
  EXPECT_EQ(core_.session.baseInfo.value[PlayerBaseInfo::kExperience], 900);
  EXPECT_TRUE(core_.session.hasSafePassword);
  const int32_t expected[9] = {11, 22, 33, 44, 55, 66, 77, 88, 99};
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(core_.session.values.value[i], expected[i]) << i;
  EXPECT_EQ(windows_.bag[22], 5);

  // A failure code shows its text.
  peer.Command("send 10 " + CentreBody(10, "v.update(request=11001, code=100007, text=b'')"));
  ASSERT_TRUE(PumpUntil([&] { return !windows_.boxes.empty(); }));
  EXPECT_EQ(windows_.boxes[0].kind, 24);
  EXPECT_EQ(windows_.boxes[0].face, 1);
  EXPECT_EQ(windows_.boxes[0].text, "认证失败，密码错误");
  registry_.CloseLobbyClient();
}

}  // namespace

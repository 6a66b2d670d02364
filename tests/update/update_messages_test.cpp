/*
 * Checks the binary update messages against an independent Python encoder and by decoding them
 * again. Each record in the table is encoded here, while the same fields go to the peer script as
 * command-line arguments, and the two results are compared as hex text. Further tests decode
 * records to show that texts may fill their whole field and that cut-off payloads throw.
 */
#include "update/shared/update_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/bin_stream.h"
#include "tests/support/command_output.h"
#include "tests/support/updater_stand_in.h"

namespace {

using namespace UpdateProtocol;

// Text fields travel to the script as hex, so Chinese characters and backslashes need no quoting
// on the command line.
std::string Hex(const std::string& bytes) {
  return testsupport::HexText(bytes);
}

std::string Hex(const std::vector<uint8_t>& bytes) {
  return Hex(std::string(bytes.begin(), bytes.end()));
}

// The test centre's encoding of the same record.
std::string PeerEncoding(const std::string& args) {
  int status = -1;
  std::string out = testsupport::CommandOutput(
      "python3 " TEST_SOURCE_DIR "/tests/peers/gamecentre/updater.py encode " + args, {}, &status);
  EXPECT_EQ(status, 0) << args;
  // A trailing newline in the script's output would make the comparison with the local hex text
  // fail.
  while (!out.empty() && out.back() == '\n')
    out.pop_back();
  return out;
}

const std::string k256(256, 'k');  // a text as wide as its field: no terminating zero
const std::string k300(300, 'x');  // longer than its field: cut

TEST(UpdateMessagesTest, EveryMessageMatchesTheTestCentreByteForByte) {
  ModuleRequest module{3, "象棋", k256, "games\\", "Update/Games/", "Update\\Temp\\"};
  LobbyRequest lobby{module, 1, 2, 0, "1.0.0.2b", "/opt/gc/Lobby"};
  // lobby already holds its own copy of module, so these changes leave the plain module case
  // alone. The folders stay the same in both, which is why the lobby arguments below reuse them.
  lobby.module.name = "游戏大厅更新包";
  lobby.module.key = "Lobby";
  struct Case {
    const char* name;
    std::vector<uint8_t> ours;
    std::string peerArgs;
    // Full record length, however short the texts are. For the lobby result, 1036 is its 1024-byte
    // text field plus 12 bytes; the module result adds two 256-byte texts to that, giving 1548.
    size_t size;
  } cases[] = {
      {"add server", Encode(AddServer{"http://10.0.0.1/dl/", 1, -7}),
       "ADD_SERVER host=" + Hex(std::string("http://10.0.0.1/dl/")) + " type=1 extra=-7", 1040},
      {"update module", Encode(module),
       "UPDATE_MODULE servertype=3 name=" + Hex(module.name) + " key=" + Hex(k256) +
           " local=" + Hex(module.localFolder) + " net=" + Hex(module.netFolder) +
           " temp=" + Hex(module.tempFolder),
       3596},
      {"module result", Encode(ModuleResult{"base", k300, 1, "完成更新"}),
       "MODULE_RESULT key=" + Hex(std::string("base")) + " name=" + Hex(k300) +
           " result=1 text=" + Hex(std::string("完成更新")),
       1548},
      {"update lobby", Encode(lobby),
       "UPDATE_LOBBY servertype=3 name=" + Hex(lobby.module.name) +
           " key=" + Hex(std::string("Lobby")) + " local=" + Hex(module.localFolder) +
           " net=" + Hex(module.netFolder) + " temp=" + Hex(module.tempFolder) +
           " repeat=1 mode=2 keeprunning=0 version=" + Hex(std::string("1.0.0.2b")) +
           " lobbypath=" + Hex(std::string("/opt/gc/Lobby")),
       4128},
      {"lobby result", Encode(LobbyResult{2, "任务被用户取消"}),
       "LOBBY_RESULT result=2 text=" + Hex(std::string("任务被用户取消")), 1036},
      {"close", EncodeValue(UPDMSG_CLOSE, 0), "CLOSE arg=0", 12},
      {"window pos", Encode(WindowPos{0, -1, -1, -1, -1, 0x43}),
       "SET_WINDOW_POS after=0 x=-1 y=-1 cx=-1 cy=-1 flags=67", 32},
      {"key case", EncodeValue(UPDMSG_KEY_CASE, 1), "KEY_CASE flag=1", 12},
      {"skin", EncodeValue(UPDMSG_SET_SKIN, 2), "SET_SKIN set=2", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.ours.size(), c.size);
    EXPECT_EQ(Hex(c.ours), PeerEncoding(c.peerArgs));
  }
}

TEST(UpdateMessagesTest, DecodingGivesTheFieldsBackAndTextsStopAtTheirWidth) {
  // The key fills its 256 bytes with no terminating zero, so the decoder has to stop at the field
  // width or it would run on past the key.
  const std::vector<uint8_t> result = Encode(ModuleResult{k256, "象棋", 0, "完成更新"});
  EXPECT_EQ(MessageId(result.data(), result.size()), UPDMSG_MODULE_RESULT);
  const ModuleResult r = DecodeModuleResult(result.data(), result.size());
  EXPECT_EQ(r.key, k256);
  EXPECT_EQ(r.name, "象棋");
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.text, "完成更新");

  const std::vector<uint8_t> lobby = Encode(LobbyResult{1, k300});
  const LobbyResult l = DecodeLobbyResult(lobby.data(), lobby.size());
  EXPECT_EQ(l.result, 1);
  EXPECT_EQ(l.text, k300);  // 300 bytes fit the 1024-byte field

  LobbyRequest request;
  request.module.key = "Lobby";
  request.mode = 2;
  request.version = std::string(260, 'v');
  request.lobbyPath = "/x/Lobby";
  const std::vector<uint8_t> bytes = Encode(request);
  const LobbyRequest back = DecodeLobbyRequest(bytes.data(), bytes.size());
  EXPECT_EQ(back.module.key, "Lobby");
  EXPECT_EQ(back.mode, 2);
  EXPECT_EQ(back.version, std::string(260, 'v'));
  EXPECT_EQ(back.lobbyPath, "/x/Lobby");
}

TEST(UpdateMessagesTest, ShortPayloadsThrowTheCodecError) {
  const std::vector<uint8_t> full = Encode(ModuleResult{"a", "b", 0, "c"});
  // Length 7 is too short even for the message id, 520 stops part way, and the last size lacks a
  // single byte: a record is accepted only when complete.
  for (size_t size : {size_t(0), size_t(7), size_t(520), full.size() - 1}) {
    SCOPED_TRACE(size);
    EXPECT_THROW(DecodeModuleResult(full.data(), size), biosexception);
  }
  EXPECT_THROW(MessageId(full.data(), 7), biosexception);
  EXPECT_NO_THROW(DecodeModuleResult(full.data(), full.size()));
}

}  // namespace

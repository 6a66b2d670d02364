// Every request the lobby sends, serialised by its sender and read by the Python test
// centre: the peer must find each field where the record put it, and nothing more.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

#include "protocol/msg_ids.h"
#include "protocol/senders.h"
#include "tests/protocol/peer.h"
#include "tests/protocol/record_walkers.h"
#include "tests/protocol/recorder.h"

namespace {

using testing_records::FieldMap;
using testing_records::PeerBlock;
using testing_records::RecordingClient;

// Fills a record in the given style, sends it, and returns the record's fields.
using SendCase = std::function<FieldMap(int style, RecordingClient& client, bool& result)>;

// The record and client types are deduced from the sender's signature, so a table row names only
// the function. The returned closure keeps just the function pointer; each call makes its own
// record.
template <typename R, typename Client>
SendCase Case(bool (*sender)(Client&, const R&)) {
  return [sender](int style, RecordingClient& client, bool& result) {
    // make_unique value-initialises the record, and it lives until its fields have been dumped.
    auto record = std::make_unique<R>();
    testing_records::Filler filler(style);
    // The record's own Serialize is run with the filler as its archive, so the style decides the
    // values of the fields it visits.
    R::Serialize(filler, *record);
    result = sender(client, *record);
    // Dumped from the same record the sender was given, so the expected fields come from the
    // record and not from the bytes sent.
    return testing_records::Dump(*record);
  };
}

// One row of the table: the id is expected both on the packet and in the peer's list, and the name
// must equal the one the peer gives for that id.
struct SentCase {
  int32_t id;
  const char* name;
  SendCase send;
};

const std::vector<SentCase>& SentTable() {
  // Built once and returned by reference. The test finds a result's row by position, so the order
  // must stay the same between sending and checking.
  static const std::vector<SentCase> table = {
      {MSGNETTYPE, "MSGNETTYPE", Case(SendMsgNetType)},
      {MSGGMOPERATE, "MSGGMOPERATE", Case(SendMsgGmOperate)},
      {MSGREFRESHINFO, "MSGREFRESHINFO", Case(SendMsgRefreshInfo)},
      {MSGMARKMAIL, "MSGMARKMAIL", Case(SendMsgMarkMail)},
      {MSGMODIFYPASSWORD, "MSGMODIFYPASSWORD", Case(SendMsgModifyPassword)},
      {MSGRESETSAFEPSD, "MSGRESETSAFEPSD", Case(SendMsgResetSafePassword)},
      {MSGBANKINOUT, "MSGBANKINOUT", Case(SendMsgBankInOut)},
      {MSGCHAT, "MSGCHAT", Case(SendMsgChat)},
      {MSGVERIFYCODE, "MSGVERIFYCODE", Case(SendMsgVerifyCode)},
      {MSGPLAYERITEMACT, "MSGPLAYERITEMACT", Case(SendMsgPlayerItemAct)},
      {MSGBUYITEM, "MSGBUYITEM", Case(SendMsgBuyItem)},
      {MSGTASKACT, "MSGTASKACT", Case(SendMsgTaskAct)},
      {MSG125, "MSG125", Case(SendMsg125)},
      {MSGAUTHLOGIN, "MSGAUTHLOGIN", Case(SendMsgAuthLogin)},
      {MSGAUTH10020, "MSGAUTH10020", Case(SendMsgAuth10020)},
      {MSGAUTH10030, "MSGAUTH10030", Case(SendMsgAuth10030)},
      {MSGAUTH10040, "MSGAUTH10040", Case(SendMsgAuth10040)},
      {MSGLSLOGIN, "MSGLSLOGIN", Case(SendMsgLsLogin)},
      {MSGLSMODIFYINFO, "MSGLSMODIFYINFO", Case(SendMsgLsModifyInfo)},
      {MSGLSBINDMACHINE, "MSGLSBINDMACHINE", Case(SendMsgLsBindMachine)},
      {MSGBANKTRANSFER, "MSGBANKTRANSFER", Case(SendMsgBankTransfer)},
      {MSGLSSINGUP, "MSGLSSINGUP", Case(SendMsgLsSingUp)},
      {MSGLSOPENGIFTBAG, "MSGLSOPENGIFTBAG", Case(SendMsgLsOpenGiftBag)},
      {MSGLSCDKEY, "MSGLSCDKEY", Case(SendMsgLsCdKey)},
      {MSGLSBIGWHEEL, "MSGLSBIGWHEEL",
       [](int, RecordingClient& client, bool& result) {
         // This sender takes no record, so the style has no effect and the expected map is empty:
         // the peer must read no field either.
         result = SendMsgLsBigWheel(client);
         return FieldMap{};
       }},
      {MSGLSTICKETTOGOLD, "MSGLSTICKETTOGOLD", Case(SendMsgLsTicketToGold)},
      {MSGLSGETVERIFYCODE, "MSGLSGETVERIFYCODE", Case(SendMsgLsGetVerifyCode)},
      {MSGLSGIVEPROP, "MSGLSGIVEPROP", Case(SendMsgLsGiveProp)},
      {MSGLSGETROULETTETEXT, "MSGLSGETROULETTETEXT", Case(SendMsgLsGetRouletteText)},
      {MSGLSQUERYTREASURELOG, "MSGLSQUERYTREASURELOG", Case(SendMsgLsQueryTreasureLog)},
      {MSGGMQUERYPLAYERINFO, "MSGGMQUERYPLAYERINFO", Case(SendMsgGmQueryPlayerInfo)},
      {MSGGMQUERYBALANCESCORE, "MSGGMQUERYBALANCESCORE", Case(SendMsgGmQueryBalanceScore)},
      {MSGGMMODIFYBALANCESCORE, "MSGGMMODIFYBALANCESCORE", Case(SendMsgGmModifyBalanceScore)},
      {MSGSSLOGIN, "MSGSSLOGIN", Case(SendMsgSsLogin)},
      {MSGSSGETMATCHLIST, "MSGSSGETMATCHLIST", Case(SendMsgSsGetMatchList)},
      {MSGSSMATCHIO, "MSGSSMATCHIO", Case(SendMsgSsMatchIO)},
      {MSGGSCLIENTENTER, "MSGGSCLIENTENTER", Case(SendMsgGsClientEnter)},
      {MSGGSGETDATA, "MSGGSGETDATA", Case(SendMsgGsGetData)},
      {MSGGAMEMSG, "MSGGAMEMSG", Case(SendMsgGameMsg)},
      {MSGPLAYERCHANGESEAT, "MSGPLAYERCHANGESEAT", Case(SendMsgSitDown)},
      {MSGTABLEOPER, "MSGTABLEOPER", Case(SendMsgTableOper)},
      {MSG13091, "MSG13091", Case(SendMsg13091)},
      {MSG13092, "MSG13092", Case(SendMsg13092)},
      {MSG13100, "MSG13100", Case(SendMsg13100)},
      {MSGPLAYERACT, "MSGPLAYERACT", Case(SendMsgPlayerAct)},
      {MSG13130, "MSG13130", Case(SendMsg13130)},
  };
  return table;
}

// Also the stride of the results: result i belongs to row i / 3 and style i % 3, so result 7 is
// row 2 (MSGREFRESHINFO) in style 1.
constexpr int kStyles = 3;  // varied, full, counts beyond range

// What one send left behind, kept until the peer has read all bodies. The id stays 0 and the body
// empty when nothing was sent.
struct Sent {
  int32_t id = 0;
  bool result = false;
  size_t packets = 0;
  std::vector<uint8_t> body;
  FieldMap fields;
  PeerBlock peer;
};

// Every sender in every style, then the peer's reading of every body in one go.
TEST(SentToPeer, EveryRequestReadsAsTheSenderWroteIt) {
  std::vector<Sent> sent;
  std::string input;
  for (const SentCase& c : SentTable()) {
    for (int style = 0; style < kStyles; ++style) {
      // A fresh client for each send, so the packet count covers this send alone.
      RecordingClient client;
      Sent s;
      s.fields = c.send(style, client, s.result);
      s.packets = client.sent.size();
      // A sender that sent nothing still adds a line, with id 0 and no body. The peer's blocks are
      // matched by position, and the packet count below reports the failure under the right name.
      if (!client.sent.empty()) {
        s.id = client.sent[0].id;
        s.body = client.sent[0].body;
      }
      input +=
          std::to_string(s.id) + " " + testing_records::Hex(s.body.data(), s.body.size()) + "\n";
      sent.push_back(std::move(s));
    }
  }
  std::vector<PeerBlock> blocks;
  // Fatal, as are the next check and those on packets and peer errors: what follows them would
  // compare missing or meaningless data.
  ASSERT_TRUE(testing_records::RunPeer("decode-sent", input, blocks))
      << "the Python test centre did not run";
  // Must hold before the loop, which indexes blocks with the positions of sent.
  ASSERT_EQ(blocks.size(), sent.size());

  std::set<int32_t> ids;
  for (size_t i = 0; i < sent.size(); ++i) {
    // Undoes the nesting of the sending loops: rows outside, styles inside.
    const SentCase& c = SentTable()[i / kStyles];
    const Sent& s = sent[i];
    SCOPED_TRACE(std::string(c.name) + " style " + std::to_string(i % kStyles));
    ids.insert(c.id);
    EXPECT_TRUE(s.result);
    // Only the first packet was kept, so the id and body stand for the whole send only when there
    // was exactly one.
    ASSERT_EQ(s.packets, 1u);
    EXPECT_EQ(s.id, c.id);
    EXPECT_EQ(blocks[i].name, c.name);
    ASSERT_FALSE(blocks[i].error) << blocks[i].errorKind;
    EXPECT_EQ(blocks[i].rest, 0) << "bytes the peer does not expect";
    EXPECT_EQ(s.fields, blocks[i].fields);
    // Checked in each style, so the full one and the one with counts beyond range must fit too.
    EXPECT_LE(s.body.size(), static_cast<size_t>(MAX_MSG_BODY));
  }
  // The set drops duplicates, so two rows with the same id make it smaller than the table.
  EXPECT_EQ(ids.size(), SentTable().size()) << "one sender per message id";

  std::vector<PeerBlock> known;
  // Needs no input: the peer lists the requests it knows, and only their ids are used.
  ASSERT_TRUE(testing_records::RunPeer("sent-ids", "", known));
  std::set<int32_t> theirs;
  for (const auto& b : known)
    theirs.insert(b.id);
  EXPECT_EQ(ids, theirs) << "the peer knows requests we have no sender for, or the reverse";
}

}  // namespace

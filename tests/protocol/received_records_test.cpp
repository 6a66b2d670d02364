// Every message the servers send, encoded by the Python test centre and read by our
// records: the fields must come out where the peer put them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

#include "protocol/msg_ids.h"
#include "protocol/records_recv.h"
#include "tests/protocol/peer.h"
#include "tests/protocol/record_walkers.h"
#include "tests/support/command_output.h"

namespace {

using testing_records::FieldMap;
using testing_records::PeerBlock;

// Runs the peer's encoded bodies through our record types and compares the outcome. ReceivedTable
// ties each message id to a Reader, which reads a body and returns its fields as text plus the
// count of unread bytes. Peer supplies the sample and refused bodies, and the tests pair them with
// table rows by id. They check the fields, the refusals, the truncated bodies and that both sides
// know the same ids.
struct Decoded {
  FieldMap fields;
  size_t remaining = 0;
};

// Reads a body with one record type; the codec's exceptions pass through.
using Reader = std::function<Decoded(const std::vector<uint8_t>&)>;

// Wraps a record type in a Reader, so that one table can hold records of unrelated types. Each
// call reads into a new record, so nothing of an earlier body can show in the dump.
template <typename R>
Reader ReaderOf() {
  return [](const std::vector<uint8_t>& body) {
    auto record = std::make_unique<R>();
    BinStream s(body.data(), body.size());
    record->Read(s);
    // Remaining is taken after Read, so it counts the bytes the record left unread.
    return Decoded{testing_records::Dump(*record), s.Remaining()};
  };
}

// The id selects the peer's blocks for this row; the name is only compared with the name the peer
// prints and used in failure texts.
struct ReceivedCase {
  int32_t id;
  const char* name;
  Reader read;
};

// Reader for a message without fields. It consumes nothing and reports the whole body as
// remaining, so a sample that did carry bytes would show in the comparison with the peer's rest.
Decoded ReadEmpty(const std::vector<uint8_t>& body) {
  return Decoded{{}, body.size()};
}

// One row for each message id; several ids may share a record type, as those with MsgValue do. A
// message newly added to the peer's samples needs a row here, or the coverage test fails.
const std::vector<ReceivedCase>& ReceivedTable() {
  static const std::vector<ReceivedCase> table = {
      {MSGRESULT, "MSGRESULT", ReaderOf<MsgResult>()},
      {MSGREQNETTYPE, "MSGREQNETTYPE", ReadEmpty},
      {MSGSYSSYNC, "MSGSYSSYNC", ReaderOf<MsgValue>()},
      {MSGSYSLOOTITEM, "MSGSYSLOOTITEM", ReaderOf<MsgSysLootItem>()},
      {MSGPLAYERBASEINFO, "MSGPLAYERBASEINFO", ReaderOf<MsgPlayerBaseInfo>()},
      {MSGPLAYERVALUE, "MSGPLAYERVALUE", ReaderOf<MsgPlayerValue>()},
      {MSGPLAYERGAMEINFO, "MSGPLAYERGAMEINFO", ReaderOf<MsgPlayerGameInfo>()},
      {MSGPLAYERITEMINFO, "MSGPLAYERITEMINFO", ReaderOf<MsgPlayerItemInfo>()},
      {MSGPLAYERMAILINFO, "MSGPLAYERMAILINFO", ReaderOf<MsgPlayerMailInfo>()},
      {MSGPLAYERTASKINFO, "MSGPLAYERTASKINFO", ReaderOf<MsgPlayerTaskInfo>()},
      {MSGPLAYERRIGHTINFO, "MSGPLAYERRIGHTINFO", ReaderOf<MsgValue>()},
      {MSGPLAYERRECHAGEITEM, "MSGPLAYERRECHAGEITEM", ReaderOf<MsgPlayerRechageItem>()},
      {MSGONLINE, "MSGONLINE", ReaderOf<MsgOnline>()},
      {MSGONLINETIME, "MSGONLINETIME", ReaderOf<MsgOnlineTime>()},
      {MSGCHAT, "MSGCHAT", ReaderOf<MsgChat>()},
      {MSGREFRESHPLAYERITEM, "MSGREFRESHPLAYERITEM", ReaderOf<MsgRefreshPlayerItem>()},
      {MSGSSZACTIVITYRECORD, "MSGSSZACTIVITYRECORD", ReaderOf<MsgSszActivityRecord>()},
      {TickDownUserMsg, "TickDownUserMsg", ReaderOf<MsgTickDownUser>()},
      {SysMsgboxMsg, "SysMsgboxMsg", ReaderOf<MsgSysMsgbox>()},
      {WeiXinRegRes, "WeiXinRegRes", ReaderOf<MsgWeiXinRegRes>()},
      {MSGAUTHLOGINRE, "MSGAUTHLOGINRE", ReaderOf<MsgAuthLoginRe>()},
      {MSGBANKTRANSFERCFG, "MSGBANKTRANSFERCFG", ReaderOf<MsgBankTransferCfg>()},
      {MSGRESBANKTRANSFER, "MSGRESBANKTRANSFER", ReaderOf<MsgResBankTransfer>()},
      {MSGPLAYERITEMCFG, "MSGPLAYERITEMCFG", ReaderOf<MsgPlayerItemCfg>()},
      {MSGLSSINGUPCFG, "MSGLSSINGUPCFG", ReaderOf<MsgLsSingUpCfg>()},
      {MSGLSDAYFIRSTLOGIN, "MSGLSDAYFIRSTLOGIN", ReaderOf<MsgLsDayFirstLogin>()},
      {MSGLSRETICKET, "MSGLSRETICKET", ReaderOf<MsgLsReTicket>()},
      {MSGLSREGETNICKNAME, "MSGLSREGETNICKNAME", ReaderOf<MsgLsReGetNickname>()},
      {MSGLSROULETTETEXT, "MSGLSROULETTETEXT", ReaderOf<RouletteText>()},
      {MSGLSROULETTETEXTLIST, "MSGLSROULETTETEXTLIST", ReaderOf<MsgLsRouletteTextList>()},
      {MSGLSRESQUERYTREASURELOG, "MSGLSRESQUERYTREASURELOG", ReaderOf<MsgLsResQueryTreasureLog>()},
      {MSGGMRESPLAYERINFO, "MSGGMRESPLAYERINFO", ReaderOf<MsgGmResPlayerInfo>()},
      {MSGGMRESPLAYERBALANCESCORE, "MSGGMRESPLAYERBALANCESCORE",
       ReaderOf<MsgGmResPlayerBalanceScore>()},
      {MSGGMRESMODFIYBALANCESCORE, "MSGGMRESMODFIYBALANCESCORE",
       ReaderOf<MsgGmResModfiyBalanceScore>()},
      {MSGSSMATCHSTATUS, "MSGSSMATCHSTATUS", ReaderOf<MsgSsMatchStatus>()},
      {MSGSSMATCHLIST, "MSGSSMATCHLIST", ReaderOf<MsgSsMatchList>()},
      {MSGSSSIGNUPNUMBER, "MSGSSSIGNUPNUMBER", ReaderOf<MsgSsSignUpNumber>()},
      {MSGSSRESMATCHIO, "MSGSSRESMATCHIO", ReaderOf<MsgSsResMatchIO>()},
      {MSGSSJOINMS, "MSGSSJOINMS", ReaderOf<MsgValue>()},
      {MSGSSAWARD, "MSGSSAWARD", ReaderOf<MsgSsAward>()},
      {MSGGAMEMSG, "MSGGAMEMSG", ReaderOf<MsgGameMsg>()},
      {MSGTABLELIST, "MSGTABLELIST", ReaderOf<MsgTableList>()},
      {MSGPLAYERLIST, "MSGPLAYERLIST", ReaderOf<MsgPlayerList>()},
      {MSGPLAYERINFOROOM, "MSGPLAYERINFOROOM", ReaderOf<MsgPlayerInfoRoom>()},
      {MSGPLAYERCHANGESEAT, "MSGPLAYERCHANGESEAT", ReaderOf<MsgPlayerChangeSeat>()},
      {MSGPLAYERACT, "MSGPLAYERACT", ReaderOf<MsgPlayerAct>()},
      {MSGWATCHERLEAVE, "MSGWATCHERLEAVE", ReaderOf<MsgWatcherLeave>()},
      {MSGGSMATCHSTART, "MSGGSMATCHSTART", ReaderOf<MsgGsMatchStart>()},
      {MSGMatchError, "MSGMatchError", ReaderOf<MsgMatchError>()},
      {MSGMATCHSTEP, "MSGMATCHSTEP", ReaderOf<MsgMatchStep>()},
      {MSGMATCHDATA, "MSGMATCHDATA", ReaderOf<MsgMatchData>()},
      {MSGMATCHSCORE, "MSGMATCHSCORE", ReaderOf<MsgMatchScore>()},
      {MSGTABLESTATUS, "MSGTABLESTATUS", ReaderOf<MsgTableStatus>()},
      {MSGTABLEMULTIPLE, "MSGTABLEMULTIPLE", ReaderOf<MsgTableMultiple>()},
      {MSGGAMERESULT, "MSGGAMERESULT", ReaderOf<MsgGameResult>()},
      {MSGGSNOTIFYCLIENT, "MSGGSNOTIFYCLIENT", ReaderOf<MsgGsNotifyClient>()},
      {MSGGSSAVEGAME, "MSGGSSAVEGAME", ReaderOf<MsgGsSaveGame>()},
  };
  return table;
}

// The peer's sample and refused bodies, read once per test process.
struct PeerBodies {
  // True only when both peer commands succeeded; the tests assert it first, since empty lists
  // would let some loops pass without checking anything.
  bool ok = false;
  std::vector<PeerBlock> samples, refused;
};

const PeerBodies& Peer() {
  // The static local runs the lambda on the first call only, so the tests share one run of each
  // peer command.
  static const PeerBodies bodies = [] {
    PeerBodies b;
    // If the samples command fails, the refused one is not started.
    b.ok = testing_records::RunPeer("samples", "", b.samples) &&
           testing_records::RunPeer("refused", "", b.refused);
    return b;
  }();
  return bodies;
}

// Each sample body the peer encoded reads back into the same fields, and leaves exactly the
// bytes the peer left (only clamped counts leave any).
TEST(ReceivedFromPeer, EveryMessageReadsWhatThePeerEncoded) {
  ASSERT_TRUE(Peer().ok) << "the Python test centre did not run";
  for (const ReceivedCase& c : ReceivedTable()) {
    // Counts this row's samples, so that a row without one fails below instead of passing
    // unchecked.
    int seen = 0;
    for (const PeerBlock& b : Peer().samples) {
      if (b.id != c.id)
        continue;
      ++seen;
      SCOPED_TRACE(b.name + " " + b.tag);
      EXPECT_EQ(b.name, c.name);
      ASSERT_FALSE(b.error) << "the peer could not read its own sample";
      Decoded d;
      try {
        d = c.read(b.body);
      } catch (const biosexception& e) {
        ADD_FAILURE() << "biosexception " << e.code;
        // Skip the comparisons, since d is still empty and would only add misleading field
        // mismatches.
        continue;
      } catch (const agproexception& e) {
        ADD_FAILURE() << "agproexception " << e.code;
        continue;
      }
      // Compares whole maps, so a path present on one side only fails just as a differing value
      // does.
      EXPECT_EQ(d.fields, b.fields);
      EXPECT_EQ(static_cast<long>(d.remaining), b.rest);
    }
    EXPECT_GT(seen, 0) << c.name << ": the peer has no sample of this message";
  }
}

// Bodies whose count lies outside its bound, or whose text does not fit, are refused with
// agproexception(2), as the peer refuses them.
TEST(ReceivedFromPeer, RefusesWhatThePeerRefuses) {
  ASSERT_TRUE(Peer().ok);
  int checked = 0;
  for (const ReceivedCase& c : ReceivedTable()) {
    for (const PeerBlock& b : Peer().refused) {
      if (b.id != c.id)
        continue;
      // Counted over all rows and compared with the size of the refused list at the end.
      ++checked;
      SCOPED_TRACE(b.tag);
      ASSERT_TRUE(b.error);
      EXPECT_EQ(b.errorKind, "agpro");
      try {
        c.read(b.body);
        ADD_FAILURE() << "read without complaint";
      } catch (const agproexception& e) {
        EXPECT_EQ(e.code, 2);
      } catch (const biosexception& e) {
        ADD_FAILURE() << "biosexception " << e.code << " instead of agproexception";
      }
    }
  }
  // A refused body whose id has no row is never visited above; it shows here as a count that is
  // too small.
  EXPECT_EQ(checked, static_cast<int>(Peer().refused.size()));
}

// A body cut anywhere short of its end is refused with biosexception, never read past.
TEST(ReceivedFromPeer, RefusesEveryTruncation) {
  ASSERT_TRUE(Peer().ok);
  for (const ReceivedCase& c : ReceivedTable()) {
    for (const PeerBlock& b : Peer().samples) {
      // Bodies with unread bytes are left out: with a rest of 8, cutting 3 bytes off the end
      // removes nothing the reader needs, so no exception would be due. One sample per message,
      // the one tagged "v0", is cut.
      if (b.id != c.id || b.rest != 0 || b.tag != "v0")
        continue;
      // Tries each length from 0 to one short of the full body: a 4-byte body is cut to 0, 1, 2
      // and 3 bytes. An empty body gives no cuts.
      for (size_t len = 0; len < b.body.size(); ++len) {
        std::vector<uint8_t> cut(b.body.begin(), b.body.begin() + len);
        bool threw = false;
        try {
          // Only biosexception counts as the right refusal; an agproexception is not caught here
          // and fails the test.
          c.read(cut);
        } catch (const biosexception&) {
          threw = true;
        }
        ASSERT_TRUE(threw) << c.name << " cut at " << len << " of " << b.body.size();
      }
    }
  }
}

TEST(ReceivedFromPeerCoverage, EveryMessageOfThePeerHasAReader) {
  ASSERT_TRUE(Peer().ok);
  std::set<int32_t> ours;
  for (const auto& c : ReceivedTable())
    ours.insert(c.id);
  // The peer may have several samples of one message; the set reduces them to one id each.
  std::set<int32_t> theirs;
  for (const auto& b : Peer().samples)
    theirs.insert(b.id);
  // Equality works both ways: it fails for a peer message without a row and for a row the peer has
  // no sample of.
  EXPECT_EQ(ours, theirs);
}

}  // namespace

namespace {

// The peer's own encoder and decoder agree on every record (its samples and requests), so a
// mismatch above points at our side or at a field both read differently, not at the peer.
TEST(PeerCodec, EncodesAndDecodesEveryRecordConsistently) {
  // Starts at a failing value, so that success has to come from the command itself.
  int status = -1;
  const std::string out = testsupport::CommandOutput(
      "python3 " TEST_SOURCE_DIR "/tests/peers/gamecentre/cli.py selftest", {}, &status);
  EXPECT_EQ(status, 0) << out;
  // The exit status alone is not enough; the success text must appear too, and the output is
  // printed on failure.
  EXPECT_NE(out.find("selftest ok"), std::string::npos) << out;
}

}  // namespace

// A message router with a recording handler for every server message the lobby handles:
// each call is noted with the record it received (dumped field by field in the test
// centre's notation), the room id, the thread, and the router's log lines.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "net/clients.h"
#include "net/message_router.h"
#include "protocol/msg_ids.h"
#include "protocol/records_recv.h"
#include "tests/protocol/record_walkers.h"

namespace dispatchtest {

using testing_records::Dump;
using testing_records::FieldMap;

// One handled message, filled in by Note. The tests compare the name and field map with what the
// test centre sent, so both are kept as text rather than as the typed record.
struct HandlerCall {
  std::string name;  // the message name (MSGCHAT)
  FieldMap fields;
  // The value -1 cannot be confused with a message from a link that has no room, because such a
  // message reaches a room-taking handler with room 0.
  int roomId;  // -1 for messages whose handler takes no room
  // Taken inside the handler itself, so it shows which thread really ran the dispatch.
  std::thread::id thread;
};

struct LogLine {
  int level;
  std::string text;
};

// The lobby's log lines of a router.
struct RouterLog {
  std::vector<LogLine> lines;
  // The returned function keeps a pointer to this object, so the RouterLog must stay at the same
  // address for as long as the router may log. A copy or a move would leave the sink writing to
  // the old object.
  CMessageRouter::Log Sink() {
    return [this](int level, const std::string& text) { lines.push_back({level, text}); };
  }
  // Copies the matching lines in the order they were logged. With levels 1, 3 and 4 recorded,
  // AtLeast(3) returns the last two. The result is a snapshot and does not grow with later lines.
  std::vector<LogLine> AtLeast(int level) const {
    std::vector<LogLine> out;
    for (const auto& l : lines)
      if (l.level >= level)
        out.push_back(l);
    return out;
  }
};

// Owns a router and registers a handler for each message id the lobby knows. A delivered body is
// decoded by the router, turned into a field map by Record and appended to calls by Note. The
// handlers and the log sink hold pointers into this object, so it must not be copied or moved once
// built.
class RecordingRouter {
 public:
  // The router takes its sink from log during initialisation, which works because log is declared
  // before router and members are built in declaration order.
  RecordingRouter() : router(log.Sink()) {
    // The last argument tells Record whether to keep the room id. It must be true for exactly the
    // ids listed in kRoomIds, so a change in one place needs the same change in the other.
    Record<MsgResult>(MSGRESULT, "MSGRESULT", true);
    // This message has no record to decode, so it bypasses Record: the integer it is handed is
    // ignored and the call is noted with an empty field map and room -1.
    router.OnBare(MSGREQNETTYPE, [this](int) { Note("MSGREQNETTYPE", {}, -1); });
    // MsgValue serves three ids here: this one, MSGPLAYERRIGHTINFO and MSGSSJOINMS. Their field
    // maps look alike, so only the noted name tells which handler ran.
    Record<MsgValue>(MSGSYSSYNC, "MSGSYSSYNC", false);
    Record<MsgSysLootItem>(MSGSYSLOOTITEM, "MSGSYSLOOTITEM", false);
    Record<MsgPlayerBaseInfo>(MSGPLAYERBASEINFO, "MSGPLAYERBASEINFO", false);
    Record<MsgPlayerValue>(MSGPLAYERVALUE, "MSGPLAYERVALUE", false);
    Record<MsgPlayerGameInfo>(MSGPLAYERGAMEINFO, "MSGPLAYERGAMEINFO", true);
    Record<MsgPlayerItemInfo>(MSGPLAYERITEMINFO, "MSGPLAYERITEMINFO", false);
    Record<MsgPlayerMailInfo>(MSGPLAYERMAILINFO, "MSGPLAYERMAILINFO", false);
    Record<MsgPlayerTaskInfo>(MSGPLAYERTASKINFO, "MSGPLAYERTASKINFO", false);
    Record<MsgValue>(MSGPLAYERRIGHTINFO, "MSGPLAYERRIGHTINFO", false);
    Record<MsgPlayerRechageItem>(MSGPLAYERRECHAGEITEM, "MSGPLAYERRECHAGEITEM", false);
    Record<MsgOnline>(MSGONLINE, "MSGONLINE", false);
    Record<MsgOnlineTime>(MSGONLINETIME, "MSGONLINETIME", false);
    Record<MsgChat>(MSGCHAT, "MSGCHAT", true);
    Record<MsgRefreshPlayerItem>(MSGREFRESHPLAYERITEM, "MSGREFRESHPLAYERITEM", true);
    Record<MsgSszActivityRecord>(MSGSSZACTIVITYRECORD, "MSGSSZACTIVITYRECORD", false);
    Record<MsgTickDownUser>(TickDownUserMsg, "TickDownUserMsg", false);
    Record<MsgSysMsgbox>(SysMsgboxMsg, "SysMsgboxMsg", false);
    Record<MsgWeiXinRegRes>(WeiXinRegRes, "WeiXinRegRes", false);
    Record<MsgAuthLoginRe>(MSGAUTHLOGINRE, "MSGAUTHLOGINRE", false);
    Record<MsgBankTransferCfg>(MSGBANKTRANSFERCFG, "MSGBANKTRANSFERCFG", false);
    Record<MsgResBankTransfer>(MSGRESBANKTRANSFER, "MSGRESBANKTRANSFER", false);
    Record<MsgPlayerItemCfg>(MSGPLAYERITEMCFG, "MSGPLAYERITEMCFG", false);
    Record<MsgLsSingUpCfg>(MSGLSSINGUPCFG, "MSGLSSINGUPCFG", false);
    Record<MsgLsDayFirstLogin>(MSGLSDAYFIRSTLOGIN, "MSGLSDAYFIRSTLOGIN", false);
    Record<MsgLsReTicket>(MSGLSRETICKET, "MSGLSRETICKET", false);
    Record<MsgLsReGetNickname>(MSGLSREGETNICKNAME, "MSGLSREGETNICKNAME", false);
    Record<RouletteText>(MSGLSROULETTETEXT, "MSGLSROULETTETEXT", false);
    Record<MsgLsRouletteTextList>(MSGLSROULETTETEXTLIST, "MSGLSROULETTETEXTLIST", false);
    Record<MsgLsResQueryTreasureLog>(MSGLSRESQUERYTREASURELOG, "MSGLSRESQUERYTREASURELOG", false);
    Record<MsgGmResPlayerInfo>(MSGGMRESPLAYERINFO, "MSGGMRESPLAYERINFO", false);
    Record<MsgGmResPlayerBalanceScore>(MSGGMRESPLAYERBALANCESCORE, "MSGGMRESPLAYERBALANCESCORE",
                                       false);
    Record<MsgGmResModfiyBalanceScore>(MSGGMRESMODFIYBALANCESCORE, "MSGGMRESMODFIYBALANCESCORE",
                                       false);
    Record<MsgSsMatchStatus>(MSGSSMATCHSTATUS, "MSGSSMATCHSTATUS", false);
    Record<MsgSsMatchList>(MSGSSMATCHLIST, "MSGSSMATCHLIST", false);
    Record<MsgSsSignUpNumber>(MSGSSSIGNUPNUMBER, "MSGSSSIGNUPNUMBER", false);
    Record<MsgSsResMatchIO>(MSGSSRESMATCHIO, "MSGSSRESMATCHIO", false);
    Record<MsgValue>(MSGSSJOINMS, "MSGSSJOINMS", false);
    Record<MsgSsAward>(MSGSSAWARD, "MSGSSAWARD", false);
    Record<MsgGameMsg>(MSGGAMEMSG, "MSGGAMEMSG", true);
    Record<MsgTableList>(MSGTABLELIST, "MSGTABLELIST", false);
    Record<MsgPlayerList>(MSGPLAYERLIST, "MSGPLAYERLIST", true);
    Record<MsgPlayerInfoRoom>(MSGPLAYERINFOROOM, "MSGPLAYERINFOROOM", true);
    Record<MsgPlayerChangeSeat>(MSGPLAYERCHANGESEAT, "MSGPLAYERCHANGESEAT", true);
    Record<MsgPlayerAct>(MSGPLAYERACT, "MSGPLAYERACT", true);
    Record<MsgWatcherLeave>(MSGWATCHERLEAVE, "MSGWATCHERLEAVE", true);
    Record<MsgGsMatchStart>(MSGGSMATCHSTART, "MSGGSMATCHSTART", true);
    // Unlike the match messages around it, this one is noted without its room, so a test must
    // expect -1 even when the body was delivered for a room.
    Record<MsgMatchError>(MSGMatchError, "MSGMatchError", false);
    Record<MsgMatchStep>(MSGMATCHSTEP, "MSGMATCHSTEP", true);
    Record<MsgMatchData>(MSGMATCHDATA, "MSGMATCHDATA", true);
    Record<MsgMatchScore>(MSGMATCHSCORE, "MSGMATCHSCORE", true);
    Record<MsgTableStatus>(MSGTABLESTATUS, "MSGTABLESTATUS", true);
    Record<MsgTableMultiple>(MSGTABLEMULTIPLE, "MSGTABLEMULTIPLE", true);
    Record<MsgGameResult>(MSGGAMERESULT, "MSGGAMERESULT", true);
    Record<MsgGsNotifyClient>(MSGGSNOTIFYCLIENT, "MSGGSNOTIFYCLIENT", true);
    Record<MsgGsSaveGame>(MSGGSSAVEGAME, "MSGGSSAVEGAME", true);
  }

  // Must stay above router, whose constructor argument is made from it. Being declared first, it
  // is also destroyed after the router that writes to it.
  RouterLog log;
  CMessageRouter router;
  // Grows by one entry for each handler call, in order, and is not emptied here. A test that runs
  // several rounds clears it between them.
  std::vector<HandlerCall> calls;
  // The handler of this message name fails (as a handler that reads a nested body may).
  std::string failIn;
  // Runs inside every handler call, after it was noted.
  std::function<void(const HandlerCall&)> onCall;

  // Hands one body to the router as the client of room `roomId` would.
  void Deliver(int32_t id, const std::vector<uint8_t>& body, int roomId) {
    // The header lives on the stack and the body belongs to the caller, and both are passed below
    // as raw addresses. They are valid only until this function returns, so onCall must not keep
    // pointers to them.
    NetMsgHeader header;
    header.id = id;
    header.len = int32_t(body.size());
    header.roomId = roomId;
    // Over the link of the server that sends it.
    header.kind =
        CMessageRouter::SendingKind(id, reinterpret_cast<const char*>(body.data()), body.size());
    // The router's entry point has the shape of a window message: the header address travels in
    // the first parameter and the body address in the second. A result other than 0 fails the
    // calling test without stopping it.
    EXPECT_EQ(router.OnNetMsg(reinterpret_cast<platform::WParam>(&header),
                              reinterpret_cast<platform::LParam>(body.data())),
              0);
  }

  // Every id the lobby handles: the ids of the main window's dispatch table.
  static constexpr int32_t kAllIds[] = {MSGRESULT,
                                        MSGREQNETTYPE,
                                        MSGSYSSYNC,
                                        MSGSYSLOOTITEM,
                                        MSGPLAYERBASEINFO,
                                        MSGPLAYERVALUE,
                                        MSGPLAYERGAMEINFO,
                                        MSGPLAYERITEMINFO,
                                        MSGPLAYERMAILINFO,
                                        MSGPLAYERTASKINFO,
                                        MSGPLAYERRIGHTINFO,
                                        MSGPLAYERRECHAGEITEM,
                                        MSGONLINE,
                                        MSGONLINETIME,
                                        MSGCHAT,
                                        MSGREFRESHPLAYERITEM,
                                        MSGSSZACTIVITYRECORD,
                                        TickDownUserMsg,
                                        SysMsgboxMsg,
                                        WeiXinRegRes,
                                        MSGAUTHLOGINRE,
                                        MSGBANKTRANSFERCFG,
                                        MSGRESBANKTRANSFER,
                                        MSGPLAYERITEMCFG,
                                        MSGLSSINGUPCFG,
                                        MSGLSDAYFIRSTLOGIN,
                                        MSGLSRETICKET,
                                        MSGLSREGETNICKNAME,
                                        MSGLSROULETTETEXT,
                                        MSGLSROULETTETEXTLIST,
                                        MSGLSRESQUERYTREASURELOG,
                                        MSGGMRESPLAYERINFO,
                                        MSGGMRESPLAYERBALANCESCORE,
                                        MSGGMRESMODFIYBALANCESCORE,
                                        MSGSSMATCHSTATUS,
                                        MSGSSMATCHLIST,
                                        MSGSSSIGNUPNUMBER,
                                        MSGSSRESMATCHIO,
                                        MSGSSJOINMS,
                                        MSGSSAWARD,
                                        MSGGAMEMSG,
                                        MSGTABLELIST,
                                        MSGPLAYERLIST,
                                        MSGPLAYERINFOROOM,
                                        MSGPLAYERCHANGESEAT,
                                        MSGPLAYERACT,
                                        MSGWATCHERLEAVE,
                                        MSGGSMATCHSTART,
                                        MSGMatchError,
                                        MSGMATCHSTEP,
                                        MSGMATCHDATA,
                                        MSGMATCHSCORE,
                                        MSGTABLESTATUS,
                                        MSGTABLEMULTIPLE,
                                        MSGGAMERESULT,
                                        MSGGSNOTIFYCLIENT,
                                        MSGGSSAVEGAME};
  // Ids whose handler gets the room id.
  static constexpr int32_t kRoomIds[] = {
      MSGRESULT,     MSGPLAYERGAMEINFO, MSGCHAT,           MSGREFRESHPLAYERITEM,
      MSGGAMEMSG,    MSGPLAYERLIST,     MSGPLAYERINFOROOM, MSGPLAYERCHANGESEAT,
      MSGPLAYERACT,  MSGWATCHERLEAVE,   MSGGSMATCHSTART,   MSGMATCHSTEP,
      MSGMATCHDATA,  MSGMATCHSCORE,     MSGTABLESTATUS,    MSGTABLEMULTIPLE,
      MSGGAMERESULT, MSGGSNOTIFYCLIENT, MSGGSSAVEGAME};

 private:
  // Registers one typed handler with the router. The lambda stores the name as a bare pointer, so
  // callers must pass a string literal or other text that outlives the router.
  template <typename R>
  void Record(int32_t id, const char* name, bool takesRoom) {
    // The router hands over a room id for every typed message. For a message that takes no room
    // the id is dropped here and -1 noted instead, so a chat for room 17 is noted with 17 but a
    // table list for room 17 with -1.
    router.On<R>(id, [this, name, takesRoom](const R& m, int roomId) {
      Note(name, Dump(m), takesRoom ? roomId : -1);
    });
  }
  // The order matters: the call is stored first, then the hook runs, then the chosen failure is
  // thrown. A handler made to fail therefore still appears in calls, which separates it from a
  // body that could not be decoded and never got this far.
  void Note(const char* name, FieldMap fields, int roomId) {
    calls.push_back({name, std::move(fields), roomId, std::this_thread::get_id()});
    // The hook receives a reference into the vector. Appending another call can move the elements,
    // so a hook that delivers a message itself must copy what it needs beforehand.
    if (onCall)
      onCall(calls.back());
    // Every registered name is non-empty, so nothing throws until a test sets failIn. From then on
    // each call of that name throws, until the test changes it back.
    if (failIn == name)
      throw agproexception{2};
  }
};

}  // namespace dispatchtest

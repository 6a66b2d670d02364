/*
 * Turns the window messages of the network side into typed handler calls on the lobby. OnMessage
 * separates received network messages from failed connects; OnMsg then picks the record type by
 * message id, and ReadAndCall reads the body into it and passes it to the matching handler. A few
 * small messages are filtered or stored here by the Inline methods before anything else sees them.
 * An exception in one message is logged and dropped, so the next one is still served. The set of
 * rooms being connected is kept here too, under its own lock.
 */
#include "lobby/lobby_dispatch.h"

#include <cstdio>
#include <utility>

#include "base/log_thread.h"
#include "platform/process.h"
#include "protocol/bin_stream.h"
#include "protocol/msg_ids.h"

namespace lobby {

namespace {

using Base::CLogThread;

// The wait-screen program the worker ends after a failed connect.
constexpr char kWaitScreenName[] = "Splashy.exe";

}  // namespace

CLobbyDispatch::CLobbyDispatch() = default;
CLobbyDispatch::~CLobbyDispatch() = default;

platform::LResult CLobbyDispatch::OnMessage(uint32_t id, platform::WParam wparam,
                                            platform::LParam lparam) {
  switch (id) {
    // The two parameters carry pointers here, to the header and to the body, while a failed
    // connect carries plain numbers: the kind of client and the room id.
    case WM_LOBBY_NETMSG:
      return OnMsg(wparam, lparam);
    case WM_LOBBY_CONNECTFAIL:
      OnConnectFail(static_cast<int>(wparam), static_cast<int>(lparam));
      return 0;
    default:
      return 0;
  }
}

void CLobbyDispatch::DispatchLog(int level, const std::string& text) {
  CLogThread::Write(level, text.c_str());
}

// `name` serves only the log line. Reading and handling share one try block, so a body that fails
// to read and a handler that throws leave the same line, without the exception's own text. Changes
// a handler made before it threw are not undone.
template <typename R, typename F>
void CLobbyDispatch::ReadAndCall(const char* name, const char* body, int32_t len, F&& handler) {
  // A fresh zeroed record per message; the handler gets it only when it was read whole.
  try {
    // The braces zero a plain record, so nothing from an earlier message can show through.
    R record{};
    // The cast relies on OnMsg having already turned a negative length into 0; otherwise -1 would
    // become an enormous size.
    BinStream stream(body, static_cast<size_t>(len));
    record.Read(stream);
    handler(record);
  } catch (...) {
    DispatchLog(CLogThread::kError, std::string("CLobbyDlg::OnMsg ") + name + " catch");
  }
}

// The counterpart of ReadAndCall for a message whose body is not read; exceptions are stopped and
// logged in the same way.
template <typename F>
void CLobbyDispatch::Call(const char* name, F&& handler) {
  try {
    handler();
  } catch (...) {
    DispatchLog(CLogThread::kError, std::string("CLobbyDlg::OnMsg ") + name + " catch");
  }
}

// Both parameters are addresses, so header and body must stay valid until this returns. The
// handlers run inside the call, and the lambdas below capture locals by reference, which works
// only because ReadAndCall runs them at once and keeps none of them. A handler moved to a later
// moment would have to copy what it uses.
platform::LResult CLobbyDispatch::OnMsg(platform::WParam headerParam, platform::LParam bodyParam) {
  const auto* header = reinterpret_cast<const NetMsgHeader*>(headerParam);
  // Without a header there is no id to route by, so the message is dropped before anything is
  // logged.
  if (header == nullptr)
    return 0;
  const int32_t id = header->id;
  const int roomId = header->roomId;
  const char* body = reinterpret_cast<const char*>(bodyParam);
  // A missing body reads as an empty one.
  const int32_t len = (body == nullptr || header->len < 0) ? 0 : header->len;
  // One static byte to point at, so that the stream gets a real address together with length 0 and
  // not a null pointer.
  static const char kEmpty[1] = {0};
  if (body == nullptr)
    body = kEmpty;

  // Room enough for both lines built in it: the longer one, for an unknown id, has 39 characters
  // of text, at most 11 for the number and the closing zero, 51 in all.
  char line[64];
  std::snprintf(line, sizeof line, "CLobbyDlg::OnMsg pid = %d", id);
  // Logged before the switch, so that the id is on record even when reading or handling then
  // fails.
  DispatchLog(CLogThread::kInfo, line);

  // A new message needs its id, its record type and its handler here. The record type decides how
  // the bytes are read, so a wrong one misreads the body or ends in the catch. The quoted name
  // should match the case, because it is what tells the failures apart in the log.
  switch (id) {
    case MSGRESULT:
      // The answer goes on with the room id from the header, since the same message comes from
      // game connections and from the other servers.
      ReadAndCall<MsgResult>("MSGRESULT", body, len,
                             [&](const MsgResult& m) { OnMSGRESULT(m, roomId); });
      break;
    case MSGREQNETTYPE:
      // Nothing is read from the body; the handler gets a fixed 0.
      Call("MSGREQNETTYPE", [&] { OnMSGREQNETTYPE(0); });
      break;
    case MSGSYSSYNC:
      // MsgValue is the common record for messages that bring a single number. The handler
      // receives the bare number, here and for MSGPLAYERRIGHTINFO and MSGSSJOINMS.
      ReadAndCall<MsgValue>("MSGSYSSYNC", body, len,
                            [&](const MsgValue& m) { OnMSGSYSSYNC(m.value); });
      break;
    case MSGSYSLOOTITEM:
      ReadAndCall<MsgSysLootItem>("MSGSYSLOOTITEM", body, len,
                                  [&](const MsgSysLootItem& m) { OnMSGSYSLOOTITEM(m); });
      break;
    case MSGPLAYERBASEINFO:
      ReadAndCall<MsgPlayerBaseInfo>("MSGPLAYERBASEINFO", body, len,
                                     [&](const MsgPlayerBaseInfo& m) { OnMSGPLAYERBASEINFO(m); });
      break;
    case MSGPLAYERVALUE:
      ReadAndCall<MsgPlayerValue>("MSGPLAYERVALUE", body, len,
                                  [&](const MsgPlayerValue& m) { OnMSGPLAYERVALUE(m); });
      break;
    // The only one of the MSGPLAYER messages from MSGPLAYERBASEINFO to MSGPLAYERRECHAGEITEM that
    // hands on the room id; the others are passed on without the connection they came by.
    case MSGPLAYERGAMEINFO:
      ReadAndCall<MsgPlayerGameInfo>(
          "MSGPLAYERGAMEINFO", body, len,
          [&](const MsgPlayerGameInfo& m) { OnMSGPLAYERGAMEINFO(m, roomId); });
      break;
    case MSGPLAYERITEMINFO:
      ReadAndCall<MsgPlayerItemInfo>("MSGPLAYERITEMINFO", body, len,
                                     [&](const MsgPlayerItemInfo& m) { OnMSGPLAYERITEMINFO(m); });
      break;
    case MSGPLAYERMAILINFO:
      ReadAndCall<MsgPlayerMailInfo>("MSGPLAYERMAILINFO", body, len,
                                     [&](const MsgPlayerMailInfo& m) { OnMSGPLAYERMAILINFO(m); });
      break;
    case MSGPLAYERTASKINFO:
      ReadAndCall<MsgPlayerTaskInfo>("MSGPLAYERTASKINFO", body, len,
                                     [&](const MsgPlayerTaskInfo& m) { OnMSGPLAYERTASKINFO(m); });
      break;
    case MSGPLAYERRIGHTINFO:
      ReadAndCall<MsgValue>("MSGPLAYERRIGHTINFO", body, len,
                            [&](const MsgValue& m) { OnMSGPLAYERRIGHTINFO(m.value); });
      break;
    case MSGPLAYERRECHAGEITEM:
      ReadAndCall<MsgPlayerRechageItem>(
          "MSGPLAYERRECHAGEITEM", body, len,
          [&](const MsgPlayerRechageItem& m) { OnMSGPLAYERRECHAGEITEM(m); });
      break;
    case MSGONLINE:
      ReadAndCall<MsgOnline>("MSGONLINE", body, len, [&](const MsgOnline& m) { OnMSGONLINE(m); });
      break;
    // Goes through an Inline method, as do MSGLSSINGUPCFG, MSGLSDAYFIRSTLOGIN and MSGMatchError:
    // these look at the values first, and may drop the message or settle it on the spot.
    case MSGONLINETIME:
      ReadAndCall<MsgOnlineTime>("MSGONLINETIME", body, len,
                                 [&](const MsgOnlineTime& m) { InlineMSGONLINETIME(m); });
      break;
    // The room id goes along, so that the handler can tell the chat of one connection from
    // another's.
    case MSGCHAT:
      ReadAndCall<MsgChat>("MSGCHAT", body, len, [&](const MsgChat& m) { OnMSGCHAT(m, roomId); });
      break;
    case MSGREFRESHPLAYERITEM:
      ReadAndCall<MsgRefreshPlayerItem>(
          "MSGREFRESHPLAYERITEM", body, len,
          [&](const MsgRefreshPlayerItem& m) { OnMSGREFRESHPLAYERITEM(m, roomId); });
      break;
    case MSGSSZACTIVITYRECORD:
      ReadAndCall<MsgSszActivityRecord>(
          "MSGSSZACTIVITYRECORD", body, len,
          [&](const MsgSszActivityRecord& m) { OnMSGSSZACTIVITYRECORD(m); });
      break;
    case TickDownUserMsg:
      ReadAndCall<MsgTickDownUser>("TickDownUserMsg", body, len,
                                   [&](const MsgTickDownUser& m) { OnTickDownUserMsg(m); });
      break;
    case SysMsgboxMsg:
      ReadAndCall<MsgSysMsgbox>("SysMsgboxMsg", body, len,
                                [&](const MsgSysMsgbox& m) { OnSysMsgboxMsg(m); });
      break;
    case WeiXinRegRes:
      ReadAndCall<MsgWeiXinRegRes>("WeiXinRegRes", body, len,
                                   [&](const MsgWeiXinRegRes& m) { OnWeiXinRegRes(m); });
      break;
    case MSGAUTHLOGINRE:
      ReadAndCall<MsgAuthLoginRe>("MSGAUTHLOGINRE", body, len,
                                  [&](const MsgAuthLoginRe& m) { OnMSGAUTHLOGINRE(m); });
      break;
    case MSGBANKTRANSFERCFG:
      ReadAndCall<MsgBankTransferCfg>(
          "MSGBANKTRANSFERCFG", body, len,
          [&](const MsgBankTransferCfg& m) { OnMSGBANKTRANSFERCFG(m); });
      break;
    case MSGRESBANKTRANSFER:
      ReadAndCall<MsgResBankTransfer>(
          "MSGRESBANKTRANSFER", body, len,
          [&](const MsgResBankTransfer& m) { OnMSGRESBANKTRANSFER(m); });
      break;
    case MSGPLAYERITEMCFG:
      ReadAndCall<MsgPlayerItemCfg>("MSGPLAYERITEMCFG", body, len,
                                    [&](const MsgPlayerItemCfg& m) { OnMSGPLAYERITEMCFG(m); });
      break;
    case MSGLSSINGUPCFG:
      ReadAndCall<MsgLsSingUpCfg>("MSGLSSINGUPCFG", body, len,
                                  [&](const MsgLsSingUpCfg& m) { InlineMSGLSSINGUPCFG(m); });
      break;
    case MSGLSDAYFIRSTLOGIN:
      ReadAndCall<MsgLsDayFirstLogin>(
          "MSGLSDAYFIRSTLOGIN", body, len,
          [&](const MsgLsDayFirstLogin& m) { InlineMSGLSDAYFIRSTLOGIN(m); });
      break;
    case MSGLSRETICKET:
      ReadAndCall<MsgLsReTicket>("MSGLSRETICKET", body, len,
                                 [&](const MsgLsReTicket& m) { OnMSGLSRETICKET(m); });
      break;
    case MSGLSREGETNICKNAME:
      ReadAndCall<MsgLsReGetNickname>(
          "MSGLSREGETNICKNAME", body, len,
          [&](const MsgLsReGetNickname& m) { OnMSGLSREGETNICKNAME(m); });
      break;
    case MSGLSROULETTETEXT:
      ReadAndCall<RouletteText>("MSGLSROULETTETEXT", body, len,
                                [&](const RouletteText& m) { OnMSGLSROULETTETEXT(m); });
      break;
    case MSGLSROULETTETEXTLIST:
      ReadAndCall<MsgLsRouletteTextList>(
          "MSGLSROULETTETEXTLIST", body, len,
          [&](const MsgLsRouletteTextList& m) { OnMSGLSROULETTETEXTLIST(m); });
      break;
    case MSGLSRESQUERYTREASURELOG:
      ReadAndCall<MsgLsResQueryTreasureLog>(
          "MSGLSRESQUERYTREASURELOG", body, len,
          [&](const MsgLsResQueryTreasureLog& m) { OnMSGLSRESQUERYTREASURELOG(m); });
      break;
    case MSGGMRESPLAYERINFO:
      ReadAndCall<MsgGmResPlayerInfo>(
          "MSGGMRESPLAYERINFO", body, len,
          [&](const MsgGmResPlayerInfo& m) { OnMSGGMRESPLAYERINFO(m); });
      break;
    case MSGGMRESPLAYERBALANCESCORE:
      ReadAndCall<MsgGmResPlayerBalanceScore>(
          "MSGGMRESPLAYERBALANCESCORE", body, len,
          [&](const MsgGmResPlayerBalanceScore& m) { OnMSGGMRESPLAYERBALANCESCORE(m); });
      break;
    case MSGGMRESMODFIYBALANCESCORE:
      ReadAndCall<MsgGmResModfiyBalanceScore>(
          "MSGGMRESMODFIYBALANCESCORE", body, len,
          [&](const MsgGmResModfiyBalanceScore& m) { OnMSGGMRESMODFIYBALANCESCORE(m); });
      break;
    case MSGSSMATCHSTATUS:
      ReadAndCall<MsgSsMatchStatus>("MSGSSMATCHSTATUS", body, len,
                                    [&](const MsgSsMatchStatus& m) { OnMSGSSMATCHSTATUS(m); });
      break;
    case MSGSSMATCHLIST:
      ReadAndCall<MsgSsMatchList>("MSGSSMATCHLIST", body, len,
                                  [&](const MsgSsMatchList& m) { OnMSGSSMATCHLIST(m); });
      break;
    case MSGSSSIGNUPNUMBER:
      ReadAndCall<MsgSsSignUpNumber>("MSGSSSIGNUPNUMBER", body, len,
                                     [&](const MsgSsSignUpNumber& m) { OnMSGSSSIGNUPNUMBER(m); });
      break;
    case MSGSSRESMATCHIO:
      ReadAndCall<MsgSsResMatchIO>("MSGSSRESMATCHIO", body, len,
                                   [&](const MsgSsResMatchIO& m) { OnMSGSSRESMATCHIO(m); });
      break;
    case MSGSSJOINMS:
      ReadAndCall<MsgValue>("MSGSSJOINMS", body, len,
                            [&](const MsgValue& m) { OnMSGSSJOINMS(m.value); });
      break;
    case MSGSSAWARD:
      ReadAndCall<MsgSsAward>("MSGSSAWARD", body, len,
                              [&](const MsgSsAward& m) { OnMSGSSAWARD(m); });
      break;
    // From here to the end of the switch the handlers also get the room id, so that several game
    // connections can be told apart; MSGTABLELIST and MSGMatchError are the exceptions.
    case MSGGAMEMSG:
      ReadAndCall<MsgGameMsg>("MSGGAMEMSG", body, len,
                              [&](const MsgGameMsg& m) { OnMSGGAMEMSG(m, roomId); });
      break;
    case MSGTABLELIST:
      ReadAndCall<MsgTableList>("MSGTABLELIST", body, len,
                                [&](const MsgTableList& m) { OnMSGTABLELIST(m); });
      break;
    case MSGPLAYERLIST:
      ReadAndCall<MsgPlayerList>("MSGPLAYERLIST", body, len,
                                 [&](const MsgPlayerList& m) { OnMSGPLAYERLIST(m, roomId); });
      break;
    case MSGPLAYERINFOROOM:
      ReadAndCall<MsgPlayerInfoRoom>(
          "MSGPLAYERINFOROOM", body, len,
          [&](const MsgPlayerInfoRoom& m) { OnMSGPLAYERINFOROOM(m, roomId); });
      break;
    case MSGPLAYERCHANGESEAT:
      ReadAndCall<MsgPlayerChangeSeat>(
          "MSGPLAYERCHANGESEAT", body, len,
          [&](const MsgPlayerChangeSeat& m) { OnMSGPLAYERCHANGESEAT(m, roomId); });
      break;
    case MSGPLAYERACT:
      ReadAndCall<MsgPlayerAct>("MSGPLAYERACT", body, len,
                                [&](const MsgPlayerAct& m) { OnMSGPLAYERACT(m, roomId); });
      break;
    case MSGWATCHERLEAVE:
      ReadAndCall<MsgWatcherLeave>("MSGWATCHERLEAVE", body, len,
                                   [&](const MsgWatcherLeave& m) { OnMSGWATCHERLEAVE(m, roomId); });
      break;
    case MSGGSMATCHSTART:
      ReadAndCall<MsgGsMatchStart>("MSGGSMATCHSTART", body, len, [&](const MsgGsMatchStart& m) {
        // The record's two values are unpacked in order, so that the handler does not depend on
        // the record type.
        OnMSGGSMATCHSTART(m.value[0], m.value[1], roomId);
      });
      break;
    case MSGMatchError:
      ReadAndCall<MsgMatchError>("MSGMatchError", body, len,
                                 [&](const MsgMatchError& m) { InlineMSGMatchError(m); });
      break;
    case MSGMATCHSTEP:
      ReadAndCall<MsgMatchStep>("MSGMATCHSTEP", body, len,
                                [&](const MsgMatchStep& m) { OnMSGMATCHSTEP(m, roomId); });
      break;
    case MSGMATCHDATA:
      ReadAndCall<MsgMatchData>("MSGMATCHDATA", body, len,
                                [&](const MsgMatchData& m) { OnMSGMATCHDATA(m, roomId); });
      break;
    case MSGMATCHSCORE:
      ReadAndCall<MsgMatchScore>("MSGMATCHSCORE", body, len,
                                 [&](const MsgMatchScore& m) { OnMSGMATCHSCORE(m, roomId); });
      break;
    case MSGTABLESTATUS:
      ReadAndCall<MsgTableStatus>("MSGTABLESTATUS", body, len,
                                  [&](const MsgTableStatus& m) { OnMSGTABLESTATUS(m, roomId); });
      break;
    case MSGTABLEMULTIPLE:
      ReadAndCall<MsgTableMultiple>("MSGTABLEMULTIPLE", body, len, [&](const MsgTableMultiple& m) {
        OnMSGTABLEMULTIPLE(m, roomId);
      });
      break;
    case MSGGAMERESULT:
      ReadAndCall<MsgGameResult>("MSGGAMERESULT", body, len,
                                 [&](const MsgGameResult& m) { OnMSGGAMERESULT(m, roomId); });
      break;
    case MSGGSNOTIFYCLIENT:
      ReadAndCall<MsgGsNotifyClient>(
          "MSGGSNOTIFYCLIENT", body, len,
          [&](const MsgGsNotifyClient& m) { OnMSGGSNOTIFYCLIENT(m, roomId); });
      break;
    case MSGGSSAVEGAME:
      ReadAndCall<MsgGsSaveGame>("MSGGSSAVEGAME", body, len,
                                 [&](const MsgGsSaveGame& m) { OnMSGGSSAVEGAME(m, roomId); });
      break;
    default:
      // An unknown id leaves two log lines, the information line above and this error. Its body is
      // not read, and the messages after it are not affected.
      std::snprintf(line, sizeof line, "CLobbyDlg::OnMsg recv unknow msg pid = %d", id);
      DispatchLog(CLogThread::kError, line);
      break;
  }
  // The result is 0 whether the message was handled, failed or was unknown, so a sender learns
  // nothing from it.
  return 0;
}

// The first value decides and the second is the experience: {0, 500} sets it to 500, while {1,
// 500} changes nothing.
void CLobbyDispatch::InlineMSGONLINETIME(const MsgOnlineTime& msg) {
  if (msg.value[0] != 0)
    return;
  SetExperience(msg.value[1]);
}

// Each configuration replaces both values and adds nothing to the old ones: with 1 claim left, a
// message with count 3 makes it 3, not 4.
void CLobbyDispatch::InlineMSGLSSINGUPCFG(const MsgLsSingUpCfg& msg) {
  relief_.goldLimit = msg.threshold;
  relief_.claimsLeft = msg.count;
}

// Flag 0 stops here, so the handler runs only for a message whose flag is set.
void CLobbyDispatch::InlineMSGLSDAYFIRSTLOGIN(const MsgLsDayFirstLogin& msg) {
  if (msg.flag != 0)
    OnMSGLSDAYFIRSTLOGIN(msg);
}

// The second value is compared with the one code that calls for a notice, and the first is what
// the handler gets. A message with any other code is dropped without a log line of its own.
void CLobbyDispatch::InlineMSGMatchError(const MsgMatchError& msg) {
  if (msg.value[1] == kMatchErrorNoticeCode)
    OnMSGMatchError(msg.value[0]);
}

// The failure text is shown for every kind of client, but the login button comes back only when
// the lobby connection failed: a failed room connection leaves the login as it is.
void CLobbyDispatch::OnConnectFail(int kind, int roomId) {
  ShowNetworkFailure(kNetworkFailureText);
  if (kind == CLIENT_LOBBY)
    ShowLoginButton();
}

// Claims a room for connecting: true for the first caller, false while the id is still in the set.
// Test and insertion happen under one lock, so two threads asking for room 7 cannot both get true.
// The claim lasts until EraseConnecting; until then a new attempt for that room is refused.
bool CLobbyDispatch::AddConnecting(int roomId) {
  CAutoLock lock(connectLock_);
  return connecting_.insert(roomId).second;
}

// Ends the claim made by AddConnecting. An id that is not in the set is ignored, so it may be
// called more than once for a room.
void CLobbyDispatch::EraseConnecting(int roomId) {
  CAutoLock lock(connectLock_);
  connecting_.erase(roomId);
}

// Holds only for the moment of the call, since another thread may change the set as soon as the
// lock is released. To start a connection use the result of AddConnecting; asking here first and
// adding afterwards would leave a gap between the two.
bool CLobbyDispatch::IsConnecting(int roomId) const {
  CAutoLock lock(connectLock_);
  return connecting_.count(roomId) != 0;
}

// The program is found by its name and not by a handle kept from its start, so this works without
// knowing who started it.
void CLobbyDispatch::EndWaitScreen() {
  platform::TerminateProcessByName(kWaitScreenName);
}

}  // namespace lobby

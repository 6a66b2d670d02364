// A main window made of the dispatch alone, recording every handler call with the record
// it received (dumped field by field in the test centre's notation), the room id, the
// thread, and the dispatch's log lines.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "lobby/lobby_dispatch.h"
#include "protocol/msg_ids.h"
#include "tests/protocol/record_walkers.h"

namespace dispatchtest {

using testing_records::Dump;
using testing_records::FieldMap;

struct HandlerCall {
  std::string name;  // the message name of the handler (OnMSGCHAT -> "MSGCHAT")
  FieldMap fields;
  int roomId;  // -1 for handlers that take no room
  int32_t zero;
  std::thread::id thread;
};

struct LogLine {
  int level;
  std::string text;
};

class RecordingDispatch : public lobby::CLobbyDispatch {
 public:
  RecordingDispatch() {
    CreateParams p;
    p.className = "CLobbyDlg";
    p.rect = platform::Rect{0, 0, 10, 10};
    Create(p);
  }
  ~RecordingDispatch() override { Destroy(); }

  std::vector<HandlerCall> calls;
  std::vector<LogLine> log;
  std::vector<std::string> failures;  // texts shown for a failed connect
  int loginButtonShown = 0;
  int levelRefreshes = 0;
  std::vector<int32_t> matchErrors;
  // The handler of this message name fails (as a handler that reads a nested body may).
  std::string failIn;
  // Runs inside every handler call, after it was noted.
  std::function<void(const HandlerCall&)> onCall;

  using lobby::CLobbyDispatch::OnMessage;

  std::vector<LogLine> LinesAtLeast(int level) const {
    std::vector<LogLine> out;
    for (const auto& l : log)
      if (l.level >= level)
        out.push_back(l);
    return out;
  }

 protected:
  void DispatchLog(int level, const std::string& text) override { log.push_back({level, text}); }
  void ShowNetworkFailure(const std::string& text) override { failures.push_back(text); }
  void ShowLoginButton() override { ++loginButtonShown; }
  void RefreshLevelPicture() override { ++levelRefreshes; }
  void OnMSGLSDAYFIRSTLOGIN(const MsgLsDayFirstLogin& m) override {
    Note("MSGLSDAYFIRSTLOGIN", Dump(m), -1);
    lobby::CLobbyDispatch::OnMSGLSDAYFIRSTLOGIN(m);
  }
  void OnMSGMatchError(int32_t value) override { matchErrors.push_back(value); }

  void Note(const char* name, FieldMap fields, int roomId, int32_t zero = 0) {
    calls.push_back({name, std::move(fields), roomId, zero, std::this_thread::get_id()});
    if (onCall)
      onCall(calls.back());
    if (failIn == name)
      throw agproexception{2};
  }
  static FieldMap DumpTwo(int32_t a, int32_t b) {
    MsgInts<2> m;
    m.value[0] = a;
    m.value[1] = b;
    return Dump(m);
  }

 public:
  // ---- every handler ----
  void OnMSGRESULT(const MsgResult& m, int roomId) override { Note("MSGRESULT", Dump(m), roomId); }
  void OnMSGREQNETTYPE(int32_t zero) override { Note("MSGREQNETTYPE", {}, -1, zero); }
  void OnMSGSYSSYNC(int32_t v) override { Note("MSGSYSSYNC", Dump(MsgValue{{}, v}), -1); }
  void OnMSGSYSLOOTITEM(const MsgSysLootItem& m) override { Note("MSGSYSLOOTITEM", Dump(m), -1); }
  void OnMSGPLAYERBASEINFO(const MsgPlayerBaseInfo& m) override {
    Note("MSGPLAYERBASEINFO", Dump(m), -1);
  }
  void OnMSGPLAYERVALUE(const MsgPlayerValue& m) override { Note("MSGPLAYERVALUE", Dump(m), -1); }
  void OnMSGPLAYERGAMEINFO(const MsgPlayerGameInfo& m, int roomId) override {
    Note("MSGPLAYERGAMEINFO", Dump(m), roomId);
  }
  void OnMSGPLAYERITEMINFO(const MsgPlayerItemInfo& m) override {
    Note("MSGPLAYERITEMINFO", Dump(m), -1);
  }
  void OnMSGPLAYERMAILINFO(const MsgPlayerMailInfo& m) override {
    Note("MSGPLAYERMAILINFO", Dump(m), -1);
  }
  void OnMSGPLAYERTASKINFO(const MsgPlayerTaskInfo& m) override {
    Note("MSGPLAYERTASKINFO", Dump(m), -1);
  }
  void OnMSGPLAYERRIGHTINFO(int32_t v) override {
    Note("MSGPLAYERRIGHTINFO", Dump(MsgValue{{}, v}), -1);
  }
  void OnMSGPLAYERRECHAGEITEM(const MsgPlayerRechageItem& m) override {
    Note("MSGPLAYERRECHAGEITEM", Dump(m), -1);
  }
  void OnMSGONLINE(const MsgOnline& m) override { Note("MSGONLINE", Dump(m), -1); }
  void OnMSGCHAT(const MsgChat& m, int roomId) override { Note("MSGCHAT", Dump(m), roomId); }
  void OnMSGREFRESHPLAYERITEM(const MsgRefreshPlayerItem& m, int roomId) override {
    Note("MSGREFRESHPLAYERITEM", Dump(m), roomId);
  }
  void OnMSGSSZACTIVITYRECORD(const MsgSszActivityRecord& m) override {
    Note("MSGSSZACTIVITYRECORD", Dump(m), -1);
  }
  void OnTickDownUserMsg(const MsgTickDownUser& m) override {
    Note("TickDownUserMsg", Dump(m), -1);
  }
  void OnSysMsgboxMsg(const MsgSysMsgbox& m) override { Note("SysMsgboxMsg", Dump(m), -1); }
  void OnWeiXinRegRes(const MsgWeiXinRegRes& m) override { Note("WeiXinRegRes", Dump(m), -1); }
  void OnMSGAUTHLOGINRE(const MsgAuthLoginRe& m) override { Note("MSGAUTHLOGINRE", Dump(m), -1); }
  void OnMSGBANKTRANSFERCFG(const MsgBankTransferCfg& m) override {
    Note("MSGBANKTRANSFERCFG", Dump(m), -1);
  }
  void OnMSGRESBANKTRANSFER(const MsgResBankTransfer& m) override {
    Note("MSGRESBANKTRANSFER", Dump(m), -1);
  }
  void OnMSGPLAYERITEMCFG(const MsgPlayerItemCfg& m) override {
    Note("MSGPLAYERITEMCFG", Dump(m), -1);
  }
  void OnMSGLSRETICKET(const MsgLsReTicket& m) override { Note("MSGLSRETICKET", Dump(m), -1); }
  void OnMSGLSREGETNICKNAME(const MsgLsReGetNickname& m) override {
    Note("MSGLSREGETNICKNAME", Dump(m), -1);
  }
  void OnMSGLSROULETTETEXT(const RouletteText& m) override {
    Note("MSGLSROULETTETEXT", Dump(m), -1);
  }
  void OnMSGLSROULETTETEXTLIST(const MsgLsRouletteTextList& m) override {
    Note("MSGLSROULETTETEXTLIST", Dump(m), -1);
  }
  void OnMSGLSRESQUERYTREASURELOG(const MsgLsResQueryTreasureLog& m) override {
    Note("MSGLSRESQUERYTREASURELOG", Dump(m), -1);
  }
  void OnMSGGMRESPLAYERINFO(const MsgGmResPlayerInfo& m) override {
    Note("MSGGMRESPLAYERINFO", Dump(m), -1);
  }
  void OnMSGGMRESPLAYERBALANCESCORE(const MsgGmResPlayerBalanceScore& m) override {
    Note("MSGGMRESPLAYERBALANCESCORE", Dump(m), -1);
  }
  void OnMSGGMRESMODFIYBALANCESCORE(const MsgGmResModfiyBalanceScore& m) override {
    Note("MSGGMRESMODFIYBALANCESCORE", Dump(m), -1);
  }
  void OnMSGSSMATCHSTATUS(const MsgSsMatchStatus& m) override {
    Note("MSGSSMATCHSTATUS", Dump(m), -1);
  }
  void OnMSGSSMATCHLIST(const MsgSsMatchList& m) override { Note("MSGSSMATCHLIST", Dump(m), -1); }
  void OnMSGSSSIGNUPNUMBER(const MsgSsSignUpNumber& m) override {
    Note("MSGSSSIGNUPNUMBER", Dump(m), -1);
  }
  void OnMSGSSRESMATCHIO(const MsgSsResMatchIO& m) override {
    Note("MSGSSRESMATCHIO", Dump(m), -1);
  }
  void OnMSGSSJOINMS(int32_t v) override { Note("MSGSSJOINMS", Dump(MsgValue{{}, v}), -1); }
  void OnMSGSSAWARD(const MsgSsAward& m) override { Note("MSGSSAWARD", Dump(m), -1); }
  void OnMSGGAMEMSG(const MsgGameMsg& m, int roomId) override {
    Note("MSGGAMEMSG", Dump(m), roomId);
  }
  void OnMSGTABLELIST(const MsgTableList& m) override { Note("MSGTABLELIST", Dump(m), -1); }
  void OnMSGPLAYERLIST(const MsgPlayerList& m, int roomId) override {
    Note("MSGPLAYERLIST", Dump(m), roomId);
  }
  void OnMSGPLAYERINFOROOM(const MsgPlayerInfoRoom& m, int roomId) override {
    Note("MSGPLAYERINFOROOM", Dump(m), roomId);
  }
  void OnMSGPLAYERCHANGESEAT(const MsgPlayerChangeSeat& m, int roomId) override {
    Note("MSGPLAYERCHANGESEAT", Dump(m), roomId);
  }
  void OnMSGPLAYERACT(const MsgPlayerAct& m, int roomId) override {
    Note("MSGPLAYERACT", Dump(m), roomId);
  }
  void OnMSGWATCHERLEAVE(const MsgWatcherLeave& m, int roomId) override {
    Note("MSGWATCHERLEAVE", Dump(m), roomId);
  }
  void OnMSGGSMATCHSTART(int32_t a, int32_t b, int roomId) override {
    Note("MSGGSMATCHSTART", DumpTwo(a, b), roomId);
  }
  void OnMSGMATCHSTEP(const MsgMatchStep& m, int roomId) override {
    Note("MSGMATCHSTEP", Dump(m), roomId);
  }
  void OnMSGMATCHDATA(const MsgMatchData& m, int roomId) override {
    Note("MSGMATCHDATA", Dump(m), roomId);
  }
  void OnMSGMATCHSCORE(const MsgMatchScore& m, int roomId) override {
    Note("MSGMATCHSCORE", Dump(m), roomId);
  }
  void OnMSGTABLESTATUS(const MsgTableStatus& m, int roomId) override {
    Note("MSGTABLESTATUS", Dump(m), roomId);
  }
  void OnMSGTABLEMULTIPLE(const MsgTableMultiple& m, int roomId) override {
    Note("MSGTABLEMULTIPLE", Dump(m), roomId);
  }
  void OnMSGGAMERESULT(const MsgGameResult& m, int roomId) override {
    Note("MSGGAMERESULT", Dump(m), roomId);
  }
  void OnMSGGSNOTIFYCLIENT(const MsgGsNotifyClient& m, int roomId) override {
    Note("MSGGSNOTIFYCLIENT", Dump(m), roomId);
  }
  void OnMSGGSSAVEGAME(const MsgGsSaveGame& m, int roomId) override {
    Note("MSGGSSAVEGAME", Dump(m), roomId);
  }
  // ids whose handler gets the room id
  static constexpr int32_t kRoomIds[] = {
      MSGRESULT,     MSGPLAYERGAMEINFO, MSGCHAT,           MSGREFRESHPLAYERITEM,
      MSGGAMEMSG,    MSGPLAYERLIST,     MSGPLAYERINFOROOM, MSGPLAYERCHANGESEAT,
      MSGPLAYERACT,  MSGWATCHERLEAVE,   MSGGSMATCHSTART,   MSGMATCHSTEP,
      MSGMATCHDATA,  MSGMATCHSCORE,     MSGTABLESTATUS,    MSGTABLEMULTIPLE,
      MSGGAMERESULT, MSGGSNOTIFYCLIENT, MSGGSSAVEGAME};
  static constexpr int32_t kInlineIds[] = {MSGONLINETIME, MSGLSSINGUPCFG, MSGLSDAYFIRSTLOGIN,
                                           MSGMatchError};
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
};

}  // namespace dispatchtest

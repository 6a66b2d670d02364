// The server-message handlers of the main window. Each reads nothing of the body (the
// dispatch has read its record) and does what the lobby can already do with it; the Parts
// that give a message its meaning fill in the bodies as their windows and stores arrive.
#include "lobby/lobby_dispatch.h"

namespace lobby {

// An empty body still has to stand here: a member function that is called but defined nowhere
// fails at link time, so a message without an effect needs its handler as much as any other. The
// parameters have no names because nothing reads them. When a body moves to another source file,
// its line here has to go, since two definitions of one member break the build.
void CLobbyDispatch::OnMSGSYSLOOTITEM(const MsgSysLootItem&) {}
void CLobbyDispatch::OnMSGONLINE(const MsgOnline&) {}
void CLobbyDispatch::OnMSGCHAT(const MsgChat&, int) {}
void CLobbyDispatch::OnMSGREFRESHPLAYERITEM(const MsgRefreshPlayerItem&, int) {}
void CLobbyDispatch::OnMSGSSZACTIVITYRECORD(const MsgSszActivityRecord&) {}
void CLobbyDispatch::OnTickDownUserMsg(const MsgTickDownUser&) {}
void CLobbyDispatch::OnSysMsgboxMsg(const MsgSysMsgbox&) {}
void CLobbyDispatch::OnWeiXinRegRes(const MsgWeiXinRegRes&) {}
void CLobbyDispatch::OnMSGAUTHLOGINRE(const MsgAuthLoginRe&) {}
void CLobbyDispatch::OnMSGRESBANKTRANSFER(const MsgResBankTransfer&) {}
void CLobbyDispatch::OnMSGLSRETICKET(const MsgLsReTicket&) {}
void CLobbyDispatch::OnMSGLSREGETNICKNAME(const MsgLsReGetNickname&) {}
void CLobbyDispatch::OnMSGLSROULETTETEXT(const RouletteText&) {}
void CLobbyDispatch::OnMSGLSROULETTETEXTLIST(const MsgLsRouletteTextList&) {}
void CLobbyDispatch::OnMSGLSRESQUERYTREASURELOG(const MsgLsResQueryTreasureLog&) {}
void CLobbyDispatch::OnMSGGMRESPLAYERINFO(const MsgGmResPlayerInfo&) {}
void CLobbyDispatch::OnMSGGMRESPLAYERBALANCESCORE(const MsgGmResPlayerBalanceScore&) {}
void CLobbyDispatch::OnMSGGMRESMODFIYBALANCESCORE(const MsgGmResModfiyBalanceScore&) {}
void CLobbyDispatch::OnMSGSSMATCHSTATUS(const MsgSsMatchStatus&) {}
void CLobbyDispatch::OnMSGSSMATCHLIST(const MsgSsMatchList&) {}
void CLobbyDispatch::OnMSGSSSIGNUPNUMBER(const MsgSsSignUpNumber&) {}
void CLobbyDispatch::OnMSGSSRESMATCHIO(const MsgSsResMatchIO&) {}
void CLobbyDispatch::OnMSGSSJOINMS(int32_t) {}
void CLobbyDispatch::OnMSGSSAWARD(const MsgSsAward&) {}
void CLobbyDispatch::OnMSGGAMEMSG(const MsgGameMsg&, int) {}
void CLobbyDispatch::OnMSGTABLELIST(const MsgTableList&) {}
void CLobbyDispatch::OnMSGPLAYERLIST(const MsgPlayerList&, int) {}
void CLobbyDispatch::OnMSGPLAYERINFOROOM(const MsgPlayerInfoRoom&, int) {}
void CLobbyDispatch::OnMSGPLAYERCHANGESEAT(const MsgPlayerChangeSeat&, int) {}
void CLobbyDispatch::OnMSGPLAYERACT(const MsgPlayerAct&, int) {}
void CLobbyDispatch::OnMSGWATCHERLEAVE(const MsgWatcherLeave&, int) {}
// The arguments arrive as plain integers instead of a record, so a caller that swaps them still
// compiles; only the order in the declaration tells them apart.
void CLobbyDispatch::OnMSGGSMATCHSTART(int32_t, int32_t, int) {}
void CLobbyDispatch::OnMSGMATCHSTEP(const MsgMatchStep&, int) {}
void CLobbyDispatch::OnMSGMATCHDATA(const MsgMatchData&, int) {}
void CLobbyDispatch::OnMSGMATCHSCORE(const MsgMatchScore&, int) {}
void CLobbyDispatch::OnMSGTABLESTATUS(const MsgTableStatus&, int) {}
void CLobbyDispatch::OnMSGTABLEMULTIPLE(const MsgTableMultiple&, int) {}
void CLobbyDispatch::OnMSGGAMERESULT(const MsgGameResult&, int) {}
void CLobbyDispatch::OnMSGGSNOTIFYCLIENT(const MsgGsNotifyClient&, int) {}
void CLobbyDispatch::OnMSGGSSAVEGAME(const MsgGsSaveGame&, int) {}

// The arrival of the message is the whole trigger: the record is left unread, so nothing in it can
// hold the pop-up back or change the delay. The handler only arms the timer and returns; showing
// the window is left to the code that serves kTimerGiftBag, and the id must stay the one that code
// tests for.
void CLobbyDispatch::OnMSGLSDAYFIRSTLOGIN(const MsgLsDayFirstLogin&) {
  // The gift-bag pop-up shows half a second later.
  SetTimer(kTimerGiftBag, 500);
}

// The argument is a bare integer here too, with no record type around it.
void CLobbyDispatch::OnMSGMatchError(int32_t) {}

}  // namespace lobby

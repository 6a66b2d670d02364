// One sender per request message: it serialises the record into a zeroed 10200-byte buffer
// and hands the body to the client's link.
//
// Results: a record that does not fit (or a count outside its range) sends nothing and
// returns false. A connected client returns what its link says. A client whose link is
// down: the authentication senders queue the message (it goes out when the link comes up)
// and return true; every other sender drops the message and returns false, so the caller
// can tell the message was not sent.
//
// Called on the user-interface thread.
#pragma once

#include "protocol/msg_client.h"
#include "protocol/records_sent.h"

// Authentication server.
bool SendMsgAuthLogin(IAuthMsgClient& client, const MsgAuthLogin& msg);
bool SendMsgAuth10020(IAuthMsgClient& client, const MsgAuth10020& msg);
bool SendMsgAuth10030(IAuthMsgClient& client, const MsgAuth10030& msg);
bool SendMsgAuth10040(IAuthMsgClient& client, const MsgAuth10040& msg);

// Lobby server.
bool SendMsgLsLogin(IMsgClient& client, const LoginData& msg);
bool SendMsgGmOperate(IMsgClient& client, const MsgGmOperate& msg);
bool SendMsgRefreshInfo(IMsgClient& client, const MsgRefreshInfo& msg);
bool SendMsgMarkMail(IMsgClient& client, const MsgMarkMail& msg);
bool SendMsgModifyPassword(IMsgClient& client, const MsgModifyPassword& msg);
bool SendMsgResetSafePassword(IMsgClient& client, const MsgResetSafePsd& msg);
bool SendMsgVerifyCode(IMsgClient& client, const MsgVerifyCode& msg);
bool SendMsgBuyItem(IMsgClient& client, const MsgBuyItem& msg);
bool SendMsgTaskAct(IMsgClient& client, const MsgTaskAct& msg);
bool SendMsg125(IMsgClient& client, const Msg125& msg);
bool SendMsgLsModifyInfo(IMsgClient& client, const MsgLsModifyInfo& msg);
bool SendMsgLsBindMachine(IMsgClient& client, const MsgLsBindMachine& msg);
bool SendMsgBankTransfer(IMsgClient& client, const MsgBankTransfer& msg);
bool SendMsgLsSingUp(IMsgClient& client, const MsgLsSingUp& msg);
bool SendMsgLsOpenGiftBag(IMsgClient& client, const MsgLsOpenGiftBag& msg);
bool SendMsgLsCdKey(IMsgClient& client, const MsgLsCdKey& msg);
bool SendMsgLsBigWheel(IMsgClient& client);  // empty body
bool SendMsgLsTicketToGold(IMsgClient& client, const MsgLsTicketToGold& msg);
bool SendMsgLsGetVerifyCode(IMsgClient& client, const MsgLsGetVerifyCode& msg);
bool SendMsgLsGiveProp(IMsgClient& client, const MsgLsGiveProp& msg);
bool SendMsgLsGetRouletteText(IMsgClient& client, const MsgLsGetRouletteText& msg);
bool SendMsgLsQueryTreasureLog(IMsgClient& client, const MsgLsQueryTreasureLog& msg);
bool SendMsgGmQueryPlayerInfo(IMsgClient& client, const MsgGmQueryPlayerInfo& msg);
bool SendMsgGmQueryBalanceScore(IMsgClient& client, const MsgGmQueryBalanceScore& msg);
bool SendMsgGmModifyBalanceScore(IMsgClient& client, const MsgGmModifyBalanceScore& msg);

// Lobby or a room's game server.
bool SendMsgBankInOut(IMsgClient& client, const MsgBankInOut& msg);
bool SendMsgChat(IMsgClient& client, const MsgChat& msg);
bool SendMsgPlayerItemAct(IMsgClient& client, const MsgPlayerItemAct& msg);

// Sign-up server.
bool SendMsgNetType(IMsgClient& client, const MsgNetType& msg);
bool SendMsgSsLogin(IMsgClient& client, const MsgSsLogin& msg);
bool SendMsgSsGetMatchList(IMsgClient& client, const MsgSsGetMatchList& msg);
bool SendMsgSsMatchIO(IMsgClient& client, const MsgSsMatchIO& msg);

// A room's game server.
bool SendMsgGsClientEnter(IMsgClient& client, const MsgGsClientEnter& msg);
bool SendMsgGsGetData(IMsgClient& client, const MsgGsGetData& msg);
bool SendMsgGameMsg(IMsgClient& client, const MsgGameMsg& msg);
bool SendMsgSitDown(IMsgClient& client, const MsgSitDown& msg);
bool SendMsgTableOper(IMsgClient& client, const MsgTableOper& msg);
bool SendMsg13091(IMsgClient& client, const Msg13091& msg);
bool SendMsg13092(IMsgClient& client, const Msg13092& msg);
bool SendMsg13100(IMsgClient& client, const Msg13100& msg);
bool SendMsgPlayerAct(IMsgClient& client, const MsgPlayerAct& msg);
bool SendMsg13130(IMsgClient& client, const Msg13130& msg);

/*
 * Turns request records into message bodies and hands each one, with its message id, to the client
 * passed in. The public functions are thin: they pair a record type with an id and call Send or
 * SendAuth, which serialise into a buffer on their own stack and then look at the link.
 * SendMsgLsBigWheel has no record and talks to the client directly. No state is kept here between
 * calls, so whatever must outlast a call lies with the client.
 */
#include "protocol/senders.h"

#include <array>

#include "protocol/msg_ids.h"

namespace {

using Body = std::array<char, MAX_MSG_BODY>;

// Serialises `msg` into `body`, zeroed first. Returns the body length, or -1 when the record
// does not fit or breaks a bound of its own.
template <typename R>
int32_t Serialise(const R& msg, Body& body) {
  // Callers declare the array without an initialiser, so until this fill it holds leftover stack
  // bytes.
  body.fill(0);
  BinStream stream;
  stream.Attach(body.data(), body.size());
  try {
    msg.Write(stream);
  } catch (const biosexception&) {
    // Both failures become -1, and callers test for that before they touch the body, so a
    // half-written record is not sent. An exception of another type passes through to the sender's
    // caller.
    return -1;
  } catch (const agproexception&) {
    return -1;
  }
  // A length of 0 is a valid result, as callers reject only negative values.
  return static_cast<int32_t>(stream.Written());
}

// Serialises before looking at the link, so a record that cannot be written gives false whether or
// not the client is connected.
template <typename R>
bool Send(IMsgClient& client, int32_t id, const R& msg) {
  Body body;
  int32_t len = Serialise(msg, body);
  if (len < 0)
    return false;
  // A link that is down loses the message; say so instead of reporting success.
  if (!client.IsConnected())
    return false;
  // The pointer leads into this function's stack array and is good only until the return.
  return client.SendPacket(id, body.data(), len);
}

template <typename R>
bool SendAuth(IAuthMsgClient& client, int32_t id, const R& msg) {
  Body body;
  int32_t len = Serialise(msg, body);
  if (len < 0)
    return false;
  // With the link up, a false from SendPacket goes straight back to the caller; the message is not
  // queued as a second try.
  if (client.IsConnected())
    return client.SendPacket(id, body.data(), len);
  // The id is queued beside the finished bytes, so later changes to the caller's record do not
  // reach the queued message.
  client.QueuePending(id, body.data(), len);
  return true;
}

}  // namespace

bool SendMsgAuthLogin(IAuthMsgClient& c, const MsgAuthLogin& m) {
  return SendAuth(c, MSGAUTHLOGIN, m);
}
bool SendMsgAuth10020(IAuthMsgClient& c, const MsgAuth10020& m) {
  return SendAuth(c, MSGAUTH10020, m);
}
bool SendMsgAuth10030(IAuthMsgClient& c, const MsgAuth10030& m) {
  return SendAuth(c, MSGAUTH10030, m);
}
bool SendMsgAuth10040(IAuthMsgClient& c, const MsgAuth10040& m) {
  return SendAuth(c, MSGAUTH10040, m);
}

// Unlike the authentication login, this goes through Send and is not queued: call it once the link
// is up, or call again after a false.
bool SendMsgLsLogin(IMsgClient& c, const LoginData& m) {
  return Send(c, MSGLSLOGIN, m);
}
bool SendMsgGmOperate(IMsgClient& c, const MsgGmOperate& m) {
  return Send(c, MSGGMOPERATE, m);
}
bool SendMsgRefreshInfo(IMsgClient& c, const MsgRefreshInfo& m) {
  return Send(c, MSGREFRESHINFO, m);
}
bool SendMsgMarkMail(IMsgClient& c, const MsgMarkMail& m) {
  return Send(c, MSGMARKMAIL, m);
}
bool SendMsgModifyPassword(IMsgClient& c, const MsgModifyPassword& m) {
  return Send(c, MSGMODIFYPASSWORD, m);
}
bool SendMsgResetSafePassword(IMsgClient& c, const MsgResetSafePsd& m) {
  return Send(c, MSGRESETSAFEPSD, m);
}
bool SendMsgVerifyCode(IMsgClient& c, const MsgVerifyCode& m) {
  return Send(c, MSGVERIFYCODE, m);
}
bool SendMsgBuyItem(IMsgClient& c, const MsgBuyItem& m) {
  return Send(c, MSGBUYITEM, m);
}
bool SendMsgTaskAct(IMsgClient& c, const MsgTaskAct& m) {
  return Send(c, MSGTASKACT, m);
}
bool SendMsg125(IMsgClient& c, const Msg125& m) {
  return Send(c, MSG125, m);
}
bool SendMsgLsModifyInfo(IMsgClient& c, const MsgLsModifyInfo& m) {
  return Send(c, MSGLSMODIFYINFO, m);
}
bool SendMsgLsBindMachine(IMsgClient& c, const MsgLsBindMachine& m) {
  return Send(c, MSGLSBINDMACHINE, m);
}
// The record type also serves the reply, but its slots differ by direction: the amount goes out in
// value[5] and comes back in value[3], so a received entry cannot be sent again unchanged.
bool SendMsgBankTransfer(IMsgClient& c, const MsgBankTransfer& m) {
  return Send(c, MSGBANKTRANSFER, m);
}
bool SendMsgLsSingUp(IMsgClient& c, const MsgLsSingUp& m) {
  return Send(c, MSGLSSINGUP, m);
}
bool SendMsgLsOpenGiftBag(IMsgClient& c, const MsgLsOpenGiftBag& m) {
  return Send(c, MSGLSOPENGIFTBAG, m);
}
bool SendMsgLsCdKey(IMsgClient& c, const MsgLsCdKey& m) {
  return Send(c, MSGLSCDKEY, m);
}
bool SendMsgLsBigWheel(IMsgClient& c) {
  if (!c.IsConnected())
    return false;
  // Gives SendPacket a real address to go with the length of 0; the byte itself is not part of the
  // message.
  char none = 0;
  return c.SendPacket(MSGLSBIGWHEEL, &none, 0);
}
bool SendMsgLsTicketToGold(IMsgClient& c, const MsgLsTicketToGold& m) {
  return Send(c, MSGLSTICKETTOGOLD, m);
}
bool SendMsgLsGetVerifyCode(IMsgClient& c, const MsgLsGetVerifyCode& m) {
  return Send(c, MSGLSGETVERIFYCODE, m);
}
bool SendMsgLsGiveProp(IMsgClient& c, const MsgLsGiveProp& m) {
  return Send(c, MSGLSGIVEPROP, m);
}
bool SendMsgLsGetRouletteText(IMsgClient& c, const MsgLsGetRouletteText& m) {
  return Send(c, MSGLSGETROULETTETEXT, m);
}
bool SendMsgLsQueryTreasureLog(IMsgClient& c, const MsgLsQueryTreasureLog& m) {
  return Send(c, MSGLSQUERYTREASURELOG, m);
}
bool SendMsgGmQueryPlayerInfo(IMsgClient& c, const MsgGmQueryPlayerInfo& m) {
  return Send(c, MSGGMQUERYPLAYERINFO, m);
}
bool SendMsgGmQueryBalanceScore(IMsgClient& c, const MsgGmQueryBalanceScore& m) {
  return Send(c, MSGGMQUERYBALANCESCORE, m);
}
bool SendMsgGmModifyBalanceScore(IMsgClient& c, const MsgGmModifyBalanceScore& m) {
  return Send(c, MSGGMMODIFYBALANCESCORE, m);
}

// The id and body are the same for either kind of server, so the client argument alone decides
// where the request goes.
bool SendMsgBankInOut(IMsgClient& c, const MsgBankInOut& m) {
  return Send(c, MSGBANKINOUT, m);
}
bool SendMsgChat(IMsgClient& c, const MsgChat& m) {
  return Send(c, MSGCHAT, m);
}
bool SendMsgPlayerItemAct(IMsgClient& c, const MsgPlayerItemAct& m) {
  return Send(c, MSGPLAYERITEMACT, m);
}

bool SendMsgNetType(IMsgClient& c, const MsgNetType& m) {
  return Send(c, MSGNETTYPE, m);
}
bool SendMsgSsLogin(IMsgClient& c, const MsgSsLogin& m) {
  return Send(c, MSGSSLOGIN, m);
}
bool SendMsgSsGetMatchList(IMsgClient& c, const MsgSsGetMatchList& m) {
  return Send(c, MSGSSGETMATCHLIST, m);
}
bool SendMsgSsMatchIO(IMsgClient& c, const MsgSsMatchIO& m) {
  return Send(c, MSGSSMATCHIO, m);
}

bool SendMsgGsClientEnter(IMsgClient& c, const MsgGsClientEnter& m) {
  return Send(c, MSGGSCLIENTENTER, m);
}
bool SendMsgGsGetData(IMsgClient& c, const MsgGsGetData& m) {
  return Send(c, MSGGSGETDATA, m);
}
bool SendMsgGameMsg(IMsgClient& c, const MsgGameMsg& m) {
  return Send(c, MSGGAMEMSG, m);
}
// The id is named after changing seats, not sitting down; search for MSGPLAYERCHANGESEAT to find
// this message by its id.
bool SendMsgSitDown(IMsgClient& c, const MsgSitDown& m) {
  return Send(c, MSGPLAYERCHANGESEAT, m);
}
bool SendMsgTableOper(IMsgClient& c, const MsgTableOper& m) {
  return Send(c, MSGTABLEOPER, m);
}
bool SendMsg13091(IMsgClient& c, const Msg13091& m) {
  return Send(c, MSG13091, m);
}
bool SendMsg13092(IMsgClient& c, const Msg13092& m) {
  return Send(c, MSG13092, m);
}
bool SendMsg13100(IMsgClient& c, const Msg13100& m) {
  return Send(c, MSG13100, m);
}
bool SendMsgPlayerAct(IMsgClient& c, const MsgPlayerAct& m) {
  return Send(c, MSGPLAYERACT, m);
}
bool SendMsg13130(IMsgClient& c, const Msg13130& m) {
  return Send(c, MSG13130, m);
}

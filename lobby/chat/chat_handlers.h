// The main window's handlers of chat lines, system notices, item events, game-window data
// and the answers of the lobby's services (gold transfers, prop gifts, the lucky wheel,
// tickets, the administrators' queries). Each takes the record as the dispatch read it
// (and the room id of the game connection that delivered it, where there is one) and acts
// on the view; they keep no state of their own.
//
// Texts from the servers are shown as text, cut to the record's own bound.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "lobby/chat/chat_view.h"
#include "protocol/records_recv.h"

namespace lobby::chat {

// The plain notice: message box kind 3, parameter 0, OK.
void PlainNotice(IChatView& view, int32_t face, const std::string& text);

void OnMSGCHAT(IChatView& view, const MsgChat& msg, int32_t roomId);
void OnMSGONLINE(IChatView& view, const MsgOnline& msg);
void OnMSGREFRESHPLAYERITEM(IChatView& view, const MsgRefreshPlayerItem& msg, int32_t roomId);
void OnMSGSYSLOOTITEM(IChatView& view, const MsgSysLootItem& msg);
void OnMSGSSAWARD(IChatView& view, const MsgSsAward& msg);
void OnMSGSSZACTIVITYRECORD(IChatView& view, const MsgSszActivityRecord& msg);
void OnMSGMatchError(IChatView& view, int32_t roomId);
void OnTickDownUserMsg(IChatView& view, const MsgTickDownUser& msg);
void OnSysMsgboxMsg(IChatView& view, const MsgSysMsgbox& msg);
void OnWeiXinRegRes(IChatView& view, const MsgWeiXinRegRes& msg);
void OnMSGRESBANKTRANSFER(IChatView& view, const MsgResBankTransfer& msg);
void OnMSGLSREGETNICKNAME(IChatView& view, const MsgLsReGetNickname& msg);
void OnMSGLSROULETTETEXT(IChatView& view, const RouletteText& msg);
void OnMSGLSROULETTETEXTLIST(IChatView& view, const MsgLsRouletteTextList& msg);
void OnMSGLSRETICKET(IChatView& view, const MsgLsReTicket& msg);
void OnMSGLSRESQUERYTREASURELOG(IChatView& view, const MsgLsResQueryTreasureLog& msg);
void OnMSGGMRESPLAYERINFO(IChatView& view, const MsgGmResPlayerInfo& msg);
void OnMSGGMRESPLAYERBALANCESCORE(IChatView& view, const MsgGmResPlayerBalanceScore& msg);
void OnMSGGMRESMODFIYBALANCESCORE(IChatView& view, const MsgGmResModfiyBalanceScore& msg);

// The notice text of a failed gold transfer (any result but 0).
std::string BankTransferFailureText(int32_t result, const std::string& nickname, int32_t receiverId,
                                    int32_t amount);

}  // namespace lobby::chat

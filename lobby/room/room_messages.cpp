#include "lobby/room/room_messages.h"

#include "net/message_router.h"
#include "protocol/msg_ids.h"
#include "protocol/records_recv.h"

namespace lobby {

void RegisterRoomMessages(CMessageRouter& router) {
  router.Accept<MsgGameMsg>(MSGGAMEMSG);
  router.Accept<MsgTableList>(MSGTABLELIST);
  router.Accept<MsgPlayerList>(MSGPLAYERLIST);
  router.Accept<MsgPlayerInfoRoom>(MSGPLAYERINFOROOM);
  router.Accept<MsgPlayerChangeSeat>(MSGPLAYERCHANGESEAT);
  router.Accept<MsgPlayerAct>(MSGPLAYERACT);
  router.Accept<MsgWatcherLeave>(MSGWATCHERLEAVE);
  router.Accept<MsgGsMatchStart>(MSGGSMATCHSTART);
  router.Accept<MsgMatchStep>(MSGMATCHSTEP);
  router.Accept<MsgMatchData>(MSGMATCHDATA);
  router.Accept<MsgMatchScore>(MSGMATCHSCORE);
  router.Accept<MsgTableStatus>(MSGTABLESTATUS);
  router.Accept<MsgTableMultiple>(MSGTABLEMULTIPLE);
  router.Accept<MsgGameResult>(MSGGAMERESULT);
  router.Accept<MsgGsNotifyClient>(MSGGSNOTIFYCLIENT);
}

}  // namespace lobby

// Message ids of the server protocol. Below 10000: any server; 10000-10999 the
// authentication server; 11000-11999 the lobby server; 12000-12999 the sign-up server;
// 13000-13999 game servers. Ids that travel both ways appear once. The link's own packet
// types (version, heartbeat) belong to the link layer.
#pragma once

#include <cstdint>

// Common.
constexpr int32_t MSGRESULT = 10;
// The values leave gaps, so an id cannot index a table directly. Log lines show the constant's
// spelling through MessageName: a rename changes the logs, a new value changes the protocol.
constexpr int32_t MSGREQNETTYPE = 11;
constexpr int32_t MSGNETTYPE = 12;
// The body is a single int32; one shorter than 4 bytes throws biosexception(2) when it is read.
constexpr int32_t MSGSYSSYNC = 14;
constexpr int32_t MSGGMOPERATE = 15;
constexpr int32_t MSGSYSLOOTITEM = 16;
constexpr int32_t MSGREFRESHINFO = 20;
constexpr int32_t MSGPLAYERBASEINFO = 21;
constexpr int32_t MSGPLAYERVALUE = 22;
constexpr int32_t MSGPLAYERGAMEINFO = 23;
// A full MsgPlayerItemInfo takes 10 bytes of head and 200 items of 20 bytes, 4010 in all, which
// fits MAX_MSG_BODY.
constexpr int32_t MSGPLAYERITEMINFO = 24;
constexpr int32_t MSGPLAYERMAILINFO = 25;
constexpr int32_t MSGMARKMAIL = 26;
constexpr int32_t MSGPLAYERTASKINFO = 27;
constexpr int32_t MSGPLAYERRIGHTINFO = 28;
// The spelling recurs in the alias MsgPlayerRechageItem, so search for it as it stands.
constexpr int32_t MSGPLAYERRECHAGEITEM = 29;
constexpr int32_t MSGMODIFYPASSWORD = 40;
constexpr int32_t MSGRESETSAFEPSD = 41;
constexpr int32_t MSGBANKINOUT = 42;
constexpr int32_t MSGONLINE = 50;
constexpr int32_t MSGONLINETIME = 55;
// One record, MsgChat, serves both directions. Its largest body is 32 bytes of integers, 24 of
// nickname and 1027 of text, 1083 together.
constexpr int32_t MSGCHAT = 70;
constexpr int32_t MSGVERIFYCODE = 80;
constexpr int32_t MSGPLAYERITEMACT = 100;
constexpr int32_t MSGREFRESHPLAYERITEM = 101;
constexpr int32_t MSGBUYITEM = 110;
constexpr int32_t MSGTASKACT = 120;
// The digits in the name repeat the value, so the two have to stay in step.
constexpr int32_t MSG125 = 125;
constexpr int32_t MSGSSZACTIVITYRECORD = 126;
constexpr int32_t TickDownUserMsg = 151;
constexpr int32_t SysMsgboxMsg = 153;
constexpr int32_t WeiXinRegRes = 154;

// Authentication server.
constexpr int32_t MSGAUTHLOGIN = 10001;
constexpr int32_t MSGAUTHLOGINRE = 10002;
// This id and the next two are named by their numbers alone, like MSG125.
constexpr int32_t MSGAUTH10020 = 10020;
constexpr int32_t MSGAUTH10030 = 10030;
constexpr int32_t MSGAUTH10040 = 10040;

// Lobby server.
constexpr int32_t MSGLSLOGIN = 11001;
constexpr int32_t MSGLSMODIFYINFO = 11020;
constexpr int32_t MSGLSBINDMACHINE = 11030;
constexpr int32_t MSGBANKTRANSFERCFG = 11052;
constexpr int32_t MSGBANKTRANSFER = 11053;
constexpr int32_t MSGRESBANKTRANSFER = 11054;
constexpr int32_t MSGPLAYERITEMCFG = 11055;
// Spelled SINGUP here and in MsgLsSingUpCfg, but SIGNUP in MSGSSSIGNUPNUMBER; a text search needs
// both.
constexpr int32_t MSGLSSINGUPCFG = 11090;
constexpr int32_t MSGLSSINGUP = 11091;
constexpr int32_t MSGLSDAYFIRSTLOGIN = 11092;
constexpr int32_t MSGLSOPENGIFTBAG = 11093;
constexpr int32_t MSGLSCDKEY = 11120;
constexpr int32_t MSGLSBIGWHEEL = 11130;
constexpr int32_t MSGLSTICKETTOGOLD = 11131;
constexpr int32_t MSGLSRETICKET = 11132;
constexpr int32_t MSGLSGETVERIFYCODE = 11140;
constexpr int32_t MSGLSGIVEPROP = 11150;
constexpr int32_t MSGLSREGETNICKNAME = 11151;
constexpr int32_t MSGLSROULETTETEXT = 11161;
constexpr int32_t MSGLSGETROULETTETEXT = 11162;
constexpr int32_t MSGLSROULETTETEXTLIST = 11163;
constexpr int32_t MSGLSQUERYTREASURELOG = 11200;
constexpr int32_t MSGLSRESQUERYTREASURELOG = 11201;
constexpr int32_t MSGGMQUERYPLAYERINFO = 11210;
constexpr int32_t MSGGMRESPLAYERINFO = 11211;
constexpr int32_t MSGGMQUERYBALANCESCORE = 11220;
constexpr int32_t MSGGMRESPLAYERBALANCESCORE = 11221;
constexpr int32_t MSGGMMODIFYBALANCESCORE = 11222;
// The transposed letters recur in the alias MsgGmResModfiyBalanceScore.
constexpr int32_t MSGGMRESMODFIYBALANCESCORE = 11223;

// Sign-up server.
constexpr int32_t MSGSSLOGIN = 12001;
constexpr int32_t MSGSSGETMATCHLIST = 12002;
constexpr int32_t MSGSSMATCHSTATUS = 12010;
constexpr int32_t MSGSSMATCHLIST = 12020;
constexpr int32_t MSGSSSIGNUPNUMBER = 12035;
constexpr int32_t MSGSSMATCHIO = 12040;
constexpr int32_t MSGSSRESMATCHIO = 12041;
constexpr int32_t MSGSSJOINMS = 12050;
constexpr int32_t MSGSSAWARD = 12060;

// Game servers.
constexpr int32_t MSGGSCLIENTENTER = 13010;
constexpr int32_t MSGGSGETDATA = 13020;
// The largest body is 4 + 4 + 8000 = 8008 bytes, so raising MsgGameMsg::kMax is bounded by
// MAX_MSG_BODY less those 8 bytes.
constexpr int32_t MSGGAMEMSG = 13030;
constexpr int32_t MSGTABLELIST = 13050;
constexpr int32_t MSGPLAYERLIST = 13060;
constexpr int32_t MSGPLAYERINFOROOM = 13070;
constexpr int32_t MSGPLAYERCHANGESEAT = 13080;
constexpr int32_t MSGTABLEOPER = 13090;
constexpr int32_t MSG13091 = 13091;
constexpr int32_t MSG13092 = 13092;
constexpr int32_t MSG13100 = 13100;
constexpr int32_t MSGPLAYERACT = 13110;
constexpr int32_t MSGWATCHERLEAVE = 13120;
constexpr int32_t MSG13130 = 13130;
constexpr int32_t MSGGSMATCHSTART = 13140;
constexpr int32_t MSGMatchError = 13141;
constexpr int32_t MSGMATCHSTEP = 13150;
constexpr int32_t MSGMATCHDATA = 13151;
constexpr int32_t MSGMATCHSCORE = 13152;
constexpr int32_t MSGTABLESTATUS = 13170;
constexpr int32_t MSGTABLEMULTIPLE = 13175;
// At its limits MsgGameResult takes 12 + 20 * 4 + 4 + 3800 = 3896 bytes.
constexpr int32_t MSGGAMERESULT = 13180;
constexpr int32_t MSGGSNOTIFYCLIENT = 13200;
// The body's shape depends on its first byte; with flag 0 and no data it is 5 bytes long.
constexpr int32_t MSGGSSAVEGAME = 13210;

// The largest body a packet carries; senders serialise into a buffer of this size.
constexpr int32_t MAX_MSG_BODY = 10200;

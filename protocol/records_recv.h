// Records of the messages the servers send to the lobby. Read one with Record::Read on a
// read-mode stream over the unscrambled body; a throw means the message is dropped. Bytes
// left after the last field are ignored. Records that also travel towards the servers
// (MsgChat, MsgGameMsg, MsgPlayerChangeSeat, MsgPlayerAct) are here as well.
#pragma once

#include <cstdint>

#include "protocol/records_shared.h"

// One int32 (MSGSYSSYNC, MSGPLAYERRIGHTINFO, MSGSSJOINMS).
struct MsgValue : Record<MsgValue> {
  int32_t value = 0;
  // One field list serves both directions: with record_io::Reader, Self is the plain record and
  // gets filled; with record_io::Writer, it is const and gets sent. The order of the calls is the
  // wire format, so moving a line changes the protocol.
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("value", r.value);
  }
};

// A fixed run of int32, for the messages that carry nothing else.
template <int N>
struct MsgInts : Record<MsgInts<N>> {
  // Takes 4 * N bytes on the wire with no count in front, so both ends must agree on N.
  int32_t value[N] = {};
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    // The index goes along only for walkers that describe a record; the reader and the writer
    // ignore it.
    for (int i = 0; i < N; ++i)
      io.I32("value", r.value[i], i);
  }
};

// MSGRESULT: the answer to a request. The text field has 256 bytes but takes at most 254.
struct MsgResult : Record<MsgResult> {
  int32_t request = 0;  // the answered request id
  int32_t code = 0;     // 0 success
  int32_t value1 = 0;
  int32_t value2 = 0;
  int32_t value3 = 0;
  char text[256] = {};

  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("request", r.request);
    io.I32("code", r.code);
    io.I32("value1", r.value1);
    io.I32("value2", r.value2);
    io.I32("value3", r.value3);
    // The bound of 255 makes the reader refuse a text of 255 bytes and the writer stop after 254.
    // A text of 254 is thus the longest, and its length still fits the one-byte prefix.
    io.Text("text", r.text, 255);
  }
};

struct MsgSysLootItem : Record<MsgSysLootItem> {
  int32_t value = 0;
  char text[256] = {};
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("value", r.value);
    // Same bound as in MsgResult: the field's last byte is never filled with text and stays zero.
    io.Text("text", r.text, 255);
  }
};

struct MsgPlayerBaseInfo : Record<MsgPlayerBaseInfo> {
  int32_t areaId = 0;
  int32_t userId = 0;
  // Nested records travel inline, with no length or marker of their own, so a field added to
  // PlayerBaseInfo shifts what follows in each message that embeds it.
  PlayerBaseInfo info;
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("areaId", r.areaId);
    io.I32("userId", r.userId);
    io.Sub("info", r.info);
  }
};

struct MsgPlayerValue : Record<MsgPlayerValue> {
  int32_t areaId = 0;
  int32_t userId = 0;
  PlayerValue values;
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("areaId", r.areaId);
    io.I32("userId", r.userId);
    // Sub zeroes the nested record and walks its fields on the same stream; a throw inside it
    // leaves the outer Read as well.
    io.Sub("values", r.values);
  }
};

struct MsgPlayerGameInfo : Record<MsgPlayerGameInfo> {
  int32_t areaId = 0;
  int32_t userId = 0;
  PlayerGameInfo info;
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("areaId", r.areaId);
    io.I32("userId", r.userId);
    io.Sub("info", r.info);
  }
};

// Travels as 4 + 4 + 2 + 2 + 4 + 4 = 20 bytes. The two int16 sit side by side, so turning one into
// an int32 changes the wire size of every item.
struct PlayerItem : Record<PlayerItem> {
  int32_t value0 = 0;
  int32_t value1 = 0;
  int16_t value2 = 0;
  int16_t value3 = 0;
  int32_t value4 = 0;
  int32_t value5 = 0;
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("value0", r.value0);
    io.I32("value1", r.value1);
    io.I16("value2", r.value2);
    io.I16("value3", r.value3);
    io.I32("value4", r.value4);
    io.I32("value5", r.value5);
  }
};

struct MsgPlayerItemInfo : Record<MsgPlayerItemInfo> {
  static constexpr int kMax = 200;
  int32_t areaId = 0;
  int32_t userId = 0;
  // Sent as an int16, unlike the int32 counts of the mail and task lists; the width is part of the
  // format.
  int16_t count = 0;  // within 0..200
  PlayerItem items[kMax];
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("areaId", r.areaId);
    io.I32("userId", r.userId);
    // The count is checked before the first item is stored, so 201 or -1 throws with `items` still
    // zeroed. Entries from n on stay zero after a read.
    int32_t n = io.Count16Within("count", r.count, kMax);
    for (int32_t i = 0; i < n; ++i)
      io.Sub("items", r.items[i], i);
  }
};

struct MsgPlayerMailInfo : Record<MsgPlayerMailInfo> {
  static constexpr int kMax = 2;
  int32_t areaId = 0;
  int32_t userId = 0;
  int32_t count = 0;  // within 0..2
  MailInfo mails[kMax];
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("areaId", r.areaId);
    io.I32("userId", r.userId);
    // A third mail is not cut off: a count of 3 throws and the whole message is lost.
    int32_t n = io.Count32Within("count", r.count, kMax);
    for (int32_t i = 0; i < n; ++i)
      io.Sub("mails", r.mails[i], i);
  }
};

// Unlike the item and mail lists it names no area or user; the count is the first field.
struct MsgPlayerTaskInfo : Record<MsgPlayerTaskInfo> {
  static constexpr int kMax = 20;
  int32_t count = 0;  // within 0..20
  TaskInfo tasks[kMax];
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    int32_t n = io.Count32Within("count", r.count, kMax);
    for (int32_t i = 0; i < n; ++i)
      io.Sub("tasks", r.tasks[i], i);
  }
};

using MsgPlayerRechageItem = MsgInts<4>;

struct OnlineEntry : Record<OnlineEntry> {
  int32_t value0 = 0;
  int32_t value1 = 0;
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("value0", r.value0);
    io.I32("value1", r.value1);
  }
};

struct MsgOnline : Record<MsgOnline> {
  static constexpr int kMax = 200;
  int32_t value = 0;
  int32_t count = 0;  // clamped to 200
  OnlineEntry entries[kMax];
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("value", r.value);
    // A count above the limit is cut here, not refused: 250 is stored as 200, the first 200
    // entries are read and the other 50 stay behind as ignored bytes. This works because the
    // entries are the last field.
    int32_t n = io.Count32Clamped("count", r.count, kMax);
    for (int32_t i = 0; i < n; ++i)
      io.Sub("entries", r.entries[i], i);
  }
};

using MsgOnlineTime = MsgInts<4>;

// MSGCHAT, both ways. The first field addresses the line: 0 for everybody, else the room the
// sender speaks in (the lobby's requests put their room there, 0 on the lobby link); the
// second names the room a system notice is for.
struct MsgChat : Record<MsgChat> {
  int32_t target = 0;        // 0: everybody; else the sender's room
  int32_t noticeRoomId = 0;  // the room a system notice is for
  int32_t kind = 0;
  int32_t senderAreaId = 0;
  int32_t senderUserId = 0;
  // Holds 23 bytes of text and its terminator; a name of 24 bytes makes the read throw.
  char senderNickname[24] = {};
  int32_t receiverAreaId = 0;
  int32_t receiverUserId = 0;
  int32_t value2 = 0;
  // Holds 1024 bytes of text. From 255 bytes on, the length prefix takes three bytes instead of
  // one.
  char text[1025] = {};
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("target", r.target);
    io.I32("noticeRoomId", r.noticeRoomId);
    io.I32("kind", r.kind);
    io.I32("senderAreaId", r.senderAreaId);
    io.I32("senderUserId", r.senderUserId);
    io.Text("senderNickname", r.senderNickname);
    io.I32("receiverAreaId", r.receiverAreaId);
    io.I32("receiverUserId", r.receiverUserId);
    io.I32("value2", r.value2);
    io.Text("text", r.text);
  }
};

// A prop was used: text1 is the acting player's nickname, text2 the target's.
struct MsgRefreshPlayerItem : Record<MsgRefreshPlayerItem> {
  // Slots of `value`, not sizes: kCount is the place of a field, 4, while the array has 7
  // elements.
  static constexpr int kActorAreaId = 0, kActorUserId = 1, kPropId = 2, kAction = 3, kCount = 4,
                       kTargetAreaId = 5, kTargetUserId = 6;
  int32_t value[7] = {};
  char text1[21] = {};
  char text2[21] = {};
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    // Slot i is the i-th integer on the wire, so the constants above give the wire order too.
    for (int i = 0; i < 7; ++i)
      io.I32("value", r.value[i], i);
    io.Text("text1", r.text1);
    io.Text("text2", r.text2);
  }
};

using ActivityEntry = MsgInts<8>;

struct MsgSszActivityRecord : Record<MsgSszActivityRecord> {
  static constexpr int kMax = 100;
  int32_t value[3] = {};
  int32_t block[8] = {};
  int32_t count = 0;  // clamped to 100
  // Each entry is eight int32, 32 bytes. With 12 + 32 + 4 bytes in front, a full record takes 48 +
  // 3200 = 3248 bytes.
  ActivityEntry entries[kMax];
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    for (int i = 0; i < 3; ++i)
      io.I32("value", r.value[i], i);
    for (int i = 0; i < 8; ++i)
      io.I32("block", r.block[i], i);
    // The entries come last, so those beyond 100 are left unread without disturbing another field.
    int32_t n = io.Count32Clamped("count", r.count, kMax);
    for (int32_t i = 0; i < n; ++i)
      io.Sub("entries", r.entries[i], i);
  }
};

struct MsgTickDownUser : Record<MsgTickDownUser> {
  int32_t value0 = 0;
  int32_t value1 = 0;
  // Up to 64 bytes of text; a text of 65 is refused, not shortened.
  char text[65] = {};
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("value0", r.value0);
    io.I32("value1", r.value1);
    io.Text("text", r.text);
  }
};

struct MsgSysMsgbox : Record<MsgSysMsgbox> {
  int32_t value0 = 0;
  int32_t value1 = 0;
  char text[256] = {};
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("value0", r.value0);
    io.I32("value1", r.value1);
    // No explicit bound here, so 255 bytes are allowed, one more than in MsgResult. Such a text
    // needs the longer prefix: FF FF 00.
    io.Text("text", r.text);
  }
};

using MsgWeiXinRegRes = MsgInts<3>;

struct MsgAuthLoginRe : Record<MsgAuthLoginRe> {
  int32_t reason = 0;
  int32_t userValue = 0;
  uint8_t token[16] = {};
  char text[256] = {};
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("reason", r.reason);
    io.I32("userValue", r.userValue);
    // Sixteen bytes with no length prefix. Neither the reader nor the writer reverses them under
    // the swap flag, so the token keeps its byte order.
    io.Raw("token", r.token);
    io.Text("text", r.text);
  }
};

struct MsgBankTransferCfg : Record<MsgBankTransferCfg> {
  int32_t value[5] = {};
  // The int16 makes memory and wire differ: 20 + 2 + 4 = 26 bytes are sent, while the int32 behind
  // it is aligned in memory. Copying the structure to the wire would not match the format.
  int16_t value5 = 0;
  int32_t value6 = 0;
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    for (int i = 0; i < 5; ++i)
      io.I32("value", r.value[i], i);
    io.I16("value5", r.value5);
    io.I32("value6", r.value6);
  }
};

struct MsgResBankTransfer : Record<MsgResBankTransfer> {
  int32_t value = 0;
  BankTransferEntry entry;
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("value", r.value);
    // The entry is always present, whatever `value` holds; a body that ends after `value` makes
    // the read throw.
    io.Sub("entry", r.entry);
  }
};

using MsgPlayerItemCfg = MsgInts<3>;  // not read: its arrival gives the bank its log

struct MsgLsSingUpCfg : Record<MsgLsSingUpCfg> {
  int32_t threshold = 0;  // allowance threshold
  // A plain field despite its name: no list follows it, and it is neither checked nor clamped, so
  // a negative number reaches the handler.
  int32_t count = 0;      // allowance claims left
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("threshold", r.threshold);
    io.I32("count", r.count);
  }
};

// Five bytes on the wire, one for the flag and four for the value; alignment makes the structure
// larger in memory.
struct MsgLsDayFirstLogin : Record<MsgLsDayFirstLogin> {
  uint8_t flag = 0;
  int32_t value = 0;
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.U8("flag", r.flag);
    io.I32("value", r.value);
  }
};

using MsgLsReTicket = MsgInts<5>;

struct MsgLsReGetNickname : Record<MsgLsReGetNickname> {
  int32_t value[8] = {};
  // Takes 20 bytes of text and the terminator. With the eight integers and the one-byte length,
  // the longest body is 32 + 21 = 53 bytes.
  char nickname[21] = {};
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    for (int i = 0; i < 8; ++i)
      io.I32("value", r.value[i], i);
    io.Text("nickname", r.nickname);
  }
};

struct MsgLsRouletteTextList : Record<MsgLsRouletteTextList> {
  static constexpr int kMax = 5;
  int32_t count = 0;  // clamped to 5
  RouletteText texts[kMax];
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    // A negative count becomes 0 and gives an empty list; a count of 6 keeps the first 5 texts.
    int32_t n = io.Count32Clamped("count", r.count, kMax);
    for (int32_t i = 0; i < n; ++i)
      io.Sub("texts", r.texts[i], i);
  }
};

struct MsgLsResQueryTreasureLog : Record<MsgLsResQueryTreasureLog> {
  static constexpr int kMax = 75;
  char name[21] = {};
  int32_t count = 0;  // within 0..75
  TreasureLogEntry entries[kMax];
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    // The name comes before the count, so a name that is too long throws before `count` or an
    // entry is read.
    io.Text("name", r.name);
    // Strict, unlike the roulette texts: 76 entries throw, and the message is dropped instead of
    // shortened.
    int32_t n = io.Count32Within("count", r.count, kMax);
    for (int32_t i = 0; i < n; ++i)
      io.Sub("entries", r.entries[i], i);
  }
};

struct MsgGmResPlayerInfo : Record<MsgGmResPlayerInfo> {
  int32_t value[3] = {};
  PlayerBaseInfo base;
  PlayerValue values;
  int32_t extra[4] = {};
  // One byte shorter than the 21-byte name fields of other records: 19 bytes of text fit.
  char text[20] = {};
  uint8_t flag = 0;
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    for (int i = 0; i < 3; ++i)
      io.I32("value", r.value[i], i);
    // Both nested records lie between plain fields, so a change to either in the shared records
    // moves `extra`, `text` and `flag` on the wire.
    io.Sub("base", r.base);
    io.Sub("values", r.values);
    for (int i = 0; i < 4; ++i)
      io.I32("extra", r.extra[i], i);
    io.Text("text", r.text);
    io.U8("flag", r.flag);
  }
};

// The count may reach 75; the record has room for 80.
struct MsgGmResPlayerBalanceScore : Record<MsgGmResPlayerBalanceScore> {
  static constexpr int kMax = 75;
  int32_t count = 0;  // within 0..75
  // The walk stops at kMax, so the last five entries are never read or sent. The array size bounds
  // how far kMax may be raised.
  BalanceScoreEntry entries[80];
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    int32_t n = io.Count32Within("count", r.count, kMax);
    for (int32_t i = 0; i < n; ++i)
      io.Sub("entries", r.entries[i], i);
  }
};

using MsgGmResModfiyBalanceScore = MsgInts<6>;

// No limit of the protocol keeps this count within the array: more than 50 is refused.
struct MsgSsMatchStatus : Record<MsgSsMatchStatus> {
  static constexpr int kMax = 50;
  int16_t count = 0;  // within 0..50
  MatchStatusEntry entries[kMax];
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    // Reader and writer both refuse 51, so a record filled with too many entries throws when it is
    // written instead of sending a list the other side would drop.
    int32_t n = io.Count16Within("count", r.count, kMax);
    for (int32_t i = 0; i < n; ++i)
      io.Sub("entries", r.entries[i], i);
  }
};

struct MsgSsMatchList : Record<MsgSsMatchList> {
  static constexpr int kMaxIds = 50;
  int32_t value = 0;
  // A whole message record used as a field: Sub calls its Serialize directly, so its own int16
  // count and entries lie between `value` and `idCount`.
  MsgSsMatchStatus status;
  int16_t idCount = 0;  // clamped to 0..50
  int32_t ids[kMaxIds] = {};
  int32_t value1 = 0;
  int32_t value2 = 0;
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("value", r.value);
    // A refused count in here throws through the outer Serialize too, so a bad status loses the
    // complete match list.
    io.Sub("status", r.status);
    // Only as many ids travel as are counted: with 2 ids, value1 starts 8 bytes behind the count,
    // not after 50 slots.
    int32_t n = io.Count16Clamped("idCount", r.idCount, kMaxIds);
    for (int32_t i = 0; i < n; ++i)
      io.I32("ids", r.ids[i], i);
    io.I32("value1", r.value1);
    io.I32("value2", r.value2);
  }
};

using SignUpNumberEntry = MsgInts<3>;

struct MsgSsSignUpNumber : Record<MsgSsSignUpNumber> {
  static constexpr int kMax = 50;
  int16_t count = 0;  // clamped to 50
  // Three int32 each, so a full record is 2 + 50 * 12 = 602 bytes.
  SignUpNumberEntry entries[kMax];
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    int32_t n = io.Count16Clamped("count", r.count, kMax);
    for (int32_t i = 0; i < n; ++i)
      io.Sub("entries", r.entries[i], i);
  }
};

using MsgSsResMatchIO = MsgInts<6>;

struct MsgSsAward : Record<MsgSsAward> {
  int32_t roomId = 0;
  AwardBlock award;
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    // The room comes first and the award block takes up the rest of the record.
    io.I32("roomId", r.roomId);
    io.Sub("award", r.award);
  }
};

// MSGGAMEMSG, both ways: a game's own bytes, at most 8000; a negative length carries none.
struct MsgGameMsg : Record<MsgGameMsg> {
  static constexpr int kMax = 8000;
  int32_t roomId = 0;
  int32_t length = 0;  // clamped to 0..8000
  uint8_t data[kMax] = {};
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("roomId", r.roomId);
    // A length of 9000 is stored as 8000 and the last 1000 bytes go unread. Use the returned n for
    // the copy: when writing, r.length may still hold the uncut value.
    int32_t n = io.Count32Clamped("length", r.length, kMax);
    // Reads exactly n bytes, and a body with fewer throws biosexception(1). With n at 0 nothing is
    // copied and `data` stays zero.
    io.Data("data", r.data, n);
  }
};

struct MsgTableList : Record<MsgTableList> {
  static constexpr int kMax = 100;
  int32_t roomId = 0;
  int32_t count = 0;  // clamped to 100
  TableInfo tables[kMax];
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("roomId", r.roomId);
    // Clamped, so an oversized list still shows its first 100 tables; the room id is read before
    // it and stays valid either way.
    int32_t n = io.Count32Clamped("count", r.count, kMax);
    for (int32_t i = 0; i < n; ++i)
      io.Sub("tables", r.tables[i], i);
  }
};

// One page of a room's players. The record keeps the count second; it travels fourth.
struct MsgPlayerList : Record<MsgPlayerList> {
  static constexpr int kMax = 20;
  int32_t value = 0;
  // Kept in second place in memory; code that copies or indexes the structure must not take this
  // order for the wire order.
  int32_t count = 0;  // within 0..20
  int32_t part = 0;
  int32_t partCount = 0;
  UserInfo users[kMax];
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("value", r.value);
    io.I32("part", r.part);
    io.I32("partCount", r.partCount);
    // Has to be walked after `part` and `partCount`, directly before the users. A count of 21
    // throws, and that page is dropped whole.
    int32_t n = io.Count32Within("count", r.count, kMax);
    for (int32_t i = 0; i < n; ++i)
      io.Sub("users", r.users[i], i);
  }
};

struct MsgPlayerInfoRoom : Record<MsgPlayerInfoRoom> {
  int32_t roomId = 0;
  // The same UserInfo that MsgPlayerList repeats, here once and without a count.
  UserInfo user;
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("roomId", r.roomId);
    io.Sub("user", r.user);
  }
};

// MSGPLAYERCHANGESEAT, both ways; sent it is the sit-down request MsgSitDown.
struct MsgPlayerChangeSeat : Record<MsgPlayerChangeSeat> {
  int32_t roomId = 0;
  int32_t areaId = 0;
  int32_t userId = 0;
  int32_t table = 0;  // current table
  int32_t seat = 0;   // current seat
  // The byte fields are followed directly by the next int32 on the wire, while memory pads them.
  // With an empty password the body is 41 bytes, with the longest one 73.
  uint8_t tableLocked = 0;
  int32_t wantedTable = 0;
  int32_t wantedSeat = 0;
  uint8_t flag1 = 0;  // from the password dialog
  // Takes 32 bytes of password and the terminator. It travels as an ordinary counted string.
  char password[33] = {};
  int32_t value1 = 0;
  int32_t value2 = 0;
  uint8_t flag2 = 0;  // watching
  uint8_t flag3 = 0;
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("roomId", r.roomId);
    io.I32("areaId", r.areaId);
    io.I32("userId", r.userId);
    io.I32("table", r.table);
    io.I32("seat", r.seat);
    io.U8("tableLocked", r.tableLocked);
    io.I32("wantedTable", r.wantedTable);
    io.I32("wantedSeat", r.wantedSeat);
    io.U8("flag1", r.flag1);
    io.Text("password", r.password);
    io.I32("value1", r.value1);
    io.I32("value2", r.value2);
    // Two separate bytes, sent as they are: a value such as 2 is not turned into 1, so test them
    // against zero.
    io.U8("flag2", r.flag2);
    io.U8("flag3", r.flag3);
  }
};
using MsgSitDown = MsgPlayerChangeSeat;

// MSGPLAYERACT, both ways.
struct MsgPlayerAct : Record<MsgPlayerAct> {
  int32_t roomId = 0;
  int32_t action = 0;
  int32_t areaId = 0;
  int32_t userId = 0;
  // Three integers that are always sent, used or not, which fixes the body at 16 + 12 = 28 bytes.
  int32_t value[3] = {};  // target key and value
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("roomId", r.roomId);
    io.I32("action", r.action);
    io.I32("areaId", r.areaId);
    io.I32("userId", r.userId);
    for (int i = 0; i < 3; ++i)
      io.I32("value", r.value[i], i);
  }
};

using MsgWatcherLeave = MsgInts<7>;
using MsgGsMatchStart = MsgInts<2>;
using MsgMatchError = MsgInts<2>;

// 260 bytes, handed to game modules by value. The second int32 travels second but is kept
// after the fourth text; the fifth text is kept after it.
struct MsgMatchStep : Record<MsgMatchStep> {
  int32_t roomId = 0;
  char text[4][50] = {};
  // Kept behind the four texts in memory but read directly after the room id, so the members must
  // not be reordered to follow Serialize.
  int32_t value = 0;
  char text5[50] = {};
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("roomId", r.roomId);
    io.I32("value", r.value);
    // The bound of 50 is the full field, passed only because the index comes after it in the
    // argument list. Each text holds up to 49 bytes.
    for (int i = 0; i < 4; ++i)
      io.Text("text", r.text[i], 50, i);
    io.Text("text5", r.text5);
  }
};
// The members add up to 4 + 200 + 4 + 50 = 258 bytes, and int32 alignment rounds that up to 260. A
// changed text size or a new member stops the build here.
static_assert(sizeof(MsgMatchStep) == 260, "game modules share this layout");

struct MsgMatchData : Record<MsgMatchData> {
  int32_t roomId = 0;
  MatchDataBlock block;
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("roomId", r.roomId);
    // The block has no count or length in front; its own Serialize decides how much is read.
    io.Sub("block", r.block);
  }
};

using MsgMatchScore = MsgInts<5>;  // [0] room id
using MsgTableStatus = MsgInts<3>;
using MsgTableMultiple = MsgInts<5>;  // [0] room id

// No limit of the protocol keeps the counts within the arrays: more than 20 values or
// 3800 bytes (or a negative count) is refused.
struct MsgGameResult : Record<MsgGameResult> {
  static constexpr int kMaxValues = 20, kMaxData = 3800;
  int32_t value0 = 0;
  int32_t value1 = 0;
  int32_t count = 0;  // within 0..20
  int32_t values[kMaxValues] = {};
  int32_t length = 0;  // within 0..3800
  uint8_t data[kMaxData] = {};
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("value0", r.value0);
    io.I32("value1", r.value1);
    // Only the counted values travel: with 3 of them, `length` lies 12 bytes behind the count, and
    // with none it follows at once.
    int32_t n = io.Count32Within("count", r.count, kMaxValues);
    for (int32_t i = 0; i < n; ++i)
      io.I32("values", r.values[i], i);
    // Checked on its own after the values, so a bad length throws when they are already stored;
    // the record is then partly filled and must not be used.
    int32_t m = io.Count32Within("length", r.length, kMaxData);
    io.Data("data", r.data, m);
  }
};

struct MsgGsNotifyClient : Record<MsgGsNotifyClient> {
  int32_t value[4] = {};
  // Up to 1027 bytes of text; with the three-byte prefix and the four integers the longest body is
  // 16 + 3 + 1027 = 1046 bytes.
  char text[1028] = {};
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    for (int i = 0; i < 4; ++i)
      io.I32("value", r.value[i], i);
    io.Text("text", r.text);
  }
};

// A game's recording data. Flag 0 carries only the length and the data.
struct MsgGsSaveGame : Record<MsgGsSaveGame> {
  static constexpr int kMaxPlayers = 20, kMaxData = 3000;
  uint8_t flag = 0;
  int32_t value = 0;
  int32_t count = 0;  // clamped to 0..20
  SaveGamePlayer players[kMaxPlayers];
  int32_t length = 0;  // clamped to 0..3000
  uint8_t data[kMaxData] = {};
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    // Has to be walked first: when reading, the branch below tests the value that this line has
    // just stored.
    io.U8("flag", r.flag);
    // Any nonzero flag selects the long form. With flag 0 a writer leaves out value, count and
    // players even if they are set, and a reader leaves them at zero.
    if (r.flag != 0) {
      io.I32("value", r.value);
      int32_t n = io.Count32Clamped("count", r.count, kMaxPlayers);
      for (int32_t i = 0; i < n; ++i)
        io.Sub("players", r.players[i], i);
    }
    // Both forms end the same way. A negative length is taken as 0, so the record then carries no
    // data.
    int32_t m = io.Count32Clamped("length", r.length, kMaxData);
    io.Data("data", r.data, m);
  }
};

// Sub-records that several messages share, in both directions. Each lists its fields in wire
// order in Serialize; where the record keeps a field elsewhere than its wire position the
// member order below is the record's and Serialize says where each one travels.
#pragma once

#include <cstdint>

#include "protocol/record.h"

// The base data of a player (MSGPLAYERBASEINFO, the administrators' player query).
struct PlayerBaseInfo : Record<PlayerBaseInfo> {
  // value[0] head-picture number, [1] second head number, [3] VIP level, [4] VIP end time,
  // [6] experience, [7] flag word.
  static constexpr int kHead = 0, kHead2 = 1, kVipLevel = 3, kVipEnd = 4, kExperience = 6,
                       kFlags = 7;
  char text[64] = {};
  char nickname[21] = {};
  uint8_t sex = 0;  // '1' male
  int32_t value[8] = {};

  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.Text("text", r.text);
    io.Text("nickname", r.nickname);
    io.U8("sex", r.sex);
    for (int i = 0; i < 8; ++i)
      io.I32("value", r.value[i], i);
  }
};

// The player's wealth values: [0] tickets, [1] gold bars, [2] gold carried, [3] gold in the
// bank, [7] wages. The fifth value travels seventh.
struct PlayerValue : Record<PlayerValue> {
  static constexpr int kTickets = 0, kGoldBars = 1, kGold = 2, kBankGold = 3, kWages = 7;
  int32_t value[9] = {};

  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    static constexpr int kWireOrder[9] = {0, 1, 2, 3, 5, 6, 4, 7, 8};
    for (int at : kWireOrder)
      io.I32("value", r.value[at], at);
  }
};

// Seventeen game statistics of a player.
struct PlayerGameInfo : Record<PlayerGameInfo> {
  // [0] score, [1] and [2] give the experience, [6] state, [7] game id, [8] room id,
  // [9] table, [10] seat (-1 when the player has no table).
  static constexpr int kScore = 0, kState = 6, kGameId = 7, kRoomId = 8, kTable = 9, kSeat = 10;
  int32_t value[17] = {};

  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    for (int i = 0; i < 17; ++i)
      io.I32("value", r.value[i], i);
  }
};

// A player's table settings, received inside UserInfo and sent with MSG13100. A table
// password may be 16 bytes and then fills its field without a terminator: the request sends
// all 16, while a rule read back from a server keeps the terminator (at most 15).
struct TableRule : Record<TableRule> {
  int32_t flags = 0;
  uint8_t option[3] = {};
  int32_t limit[4] = {};  // limits and invite
  char password[16] = {};
  int32_t extra[3] = {};

  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("flags", r.flags);
    for (int i = 0; i < 3; ++i)
      io.U8("option", r.option[i], i);
    for (int i = 0; i < 4; ++i)
      io.I32("limit", r.limit[i], i);
    io.FullText("password", r.password);
    for (int i = 0; i < 3; ++i)
      io.I32("extra", r.extra[i], i);
  }
};

// The player record of a room as a game server describes it. Kind 0 carries the statistics
// and the table settings; any other kind six int32 (the seat block) instead. The layout the
// record does not carry stays zero. Game modules receive this record by value: 200 bytes.
struct UserInfo : Record<UserInfo> {
  // value[0] head number, [2] VIP level, [3] gold, [4] second wealth value.
  static constexpr int kHead = 0, kVipLevel = 2, kGold = 3, kWealth2 = 4;
  // seat[3] room id, seat[4] match table.
  static constexpr int kSeatRoomId = 3, kSeatMatchTable = 4;
  int32_t areaId = 0;  // key high half
  int32_t userId = 0;  // key low half
  char nickname[21] = {};
  uint8_t sex = 0;  // '0' female
  int32_t value[5] = {};
  uint8_t kind = 0;
  PlayerGameInfo gameInfo;
  TableRule rule;
  int32_t seat[6] = {};

  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("areaId", r.areaId);
    io.I32("userId", r.userId);
    io.Text("nickname", r.nickname);
    io.U8("sex", r.sex);
    for (int i = 0; i < 5; ++i)
      io.I32("value", r.value[i], i);
    io.U8("kind", r.kind);
    if (r.kind == 0) {
      io.Sub("gameInfo", r.gameInfo);
      io.Sub("rule", r.rule);
    } else {
      for (int i = 0; i < 6; ++i)
        io.I32("seat", r.seat[i], i);
    }
  }
};

struct TableInfo : Record<TableInfo> {
  int32_t value0 = 0;
  int32_t value1 = 0;
  uint8_t flag = 0;
  char text[80] = {};
  int32_t extra[5] = {};

  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("value0", r.value0);
    io.I32("value1", r.value1);
    io.U8("flag", r.flag);
    io.Text("text", r.text);
    for (int i = 0; i < 5; ++i)
      io.I32("extra", r.extra[i], i);
  }
};

// One task. The mask's bits choose the optional groups; absent groups stay zero. The record
// keeps the group of bit 0x02 before the group of bit 0x01 (29 int32 in all).
struct TaskInfo : Record<TaskInfo> {
  int32_t mask = 0;
  int32_t task[7] = {};  // [2] task id, [4] end time, [5] state
  int32_t bit2[3] = {};
  int32_t bit1[2] = {};
  int32_t progress[7] = {};
  int32_t bit8[4] = {};
  int32_t bit20[5] = {};

  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("mask", r.mask);
    for (int i = 0; i < 7; ++i)
      io.I32("task", r.task[i], i);
    if (r.mask & 0x01)
      for (int i = 0; i < 2; ++i)
        io.I32("bit1", r.bit1[i], i);
    if (r.mask & 0x02)
      for (int i = 0; i < 3; ++i)
        io.I32("bit2", r.bit2[i], i);
    if (r.mask & 0x04)
      for (int i = 0; i < 7; ++i)
        io.I32("progress", r.progress[i], i);
    if (r.mask & 0x08)
      for (int i = 0; i < 4; ++i)
        io.I32("bit8", r.bit8[i], i);
    if (r.mask & 0x20)
      for (int i = 0; i < 5; ++i)
        io.I32("bit20", r.bit20[i], i);
  }
};

struct MailInfo : Record<MailInfo> {
  int32_t mailId = 0;
  int32_t value[4] = {};
  char sender[24] = {};
  int32_t readFlag = 0;
  int32_t sendTime = 0;  // seconds since 1970
  char title[64] = {};
  char body[512] = {};         // HTML
  char attachments[128] = {};  // "kind:prop:amount" pieces joined by ","

  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("mailId", r.mailId);
    for (int i = 0; i < 4; ++i)
      io.I32("value", r.value[i], i);
    io.Text("sender", r.sender);
    io.I32("readFlag", r.readFlag);
    io.I32("sendTime", r.sendTime);
    io.Text("title", r.title);
    io.Text("body", r.body);
    io.Text("attachments", r.attachments);
  }
};

// A lucky-wheel winner line (MSGLSROULETTETEXT and the entries of its list).
struct RouletteText : Record<RouletteText> {
  int32_t areaId = 0;
  int32_t userId = 0;
  int32_t type = 0;
  int32_t time = 0;  // seconds since 1970
  char name[21] = {};
  char prize[64] = {};

  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("areaId", r.areaId);
    io.I32("userId", r.userId);
    io.I32("type", r.type);
    io.I32("time", r.time);
    io.Text("name", r.name);
    io.Text("prize", r.prize);
  }
};

struct TreasureLogEntry : Record<TreasureLogEntry> {
  int32_t value[11] = {};

  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    for (int i = 0; i < 11; ++i)
      io.I32("value", r.value[i], i);
  }
};

struct BalanceScoreEntry : Record<BalanceScoreEntry> {
  int32_t value0 = 0;
  int32_t value1 = 0;
  char name[24] = {};
  int32_t extra[4] = {};

  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("value0", r.value0);
    io.I32("value1", r.value1);
    io.Text("name", r.name);
    for (int i = 0; i < 4; ++i)
      io.I32("extra", r.extra[i], i);
  }
};

// A bank transfer: the entry of MSGRESBANKTRANSFER and the request MSGBANKTRANSFER.
// Sent: value = {step, area id, user id, area id again, recipient user id, amount}.
// Received: value[0] result, [1] step, [2] recipient user id, [3] amount.
struct BankTransferEntry : Record<BankTransferEntry> {
  int32_t value[6] = {};
  uint8_t password[33] = {};  // safe-password digest, 33 single bytes as they come
  char nickname[21] = {};
  char text[32] = {};

  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    for (int i = 0; i < 6; ++i)
      io.I32("value", r.value[i], i);
    io.Raw("password", r.password);
    io.Text("nickname", r.nickname);
    io.Text("text", r.text);
  }
};
using MsgBankTransfer = BankTransferEntry;

// Field 2 is an int16; the fourth field travels fifth.
struct MatchStatusEntry : Record<MatchStatusEntry> {
  int32_t field0 = 0;
  int32_t field1 = 0;
  int16_t field2 = 0;
  int32_t field3 = 0;
  int32_t field4 = 0;
  int32_t field5 = 0;
  int32_t field6 = 0;
  int32_t field7 = 0;

  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("field0", r.field0);
    io.I32("field1", r.field1);
    io.I16("field2", r.field2);
    io.I32("field4", r.field4);
    io.I32("field3", r.field3);
    io.I32("field5", r.field5);
    io.I32("field6", r.field6);
    io.I32("field7", r.field7);
  }
};

// The award of a match (528 bytes, handed to game modules by value).
struct AwardBlock : Record<AwardBlock> {
  int32_t count = 0;  // clamped to 4
  char text[4][128] = {};
  int32_t value[3] = {};

  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    int32_t n = io.Count32Clamped("count", r.count, 4);
    for (int32_t i = 0; i < n; ++i)
      io.Text("text", r.text[i], 128, i);
    for (int i = 0; i < 3; ++i)
      io.I32("value", r.value[i], i);
  }
};

// Match data (416 bytes, handed to game modules by value). The mask chooses the optional
// fields; the last text is always present.
struct MatchDataBlock : Record<MatchDataBlock> {
  int32_t mask = 0;
  char text[128] = {};      // bit 0x02
  int32_t value4 = 0;       // bit 0x04
  int32_t value8 = 0;       // bit 0x08
  int64_t value10 = 0;      // bit 0x10: 8 raw bytes, little-endian
  int32_t value100000 = 0;  // bit 0x100000
  int32_t value200000 = 0;  // bit 0x200000
  char info[256] = {};

  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("mask", r.mask);
    if (r.mask & 0x02)
      io.Text("text", r.text);
    if (r.mask & 0x04)
      io.I32("value4", r.value4);
    if (r.mask & 0x08)
      io.I32("value8", r.value8);
    if (r.mask & 0x10)
      io.I64Raw("value10", r.value10);
    if (r.mask & 0x100000)
      io.I32("value100000", r.value100000);
    if (r.mask & 0x200000)
      io.I32("value200000", r.value200000);
    io.Text("info", r.info);
  }
};

struct SaveGamePlayer : Record<SaveGamePlayer> {
  static constexpr int kSeat = 2;
  int32_t areaId = 0;
  int32_t userId = 0;
  char nickname[21] = {};
  int32_t value[6] = {};

  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("areaId", r.areaId);
    io.I32("userId", r.userId);
    io.Text("nickname", r.nickname);
    for (int i = 0; i < 6; ++i)
      io.I32("value", r.value[i], i);
  }
};

// The login block of the authentication and lobby logins (MSGLSLOGIN is this block alone).
struct LoginData : Record<LoginData> {
  char account[64] = {};
  int32_t areaId = 0;
  int32_t userId = 0;
  int16_t value = 0;
  char passwordHash[33] = {};  // 32 hexadecimal characters
  char machineCode[41] = {};
  uint8_t token[16] = {};

  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.Text("account", r.account);
    io.I32("areaId", r.areaId);
    io.I32("userId", r.userId);
    io.I16("value", r.value);
    io.Text("passwordHash", r.passwordHash);
    io.Text("machineCode", r.machineCode);
    io.Raw("token", r.token);
  }
};

static_assert(sizeof(UserInfo) == 200, "game modules share this layout");
static_assert(sizeof(MatchDataBlock) == 416, "game modules share this layout");
static_assert(sizeof(AwardBlock) == 528, "game modules share this layout");

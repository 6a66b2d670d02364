// Records of the requests the lobby sends. A request zeroes its record, fills it, and hands
// it to the message's sender (senders.h). Texts are NUL-terminated within their field; a
// field filled to its last byte is sent cut to its width minus one.
// MsgChat, MsgGameMsg, MsgSitDown (MsgPlayerChangeSeat), MsgPlayerAct, MsgBankTransfer
// (BankTransferEntry) and TableRule are shared with the received side.
#pragma once

#include <cstdint>

#include "protocol/records_recv.h"
#include "protocol/records_shared.h"

// Two int32 of the player's identity (MSGLSSINGUP, MSGLSOPENGIFTBAG, MSGLSGETROULETTETEXT).
struct MsgPlayerKey : Record<MsgPlayerKey> {
  int32_t areaId = 0;
  int32_t userId = 0;
  // One field list serves every use of the record. Io supplies the per-type calls, and Self is
  // deduced, so the same body accepts a const or a non-const record. The order of the calls is the
  // order in which io receives the fields, so moving a line changes the message even if the
  // members stay put. MsgLsSingUp, MsgLsOpenGiftBag and MsgLsGetRouletteText name this one type: a
  // field added here reaches all three, and overloads cannot tell them apart.
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("areaId", r.areaId);
    io.I32("userId", r.userId);
  }
};
using MsgLsSingUp = MsgPlayerKey;
using MsgLsOpenGiftBag = MsgPlayerKey;
using MsgLsGetRouletteText = MsgPlayerKey;

// The struct passes its own type to Record, which lets the base work on the concrete record
// without virtual functions. A copied struct has to change both names on this line.
struct MsgNetType : Record<MsgNetType> {
  int32_t netType = 0;
  // Holds 63 bytes of text plus the NUL.
  char text[64] = {};
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("netType", r.netType);
    io.Text("text", r.text);
  }
};

struct MsgGmOperate : Record<MsgGmOperate> {
  int32_t kind = 0;
  int32_t subOperation = 0;
  int32_t areaId = 0;
  int32_t targetId = 0;
  // Much shorter than text below: 23 bytes plus the NUL, counted in bytes, so multi-byte
  // characters fill it sooner.
  char reason[24] = {};
  // The int32 range ends at 2147483647, which falls in January 2038.
  int32_t endTime = 0;  // seconds since 1970
  int32_t value = 0;
  char text[64] = {};
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("kind", r.kind);
    io.I32("subOperation", r.subOperation);
    io.I32("areaId", r.areaId);
    io.I32("targetId", r.targetId);
    io.Text("reason", r.reason);
    io.I32("endTime", r.endTime);
    io.I32("value", r.value);
    io.Text("text", r.text);
  }
};

struct MsgRefreshInfo : Record<MsgRefreshInfo> {
  int32_t areaId = 0;
  int32_t userId = 0;
  char account[64] = {};
  // Room for a digest of 32 characters and its NUL. With only 32 bytes here, the last character
  // would be cut.
  char passwordHash[33] = {};
  int32_t mask = 0;
  int32_t value1 = 0;
  int32_t value = 0;
  int32_t value2 = 0;
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("areaId", r.areaId);
    io.I32("userId", r.userId);
    io.Text("account", r.account);
    io.Text("passwordHash", r.passwordHash);
    io.I32("mask", r.mask);
    // The unnumbered value goes between value1 and value2. Sorting these calls by name would swap
    // numbers of equal width, and nothing would fail to compile.
    io.I32("value1", r.value1);
    io.I32("value", r.value);
    io.I32("value2", r.value2);
  }
};

// The fields add up to 14 bytes, but int32 alignment normally puts two bytes of padding after the
// int16, making 16 in memory. Passing the fields one by one keeps that padding out of the message,
// which a plain copy of the struct would not.
struct MsgMarkMail : Record<MsgMarkMail> {
  int16_t value = 0;
  int32_t areaId = 0;
  int32_t userId = 0;
  int32_t mailId = 0;
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I16("value", r.value);
    io.I32("areaId", r.areaId);
    io.I32("userId", r.userId);
    io.I32("mailId", r.mailId);
  }
};

struct MsgModifyPassword : Record<MsgModifyPassword> {
  int32_t areaId = 0;
  int32_t userId = 0;
  // A zeroed record already selects the login password, so a request for the safe password must
  // set 1 explicitly.
  int32_t kind = 0;  // 0 login password, 1 safe password
  // Both passwords have the same width, 32 characters plus the NUL, so the old and the new one are
  // subject to the same limit.
  char oldPassword[33] = {};
  char newPassword[33] = {};
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("areaId", r.areaId);
    io.I32("userId", r.userId);
    io.I32("kind", r.kind);
    io.Text("oldPassword", r.oldPassword);
    io.Text("newPassword", r.newPassword);
  }
};

// MSGRESETSAFEPSD: the request puts 0, 0, 1 and two digests.
struct MsgResetSafePsd : Record<MsgResetSafePsd> {
  // After zeroing, only value[2] still has to be set to reach 0, 0, 1.
  int32_t value[3] = {};
  char text1[33] = {};
  char text2[33] = {};
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    // The three calls share one name, so the index is passed along to tell the elements apart. The
    // literal 3 must follow the array size, since nothing ties the two together.
    for (int i = 0; i < 3; ++i)
      io.I32("value", r.value[i], i);
    io.Text("text1", r.text1);
    io.Text("text2", r.text2);
  }
};

struct MsgBankInOut : Record<MsgBankInOut> {
  int32_t areaId = 0;
  int32_t userId = 0;
  // When empty, the field is still handed to io in its place, so kind and amount keep their
  // position in the field order.
  char password[33] = {};  // safe-password digest or empty
  // The direction is carried here, and the zeroed default is a deposit. A withdrawal must
  // therefore set 1.
  int32_t kind = 0;        // 0 deposit, 1 withdrawal
  int32_t amount = 0;
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("areaId", r.areaId);
    io.I32("userId", r.userId);
    io.Text("password", r.password);
    io.I32("kind", r.kind);
    io.I32("amount", r.amount);
  }
};

struct MsgVerifyCode : Record<MsgVerifyCode> {
  // Six characters plus the NUL. A seven-character code would lose its last one.
  char code[7] = {};
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.Text("code", r.code);
  }
};

struct MsgPlayerItemAct : Record<MsgPlayerItemAct> {
  int32_t areaId = 0;
  int32_t userId = 0;
  int32_t propId = 0;
  int32_t value[4] = {};
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("areaId", r.areaId);
    io.I32("userId", r.userId);
    io.I32("propId", r.propId);
    // All four values go out, including those a request leaves at 0, so there is no count to send
    // with them.
    for (int i = 0; i < 4; ++i)
      io.I32("value", r.value[i], i);
  }
};

struct MsgBuyItem : Record<MsgBuyItem> {
  int32_t goodsId = 0;
  // Sixteen bits wide, so the largest count is 32767. A wider number must be checked before it is
  // assigned: 40000 would normally end up as 40000 - 65536 = -25536.
  int16_t count = 0;
  int32_t value1 = 0;
  int32_t areaId = 0;
  int32_t userId = 0;
  char text[33] = {};
  int32_t value2 = 0;
  int32_t value3 = 0;
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("goodsId", r.goodsId);
    io.I16("count", r.count);
    io.I32("value1", r.value1);
    io.I32("areaId", r.areaId);
    io.I32("userId", r.userId);
    io.Text("text", r.text);
    io.I32("value2", r.value2);
    io.I32("value3", r.value3);
  }
};

struct MsgTaskAct : Record<MsgTaskAct> {
  // Goes out ahead of the player's identity, whereas the task it applies to comes last.
  int32_t action = 0;
  int32_t areaId = 0;
  int32_t userId = 0;
  int32_t taskId = 0;
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("action", r.action);
    io.I32("areaId", r.areaId);
    io.I32("userId", r.userId);
    io.I32("taskId", r.taskId);
  }
};

// Room first, then the player. All three are int32, so a swapped pair compiles and still gives a
// message of the same length.
struct Msg125 : Record<Msg125> {
  int32_t roomId = 0;
  int32_t areaId = 0;
  int32_t userId = 0;
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("roomId", r.roomId);
    io.I32("areaId", r.areaId);
    io.I32("userId", r.userId);
  }
};

struct MsgAuthLogin : Record<MsgAuthLogin> {
  int32_t value = 0;
  LoginData login;
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("value", r.value);
    // Sub hands over the nested record as one unit, after value. MsgLsLogin is an alias of the
    // same LoginData, so a change to that layout alters both this message and the plain login.
    io.Sub("login", r.login);
  }
};

struct MsgAuth10020 : Record<MsgAuth10020> {
  int32_t value = 0;
  char text1[64] = {};
  char text2[24] = {};
  int32_t areaId = 0;
  int16_t value16 = 0;
  char text3[33] = {};
  uint8_t flag = 0;
  char machineCode[41] = {};
  int32_t value1 = 0;
  char text41[41] = {};
  int32_t value2 = 0;
  int32_t value3 = 0;
  // The number in a text's name does not give its place: the order is text1, text2, text3, text41,
  // text6, text4, text5, with numbers in between. Go by this list when filling or changing the
  // record, and keep the widths in mind, as they differ from 7 to 64 bytes.
  char text6[7] = {};
  char text4[33] = {};
  char text5[64] = {};
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("value", r.value);
    io.Text("text1", r.text1);
    io.Text("text2", r.text2);
    io.I32("areaId", r.areaId);
    io.I16("value16", r.value16);
    io.Text("text3", r.text3);
    io.U8("flag", r.flag);
    io.Text("machineCode", r.machineCode);
    io.I32("value1", r.value1);
    io.Text("text41", r.text41);
    io.I32("value2", r.value2);
    io.I32("value3", r.value3);
    io.Text("text6", r.text6);
    io.Text("text4", r.text4);
    io.Text("text5", r.text5);
  }
};

struct MsgAuth10030 : Record<MsgAuth10030> {
  int32_t value = 0;
  int32_t areaId = 0;
  char text[64] = {};
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("value", r.value);
    io.I32("areaId", r.areaId);
    io.Text("text", r.text);
  }
};

// Like MsgAuth10030 but without areaId, so text directly follows value and the two records cannot
// stand in for each other.
struct MsgAuth10040 : Record<MsgAuth10040> {
  int32_t value = 0;
  char text[64] = {};
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("value", r.value);
    io.Text("text", r.text);
  }
};

using MsgLsLogin = LoginData;

struct MsgLsModifyInfo : Record<MsgLsModifyInfo> {
  int32_t areaId = 0;
  int32_t userId = 0;
  char passwordHash[33] = {};
  // Twenty bytes plus the NUL. The limit counts bytes, not characters, so a name in a multi-byte
  // encoding fits fewer than twenty characters.
  char nickname[21] = {};
  int16_t value16 = 0;
  uint8_t flag = 0;
  int32_t value1 = 0;
  int32_t value2 = 0;
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("areaId", r.areaId);
    io.I32("userId", r.userId);
    io.Text("passwordHash", r.passwordHash);
    io.Text("nickname", r.nickname);
    // The integers here have three widths: 16 bits, then 8, then 32. Each call must match its
    // member's width, because a wider one would shift everything after it.
    io.I16("value16", r.value16);
    io.U8("flag", r.flag);
    io.I32("value1", r.value1);
    io.I32("value2", r.value2);
  }
};

struct MsgLsBindMachine : Record<MsgLsBindMachine> {
  int32_t areaId = 0;
  int32_t userId = 0;
  // A zeroed record means unbind, so a bind request must set 1 itself.
  int16_t flag = 0;  // 1 bind, 0 unbind
  char passwordHash[33] = {};
  // Binary data, not text: it has no NUL at the end and may contain zero bytes. Raw is given the
  // whole array of 16, while Text would treat the first zero byte as the end.
  uint8_t token[16] = {};
  char machineCode[41] = {};
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("areaId", r.areaId);
    io.I32("userId", r.userId);
    io.I16("flag", r.flag);
    io.Text("passwordHash", r.passwordHash);
    io.Raw("token", r.token);
    io.Text("machineCode", r.machineCode);
  }
};

struct MsgLsCdKey : Record<MsgLsCdKey> {
  int32_t areaId = 0;
  int32_t userId = 0;
  // Three texts of different widths, holding 9, 32 and 63 bytes before the NUL. Exchanging two of
  // them can cut the longer one.
  char text1[10] = {};
  char text2[33] = {};
  char text3[64] = {};
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("areaId", r.areaId);
    io.I32("userId", r.userId);
    io.Text("text1", r.text1);
    io.Text("text2", r.text2);
    io.Text("text3", r.text3);
  }
};

struct MsgLsTicketToGold : Record<MsgLsTicketToGold> {
  int32_t areaId = 0;
  int32_t userId = 0;
  int32_t count = 0;
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("areaId", r.areaId);
    io.I32("userId", r.userId);
    io.I32("count", r.count);
  }
};

struct MsgLsGetVerifyCode : Record<MsgLsGetVerifyCode> {
  // The zeroed default is neither the 1 expected here nor one of the two channels, so a request
  // has to set both fields.
  int32_t value = 0;    // 1
  int32_t channel = 0;  // 512 or 1024
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("value", r.value);
    io.I32("channel", r.channel);
  }
};

struct MsgLsGiveProp : Record<MsgLsGiveProp> {
  // Set to 1 by the request, since zeroing leaves it at 0.
  int32_t value = 0;  // 1
  int32_t areaId = 0;
  int32_t userId = 0;
  int32_t values[4] = {};
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("value", r.value);
    io.I32("areaId", r.areaId);
    io.I32("userId", r.userId);
    for (int i = 0; i < 4; ++i)
      io.I32("values", r.values[i], i);
  }
};

struct MsgLsQueryTreasureLog : Record<MsgLsQueryTreasureLog> {
  int32_t areaId = 0;
  int32_t value = 0;
  // A time left unset goes out as 0, which in this unit is the start of 1970 and not the current
  // time.
  int32_t startTime = 0;  // seconds since 1970
  int32_t endTime = 0;
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("areaId", r.areaId);
    io.I32("value", r.value);
    io.I32("startTime", r.startTime);
    io.I32("endTime", r.endTime);
  }
};

struct MsgGmQueryPlayerInfo : Record<MsgGmQueryPlayerInfo> {
  int32_t areaId = 0;
  int32_t value = 0;
  char text1[64] = {};
  char text2[64] = {};
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("areaId", r.areaId);
    io.I32("value", r.value);
    io.Text("text1", r.text1);
    io.Text("text2", r.text2);
  }
};

struct MsgGmQueryBalanceScore : Record<MsgGmQueryBalanceScore> {
  int32_t targetId = 0;
  int32_t areaId = 0;
  int32_t value = 0;
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    // targetId comes before areaId here, the reverse of MsgGmModifyBalanceScore. Both are int32,
    // so copying the order from one record to the other would go unnoticed by the compiler.
    io.I32("targetId", r.targetId);
    io.I32("areaId", r.areaId);
    io.I32("value", r.value);
  }
};

struct MsgGmModifyBalanceScore : Record<MsgGmModifyBalanceScore> {
  int32_t areaId = 0;
  int32_t targetId = 0;
  // Three int32 in a row, told apart only by position: score, then rounds, then seconds.
  int32_t score = 0;
  int32_t rounds = 0;
  int32_t seconds = 0;
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("areaId", r.areaId);
    io.I32("targetId", r.targetId);
    io.I32("score", r.score);
    io.I32("rounds", r.rounds);
    io.I32("seconds", r.seconds);
  }
};

struct MsgSsLogin : Record<MsgSsLogin> {
  int32_t areaId = 0;
  int32_t userId = 0;
  char passwordHash[33] = {};
  int16_t value = 0;
  uint8_t token[16] = {};
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("areaId", r.areaId);
    io.I32("userId", r.userId);
    io.Text("passwordHash", r.passwordHash);
    // This int16 sits between the digest and the token. MsgGsClientEnter has no such field and
    // starts with roomId, so the two logins need separate lists despite their similar members.
    io.I16("value", r.value);
    io.Raw("token", r.token);
  }
};

// At most 80 match ids go out; a negative count sends none.
struct MsgSsGetMatchList : Record<MsgSsGetMatchList> {
  // Serves as both the array size and the clamp limit, which keeps the loop in Serialize within
  // ids. Raise it here only, never in one of the two places.
  static constexpr int kMax = 80;
  int16_t count = 0;  // clamped to 0..80
  int32_t ids[kMax] = {};
  int32_t value1 = 0;
  int32_t value2 = 0;
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    // The loop runs on the returned n, not on r.count, which may lie outside the range. A count of
    // 100 gives n = 80 and a count of -1 gives n = 0.
    int32_t n = io.Count16Clamped("count", r.count, kMax);
    for (int32_t i = 0; i < n; ++i)
      io.I32("ids", r.ids[i], i);
    // Follows the last id sent, not the end of the array. With a count of 3 it comes right after
    // ids[2], so its position in the message varies with the count.
    io.I32("value1", r.value1);
    io.I32("value2", r.value2);
  }
};

struct MsgSsMatchIO : Record<MsgSsMatchIO> {
  int32_t matchItemId = 0;
  int32_t roomId = 0;
  int32_t value = 0;
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("matchItemId", r.matchItemId);
    io.I32("roomId", r.roomId);
    io.I32("value", r.value);
  }
};

struct MsgGsClientEnter : Record<MsgGsClientEnter> {
  int32_t roomId = 0;
  int32_t areaId = 0;
  int32_t userId = 0;
  char passwordHash[33] = {};
  // Sixteen raw bytes, as in MsgSsLogin. Fill it by copying bytes, because a string copy would
  // stop at the first zero.
  uint8_t token[16] = {};
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("roomId", r.roomId);
    io.I32("areaId", r.areaId);
    io.I32("userId", r.userId);
    io.Text("passwordHash", r.passwordHash);
    io.Raw("token", r.token);
  }
};

struct MsgGsGetData : Record<MsgGsGetData> {
  int32_t roomId = 0;
  int32_t value = 0;
  int32_t zero[3] = {};
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("roomId", r.roomId);
    io.I32("value", r.value);
    // These go out even though they stay 0. Leaving them out would shorten the message by three
    // fields.
    for (int i = 0; i < 3; ++i)
      io.I32("zero", r.zero[i], i);
  }
};

struct MsgTableOper : Record<MsgTableOper> {
  int32_t roomId = 0;
  int32_t areaId = 0;
  int32_t userId = 0;
  // Sent along with operation, so the request carries the player's state as well as the action
  // asked for.
  int32_t userState = 0;
  int32_t operation = 0;
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("roomId", r.roomId);
    io.I32("areaId", r.areaId);
    io.I32("userId", r.userId);
    io.I32("userState", r.userState);
    io.I32("operation", r.operation);
  }
};

struct Msg13091 : Record<Msg13091> {
  int32_t roomId = 0;
  int32_t table = 0;
  // Needs an explicit -1, as zeroing the record leaves 0.
  int32_t value = 0;  // -1
  int32_t areaId = 0;
  int32_t userId = 0;
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("roomId", r.roomId);
    io.I32("table", r.table);
    io.I32("value", r.value);
    io.I32("areaId", r.areaId);
    io.I32("userId", r.userId);
  }
};

struct Msg13092 : Record<Msg13092> {
  int32_t roomId = 0;
  // The zeroed default names table 0, not any table, so a request without a preference must store
  // -1.
  int32_t table = 0;  // -1 asks for any table
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("roomId", r.roomId);
    io.I32("table", r.table);
  }
};

struct Msg13100 : Record<Msg13100> {
  int32_t value = 0;
  int32_t areaId = 0;
  int32_t userId = 0;
  // The nested rule goes last, after the player's identity. Its type is also used by received
  // records, so its layout cannot be changed for this request alone.
  TableRule rule;
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("value", r.value);
    io.I32("areaId", r.areaId);
    io.I32("userId", r.userId);
    io.Sub("rule", r.rule);
  }
};

// Carries the room alone. Like Msg13092, it has no areaId or userId to name the player.
struct Msg13130 : Record<Msg13130> {
  int32_t roomId = 0;
  template <typename Io, typename Self>
  static void Serialize(Io& io, Self& r) {
    io.I32("roomId", r.roomId);
  }
};

// The session of the logged-in player: who they are (area id, user id, account, password
// digest, token) and what the servers have told the lobby about them (base data, values,
// game statistics, rights, bank and allowance settings). The main window holds one; the
// requests read it and the player-data and result handlers write it.
//
// User-interface thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "protocol/records_shared.h"
#include "utility/text/fields.h"

namespace lobby {

// The seven values of MSGBANKTRANSFERCFG, as the bank's transfer page takes them.
struct BankTransferConfig {
  int32_t value[5] = {};
  int16_t value5 = 0;
  int32_t value6 = 0;
};

struct CSession {
  // Identity (authentication answer and login command).
  int32_t areaId = 0;
  int32_t userId = 0;
  std::string account;
  std::string passwordHash;  // 32 upper-case hexadecimal digits
  uint8_t token[16] = {};

  // What the servers push.
  PlayerBaseInfo baseInfo;
  PlayerValue values;
  std::map<int32_t, PlayerGameInfo> gameInfos;  // by game id
  int32_t rights = 0;
  bool hasSafePassword = false;
  BankTransferConfig bankTransfer;
  // What of it has arrived: the bank shows nothing of what has not.
  bool valuesArrived = false;
  bool bankTransferArrived = false;
  // MSGPLAYERITEMCFG has arrived: the bank offers its log.
  bool bankLog = false;

  // The player's 64-bit key: area id as high half, user id as low half.
  int64_t Key() const { return MakeKey(areaId, userId); }
  bool IsOwn(int32_t area, int32_t user) const { return area == areaId && user == userId; }

  static int64_t MakeKey(int32_t area, int32_t user) {
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(area)) << 32) |
                                static_cast<uint32_t>(user));
  }
  static int32_t KeyArea(int64_t key) {
    return static_cast<int32_t>(static_cast<uint64_t>(key) >> 32);
  }
  static int32_t KeyUser(int64_t key) { return static_cast<int32_t>(key & 0xFFFFFFFF); }

  // The nickname of the base data, as text.
  std::string Nickname() const {
    return std::string(baseInfo.nickname, strnlen(baseInfo.nickname, sizeof baseInfo.nickname));
  }
  // Stores a nickname in the 21-byte field: at most 20 bytes (never half a GBK
  // character) and the terminating zero.
  void SetNickname(const std::string& text) {
    const std::string cut = Utility::TruncateMbcs(text, sizeof baseInfo.nickname - 1);
    std::memset(baseInfo.nickname, 0, sizeof baseInfo.nickname);
    std::memcpy(baseInfo.nickname, cut.data(), std::min(cut.size(), sizeof baseInfo.nickname - 1));
  }
};

}  // namespace lobby

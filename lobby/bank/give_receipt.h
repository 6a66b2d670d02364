// What a receipt of a gift shows: the prop receipt of a prop given from the bag, and the gold
// receipt of a confirmed gold transfer of the bank (item 1102). The handlers fill it; the
// receipt dialogs (give_recode_dlg.h) show it.
#pragma once

#include <cstdint>
#include <string>

namespace lobby {

struct GiveReceipt {
  std::string number;  // the receipt's serial
  int32_t senderId = 0;
  std::string senderNickname;
  int32_t receiverId = 0;
  std::string receiverNickname;
  int32_t item = 0;    // the prop given, or kGoldItem
  int32_t count = 0;   // props, or the amount of gold
  int64_t time = 0;    // local seconds since 1970
  int32_t result = 0;  // 0 the gift went through
  bool operator==(const GiveReceipt&) const = default;
};

inline constexpr int32_t kGoldItem = 1102;

}  // namespace lobby

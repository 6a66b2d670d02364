// The binary record codec: every record the servers send, read from the same bytes.
#include "protocol/records_recv.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

template <typename R>
void ReadOne(const uint8_t* data, size_t size) {
  BinStream stream(data, size);
  R record;
  try {
    record.Read(stream);
  } catch (...) {
    // The codec throws on a short or malformed body; its callers drop the message.
  }
}

template <typename... R>
void ReadEach(const uint8_t* data, size_t size) {
  (ReadOne<R>(data, size), ...);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadEach<MsgValue, MsgInts<1>, MsgInts<4>, MsgResult, MsgSysLootItem, MsgPlayerBaseInfo,
           MsgPlayerValue, MsgPlayerGameInfo, MsgPlayerItemInfo, MsgPlayerMailInfo,
           MsgPlayerTaskInfo, MsgOnline, MsgChat, MsgRefreshPlayerItem, MsgSszActivityRecord,
           MsgTickDownUser, MsgSysMsgbox, MsgAuthLoginRe, MsgBankTransferCfg, MsgResBankTransfer,
           MsgLsSingUpCfg, MsgLsDayFirstLogin, MsgLsReGetNickname, MsgLsRouletteTextList,
           MsgLsResQueryTreasureLog, MsgGmResPlayerInfo, MsgGmResPlayerBalanceScore,
           MsgSsMatchStatus, MsgSsMatchList, MsgSsSignUpNumber, MsgSsAward, MsgGameMsg,
           MsgTableList, MsgPlayerList, MsgPlayerInfoRoom, MsgPlayerChangeSeat, MsgPlayerAct,
           MsgMatchStep, MsgMatchData, MsgGameResult, MsgGsNotifyClient, MsgGsSaveGame>(data, size);
  return 0;
}

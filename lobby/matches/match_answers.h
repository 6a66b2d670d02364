// The sign-up server's five answers: the match list, status changes, sign-up numbers, the
// result of a sign-up or quit, and the call into a started match. Together they keep the
// store's match instances (copies of the game list's item records under each instance's
// room id, and the match-rooms map from instance to item) and drive the room window's
// match rows, the sign-up card, the wait screen and the connect to a match room.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "games/sdk/room_info.h"
#include "lobby/core/log_sink.h"
#include "protocol/records_recv.h"

namespace lobby {

class CGameStore;
class IRequestLinks;
struct LobbyViews;

// The number a match row and its card show for an instance: 0 not open, 1 sign-up with a
// fee, 2 free sign-up, 3 signed up or over, 4 started.
int32_t MatchRowState(const RoomInfo& match);

// The text of a sign-up or quit result `code` (`signUp`: the operation), for a record whose
// room type is `roomType`.
std::string MatchIOFailureText(bool signUp, int32_t code, int32_t roomType);

class CMatchAnswers {
 public:
  CMatchAnswers(CGameStore& store, LobbyViews& views, IRequestLinks& links);
  void SetLogSink(LogSink sink) { log_ = std::move(sink); }

  void OnMSGSSMATCHLIST(const MsgSsMatchList& m);        // 12020
  void OnMSGSSMATCHSTATUS(const MsgSsMatchStatus& m);    // 12010
  void OnMSGSSSIGNUPNUMBER(const MsgSsSignUpNumber& m);  // 12035
  void OnMSGSSRESMATCHIO(const MsgSsResMatchIO& m);      // 12041
  void OnMSGSSJOINMS(int32_t matchId);                   // 12050

 private:
  // The row texts of an instance: condition, and title or one-line form (`gameName`: with
  // the game's name). Nothing for a match type other than 0 and 1.
  void WriteRowTexts(const RoomInfo& match, bool gameName);
  // The text SetItemCountText takes; empty when there is none.
  std::string CountText(const RoomInfo& match, bool gameName) const;
  void Log(int level, const std::string& line) const;

  CGameStore& store_;
  LobbyViews& views_;
  IRequestLinks& links_;
  LogSink log_;
};

}  // namespace lobby

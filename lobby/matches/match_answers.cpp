/*
 * Turns the sign-up server's answers into store changes, match rows, notices and wait-screen
 * changes. A list or status entry for a new instance is laid over a copy of its item's record and
 * stored under the instance's room id; the sign-up number, sign-up result and join answers look
 * that record up and drop an instance the store does not hold. Row texts are written before the
 * new instance enters the match-rooms map, because writing them looks up the item's previous
 * instance there. The window ports in views_ can be null and are tested before use.
 */
#include "lobby/matches/match_answers.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "base/log_thread.h"
#include "lobby/core/game_store.h"
#include "lobby/core/lobby_views.h"
#include "lobby/core/main_window_port.h"
#include "lobby/core/notice.h"
#include "lobby/core/request_base.h"
#include "lobby/core/result_base.h"
#include "lobby/core/room_view.h"
#include "lobby/matches/match_list_view.h"
#include "utility/text/text_format.h"
#include "utility/text/time_format.h"

namespace lobby {

using Base::CLogThread;

namespace {

// Match types: a timed start, a start when full.
constexpr int32_t kTimedMatch = 1;
constexpr int32_t kFullStartMatch = 0;
// Row kinds of the room list.
constexpr int32_t kRowFullStart = 1;
constexpr int32_t kRowTimed = 2;
constexpr int32_t kStatusWithdrawn = 4;
// The match class whose view a complete listing opens.
constexpr int32_t kMatchClass = 2501;
// The box whose OK hides the sign-up card of the match in its parameter.
constexpr int32_t kNoticeMatchIO = 20;

// A status entry as the handlers read it (the record's fourth field travels fifth).
struct StatusEntry {
  int32_t itemId, roomId, status, number, count1, lefttime, starttime;
  uint8_t show;
};
// The initializer follows StatusEntry's member order, not the record's: number comes from field4
// and count1 from field3. Reordering the members without this list would swap values silently,
// since they share one type.
StatusEntry Read(const MatchStatusEntry& e) {
  return {e.field0, e.field1, e.field2, e.field4,
          e.field3, e.field5, e.field6, static_cast<uint8_t>(e.field7)};
}

// Overwrites just the fields a status entry carries. Names, fee, match type and the sign-up flag
// stay as the caller's copy had them, so bsignup has to be set separately.
void SetRunTime(RoomInfo& match, const StatusEntry& e) {
  match.status = e.status;
  match.number = e.number;
  match.count1 = e.count1;
  match.lefttime = e.lefttime;
  match.starttime = e.starttime;
}

// The start condition of a timed or full-start match; false for other types.
bool Condition(const RoomInfo& match, std::string& out) {
  if (match.matchtype == kTimedMatch) {
    out = FormatRelativeDay(match.starttime);
    return true;
  }
  if (match.matchtype == kFullStartMatch) {
    out = FormatString("满%d人开赛", match.total);
    return true;
  }
  // `out` is left untouched here; both callers give up on false, so a match of another type gets
  // no row text.
  return false;
}

// The parts are joined by '#'. With roomname "A", gamename "B", a total of 3 and count1 of 2, the
// result is "A(B)#满3人开赛#2人", or "A#满3人开赛#2人" without the game name.
std::string OneLine(const RoomInfo& match, const std::string& condition, bool gameName) {
  return gameName
             ? FormatString("%s(%s)#%s#%d人", match.roomname.c_str(), match.gamename.c_str(),
                            condition.c_str(), match.count1)
             : FormatString("%s#%s#%d人", match.roomname.c_str(), condition.c_str(), match.count1);
}

std::string ConditionLine(const RoomInfo& match, const std::string& condition) {
  return FormatString(match.matchtype == kTimedMatch ? "准点开赛#%s#%d人" : "人满开赛#%s#%d人",
                      condition.c_str(), match.count1);
}

// The reasons after the operation's prefix.
const CodeText kMatchIOTexts[] = {
    {112101, "您已报名"},
    {100005, "不在IP白名单列表中"},
    {112103, "报名已结束"},
    {112104, "报名费不够"},
    {112102, "报名准备中"},
    {112100, "报名人数满"},
    {112106, "报名条件失败"},
    {112110, "不允许退赛"},
    {112111, "未报名"},
    {113006, "请先退出财富房间再试"},
    {112105, "您的财富大于报名费限制"},
    {0, nullptr},
};

}  // namespace

// The sign-up flag and the fee matter only in status 1: signed up gives 3, otherwise an empty
// needgold gives 2 and a filled one 1. A signed-up match in status 2 still gives 4, and an
// unlisted status, the withdrawn 4 among them, gives 0.
int32_t MatchRowState(const RoomInfo& match) {
  switch (match.status) {
    case 1:
      return match.bsignup ? 3 : (match.needgold.empty() ? 2 : 1);
    case 2:
      return 4;
    case 3:
      return 3;
    default:
      return 0;
  }
}

// Code 113005 is kept out of the table because its reason depends on the room type. A quit with
// 113005 and room type 0 reads "退赛失败，不合法的比赛"; a code without a reason ends in "其他错误".
std::string MatchIOFailureText(bool signUp, int32_t code, int32_t roomType) {
  const char* reason = code == 113005 ? (roomType == 0 ? "不合法的比赛" : "不合法的房间")
                                      : FindCodeText(kMatchIOTexts, code);
  return std::string(signUp ? "报名失败，" : "退赛失败，") + (reason ? reason : "其他错误");
}

// The three references are kept, so their objects must outlive this one. The ports are read from
// views_ again in each answer, as the room window sets its own only while it exists.
CMatchAnswers::CMatchAnswers(CGameStore& store, LobbyViews& views, IRequestLinks& links)
    : store_(store), views_(views), links_(links) {}

void CMatchAnswers::Log(int level, const std::string& line) const {
  WriteLog(log_, level, line);
}

void CMatchAnswers::WriteRowTexts(const RoomInfo& match, bool gameName) {
  IMatchListView* rows = views_.matchList;
  std::string condition;
  if (!rows || !Condition(match, condition))
    return;
  // The two numberings cross: match type 1 (timed) becomes row kind 2, and type 0 (full start)
  // becomes kind 1. Condition has already turned other types away.
  const int32_t kind = match.matchtype == kTimedMatch ? kRowTimed : kRowFullStart;
  const int32_t state = MatchRowState(match);
  if (match.broot) {
    rows->UpdateMatchRowInfo(OneLine(match, condition, gameName), kind, match.itemid, match.roomid,
                             state, match.bhot);
  } else {
    const std::string title =
        gameName ? FormatString("%s(%s)", match.roomname.c_str(), match.gamename.c_str())
                 : match.roomname;
    rows->UpdateMatchRow(title, kind, match.itemid, match.bhot);
    rows->UpdateMatchRowText(ConditionLine(match, condition), kind, match.itemid, match.roomid,
                             state, match.bhot);
  }
  // A full-start item shows one instance: the row of the previous one goes.
  int32_t previous = 0;
  // If item 10 showed instance 501 and 502 arrives, the lookup yields 501, whose mapping and row
  // are dropped. It works only while 502 is not yet mapped, so callers run SetMatchRoom
  // afterwards. Timed matches skip this and may keep several instances.
  if (kind == kRowFullStart && store_.FindMatchRoom(match.itemid, previous) &&
      previous != match.roomid) {
    store_.EraseMatchRoom(previous);
    rows->RemoveMatchItem(previous);
  }
}

std::string CMatchAnswers::CountText(const RoomInfo& match, bool gameName) const {
  std::string condition;
  // A timed match without a start time has no condition worth showing; the empty result makes the
  // caller leave the row's text alone.
  if (!Condition(match, condition) || (match.matchtype == kTimedMatch && match.starttime == 0))
    return {};
  return match.broot ? OneLine(match, condition, gameName) : ConditionLine(match, condition);
}

void CMatchAnswers::OnMSGSSMATCHLIST(const MsgSsMatchList& m) {
  IMatchListView* rows = views_.matchList;
  const bool listing = m.value1 == 1;
  // 1.
  store_.ClearMatchRooms();
  if (listing && rows) {
    rows->ClearMatchList();
    rows->SetIdsFetching({});
  }
  // 2. The last entry of an item wins.
  std::map<int32_t, StatusEntry> byItem;
  // The count comes from the message, so it is clamped to the array's size before it bounds the
  // loop.
  const int count = std::clamp<int>(m.status.count, 0, MsgSsMatchStatus::kMax);
  for (int i = 0; i < count; ++i) {
    const StatusEntry e = Read(m.status.entries[i]);
    byItem[e.itemId] = e;
  }
  // 3. The room list's items, in its order.
  std::vector<StatusEntry> taken;
  // Without the room window `taken` stays empty: no instance is stored and only the map's clearing
  // and the wait screen's end remain.
  if (rows) {
    std::vector<int32_t> ids;
    for (const auto& [item, entry] : byItem)
      ids.push_back(item);
    rows->SetIdsFetching(ids);
    for (int32_t item : rows->GetItemIds())
      if (auto it = byItem.find(item); it != byItem.end())
        taken.push_back(it->second);
  }
  // These are instance room ids, not item ids; they are matched against e.roomId below.
  const std::set<int32_t> signedUp(m.ids, m.ids + std::clamp<int>(m.idCount, 0, m.kMaxIds));
  // 4.
  int32_t lowestItem = 0;
  for (const StatusEntry& e : taken) {
    // The item's record serves as the template: the copy gets the instance's ids and run-time
    // values and is stored under the room id, leaving the item's own record unchanged.
    RoomInfo match = store_.GetRoomInfo(e.itemId);
    match.itemid = e.itemId;
    match.roomid = e.roomId;
    SetRunTime(match, e);
    match.bsignup = signedUp.count(e.roomId) != 0;
    if (MatchStatusShown(match.status, e.show, match.bsignup))
      WriteRowTexts(match, listing);
    store_.AddRoomInfo(e.roomId, match);
    store_.SetMatchRoom(e.roomId, e.itemId);
    // Zero means none found yet. Rows in the order 7, 5, 9 give 7, then 5, and 9 changes nothing.
    if (lowestItem == 0 || e.itemId < lowestItem)
      lowestItem = e.itemId;
  }
  // 5.-6.
  if (rows) {
    rows->RelayoutMatchList();
    if (listing && lowestItem != 0) {
      RoomInfo item = store_.GetRoomInfo(lowestItem);
      // Changed on the local copy only; the stored item keeps its own game id.
      item.gameid = kMatchClass;
      rows->EnterMatchView(item);
    }
  }
  // 7.
  if (views_.main)
    views_.main->ShowWaitScreen(false, "");
}

void CMatchAnswers::OnMSGSSMATCHSTATUS(const MsgSsMatchStatus& m) {
  const int count = std::clamp<int>(m.count, 0, MsgSsMatchStatus::kMax);
  for (int i = 0; i < count; ++i) {
    const StatusEntry e = Read(m.entries[i]);
    Log(CLogThread::kDebug,
        FormatString("CLobbyDlg::OnMSGSSMATCHSTATUS itemid = %d, roomid = %d, status = %d, "
                     "show = %d",
                     e.itemId, e.roomId, e.status, e.show));
    IMatchListView* rows = views_.matchList;
    // A known instance keeps its sign-up flag, as the record is read back from the store and only
    // its run-time values change.
    if (store_.HasRoomInfo(e.roomId)) {
      RoomInfo match = store_.GetRoomInfo(e.roomId);
      SetRunTime(match, e);
      store_.UpdateRoomInfo(e.roomId, match);
      if (e.status == kStatusWithdrawn) {
        store_.EraseRoomInfo(e.roomId);
        store_.EraseMatchRoom(e.roomId);
        if (rows)
          rows->RemoveMatchItem(e.roomId);
      } else if (rows && MatchStatusShown(match.status, e.show, match.bsignup)) {
        rows->UpdateMatchStatus(e.roomId, MatchRowState(match));
      }
      continue;
    }
    // An unknown instance is taken up only in status 1 or 2, so a late end or withdrawal does not
    // create a record and a row for it.
    if (e.status != 1 && e.status != 2)
      continue;
    RoomInfo match = store_.GetRoomInfo(e.itemId);
    match.itemid = e.itemId;
    match.roomid = e.roomId;
    SetRunTime(match, e);
    match.bsignup = false;
    if (rows && MatchStatusShown(match.status, e.show, false))
      WriteRowTexts(match, rows->ViewMode() == 2);
    store_.AddRoomInfo(e.roomId, match);
    store_.SetMatchRoom(e.roomId, e.itemId);
  }
}

void CMatchAnswers::OnMSGSSSIGNUPNUMBER(const MsgSsSignUpNumber& m) {
  const int count = std::clamp<int>(m.count, 0, MsgSsSignUpNumber::kMax);
  for (int i = 0; i < count; ++i) {
    const int32_t itemId = m.entries[i].value[0];
    const int32_t roomId = m.entries[i].value[1];
    const int32_t number = m.entries[i].value[2];
    Log(CLogThread::kDebug,
        FormatString("CLobbyDlg::OnMSGSSSIGNUPNUMBER itemid = %d, roomid = %d, number = %d", itemId,
                     roomId, number));
    if (!store_.HasRoomInfo(roomId))
      continue;
    RoomInfo match = store_.GetRoomInfo(roomId);
    match.number = number;
    // Stored before the port is tested, so the number is kept even while there is no room window.
    store_.UpdateRoomInfo(roomId, match);
    IMatchListView* rows = views_.matchList;
    if (!rows)
      continue;
    const std::string text = CountText(match, rows->ViewMode() == 2);
    if (!text.empty())
      rows->SetItemCountText(text, roomId);
  }
}

void CMatchAnswers::OnMSGSSRESMATCHIO(const MsgSsResMatchIO& m) {
  const int32_t roomId = m.value[1];
  const bool signUp = m.value[2] != 0;
  const int32_t code = m.value[3];
  if (!store_.HasRoomInfo(roomId)) {
    Log(CLogThread::kDebug, FormatString("OnMSGSSRESMATCHIO 比赛不存在 roomid = %d", roomId));
    return;
  }
  RoomInfo match = store_.GetRoomInfo(roomId);
  // A refusal leaves the record and the row as they were; the player gets only the reason.
  if (code != 0) {
    if (views_.main)
      views_.main->ShowNotice(
          {kNoticePlain, 0, 1, kMsgBtnOk, MatchIOFailureText(signUp, code, match.roomtype)});
    return;
  }
  match.bsignup = signUp;
  if (!signUp && views_.room)
    views_.room->EraseConnecting(roomId);
  // The row state is computed from the same changed copy: in status 1 a sign-up moves the row to
  // 3, and a quit moves it back to 1 or 2 depending on the fee.
  store_.UpdateRoomInfo(roomId, match);
  if (views_.matchList)
    views_.matchList->UpdateMatchStatus(roomId, MatchRowState(match));
  if (views_.main)
    views_.main->ShowNotice(
        {kNoticeMatchIO, roomId, 0, kMsgBtnOk, signUp ? "报名成功" : "退赛成功"});
}

void CMatchAnswers::OnMSGSSJOINMS(int32_t matchId) {
  if (!store_.HasRoomInfo(matchId)) {
    Log(CLogThread::kError,
        FormatString("CLobbyDlg::OnMSGSSJOINMS 没有对应的比赛 matchid = %d", matchId));
    return;
  }
  const RoomInfo match = store_.GetRoomInfo(matchId);
  if (!match.bsignup) {
    Log(CLogThread::kError,
        FormatString("CLobbyDlg::OnMSGSSJOINMS 比赛状态不对 matchid = %d, bsignup = %d, "
                     "lefttime = %d",
                     matchId, match.bsignup ? 1 : 0, match.lefttime));
    return;
  }
  // An existing game link means the match was already entered, so a repeated call does not connect
  // a second time.
  if (links_.Game(matchId)) {
    Log(CLogThread::kError,
        FormatString("CLobbyDlg::OnMSGSSJOINMS 该比赛已经存在 matchid = %d", matchId));
    return;
  }
  if (views_.room)
    views_.room->ConnectMatchSvr(matchId);
  if (views_.main)
    views_.main->ShowWaitScreen(true, "正在进入比赛，请稍候");
}

}  // namespace lobby

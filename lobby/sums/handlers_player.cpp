/*
 * Applies pushed player data to the session, the store and whichever lobby views exist; a port in
 * views_ may be null, so it is tested before use. RegisterPlayerMessages binds each message id to
 * its OnMSG method. Wealth values stay in the session, which lets UpdateWealthViews push them
 * again without a new message. Mails and tasks first pass through MakeMailRecord and
 * MakeTaskUpdate, which bound the server's texts and numbers. A mail without a mail box waits in
 * pending_ until DeliverPendingMails stores it.
 */
#include "lobby/sums/handlers_player.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "base/log_thread.h"
#include "games/sdk/game_module.h"
#include "lobby/account/player_base_view.h"
#include "lobby/account/reward_reminder_view.h"
#include "lobby/bank/bank_view.h"
#include "lobby/core/game_store.h"
#include "lobby/core/main_window_port.h"
#include "lobby/core/notice.h"
#include "lobby/core/room_view.h"
#include "lobby/core/session.h"
#include "lobby/mail/mail_view.h"
#include "lobby/shop/bag_view.h"
#include "lobby/tasks/task_view.h"
#include "net/message_router.h"
#include "protocol/msg_ids.h"
#include "utility/draw/picture.h"
#include "utility/files/ini_profile.h"
#include "utility/text/fields.h"
#include "utility/text/text_format.h"
#include "utility/text/time_format.h"

namespace lobby {

namespace {

using Base::CLogThread;

// Base-data flag bits.
constexpr int32_t kFlagSafePassword = 0x2;
constexpr int32_t kFlagLocked = 0x100;
constexpr int32_t kFlagContactMail = 0x200;
constexpr int32_t kFlagContactPhone = 0x400;
constexpr int64_t kRemindSeconds = 604800;  // seven days
// Lobby buttons: lock, unlock, completion reminder.
constexpr int kBtnLock = 5, kBtnUnlock = 6, kBtnComplete = 7;
// The special props the bag shows only with the SpeItem flag, and the prop the open games
// are told about.
constexpr int32_t kSpecialProp1 = 1202, kSpecialProp2 = 1206, kGameProp = 22;

template <size_t N>
void PutCut(char (&field)[N], const char* text, size_t size) {
  // strnlen stops at `size`, so a source field filled to its last byte without a terminator is not
  // read past its end. The cut to N - 1 leaves room for the terminating zero written below.
  const std::string cut = Utility::TruncateMbcs(std::string_view(text, strnlen(text, size)), N - 1);
  std::memcpy(field, cut.data(), cut.size());
  field[cut.size()] = 0;
}

int64_t NowSeconds() {
  return GetLocalTimeMs() / 1000;
}

// Clamps before narrowing, so a value out of range sticks at the limit instead of wrapping:
// 3000000000 gives 2147483647.
int32_t SaturatedInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// a - b, held to the range of int64.
int64_t SaturatedDifference(int64_t a, int64_t b) {
  int64_t difference = 0;
  if (!__builtin_sub_overflow(a, b, &difference))
    return difference;
  // Subtracting a negative b can only overflow upwards, and a positive b only downwards, so the
  // sign of b picks the limit. With a = 1 and b the smallest int64, the result is the largest
  // int64.
  return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

}  // namespace

MailRecord MakeMailRecord(const MailInfo& mail) {
  MailRecord r;
  r.id = mail.mailId;
  PutCut(r.title, mail.title, sizeof mail.title);
  r.value1 = mail.value[2];
  r.value2 = mail.value[3];
  PutCut(r.text2, mail.sender, sizeof mail.sender);
  r.value3 = mail.sendTime;
  r.value4 = mail.readFlag;
  // Bounded like the other texts, since the field may be full and carry no terminator.
  const std::string attachments(mail.attachments,
                                strnlen(mail.attachments, sizeof mail.attachments));
  if (!attachments.empty()) {
    const std::vector<std::string> parts = SplitString(attachments, ',');
    // Counts each piece, including malformed ones and those past the third, so it is not the
    // number of filled slots. "1:5:10,x" gives a count of 2, with slot 0 holding 5 and 10 and slot
    // 1 left at its defaults.
    r.attachmentCount = static_cast<int32_t>(parts.size());
    // Slot i is piece i's: a piece of another shape leaves its own slot empty.
    for (size_t slot = 0; slot < parts.size() && slot < 3; ++slot) {
      const std::vector<std::string> fields = SplitString(parts[slot], ':');
      if (fields.size() != 3)
        continue;
      // Only the second and third fields are kept; the first is needed just to make up the three.
      r.attachments[slot][0] = std::atoi(fields[1].c_str());
      r.attachments[slot][1] = std::atoi(fields[2].c_str());
    }
  }
  return r;
}

// Pure conversion: the caller passes the clock in, so the result depends on the arguments alone.
// The division by 60 truncates toward zero: an end time 600 seconds ahead gives 10 minutes, one 90
// seconds past gives -1, and one 30 seconds past gives 0.
TaskUpdate MakeTaskUpdate(const TaskInfo& task, int64_t nowSeconds) {
  TaskUpdate u;
  u.taskId = task.task[2];
  // The server's state as it stands: 4 (finished, its reward to claim) is what gives the
  // list its claim button; the window files it with the finished tasks.
  u.type = task.task[5];
  // The end time and the counts are the server's: computed wide and held to the range.
  u.minutesLeft = SaturatedInt32(SaturatedDifference(task.task[4], nowSeconds) / 60);
  // The mask bits are tested in order and the first match decides where the progress is read. Bits
  // 0x1 and 0x2 win over the rest, then 0x4; 0x20 counts only while 0x8 is clear. A mask that
  // matches nothing leaves the progress at its default of 0.
  const int32_t kind = task.mask;
  if (kind & 0x3) {
    u.progress = 0;
  } else if (kind & 0x4) {
    // Here too the lowest set bit wins: a flag of 3 takes the sum, not the single value. The sum
    // is widened to 64 bits before the first addition, because three int32 values can exceed the
    // int32 range.
    const int32_t flag = task.progress[0];
    if (flag & 0x1)
      u.progress = SaturatedInt32(int64_t{task.progress[4]} + task.progress[5] + task.progress[6]);
    else if (flag & 0x2)
      u.progress = task.progress[4];
    else if (flag & 0x4)
      u.progress = task.progress[3];
  } else if ((kind & 0x20) && !(kind & 0x8)) {
    u.progress = task.bit20[4];
  }
  return u;
}

// Keeps references only, so the session, the store and the views must outlive this handler.
CPlayerDataHandler::CPlayerDataHandler(CSession& session, CGameStore& store, LobbyViews& views)
    : session_(session), store_(store), views_(views) {}

// Callers append file names directly to the result, so a folder set from outside must end with its
// separator.
std::string CPlayerDataHandler::Folder() const {
  return programFolder_.empty() ? Utility::GetExeDir() : programFolder_;
}

void CPlayerDataHandler::OnMSGPLAYERBASEINFO(const MsgPlayerBaseInfo& msg) {
  if (!session_.IsOwn(msg.areaId, msg.userId))
    return;
  const int32_t flags = msg.info.value[PlayerBaseInfo::kFlags];

  // A new version's notes, once.
  const std::string setLock = Folder() + "set.lock";
  if (IniGetInt("update", "show", setLock) != 0) {
    // Cleared before the notes are shown, so the next base-data message finds 0 and does not show
    // them again.
    IniWriteString("update", "show", "0", setLock);
    if (views_.main)
      views_.main->ShowUpdateNotes();
  }
  // The completion reminder, at most once a week while no contact data is bound. The
  // account names the settings file, so only a plain name is used.
  if (!(flags & (kFlagContactMail | kFlagContactPhone)) && IsPlainPathComponent(session_.account)) {
    const std::string ini = Folder() + "UserConfig/" + session_.account + ".ini";
    // Text that does not start with a number reads as 0, which counts as a last reminder at time
    // zero. The entry is only read here, not updated.
    const int64_t remind = std::strtoll(IniGetString("config", "remind", ini).c_str(), nullptr, 10);
    // The comparison is strict: with a stored 1000, the reminder is still silent at 605800 and
    // appears from 605801. A stored time in the future gives a negative difference and stays
    // silent. The file can hold any number, hence the saturated subtraction.
    if (SaturatedDifference(NowSeconds(), remind) > kRemindSeconds && views_.main) {
      views_.main->ShowLobbyBtn(kBtnComplete, true);
      if (views_.rewardReminder)
        views_.rewardReminder->ShowReminder();
    }
  }
  const bool locked = (flags & kFlagLocked) != 0;
  if (views_.main) {
    // The two buttons are set as opposites, so exactly one of them is requested visible.
    views_.main->ShowLobbyBtn(kBtnLock, !locked);
    views_.main->ShowLobbyBtn(kBtnUnlock, locked);
  }
  session_.hasSafePassword = (flags & kFlagSafePassword) != 0;
  if (views_.bank)
    views_.bank->SetHasSafePassword(session_.hasSafePassword);

  // Must precede the calls below: they are handed the session or nothing at all, not the message,
  // so the new record has to be in place by then.
  session_.baseInfo = msg.info;
  if (views_.main)
    views_.main->RefreshPlayerLabels();  // with the VIP check, which the pages follow
  // The player-data page shows the new base data whole (a VIP check alone leaves the
  // player's unsent choices on it).
  if (views_.playerBase)
    views_.playerBase->SetInfo(session_);
  if (views_.main)
    views_.main->LoadUserSettings();
}

void CPlayerDataHandler::OnMSGPLAYERVALUE(const MsgPlayerValue& msg) {
  const int64_t key = CSession::MakeKey(msg.areaId, msg.userId);
  // Done before the ownership test, because the store keeps the wealth of other players as well;
  // everything after the test concerns the session's own player.
  store_.SetPlayerWealth(key, msg.values.value[PlayerValue::kGold], msg.values.value[5]);
  if (!session_.IsOwn(msg.areaId, msg.userId))
    return;
  session_.values = msg.values;
  session_.valuesArrived = true;
  UpdateWealthViews();
  if (views_.room)
    views_.room->SendExeGameGold(session_.values);
}

// Works from the session alone, so it can be called at any time to bring the views up to date, for
// instance after one has just been created.
void CPlayerDataHandler::UpdateWealthViews() {
  // The level badge comes with the player's values, so it stands from the lobby's entry.
  if (views_.main) {
    views_.main->RefreshLevelPicture();
    views_.main->RefreshWealthLabels(session_.values);
  }
  if (views_.playerBase)
    views_.playerBase->SetPlayerValues(session_.values);
  if (views_.bank)
    views_.bank->SetBankValues(session_.values);
  // The text is built once for all open game windows; those whose BankDlg is null are skipped.
  const std::string bankGold = std::to_string(session_.values.value[PlayerValue::kBankGold]);
  for (IGameDlg* dlg : store_.GetGameDlgs())
    if (IGameBankView* bank = dlg->BankDlg())
      bank->SetBankGoldText(bankGold);
}

void CPlayerDataHandler::OnMSGPLAYERGAMEINFO(const MsgPlayerGameInfo& msg, int32_t roomId) {
  const int64_t key = CSession::MakeKey(msg.areaId, msg.userId);
  // Written first, because the room lookup below fetches the player from the same store.
  store_.SetPlayerGameInfo(key, msg.info);
  if (session_.IsOwn(msg.areaId, msg.userId))
    session_.gameInfos[msg.info.value[PlayerGameInfo::kGameId]] = msg.info;

  // A player with both ids 0 means that the room does not hold this player. The statistics are
  // already stored by then; only the room's views and the game window are left out.
  const UserInfo player = store_.GetRoomPlayer(roomId, key);
  if (player.areaId == 0 && player.userId == 0)
    return;
  const UserInfo own = store_.GetRoomPlayer(roomId, session_.Key());
  const int32_t state = player.gameInfo.value[PlayerGameInfo::kState];
  if (views_.room && store_.GetRoomInfo(roomId).roomtype == 2)
    views_.room->SetSeatStatus(roomId, msg.info.value[PlayerGameInfo::kTable],
                               msg.info.value[PlayerGameInfo::kSeat],
                               msg.info.value[PlayerGameInfo::kState]);
  // The game window is told only about players whose table number equals the own player's. State 3
  // is passed on as 1, states 1 and 2 as 0, and other states are not passed on.
  if (player.gameInfo.value[PlayerGameInfo::kTable] == own.gameInfo.value[PlayerGameInfo::kTable]) {
    IGameDlg* dlg = store_.FindGameDlg(roomId);
    IGameWnd* game = dlg ? dlg->GameObject() : nullptr;
    if (game && (state == 3 || state == 1 || state == 2))
      game->SetPlayerGameInfo(key, state == 3 ? 1 : 0);
  }
  if (views_.room)
    views_.room->UpdatePlayerRow(roomId, player);
}

void CPlayerDataHandler::OnMSGPLAYERITEMINFO(const MsgPlayerItemInfo& msg) {
  IBagView* bag = views_.bag;
  if (!bag)
    return;
  // The count comes from the message, so it is capped at the array's size; a negative one makes
  // the loop run zero times.
  const int n = std::min<int>(msg.count, MsgPlayerItemInfo::kMax);
  for (int i = 0; i < n; ++i) {
    const PlayerItem& item = msg.items[i];
    const int32_t prop = item.value0;
    // Without the SpeItem setting these two props are skipped whole, so neither expiry nor count
    // reaches the bag.
    if ((prop == kSpecialProp1 || prop == kSpecialProp2) && !store_.Config().SpeItem)
      continue;
    // An expiry of 0 or a count that is not positive leaves the bag's present value as it is, so
    // an entry may update just one of the two.
    if (item.value5 != 0)
      bag->SetExpiry(prop, FormatDateTime(item.value5));
    if (item.value1 > 0)
      bag->SetPropCount(prop, item.value1);
    bag->RefreshPageText();
    // The count is read back from the bag rather than taken from the item, so it is right even
    // when this entry carried no count.
    if (prop == kGameProp)
      store_.SetGamePropCount(bag->PropCount(kGameProp));
  }
}

void CPlayerDataHandler::OnMSGPLAYERRECHAGEITEM(const MsgPlayerRechageItem& msg) {
  const int32_t prop = msg.value[2], count = msg.value[3];
  // A prop unknown to the store has no name to show, so no notice appears.
  if (!store_.HasPropInfo(prop))
    return;
  const PropInfo info = store_.GetPropInfo(prop);
  char text[256];
  std::snprintf(text, sizeof text, "恭喜您获得 %s × %d", info.name.c_str(), count);
  if (views_.main)
    views_.main->ShowNotice({3, 0, 0, kMsgBtnOk, text});
}

// Requires views_.mail to be set. The index is not saved here: callers do that afterwards, which
// lets DeliverPendingMails write it once for a whole batch.
void CPlayerDataHandler::StoreMail(const PendingMail& mail) {
  views_.mail->Add(mail.record);
  views_.mail->SaveBody(mail.record.id, mail.body);
  views_.mail->SaveRecord(mail.record);
}

void CPlayerDataHandler::OnMSGPLAYERMAILINFO(const MsgPlayerMailInfo& msg) {
  const int n = std::min<int>(msg.count, MsgPlayerMailInfo::kMax);
  for (int i = 0; i < n; ++i) {
    const MailInfo& mail = msg.mails[i];
    PendingMail pending{MakeMailRecord(mail),
                        std::string(mail.body, strnlen(mail.body, sizeof mail.body))};
    // A mail that comes before its box is opened is kept rather than lost.
    if (views_.mail) {
      StoreMail(pending);
      views_.mail->SaveIndex();
    } else {
      KeepPendingMail(std::move(pending));
    }
  }
}

void CPlayerDataHandler::KeepPendingMail(PendingMail mail) {
  // At 512 waiting mails the oldest is removed before the new one is added, so the queue never
  // exceeds the limit. The log line reads front() and therefore has to come before pop_front().
  if (pending_.size() >= kMaxPendingMails) {
    // The newest are kept: the oldest gives way.
    CLogThread::Writef(CLogThread::kError, "mail %d dropped: %zu mails wait for the mail box",
                       pending_.front().record.id, pending_.size());
    pending_.pop_front();
  }
  pending_.push_back(std::move(mail));
}

// Stores in order of arrival and empties the queue only afterwards. A repeated call with nothing
// waiting returns true without writing the index.
bool CPlayerDataHandler::DeliverPendingMails() {
  if (!views_.mail)
    return false;
  for (const PendingMail& mail : pending_)
    StoreMail(mail);
  if (!pending_.empty())
    views_.mail->SaveIndex();
  pending_.clear();
  return true;
}

void CPlayerDataHandler::OnMSGPLAYERTASKINFO(const MsgPlayerTaskInfo& msg) {
  if (!views_.task)
    return;
  const int n = std::min<int>(msg.count, MsgPlayerTaskInfo::kMax);
  // Read once, so that all tasks of one message are measured against the same moment.
  const int64_t now = NowSeconds();
  for (int i = 0; i < n; ++i) {
    const TaskUpdate u = MakeTaskUpdate(msg.tasks[i], now);
    views_.task->Update(u.taskId, u.type, u.progress, u.minutesLeft);
  }
  // Once after the loop, so a message with many tasks costs a single layout.
  views_.task->Relayout();
}

void CPlayerDataHandler::OnMSGPLAYERRIGHTINFO(int32_t value) {
  session_.rights = value;
}

void CPlayerDataHandler::OnMSGBANKTRANSFERCFG(const MsgBankTransferCfg& msg) {
  // Comes down on any such message, even when no bank view exists to take the settings. The
  // session keeps them in that case.
  if (views_.main)
    views_.main->ShowWaitScreen(false, "");
  for (int i = 0; i < 5; ++i)
    session_.bankTransfer.value[i] = msg.value[i];
  session_.bankTransfer.value5 = msg.value5;
  session_.bankTransfer.value6 = msg.value6;
  session_.bankTransferArrived = true;
  if (views_.bank)
    views_.bank->SetTransferConfig(session_.bankTransfer);
}

// The message itself turns the bank's log on; none of its three fields is read.
void CPlayerDataHandler::OnMSGPLAYERITEMCFG(const MsgPlayerItemCfg&) {
  session_.bankLog = true;
  if (views_.bank)
    views_.bank->AddLogButton();
}

}  // namespace lobby

// ---- registration ----

namespace lobby {

void CPlayerDataHandler::OnMSGONLINETIME(const MsgOnlineTime& msg) {
  // Only a first value of 0 carries the online minutes.
  if (msg.value[0] != 0)
    return;
  // Overwrites a single field of the stored base data; the next base-data message replaces the
  // whole record, this value included.
  session_.baseInfo.value[PlayerBaseInfo::kExperience] = msg.value[1];
  if (views_.main)
    views_.main->RefreshLevelPicture();
}

void RegisterPlayerMessages(CMessageRouter& router, CPlayerDataHandler& players) {
  // The lambdas hold this plain pointer, so the handler must live as long as the router can
  // dispatch. Only the game statistics use the room id; the other lambdas ignore it.
  CPlayerDataHandler* p = &players;
  router.On<MsgPlayerBaseInfo>(MSGPLAYERBASEINFO,
                               [p](const auto& m, int) { p->OnMSGPLAYERBASEINFO(m); });
  router.On<MsgPlayerValue>(MSGPLAYERVALUE, [p](const auto& m, int) { p->OnMSGPLAYERVALUE(m); });
  router.On<MsgPlayerGameInfo>(MSGPLAYERGAMEINFO,
                               [p](const auto& m, int room) { p->OnMSGPLAYERGAMEINFO(m, room); });
  router.On<MsgPlayerItemInfo>(MSGPLAYERITEMINFO,
                               [p](const auto& m, int) { p->OnMSGPLAYERITEMINFO(m); });
  router.On<MsgPlayerMailInfo>(MSGPLAYERMAILINFO,
                               [p](const auto& m, int) { p->OnMSGPLAYERMAILINFO(m); });
  router.On<MsgPlayerTaskInfo>(MSGPLAYERTASKINFO,
                               [p](const auto& m, int) { p->OnMSGPLAYERTASKINFO(m); });
  router.On<MsgValue>(MSGPLAYERRIGHTINFO,
                      [p](const MsgValue& m, int) { p->OnMSGPLAYERRIGHTINFO(m.value); });
  router.On<MsgPlayerRechageItem>(MSGPLAYERRECHAGEITEM,
                                  [p](const auto& m, int) { p->OnMSGPLAYERRECHAGEITEM(m); });
  router.On<MsgBankTransferCfg>(MSGBANKTRANSFERCFG,
                                [p](const auto& m, int) { p->OnMSGBANKTRANSFERCFG(m); });
  router.On<MsgPlayerItemCfg>(MSGPLAYERITEMCFG,
                              [p](const auto& m, int) { p->OnMSGPLAYERITEMCFG(m); });
  router.On<MsgOnlineTime>(MSGONLINETIME, [p](const auto& m, int) { p->OnMSGONLINETIME(m); });
}

}  // namespace lobby

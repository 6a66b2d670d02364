// The lobby's handlers of the player's data as the servers push it: base data, wealth
// values, game statistics, the bag, mails, tasks, rights, recharge gifts and the bank's
// settings. They keep the values in the session, push them into the lobby's views and
// hand what concerns a room to the store and the game windows.
//
// Mails that arrive before the mail box is opened for the account are kept (with their
// bodies) and handed over by DeliverPendingMails once it is: the newest kMaxPendingMails of
// them, the oldest dropped with a log line.
//
// User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "lobby/core/lobby_views.h"
#include "lobby/core/lobby_windows.h"
#include "lobby/mail/mail_view.h"
#include "protocol/records_recv.h"

class CMessageRouter;

namespace lobby {

class CGameStore;
struct CSession;

// The most mails kept for the mail box before it is opened: the store's index lists at
// most 512 ids (1023 characters of the list are read), so more could never be shown after
// a restart. About 600 bytes each.
inline constexpr size_t kMaxPendingMails = 512;

// The mail store's record of a received mail (titles and texts bounded to their fields,
// at most three attachment pairs).
MailRecord MakeMailRecord(const MailInfo& mail);

// What the task book gets of one task entry, at `nowSeconds`.
struct TaskUpdate {
  int32_t taskId = 0;
  int32_t type = 0;
  int32_t progress = 0;
  int32_t minutesLeft = 0;
};
TaskUpdate MakeTaskUpdate(const TaskInfo& task, int64_t nowSeconds);

class CPlayerDataHandler {
 public:
  CPlayerDataHandler(CSession& session, CGameStore& store, LobbyViews& views);

  // The program folder holding set.lock and UserConfig/ (GBK, ending with '/').
  void SetProgramFolder(std::string folder) { programFolder_ = std::move(folder); }

  void OnMSGPLAYERBASEINFO(const MsgPlayerBaseInfo& msg);
  void OnMSGPLAYERVALUE(const MsgPlayerValue& msg);
  void OnMSGPLAYERGAMEINFO(const MsgPlayerGameInfo& msg, int32_t roomId);
  void OnMSGPLAYERITEMINFO(const MsgPlayerItemInfo& msg);
  void OnMSGPLAYERRECHAGEITEM(const MsgPlayerRechageItem& msg);
  void OnMSGPLAYERMAILINFO(const MsgPlayerMailInfo& msg);
  void OnMSGPLAYERTASKINFO(const MsgPlayerTaskInfo& msg);
  void OnMSGPLAYERRIGHTINFO(int32_t value);
  void OnMSGBANKTRANSFERCFG(const MsgBankTransferCfg& msg);
  void OnMSGPLAYERITEMCFG(const MsgPlayerItemCfg& msg);
  // The online minutes (the session's experience value), when the first value is 0.
  void OnMSGONLINETIME(const MsgOnlineTime& msg);

  // Pushes the session's values to every view.
  void UpdateWealthViews();
  // Hands the mails kept while the mail box was not open to it; false when it still is
  // not.
  bool DeliverPendingMails();
  const std::deque<PendingMail>& PendingMails() const { return pending_; }

 private:
  void StoreMail(const PendingMail& mail);
  void KeepPendingMail(PendingMail mail);
  std::string Folder() const;

  CSession& session_;
  CGameStore& store_;
  LobbyViews& views_;
  std::string programFolder_;
  std::deque<PendingMail> pending_;
};

// The player-data messages, routed to `players` (which outlives the router's use).
void RegisterPlayerMessages(CMessageRouter& router, CPlayerDataHandler& players);

}  // namespace lobby

// The player's mails, whether or not the mail window exists: the list (its order, the read
// marks, and the page, checks and open mail the window shows), the account's store they are
// saved to, and the unread count on the main window's mail button. Once opened for the
// account (after the lobby login) the box is the handlers' mail port; the mail window is a
// view over it and makes every mark through it, so what is shown and what is saved never
// disagree.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lobby/core/lobby_views.h"
#include "lobby/mail/mail_host.h"
#include "lobby/mail/mail_list.h"
#include "lobby/mail/mail_store.h"
#include "lobby/mail/mail_view.h"
#include "platform/ui/thread_check.h"

namespace lobby {

// What the box tells the window that shows it.
class IMailBoxView {
 public:
  virtual ~IMailBoxView() = default;
  // A mail came; `openCameAgain` when it is the open mail, which the reader shows anew.
  virtual void OnMailArrived(bool openCameAgain) = 0;
  // Mails left the list without the player: the store had no room for them. The open mail
  // went with them when `openGone` (it is closed now).
  virtual void OnMailsDropped(bool openGone) = 0;
  // The server gave the attachments of `mailId`; the mail is read now.
  virtual void OnAttachmentTaken(int32_t mailId) = 0;
};

class MailBox : public IMailView {
 public:
  explicit MailBox(LobbyViews& views);
  // Leaves the port, as Close() does, when the lobby was not left first.
  ~MailBox() override;
  MailBox(const MailBox&) = delete;
  MailBox& operator=(const MailBox&) = delete;

  // The main window's side: the requests and the mail button's badge (null: none).
  void SetHost(IMailHost* host);
  // The window that shows the box from now on.
  void SetView(IMailBoxView* view);
  // `view` goes: the box is shown by nothing, unless another window took it over since.
  void LeaveView(IMailBoxView* view);

  // Empties the box, opens the store of `account` below `mailRoot`, lists its mails and
  // becomes the handlers' mail port. False when the store cannot be opened: the box is the
  // port still and keeps the mails in memory only.
  bool Open(const std::string& mailRoot, const std::string& account);
  // Leaves the port and forgets the mails (the lobby is left).
  void Close();

  // IMailView: the handlers' side.
  void Add(const MailRecord& record) override;
  void SaveBody(int32_t mailId, const std::string& body) override;
  void SaveRecord(const MailRecord& record) override;
  void SaveIndex() override;
  void OnAttachmentTaken(int32_t mailId) override;

  // The player's marks. Makes `mailId` the open mail; one that was unread is marked read,
  // saved and reported to the server. False when it is not listed.
  bool OpenMail(int32_t mailId);
  void CloseMail();
  // Deletes the mails and their files; returns the mail to open next (MailList::DeleteMails).
  int32_t DeleteMails(const std::vector<int32_t>& ids);
  // Deletes the open mail and its files; returns the mail to open next
  // (MailList::DeleteOpen).
  int32_t DeleteOpen(int32_t* deleted);
  // Asks the server for the attachments of `mailId`; false when it has none.
  bool TakeAttachments(int32_t mailId);

  // What the view shows of the list: its page (MailList::NextPage, PreviousPage) and the
  // check boxes, the page's all at once or the one at list index `index` (a MailCheck,
  // hover and press marks included; the caller keeps within the list).
  bool NextPage();
  bool PreviousPage();
  void SetPageChecks(bool checked);
  void SetCheck(int index, int check);

  // The list, read only: every change goes through the box's steps above.
  const MailList& List() const;
  const CMailStore& Store() const;
  // The page the reader shows with no mail open (empty until the store is open).
  const std::string& EmptyPage() const;
  // True once a mail has been listed since the box was opened (the page label shows).
  bool HasListed() const;

 private:
  void TellCounts();
  // The listed mails whose attachment is not taken yet.
  std::vector<int32_t> UnclaimedIds() const;

  platform::UiThreadAffinity thread_;
  LobbyViews& views_;
  IMailHost* host_ = nullptr;
  IMailBoxView* view_ = nullptr;
  MailList list_;
  CMailStore store_;
  std::string emptyPage_;
  bool listed_ = false;
};

}  // namespace lobby

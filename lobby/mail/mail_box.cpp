/*
 * Keeps four things in step for each mail: the list in memory, the files of the store, the unread
 * badge and the window that shows them. The handlers deliver a mail in separate steps, Add for the
 * list and the Save calls for the disk, while the player's marks and deletes change both in one
 * call. Steps that can alter the unread count end in TellCounts, and changes that the player did
 * not make are also told to the view. Host and view are optional, and without them the list and
 * the store still work.
 */
#include "lobby/mail/mail_box.h"

#include <algorithm>

namespace lobby {

// Only the reference is kept, and the port is taken in Open. The views must outlive the box,
// because the destructor still reads them.
MailBox::MailBox(LobbyViews& views) : views_(views) {}

MailBox::~MailBox() {
  // Another box may have taken the port since; clearing it without this test would cut that one
  // off.
  if (views_.mail == this)
    views_.mail = nullptr;
}

void MailBox::SetHost(IMailHost* host) {
  thread_.Assert();
  host_ = host;
}

void MailBox::SetView(IMailBoxView* view) {
  thread_.Assert();
  view_ = view;
}

void MailBox::LeaveView(IMailBoxView* view) {
  thread_.Assert();
  if (view_ == view)
    view_ = nullptr;
}

// The root may end in a slash or not: "mail" and "mail/" both give "mail/0.html", and an empty
// root gives "0.html".
bool MailBox::Open(const std::string& mailRoot, const std::string& account) {
  thread_.Assert();
  list_ = MailList{};
  listed_ = false;
  emptyPage_.clear();
  views_.mail = this;
  if (!store_.Open(mailRoot, account)) {
    // The list was emptied above, so this sets the badge to 0 and no count of an earlier account
    // stays on the button.
    TellCounts();
    return false;
  }
  // The page the reader shows while no mail is open is the program's own "mail/0.html".
  emptyPage_ = mailRoot + (mailRoot.empty() || mailRoot.back() == '/' ? "" : "/") + "0.html";
  for (const MailRecord& record : store_.Load()) {
    list_.Add(record);
    // Set inside the loop, so an empty store leaves it false.
    listed_ = true;
  }
  TellCounts();
  return true;
}

// Host and view stay connected, so a later Open needs no new wiring.
void MailBox::Close() {
  thread_.Assert();
  if (views_.mail == this)
    views_.mail = nullptr;
  list_ = MailList{};
  store_ = CMailStore{};
  emptyPage_.clear();
  listed_ = false;
}

void MailBox::Add(const MailRecord& record) {
  thread_.Assert();
  list_.Add(record);
  listed_ = true;
  TellCounts();
  if (view_)
    view_->OnMailArrived(record.id == list_.OpenId());
}

void MailBox::SaveBody(int32_t mailId, const std::string& body) {
  thread_.Assert();
  // A body is written only for a listed mail, so Add has to come before SaveBody.
  if (list_.Find(mailId))
    store_.SaveBody(mailId, body);
}

void MailBox::SaveRecord(const MailRecord& record) {
  thread_.Assert();
  store_.SaveRecord(record);
}

void MailBox::SaveIndex() {
  thread_.Assert();
  std::vector<int32_t> dropped;
  store_.SaveIndex(list_.Ids(), &dropped, UnclaimedIds());
  if (dropped.empty())
    return;
  // The index had no room for them and their files are gone: they leave the list as a
  // delete takes them, so no mail is shown that the disk no longer holds. The player
  // deleted nothing, so no other mail opens (and is marked read) in place of an open one
  // that went: it is closed.
  const bool openGone = list_.OpenId() != 0 &&
                        std::find(dropped.begin(), dropped.end(), list_.OpenId()) != dropped.end();
  // DeleteMails leaves the open id naming a mail that is gone, hence the Close that follows.
  list_.DeleteMails(dropped);
  if (openGone)
    list_.Close();
  TellCounts();
  if (view_)
    view_->OnMailsDropped(openGone);
}

std::vector<int32_t> MailBox::UnclaimedIds() const {
  std::vector<int32_t> ids;
  for (const MailItem& item : list_.Items())
    if (item.record.attachmentCount > 0)
      ids.push_back(item.record.id);
  return ids;
}

void MailBox::OnAttachmentTaken(int32_t mailId) {
  thread_.Assert();
  MailItem* item = list_.Find(mailId);
  if (!item)
    return;
  item->record.attachmentCount = 0;
  // The array is three pairs, so 6 values are cleared; the number must follow the size in
  // MailRecord.
  std::fill(&item->record.attachments[0][0], &item->record.attachments[0][0] + 6, 0);
  item->record.value4 = 1;
  store_.SaveRecord(item->record);
  TellCounts();
  if (view_)
    view_->OnAttachmentTaken(mailId);
}

bool MailBox::OpenMail(int32_t mailId) {
  thread_.Assert();
  if (!list_.Find(mailId))
    return false;
  // True only for a mail that was unread, so opening a read one again writes nothing and sends
  // nothing.
  if (list_.Open(mailId)) {
    store_.SaveRecord(list_.Find(mailId)->record);
    if (host_)
      host_->RequestMarkMail(mailId, 2);
    TellCounts();
  }
  return true;
}

void MailBox::CloseMail() {
  thread_.Assert();
  list_.Close();
}

int32_t MailBox::DeleteMails(const std::vector<int32_t>& ids) {
  thread_.Assert();
  for (int32_t mail : ids)
    store_.Delete(mail);
  // The index is saved after this step because it is built from the ids that are left. The
  // returned mail is not opened here; the caller does that.
  const int32_t next = list_.DeleteMails(ids);
  store_.SaveIndex(list_.Ids(), nullptr, UnclaimedIds());
  TellCounts();
  return next;
}

int32_t MailBox::DeleteOpen(int32_t* deleted) {
  thread_.Assert();
  const int32_t next = list_.DeleteOpen(deleted);
  // Zero means that no listed mail was open, so there is no file to delete and the index stands.
  if (*deleted == 0)
    return next;
  store_.Delete(*deleted);
  store_.SaveIndex(list_.Ids(), nullptr, UnclaimedIds());
  TellCounts();
  return next;
}

// Nothing changes locally yet: the mail keeps its attachments until OnAttachmentTaken reports them
// given.
bool MailBox::TakeAttachments(int32_t mailId) {
  thread_.Assert();
  const MailItem* item = list_.Find(mailId);
  if (!item || item->record.attachmentCount <= 0)
    return false;
  if (host_)
    host_->RequestMarkMail(mailId, 3);
  return true;
}

bool MailBox::NextPage() {
  thread_.Assert();
  return list_.NextPage();
}

bool MailBox::PreviousPage() {
  thread_.Assert();
  return list_.PreviousPage();
}

void MailBox::SetPageChecks(bool checked) {
  thread_.Assert();
  list_.SetPageChecks(checked);
}

void MailBox::SetCheck(int index, int check) {
  thread_.Assert();
  list_.At(index).check = check;
}

const MailList& MailBox::List() const {
  thread_.Assert();
  return list_;
}

const CMailStore& MailBox::Store() const {
  thread_.Assert();
  return store_;
}

const std::string& MailBox::EmptyPage() const {
  thread_.Assert();
  return emptyPage_;
}

bool MailBox::HasListed() const {
  thread_.Assert();
  return listed_;
}

// Counts the whole list anew, so no running total can drift from it.
void MailBox::TellCounts() {
  if (host_)
    host_->SetMailBadge(list_.UnreadCount());
}

}  // namespace lobby

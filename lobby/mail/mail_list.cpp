/*
 * Holds the mails in one sorted vector, with the current page as a number and the open mail as an
 * id. An id survives sorting and erasing, where an index would point at another mail. Sorting
 * happens only in Add; removals keep the order, and marking a mail read leaves its row in place
 * until the next Add. Lookups scan the vector from the front, and a value4 of 0 counts as unread
 * throughout.
 */
#include "lobby/mail/mail_list.h"

#include <algorithm>

namespace lobby {

void MailList::Add(MailRecord record) {
  record.value1 = record.value2 = 0;
  if (MailItem* item = Find(record.id))
    *item = MailItem{record};
  else
    items_.push_back(MailItem{record});
  Sort();
  KeepPageInRange();
}

bool MailList::Remove(int32_t mailId) {
  const int at = IndexOf(mailId);
  if (at < 0)
    return false;
  items_.erase(items_.begin() + at);
  KeepPageInRange();
  return true;
}

int MailList::UnreadCount() const {
  return static_cast<int>(std::count_if(items_.begin(), items_.end(),
                                        [](const MailItem& m) { return m.record.value4 == 0; }));
}

std::vector<int32_t> MailList::Ids() const {
  std::vector<int32_t> ids;
  for (const MailItem& m : items_)
    ids.push_back(m.record.id);
  return ids;
}

int MailList::IndexOf(int32_t mailId) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].record.id == mailId)
      return static_cast<int>(i);
  return -1;
}

MailItem* MailList::Find(int32_t mailId) {
  const int at = IndexOf(mailId);
  return at < 0 ? nullptr : &items_[size_t(at)];
}

const MailItem* MailList::Find(int32_t mailId) const {
  const int at = IndexOf(mailId);
  return at < 0 ? nullptr : &items_[size_t(at)];
}

int MailList::PageCount() const {
  // Rounds up: 7 mails give 13 / 7 = 1 page and 8 give 14 / 7 = 2. An empty list still has one
  // page, which keeps the last page index at 0 or above.
  return std::max(1, (Count() + kMailsPerPage - 1) / kMailsPerPage);
}

int MailList::PageEnd() const {
  // The last page may be short: with 9 mails, page 1 runs from 7 to min(9, 14) = 9.
  return std::min(Count(), PageBegin() + kMailsPerPage);
}

bool MailList::NextPage() {
  if (page_ >= PageCount() - 1)
    return false;
  ++page_;
  SetPageChecks(false);
  return true;
}

bool MailList::PreviousPage() {
  if (page_ <= 0)
    return false;
  --page_;
  SetPageChecks(false);
  return true;
}

bool MailList::PageAllChecked() const {
  // Without this test the loop would find no unchecked row on an empty page and report it as all
  // checked.
  if (PageBegin() >= PageEnd())
    return false;
  for (int i = PageBegin(); i < PageEnd(); ++i)
    if (!items_[size_t(i)].Checked())
      return false;
  return true;
}

void MailList::SetPageChecks(bool checked) {
  for (int i = PageBegin(); i < PageEnd(); ++i)
    items_[size_t(i)].check = checked ? kMailChecked : kMailUnchecked;
}

bool MailList::Open(int32_t mailId) {
  MailItem* item = Find(mailId);
  if (!item)
    return false;
  // Set before the read test, so a mail that was already read becomes the open one although the
  // result is false. An unlisted id gives false too; MailBox::OpenMail tells the two apart by
  // calling Find first.
  open_ = mailId;
  if (item->record.value4 != 0)
    return false;
  // The order is not changed under the player's eyes: the mail moves among the read
  // ones at the next merge.
  item->record.value4 = 1;
  return true;
}

// With the ids 9, 7, 4 and 7 open, -1 gives 9 and +1 gives 4; with 4 open, +1 gives 0.
int32_t MailList::Neighbour(int step) const {
  const int at = IndexOf(open_);
  if (at < 0)
    return 0;
  const int next = at + step;
  return next < 0 || next >= Count() ? 0 : items_[size_t(next)].record.id;
}

std::vector<int32_t> MailList::CheckedIds() const {
  std::vector<int32_t> ids;
  for (const MailItem& m : items_)
    if (m.Checked())
      ids.push_back(m.record.id);
  return ids;
}

int32_t MailList::DeleteMails(const std::vector<int32_t>& ids) {
  bool openGone = false;
  for (int32_t id : ids) {
    openGone |= id == open_;
    Remove(id);
  }
  if (items_.empty())
    return 0;
  if (!openGone)
    return open_;
  page_ = 0;
  return items_.front().record.id;
}

int32_t MailList::DeleteOpen(int32_t* deleted) {
  const int at = IndexOf(open_);
  *deleted = 0;
  if (at < 0)
    return 0;
  *deleted = open_;
  // After the erase, the same index holds the mail that followed. With 9, 7, 4 and 7 open, index 1
  // now holds 4; with 4 open, index 2 is past the end and the first mail, 9, is returned.
  items_.erase(items_.begin() + at);
  KeepPageInRange();
  if (at < Count())
    return items_[size_t(at)].record.id;
  if (items_.empty())
    return 0;
  page_ = 0;
  return items_.front().record.id;
}

void MailList::Sort() {
  std::stable_sort(items_.begin(), items_.end(), [](const MailItem& a, const MailItem& b) {
    // Unread 3 and 8 with read 9 sort as 8, 3, 9: the read state outweighs the id.
    const bool aUnread = a.record.value4 == 0, bUnread = b.record.value4 == 0;
    if (aUnread != bUnread)
      return aUnread;
    return a.record.id > b.record.id;
  });
}

void MailList::KeepPageInRange() {
  // When 8 mails shrink to 7, page 1 no longer exists and the page falls back to 0.
  page_ = std::min(page_, PageCount() - 1);
}

}  // namespace lobby

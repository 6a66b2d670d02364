// The mail window's list: the mails, always sorted (unread before read, then the higher id
// first), seven to a page, each row with its check box, and the open mail. The rules of
// merging, paging, checking and deleting live here, apart from the window, so they can be
// checked without one.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "lobby/mail/mail_view.h"

namespace lobby {

inline constexpr int kMailsPerPage = 7;

// A row's check box: 0 unchecked, 1 hovered, 2 pressed; 4, 5, 6 the same checked.
enum MailCheck : int {
  kMailUnchecked = 0,
  kMailUncheckedHover = 1,
  kMailUncheckedPressed = 2,
  kMailChecked = 4,
  kMailCheckedHover = 5,
  kMailCheckedPressed = 6,
};

struct MailItem {
  MailRecord record;
  int check = kMailUnchecked;
  bool Checked() const { return check >= kMailChecked; }
};

class MailList {
 public:
  // Merges a mail: one with the same id is replaced (its check mark goes), another is
  // added; the spare values are not kept. The page stays on the list.
  void Add(MailRecord record);
  // Removes a mail; false when it is not listed. The open mail stays named until the
  // caller opens another.
  bool Remove(int32_t mailId);

  const std::vector<MailItem>& Items() const { return items_; }
  // The entry at a list index (the caller keeps within Count()).
  MailItem& At(int index) { return items_[size_t(index)]; }
  const MailItem& At(int index) const { return items_[size_t(index)]; }
  int Count() const { return static_cast<int>(items_.size()); }
  int UnreadCount() const;
  std::vector<int32_t> Ids() const;
  int IndexOf(int32_t mailId) const;  // -1 when not listed
  MailItem* Find(int32_t mailId);
  const MailItem* Find(int32_t mailId) const;

  // ---- pages ----
  int PageCount() const;  // at least 1
  int Page() const { return page_; }
  // Each false (nothing changed) at the end; a page change clears the new page's checks.
  bool NextPage();
  bool PreviousPage();
  void FirstPage() { page_ = 0; }
  // The list indexes of the current page: [PageBegin(), PageEnd()).
  int PageBegin() const { return page_ * kMailsPerPage; }
  int PageEnd() const;
  // Every row of the current page checked (false for an empty page).
  bool PageAllChecked() const;
  void SetPageChecks(bool checked);

  // ---- the open mail ----
  int32_t OpenId() const { return open_; }
  // Makes `mailId` the open mail and marks it read; true when it was unread.
  bool Open(int32_t mailId);
  void Close() { open_ = 0; }
  // The mail before (step -1) or after (+1) the open one, 0 when there is none.
  int32_t Neighbour(int step) const;

  // ---- deleting ----
  // The checked mails of the whole list, in list order.
  std::vector<int32_t> CheckedIds() const;
  // Removes `ids` and returns the mail to open next: the open one (0 for none) when it
  // stays, else the first of the list (the page goes to the first), 0 when the list is
  // empty.
  int32_t DeleteMails(const std::vector<int32_t>& ids);
  // Removes the open mail and returns the mail to open next: the one that followed it,
  // else the first (the page goes to the first), 0 when none is left or none was open.
  int32_t DeleteOpen(int32_t* deleted);

 private:
  void Sort();
  void KeepPageInRange();

  std::vector<MailItem> items_;
  int page_ = 0;
  int32_t open_ = 0;
};

}  // namespace lobby

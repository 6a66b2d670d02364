// The mail window's list without a window: merging keeps one entry per id in the order
// unread-then-newest, seven rows a page, and deleting the checked or the open mail names
// the mail to open next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lobby/mail/mail_list.h"

namespace lobby {
namespace {

MailRecord Mail(int32_t id, int32_t read, int32_t attachments = 0) {
  MailRecord r;
  r.id = id;
  r.value4 = read;
  r.value1 = 11;
  r.attachmentCount = attachments;
  if (attachments > 0) {
    r.attachments[0][0] = 22;
    r.attachments[0][1] = 10;
  }
  return r;
}

// A list of mails `ids` (id: unread when odd).
MailList ListOf(const std::vector<int32_t>& ids) {
  MailList list;
  for (int32_t id : ids)
    list.Add(Mail(id, id % 2 == 0 ? 1 : 0));
  return list;
}

TEST(MailList, MergingSortsUnreadFirstThenNewestAndReplacesById) {
  struct Case {
    std::vector<MailRecord> added;
    std::vector<int32_t> order;
    int unread;
  };
  const Case cases[] = {
      {{Mail(1, 1), Mail(2, 0), Mail(3, 1), Mail(4, 0)}, {4, 2, 3, 1}, 2},
      // The same id again replaces the entry: now read, it moves among the read ones.
      {{Mail(5, 0), Mail(6, 0), Mail(5, 1)}, {6, 5}, 1},
      {{Mail(7, 1), Mail(7, 0)}, {7}, 1},
  };
  for (const Case& c : cases) {
    MailList list;
    for (const MailRecord& m : c.added)
      list.Add(m);
    EXPECT_EQ(list.Ids(), c.order);
    EXPECT_EQ(list.UnreadCount(), c.unread);
  }
  // A repeated mail brings its attachments back and loses its check mark; the spare
  // values are never kept.
  MailList list;
  list.Add(Mail(2, 1));
  list.At(0).check = kMailChecked;
  list.Add(Mail(2, 1, 1));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items()[0].record.attachmentCount, 1);
  EXPECT_EQ(list.Items()[0].record.attachments[0][1], 10);
  EXPECT_EQ(list.Items()[0].check, kMailUnchecked);
  EXPECT_EQ(list.Items()[0].record.value1, 0);
}

TEST(MailList, PagesHoldSevenRowsAndStayInRange) {
  struct Case {
    int mails;
    int pages;
    int lastPageRows;
  };
  const Case cases[] = {{0, 1, 0}, {1, 1, 1}, {7, 1, 7}, {8, 2, 1}, {9, 2, 2}, {15, 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mails);
    MailList list;
    for (int i = 1; i <= c.mails; ++i)
      list.Add(Mail(i, 0));
    EXPECT_EQ(list.PageCount(), c.pages);
    while (list.NextPage()) {
    }
    EXPECT_EQ(list.Page(), c.pages - 1);
    EXPECT_FALSE(list.NextPage()) << "the last page is the last";
    EXPECT_EQ(list.PageEnd() - list.PageBegin(), c.lastPageRows);
    while (list.PreviousPage()) {
    }
    EXPECT_EQ(list.Page(), 0);
  }
  // Nine mails on page 2, deleted down to seven: the page becomes the first (1/1).
  MailList list = ListOf({1, 3, 5, 7, 9, 11, 13, 15, 17});
  ASSERT_TRUE(list.NextPage());
  EXPECT_EQ(list.DeleteMails({1, 3}), 0) << "no mail was open";
  EXPECT_EQ(list.Page(), 0);
  EXPECT_EQ(list.PageCount(), 1);
}

TEST(MailList, ChecksBelongToTheirPage) {
  MailList list = ListOf({1, 3, 5, 7, 9, 11, 13, 15, 17});
  list.SetPageChecks(true);
  EXPECT_TRUE(list.PageAllChecked());
  EXPECT_EQ(list.CheckedIds().size(), 7u);
  // The next page starts clear, and the first page's checks stay.
  ASSERT_TRUE(list.NextPage());
  EXPECT_FALSE(list.PageAllChecked());
  list.At(list.PageBegin()).check = kMailChecked;
  EXPECT_FALSE(list.PageAllChecked());
  list.At(list.PageBegin() + 1).check = kMailCheckedHover;
  EXPECT_TRUE(list.PageAllChecked());
  EXPECT_EQ(list.CheckedIds().size(), 9u);
  // Going back clears the page it comes to.
  ASSERT_TRUE(list.PreviousPage());
  EXPECT_EQ(list.CheckedIds().size(), 2u);
}

TEST(MailList, OpeningMarksReadOnceAndStepsThroughTheList) {
  MailList list = ListOf({1, 3, 2});  // order 3, 1, 2
  EXPECT_TRUE(list.Open(1)) << "unread: the caller sends the mark";
  EXPECT_FALSE(list.Open(1)) << "opened again: nothing to send";
  EXPECT_FALSE(list.Open(2)) << "read already";
  EXPECT_FALSE(list.Open(99));
  EXPECT_EQ(list.OpenId(), 2);
  EXPECT_EQ(list.Neighbour(-1), 1);
  EXPECT_EQ(list.Neighbour(1), 0) << "the last has no next";
  EXPECT_EQ(list.UnreadCount(), 1);
}

TEST(MailList, DeletingNamesTheMailToOpenNext) {
  struct Case {
    const char* name;
    std::vector<int32_t> mails;  // list order: all unread, so the higher id first
    int32_t open;
    std::vector<int32_t> deleted;  // empty: the open mail
    int32_t next;
    std::vector<int32_t> left;
  };
  const Case cases[] = {
      {"open second-to-last: the last", {9, 7, 5}, 7, {}, 5, {9, 5}},
      {"open last: the first", {9, 7, 5}, 5, {}, 9, {9, 7}},
      {"the only one: none", {9}, 9, {}, 0, {}},
      {"checked without the open one: it stays", {9, 7, 5}, 7, {9, 5}, 7, {7}},
      {"checked with the open one: the first", {9, 7, 5}, 7, {7, 5}, 9, {9}},
      {"every mail: none", {9, 7}, 9, {9, 7}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MailList list = ListOf(c.mails);
    list.Open(c.open);
    int32_t next = 0;
    if (c.deleted.empty()) {
      int32_t gone = 0;
      next = list.DeleteOpen(&gone);
      EXPECT_EQ(gone, c.open);
    } else {
      next = list.DeleteMails(c.deleted);
    }
    EXPECT_EQ(next, c.next);
    EXPECT_EQ(list.Ids(), c.left);
    EXPECT_EQ(list.Page(), 0);
  }
  MailList none = ListOf({9});
  int32_t gone = -1;
  EXPECT_EQ(none.DeleteOpen(&gone), 0);
  EXPECT_EQ(gone, 0) << "nothing open, nothing deleted";
  EXPECT_EQ(none.Count(), 1);
}

}  // namespace
}  // namespace lobby

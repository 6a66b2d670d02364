// The mail and task windows made when first shown, through the real main window against the
// local game centre: the sign-in makes neither, the mails and task states that come before
// them are counted on the lobby's buttons and shown when the windows are made, and a taken
// task's time runs out on the main window's own clock with no task window, reaching the
// centre and the player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/btn_group.h"
#include "lobby/mail/mail_wnd.h"
#include "lobby/main_window/lobby_buttons.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/sums/lobby_core.h"
#include "lobby/tasks/task_wnd.h"
#include "lobby_test_support.h"
#include "main_window_fixture.h"

namespace lobby {
namespace {

using lobby_test::PumpUntil;
using lobby_test::SignedInTest;

TEST_F(SignedInTest, MailsAndTasksThatCameBeforeTheirWindowsShowWhenTheyAreMade) {
  LobbyCore& core = dlg_->Core();
  ASSERT_TRUE(PumpUntil([&] {
    return core.mails.List().Count() == 2 && core.tasks.States().Count(TaskTab::kAll) > 0;
  }));
  EXPECT_EQ(dlg_->BuiltSubWnd(SubWindow::kMail), nullptr) << "the sign-in makes no mail window";
  EXPECT_EQ(dlg_->BuiltSubWnd(SubWindow::kTask), nullptr) << "the sign-in makes no task window";
  controls::IBtnGroup* buttons = dlg_->LobbyButtons();
  ASSERT_NE(buttons, nullptr);
  EXPECT_EQ(buttons->GetBtnBadge(kBtnMail), 2) << "two unread mails";
  const int all = core.tasks.States().Count(TaskTab::kAll);
  const int waiting = core.tasks.States().Count(TaskTab::kWait);
  // A fresh account has taken none of the centre's tasks: they wait, so the badge has a
  // count to show other than the 0 it starts with.
  ASSERT_GT(waiting, 0);
  EXPECT_EQ(buttons->GetBtnBadge(kBtnTask), waiting);

  // The mail button makes the window, which lists both and opens the newest.
  dlg_->OnBtnClick(kBtnMail);
  auto* mail = static_cast<CMailWnd*>(dlg_->BuiltSubWnd(SubWindow::kMail));
  ASSERT_NE(mail, nullptr);
  EXPECT_TRUE(mail->IsShown());
  EXPECT_EQ(mail->List().Ids(), (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(mail->PageText(), "1/1");
  EXPECT_EQ(mail->List().OpenId(), 2);
  EXPECT_EQ(mail->Reader().id, 2);
  EXPECT_EQ(mail->CountText(), "邮件: 2 封 （1 封 未读）");
  EXPECT_EQ(buttons->GetBtnBadge(kBtnMail), 1);
  EXPECT_EQ(dlg_->BuiltSubWnd(SubWindow::kTask), nullptr);

  // The task button makes the task window, with every task and the tabs' counts.
  dlg_->OnBtnClick(kBtnTask);
  auto* tasks = static_cast<CTaskWnd*>(dlg_->BuiltSubWnd(SubWindow::kTask));
  ASSERT_NE(tasks, nullptr);
  EXPECT_TRUE(tasks->IsShown());
  EXPECT_FALSE(mail->IsShown());
  EXPECT_EQ(tasks->Buttons()->GetBtnBadge(CTaskWnd::kBtnAll), all);
  EXPECT_EQ(tasks->Buttons()->GetBtnBadge(CTaskWnd::kBtnWait), waiting);
  ASSERT_NE(tasks->List(), nullptr);
  EXPECT_EQ(static_cast<int>(tasks->List()->Tasks().size()), all);
}

TEST_F(SignedInTest, ATakenTasksTimeOutPassesWithNoTaskWindow) {
  LobbyCore& core = dlg_->Core();
  ASSERT_TRUE(PumpUntil([&] { return core.tasks.States().Count(TaskTab::kAll) > 0; }));
  EXPECT_FALSE(dlg_->HasTimer(kTimerTaskMinute)) << "no task counts down: the lobby rests";
  // The catalogue's tasks as timed ones, and the first of them taken with a minute left, as
  // the handlers hand it over.
  std::vector<controls::TaskConfig> timed = dlg_->Tasks();
  ASSERT_FALSE(timed.empty());
  for (controls::TaskConfig& task : timed)
    task.showLeftTime = true;
  core.tasks.Open(timed);
  const int32_t id = timed.front().id;
  ASSERT_NE(core.views.task, nullptr);
  core.views.task->Update(id, 1, 0, 1);
  core.views.task->Relayout();
  ASSERT_TRUE(dlg_->HasTimer(kTimerTaskMinute));

  // The minute, made to pass soon: the time-out goes to the centre and the player is told.
  dlg_->SetTimer(kTimerTaskMinute, 10);
  const std::string timedOut =
      "TASK " + std::to_string(dlg_->Session().userId) + " " + std::to_string(id) + " 1 ";
  EXPECT_TRUE(PumpUntil([&] { return Seen(timedOut) == 1; }))
      << ::testing::PrintToString(centre_.Seen());
  const std::string told = "很抱歉，任务：" + *core.tasks.TaskName(id) + " 已超时";
  EXPECT_TRUE(PumpUntil([&] { return dlg_->Noticed(told); }));
  // Nothing counts down any more: the clock stops, and a second time-out never comes.
  EXPECT_FALSE(dlg_->HasTimer(kTimerTaskMinute));
  int notices = 0;
  for (const Notice& n : dlg_->notices)
    notices += n.text == told ? 1 : 0;
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(dlg_->BuiltSubWnd(SubWindow::kTask), nullptr);
}

}  // namespace
}  // namespace lobby

// The task road through the real main window against the test centre: the lobby login
// brings the tasks of the centre's catalogue, counted on the task button's badge and the
// tabs; the task button shows the window, a task's button takes the task at the centre,
// which answers with its new state, and the tabs follow it; a done task's reward is claimed
// once, after which the task is finished and offers it no more.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/control_messages.h"
#include "lobby/main_window/lobby_buttons.h"
#include "lobby/panels/mail_wnd.h"
#include "lobby/panels/task_states.h"
#include "lobby/panels/task_wnd.h"
#include "lobby/room/room_wnd.h"
#include "platform/ui/message_queue.h"
#include "tests/lobby/centre_link.h"
#include "tests/lobby/centre_sign_in.h"

namespace lobby {
namespace {

using lobby_test::PumpUntil;

class TaskRoad : public lobby_test::CentreTest {
 protected:
  std::string CentreLine(const std::string& prefix) {
    return centretest::AwaitLine(centre, prefix);
  }
};

TEST_F(TaskRoad, TasksShowTheirTabsAndATakenTaskMovesToItsTab) {
  auto dlg = std::make_unique<lobby_test::QuietLobbyDlg>(scratch.Program());
  ASSERT_TRUE(dlg->CreateDialog());
  ASSERT_TRUE(lobby_test::SignInPlayer1(*dlg));
  CTaskWnd* tasks = static_cast<CTaskWnd*>(dlg->SubWnd(SubWindow::kTask));
  ASSERT_NE(tasks, nullptr);
  ASSERT_FALSE(dlg->Tasks().empty()) << "the package brings the catalogue";
  controls::IBtnGroup* buttons = dlg->LobbyButtons();
  ASSERT_TRUE(PumpUntil([&] { return tasks->States().Count(TaskTab::kAll) > 0; }));
  const int all = tasks->States().Count(TaskTab::kAll);
  EXPECT_EQ(tasks->States().Count(TaskTab::kWait), all) << "a new player has taken none";
  EXPECT_EQ(buttons->GetBtnBadge(kBtnTask), all);
  EXPECT_EQ(tasks->Buttons()->GetBtnBadge(CTaskWnd::kBtnAll), all);
  EXPECT_EQ(tasks->Buttons()->GetBtnBadge(CTaskWnd::kBtnGot), 0);

  // The task button shows the window with every task listed.
  dlg->OnBtnClick(kBtnTask);
  ASSERT_TRUE(tasks->IsShown());
  ASSERT_NE(tasks->List(), nullptr);
  EXPECT_EQ(static_cast<int>(tasks->List()->Tasks().size()), all);
  EXPECT_EQ(tasks->Buttons()->GetBtnState(CTaskWnd::kBtnAll), controls::kBtnDisabled);

  // The wait tab; the first task's button takes it.
  tasks->OnBtnClick(CTaskWnd::kBtnWait);
  const int32_t first = tasks->List()->Tasks().begin()->first;
  platform::PostMessage(tasks->Handle(), controls::WM_TASKLIST_NOTIFY,
                        static_cast<platform::WParam>(first), controls::kTaskButtonInState0);
  const std::string uid = std::to_string(dlg->Session().userId);
  EXPECT_EQ(CentreLine("TASK "), "TASK " + uid + " " + std::to_string(first) + " 0 0");
  ASSERT_TRUE(PumpUntil([&] { return tasks->States().Count(TaskTab::kGot) == 1; }));
  EXPECT_EQ(tasks->List()->Tasks().count(first), 0u) << "it left the wait tab";
  EXPECT_EQ(buttons->GetBtnBadge(kBtnTask), all - 1);
  EXPECT_EQ(tasks->Buttons()->GetBtnBadge(CTaskWnd::kBtnGot), 1);
  tasks->OnBtnClick(CTaskWnd::kBtnGot);
  ASSERT_EQ(tasks->List()->Tasks().size(), 1u);
  EXPECT_EQ(tasks->List()->Tasks().begin()->first, first);

  // Back: the room window.
  tasks->OnBtnClick(CTaskWnd::kBtnBack);
  EXPECT_FALSE(tasks->IsShown());
  EXPECT_TRUE(dlg->RoomWnd()->IsShown());
}

TEST_F(TaskRoad, ADoneTaskIsClaimedOnceAndItsClaimButtonGoes) {
  auto dlg = std::make_unique<lobby_test::QuietLobbyDlg>(scratch.Program());
  ASSERT_TRUE(dlg->CreateDialog());
  ASSERT_TRUE(lobby_test::SignInPlayer1(*dlg));
  CTaskWnd* tasks = static_cast<CTaskWnd*>(dlg->SubWnd(SubWindow::kTask));
  ASSERT_NE(tasks, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return tasks->States().Count(TaskTab::kAll) > 0; }));
  dlg->OnBtnClick(kBtnTask);
  ASSERT_NE(tasks->List(), nullptr);
  const auto& rows = tasks->List()->Tasks();
  const int32_t first = rows.begin()->first;
  const int32_t total = rows.begin()->second.total;
  ASSERT_GT(total, 0);
  const std::string uid = std::to_string(dlg->Session().userId);
  const std::string taskLine = "TASK " + uid + " " + std::to_string(first) + " ";
  platform::PostMessage(tasks->Handle(), controls::WM_TASKLIST_NOTIFY,
                        static_cast<platform::WParam>(first), controls::kTaskButtonInState0);
  EXPECT_EQ(CentreLine("TASK "), taskLine + "0 0");
  ASSERT_TRUE(PumpUntil([&] { return tasks->States().Count(TaskTab::kGot) == 1; }));

  // The rounds the task asks for: it is done, filed under finish, and its row offers the
  // reward (the claim look, state 4) with the whole count.
  ASSERT_TRUE(centre.Order("played player1 " + std::to_string(total)));
  ASSERT_TRUE(PumpUntil([&] { return tasks->States().Count(TaskTab::kFinish) == 1; }));
  tasks->OnBtnClick(CTaskWnd::kBtnFinish);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows.at(first).state, kTaskToClaim);
  EXPECT_EQ(rows.at(first).progress, total);

  // The claim: the centre mails the reward and the task is finished; its row no longer
  // offers the reward, so the claim cannot be sent twice.
  const int mailsBefore = dlg->MailWnd()->List().Count();
  platform::PostMessage(tasks->Handle(), controls::WM_TASKLIST_NOTIFY,
                        static_cast<platform::WParam>(first), controls::kTaskButtonInState4);
  EXPECT_EQ(CentreLine("TASK "), taskLine + "2 0");
  ASSERT_TRUE(PumpUntil([&] { return rows.count(first) && rows.at(first).state == kTaskFinished; }))
      << "the claim button stays";
  EXPECT_EQ(rows.at(first).progress, total);
  EXPECT_EQ(tasks->States().Count(TaskTab::kFinish), 1);
  EXPECT_TRUE(PumpUntil([&] { return dlg->MailWnd()->List().Count() == mailsBefore + 1; }))
      << "the reward comes by mail";
}

}  // namespace
}  // namespace lobby

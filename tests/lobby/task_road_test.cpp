// The task road through the real main window against the test centre: the lobby login
// brings the tasks of the centre's catalogue, counted on the task button's badge and the
// tabs; the task button shows the window, a task's button takes the task at the centre,
// which answers with its new state, and the tabs follow it; a done task's reward is claimed
// once by the pointer on its row's button, after which the task is finished and a press on
// its row sends nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/control_messages.h"
#include "controls/task_list_wnd.h"
#include "lobby/mail/mail_wnd.h"
#include "lobby/main_window/lobby_buttons.h"
#include "lobby/room/room_wnd.h"
#include "lobby/sums/lobby_core.h"
#include "lobby/tasks/task_states.h"
#include "lobby/tasks/task_wnd.h"
#include "platform/ui/input.h"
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
  // The player's pointer presses the button of the row of task `id`, and what the press
  // posts is served.
  static void PressRowButton(CTaskWnd& tasks, int32_t id) {
    controls::CTaskListWnd& list = *tasks.List();
    const platform::Rect button = list.Tasks().at(id).buttonRect;
    const platform::Point at = list.ClientToScreen(platform::Point{
        (button.left + button.right) / 2, (button.top + button.bottom) / 2 - list.ScrollOffset()});
    platform::Input::MouseMove(at);
    platform::Input::Click(at);
    platform::MessageQueue::Current().PumpPending();
  }
  // The day's first login pops the gift bag up over the panels; the player closes it.
  static void CloseGiftBag(lobby_test::QuietLobbyDlg& dlg) {
    ASSERT_TRUE(PumpUntil([&] {
      controls::CSkinWnd* bag = dlg.SubWnd(SubWindow::kGiftBag);
      return bag && bag->IsVisible();
    }));
    dlg.SubWnd(SubWindow::kGiftBag)->Show(platform::ShowMode::kHide);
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
  dlg->Show(platform::ShowMode::kShow);
  ASSERT_NO_FATAL_FAILURE(CloseGiftBag(*dlg));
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

  // The claim, pressed on the row's button: the centre mails the reward and the task is
  // finished; its row no longer offers the reward, so a second press sends nothing.
  const int mailsBefore = dlg->MailWnd()->List().Count();
  PressRowButton(*tasks, first);
  EXPECT_EQ(CentreLine("TASK "), taskLine + "2 0");
  ASSERT_TRUE(PumpUntil([&] { return rows.count(first) && rows.at(first).state == kTaskFinished; }))
      << "the claim button stays";
  EXPECT_EQ(rows.at(first).progress, total);
  EXPECT_EQ(tasks->States().Count(TaskTab::kFinish), 1);
  EXPECT_TRUE(PumpUntil([&] { return dlg->MailWnd()->List().Count() == mailsBefore + 1; }))
      << "the reward comes by mail";
  const int claims = centre.CountSeen(taskLine);
  PressRowButton(*tasks, first);
  // The reward mail opened behind it marks it read on the same link: once the centre has
  // that, a claim sent before it would have been logged first.
  const std::string reward = std::to_string(dlg->MailWnd()->List().Ids().front());
  dlg->OnBtnClick(kBtnMail);
  const std::string read = "MAIL " + uid + " 2 " + reward + " ";
  EXPECT_EQ(CentreLine(read), read + "-");
  EXPECT_EQ(centre.CountSeen(taskLine), claims) << "a finished task's row sends no claim";
}

}  // namespace
}  // namespace lobby

// The task window: the player's tasks in four tabs (all, waiting, taken, finished), each
// tab button with its count, drawn by the task list view, which reports its buttons. The
// window is a view over the task book, which holds the states and counts the time left
// down; it is filled from the book when made.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "controls/btn_group.h"
#include "controls/skin_window.h"
#include "controls/task_list_wnd.h"
#include "lobby/tasks/task_book.h"
#include "lobby/tasks/task_host.h"
#include "lobby/tasks/task_states.h"

namespace lobby {

class CTaskWnd : public controls::CSkinWnd,
                 public ITaskBookView,
                 public controls::IBtnGroupCallback {
 public:
  static constexpr int kChildId = 1002;
  enum Button : int {
    kBtnBack = 1001,
    kBtnAll = 1002,
    kBtnWait = 1003,
    kBtnGot = 1004,
    kBtnFinish = 1005,
  };

  CTaskWnd(ITaskHost* host, TaskBook& book, bool redSkin);
  ~CTaskWnd() override;

  // Builds the hidden child of `main` from `skinFolder` (the main skin folder + "task/")
  // with the book's catalogue and states.
  bool Create(platform::Window* main, const std::string& skinFolder);
  void Reskin(const std::string& skinFolder, bool redSkin);

  // ITaskBookView
  void OnTaskChanged(const TaskState& task, int32_t stateBefore) override;
  void OnTasksSettled() override;

  void OnBtnClick(int id) override;

  TaskTab SelectedTab() const { return tab_; }
  const TaskStates& States() const { return book_.States(); }
  controls::IBtnGroup* Buttons() const { return buttons_.get(); }
  controls::CTaskListWnd* List() const { return list_.get(); }

 protected:
  platform::LResult OnMessage(uint32_t id, platform::WParam wparam,
                              platform::LParam lparam) override;
  void OnReloadSkin() override;

 private:
  controls::TaskListSkin ListSkin() const;
  void SelectTab(TaskTab tab);
  void Relayout();
  void UpdateBadges();
  void OnListAction(int32_t taskId, int32_t action);

  ITaskHost* host_;
  TaskBook& book_;
  bool red_;
  TaskTab tab_ = TaskTab::kAll;
  std::unique_ptr<controls::IBtnGroup> buttons_;
  std::unique_ptr<controls::CTaskListWnd> list_;
};

}  // namespace lobby

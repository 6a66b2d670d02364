// The task window: the player's tasks in four tabs (all, waiting, taken, finished), each
// tab button with its count, drawn by the task list view, which counts the time left down
// and reports its buttons and time-outs. The window is the task port of the lobby's
// handlers while it exists.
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
#include "lobby/core/lobby_views.h"
#include "lobby/panels/task_host.h"
#include "lobby/panels/task_states.h"
#include "lobby/panels/task_view.h"

namespace lobby {

class CTaskWnd : public controls::CSkinWnd, public ITaskView, public controls::IBtnGroupCallback {
 public:
  static constexpr int kChildId = 1002;
  enum Button : int {
    kBtnBack = 1001,
    kBtnAll = 1002,
    kBtnWait = 1003,
    kBtnGot = 1004,
    kBtnFinish = 1005,
  };

  CTaskWnd(ITaskHost* host, LobbyViews& views, bool redSkin);
  ~CTaskWnd() override;

  // Builds the hidden child of `main` from `skinFolder` (the main skin folder + "task/")
  // with the task catalogue.
  bool Create(platform::Window* main, const std::string& skinFolder,
              const std::map<int32_t, controls::TaskConfig>& catalogue);
  void Reskin(const std::string& skinFolder, bool redSkin);

  // ITaskView
  std::optional<std::string> TaskName(int32_t taskId) override;
  void Update(int32_t taskId, int32_t state, int32_t progress, int32_t minutesLeft) override;
  void Relayout() override;

  void OnBtnClick(int id) override;

  TaskTab SelectedTab() const { return tab_; }
  const TaskStates& States() const { return states_; }
  controls::IBtnGroup* Buttons() const { return buttons_.get(); }
  controls::CTaskListWnd* List() const { return list_.get(); }

 protected:
  platform::LResult OnMessage(uint32_t id, platform::WParam wparam,
                              platform::LParam lparam) override;
  void OnReloadSkin() override;

 private:
  controls::TaskListSkin ListSkin() const;
  void SelectTab(TaskTab tab);
  void UpdateBadges();
  void OnListAction(int32_t taskId, int32_t action);

  ITaskHost* host_;
  ScopedView<ITaskView> port_;
  bool red_;
  TaskTab tab_ = TaskTab::kAll;
  TaskStates states_;
  std::unique_ptr<controls::IBtnGroup> buttons_;
  std::unique_ptr<controls::CTaskListWnd> list_;
};

}  // namespace lobby

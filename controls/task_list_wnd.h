// The task list view: one row per task of the player, showing the task's kind as a row
// picture, its name, description, progress, rewards with their item pictures, the time left
// for timed tasks, and one action button whose look follows the task's state. The view
// keeps the catalogue of task definitions, counts the time left down once a minute, and
// posts WM_TASKLIST_NOTIFY to its owner when the player releases a task's button or when a
// task's time runs out.
//
// Pictures from the skin folder: "type.png" (one column of 3 cells, one per task type: the
// row), "btn.png" (4 columns of button looks by 5 rows of task states) and
// "..\common\scrollbar.png"; reward pictures come from the source the owner gives (the
// lobby's prop picture cache).
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "controls/scrolled_view.h"
#include "controls/task_config.h"
#include "utility/draw/picture_cache.h"

namespace controls {

struct TaskItem {
  int32_t id = -1;
  int32_t type = 0;
  bool showLeftTime = false;
  int32_t state = 0;
  std::string name;
  std::string dsp;
  int32_t progress = 0;
  int32_t total = 0;
  int32_t minutesLeft = 0;
  std::map<int32_t, int32_t> rewards;
  int32_t buttonState = 0;    // 0 normal, 1 hover, 2 pressed
  platform::Rect rowRect;     // content coordinates, set by the layout
  platform::Rect buttonRect;  // content coordinates, set by the layout
};

struct TaskListSkin {
  std::string folder;  // GBK, with a trailing separator
  platform::ColorRef background = 0;
  platform::ColorRef nameColor = 0;
  platform::ColorRef descriptionColor = 0;
  platform::ColorRef progressColor = 0;
  platform::ColorRef rewardColor = 0;
  platform::ColorRef timeColor = 0;
};

class CTaskListWnd : public ScrolledView {
 public:
  // The picture of an item id, or null; the pictures stay the source's.
  using ItemPictureSource = std::function<const Utility::Picture*(int)>;
  static constexpr int kControlId = 1160;
  static constexpr uint32_t kMinuteTimer = 1001;
  static constexpr uint32_t kMinuteMs = 60000;
  // Tasks the view shows at most, and rewards a definition keeps.
  static constexpr size_t kMaxTasks = 512;
  static constexpr size_t kMaxRewards = 16;

  CTaskListWnd() = default;
  ~CTaskListWnd() override { Destroy(); }

  // A hidden child of the owner, control id 1160, at (0, 0, 100, 100).
  bool Create(platform::Window* owner);
  // Pictures, colours, the scroll bar and the minute timer; no layout.
  void InitSkin(const TaskListSkin& skin);
  void ReloadSkin(const TaskListSkin& skin);
  void SetItemPictureSource(ItemPictureSource source) { itemPictures_ = std::move(source); }
  // The owner keeps the time left and sets it with SetTask: the view's minute timer stops
  // for good and no time-out is posted.
  void LeaveCountingToOwner();

  void SetTaskConfigs(const std::map<int32_t, TaskConfig>& configs);
  // The definition with the id, or an empty one (id -1).
  TaskConfig GetTaskConfig(int id) const;
  // Adds (from its definition) or updates a task; the caller lays out afterwards.
  void SetTask(int id, int state, int progress, int minutesLeft);
  void RemoveTask(int id);
  void ClearTasks();
  // Places every task again; does not repaint.
  void Relayout();

  const std::map<int32_t, TaskItem>& Tasks() const { return tasks_; }
  platform::Size RowSize() const { return rowSize_; }
  // The time-left text of a task ("剩余时间：2小时5分钟").
  static std::string LeftTimeText(int minutesLeft);

 protected:
  void OnPaint(platform::DeviceContext& dc) override;
  void OnSize(platform::Size) override { Relayout(); }
  void OnMouseMove(const platform::MouseEvent& e) override;
  void OnLButtonDown(const platform::MouseEvent& e) override;
  void OnLButtonUp(const platform::MouseEvent& e) override;
  bool OnSetCursor(platform::Point client) override;
  void OnTimer(uint32_t id) override;

 private:
  void LoadPictures(bool onlyPresent);
  void DrawTask(platform::DeviceContext& dc, const TaskItem& task);
  void RedrawTask(const TaskItem& task) { InvalidateContent(task.rowRect); }
  void SetButton(TaskItem& task, int state);
  void Post(int id, TaskListAction action);

  TaskListSkin skin_;
  Utility::SharedPicture rowPicture_;
  Utility::SharedPicture buttonPicture_;
  platform::Size rowSize_;
  platform::Size buttonSize_;
  std::map<int32_t, TaskItem> tasks_;
  std::map<int32_t, TaskConfig> configs_;
  ItemPictureSource itemPictures_;
  bool counts_ = true;
};

}  // namespace controls

// TBListCtrl: the panel's task list ("DownloadList"), one row per update task: name, size, a
// coloured progress bar with percent and state text, and speed. Its rows follow the statuses
// the task tracker applies (the tracker's status observer); a final status closes the row
// (message 4346); closing a row that still runs asks first and cancels the task through the
// tracker, which tells the service how the task ended.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/skin_window.h"
#include "platform/gfx/font.h"
#include "updater/scroll_bar.h"
#include "updater/skin_widget.h"
#include "updater/update_task.h"

class TaskTracker;
struct SkinSprite;

// One row of the list.
struct TaskRow {
  int rowId = 0;
  int taskId = 0;
  std::string name;
  std::string stateText = "正在连接";
  std::string errorText;
  bool finished = false;
  int percent = 0;
  int64_t totalSize = 0;
  int64_t speed = 0;
  int colourKind = 0;  // 0 none, 1 checking, 2 downloading, 3 installing
  int64_t completedBytes = 0;
  platform::Rect rect;
  bool hover = false;
  bool selected = false;

  // Takes one status into the row; true when the status is final (the row then closes).
  bool ApplyStatus(const TaskStatus& status);
};

// "1024.0KB", "1.0MB", "-" for nothing; with `perSecond` "...KB/秒".
std::string FormatByteSize(int64_t bytes, bool perSecond);
// Each channel a x (255 - w) / 255 + b x w / 255.
platform::ColorRef BlendColour(platform::ColorRef a, platform::ColorRef b, int weight);

class TBListCtrl : public controls::CSkinWnd, public ConnectionTracker {
 public:
  static constexpr uint32_t kMsgCloseTask = 4346;
  static constexpr int kControlId = 1221;
  static constexpr int kHeaderHeight = 26;
  static constexpr int kRowHeight = 25;
  static constexpr int kFirstRowId = 2014;

  TBListCtrl();
  ~TBListCtrl() override;

  bool Create(platform::Window* parent);
  void SetTracker(TaskTracker* tracker) { tracker_ = tracker; }
  void AddColumn(int width, const std::string& gbkTitle);
  // A new row (the next id of the process); the first row becomes the selected one.
  int AddRow();
  // Records the task's id and name in the row.
  void UpdateRow(int rowId, const CUpdateTask& task);
  // One status the tracker applied: the task's row takes it; a final one closes the row.
  void OnTaskStatus(const TaskStatus& status);
  void CancelSelected();
  // Removes row `rowId` for `state`; state 2 of a task that still runs asks first.
  void CloseTask(int rowId, int state);

  const std::vector<std::unique_ptr<TaskRow>>& Rows() const { return rows_; }
  TaskRow* FindRow(int rowId) const;
  TaskRow* SelectedRow() const { return selected_; }
  TaskRow* HoverRow() const { return hover_; }
  int ScrollOffset() const { return offset_; }
  // The row index under a client point (-1 for none).
  int RowFromPoint(platform::Point p) const;

 protected:
  bool OnCreate() override;
  void OnPaintContent(platform::DeviceContext& dc) override;
  void OnMouseMove(const platform::MouseEvent& e) override;
  void OnLButtonDown(const platform::MouseEvent& e) override;
  bool OnMouseWheel(const platform::MouseEvent& e, int delta) override;
  void OnVScroll(uint32_t code, int position);
  void OnKillFocus(platform::WindowHandle next) override;
  platform::LResult OnMessage(uint32_t id, platform::WParam wparam,
                              platform::LParam lparam) override;

 private:
  struct Column {
    int width;
    std::string title;
  };
  void LoadHeaderSprites();
  void PaintRow(platform::DeviceContext& dc, const TaskRow& row) const;
  void PaintProgress(platform::DeviceContext& dc, const TaskRow& row, platform::Point at, int width,
                     int bottom) const;
  void RemoveRow(int rowId);
  // The scroll bar's range follows the rows; its position is the scroll offset.
  void UpdateScrollBar();
  void ScrollTo(int offset);

  std::vector<Column> columns_;
  const SkinSprite* header_ = nullptr;
  const SkinSprite* columnLine_ = nullptr;
  TaskRow* selected_ = nullptr;
  TaskRow* hover_ = nullptr;
  std::vector<std::unique_ptr<TaskRow>> rows_;
  std::map<int, TaskRow*> byId_;
  platform::Font font_;
  TaskTracker* tracker_ = nullptr;
  int offset_ = 0;
  TBScrollBar* scrollBar_ = nullptr;  // owned by the window's bars
};

/*
 * Keeps the player's tasks, draws them as a scrolled column of equal rows, and posts to the owner
 * when a row's button is released or its time runs out. InitSkin measures rows and buttons from
 * the pictures, Relayout turns those sizes into rectangles in content coordinates, and both
 * painting and mouse handling rely on these rectangles. Configurations must be set before SetTask,
 * which takes a new task's fixed data from them. SetTask only stores: a new task has its place
 * after the next Relayout.
 */
#include "controls/task_list_wnd.h"

#include <algorithm>

#include "controls/control_fonts.h"
#include "controls/control_messages.h"
#include "platform/gfx/device_context.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "utility/draw/draw.h"
#include "utility/text/text_format.h"

namespace controls {

namespace {
// The row picture stacks one row per task type. The button picture has a column per button look
// and a row per task state.
constexpr int kTypeRows = 3;
constexpr int kButtonColumns = 4;
constexpr int kButtonRows = 5;
constexpr int kButtonInset = 15;  // from the row's right and bottom edges
constexpr int kRewardStep = 85;
constexpr int kRewardIcon = 25;
constexpr const char* kNameFont = "微软雅黑,20,1";
constexpr const char* kTextFont = "微软雅黑,20,0";
}  // namespace

bool CTaskListWnd::Create(platform::Window* owner) {
  return CreateView(owner, kControlId, false, "CTaskListWnd");
}

// With `onlyPresent`, a picture that did not load before stays absent, and only the ones held are
// read again from the current folder.
void CTaskListWnd::LoadPictures(bool onlyPresent) {
  if (!onlyPresent || rowPicture_)
    rowPicture_ = Utility::LoadSharedPicture(skin_.folder + "type.png");
  if (!onlyPresent || buttonPicture_)
    buttonPicture_ = Utility::LoadSharedPicture(skin_.folder + "btn.png");
}

void CTaskListWnd::InitSkin(const TaskListSkin& skin) {
  skin_ = skin;
  LoadPictures(false);
  // The sizes come from the pictures: a row picture of 600 x 300 gives rows of 600 x 100. A
  // picture that did not load leaves its size as it was.
  if (rowPicture_)
    rowSize_ = {rowPicture_->Width(), rowPicture_->Height() / kTypeRows};
  if (buttonPicture_)
    buttonSize_ = {buttonPicture_->Width() / kButtonColumns,
                   buttonPicture_->Height() / kButtonRows};
  CreateBar(skin.background, skin.folder + "../common/scrollbar.png", 50);
  if (counts_)
    SetTimer(kMinuteTimer, kMinuteMs);
}

// Works before or after InitSkin: before, the cleared flag keeps the timer from being started;
// after, the running timer is stopped.
void CTaskListWnd::LeaveCountingToOwner() {
  counts_ = false;
  KillTimer(kMinuteTimer);
}

// The row and button sizes stay as InitSkin measured them, so the new pictures are cut by the same
// cell sizes.
void CTaskListWnd::ReloadSkin(const TaskListSkin& skin) {
  skin_ = skin;
  LoadPictures(true);
  SetBarSkin(skin.background, skin.folder + "../common/scrollbar.png");
  Relayout();
}

// ---- tasks ----------------------------------------------------------------------------

void CTaskListWnd::SetTaskConfigs(const std::map<int32_t, TaskConfig>& configs) {
  configs_ = configs;
  // Rewards are ordered by item id, so erasing from the end drops the highest ids and keeps the
  // first kMaxRewards.
  for (auto& [id, config] : configs_)
    while (config.rewards.size() > kMaxRewards)
      config.rewards.erase(std::prev(config.rewards.end()));
}

TaskConfig CTaskListWnd::GetTaskConfig(int id) const {
  auto it = configs_.find(id);
  // An unknown id gives a default TaskConfig, recognisable by its id of -1.
  return it == configs_.end() ? TaskConfig{} : it->second;
}

void CTaskListWnd::SetTask(int id, int state, int progress, int minutesLeft) {
  auto it = tasks_.find(id);
  if (it == tasks_.end()) {
    auto config = configs_.find(id);
    // A task without a configuration, or a new one when the list is full, is ignored without
    // notice. Tasks already listed can still be updated at the limit.
    if (config == configs_.end() || tasks_.size() >= kMaxTasks)
      return;
    // The configuration is copied once, when the task enters the list; a later SetTaskConfigs does
    // not change tasks already there.
    TaskItem task;
    task.id = id;
    task.name = config->second.name;
    task.type = config->second.type;
    task.showLeftTime = config->second.showLeftTime;
    task.total = config->second.total;
    task.dsp = config->second.dsp;
    task.rewards = config->second.rewards;
    it = tasks_.emplace(id, std::move(task)).first;
  }
  TaskItem& task = it->second;
  task.state = state;
  // A finished task shows its total as its progress, whatever the server counted.
  task.progress = state == 2 ? task.total : progress;
  task.minutesLeft = minutesLeft;
}

void CTaskListWnd::RemoveTask(int id) {
  if (tasks_.erase(id))
    Relayout();
}

void CTaskListWnd::ClearTasks() {
  tasks_.clear();
  Relayout();
  InvalidateAll(false);
}

void CTaskListWnd::Relayout() {
  const platform::Size s = GetSize();
  // At least the window's height, so a short list counts as not tall and shows no bar. Three rows
  // of 100 in a window of 250 give 300, which is tall.
  SetContentHeight(std::max(int(tasks_.size()) * rowSize_.height, s.height));
  int i = 0;
  for (auto& [id, task] : tasks_) {
    const int top = i * rowSize_.height, bottom = (i + 1) * rowSize_.height;
    task.rowRect = {0, top, rowSize_.width, bottom};
    // Set in from the row's bottom right corner. For the second row of 600 x 100 and a button of
    // 80 x 30, this is x 505 to 585 and y 155 to 185.
    task.buttonRect = {rowSize_.width - buttonSize_.width - kButtonInset,
                       bottom - buttonSize_.height - kButtonInset, rowSize_.width - kButtonInset,
                       bottom - kButtonInset};
    ++i;
  }
}

// Parts that are zero are left out: 125 minutes show 2 hours and 5 minutes, 120 only the hours. At
// zero or below, only the label remains.
std::string CTaskListWnd::LeftTimeText(int minutesLeft) {
  std::string text = "剩余时间：";
  if (minutesLeft / 60 >= 1)
    text = FormatString("%s%d小时", text.c_str(), minutesLeft / 60);
  if (minutesLeft % 60 >= 1)
    text = FormatString("%s%d分钟", text.c_str(), minutesLeft % 60);
  return text;
}

// ---- drawing --------------------------------------------------------------------------

void CTaskListWnd::DrawTask(platform::DeviceContext& dc, const TaskItem& task) {
  const platform::Rect& row = task.rowRect;
  const int l = row.left, t = row.top;
  dc.FillRect(row, skin_.background);
  // Types and states without a cell in the pictures draw no picture.
  if (rowPicture_ && task.type >= 0 && task.type < kTypeRows)
    dc.DrawSurface(
        rowPicture_->surface,
        platform::Rect::FromXYWH(0, task.type * rowSize_.height, rowSize_.width, rowSize_.height),
        row);
  if (buttonPicture_ && task.state >= 0 && task.state < kButtonRows && task.buttonState >= 0 &&
      task.buttonState < kButtonColumns)
    dc.DrawSurface(buttonPicture_->surface,
                   platform::Rect::FromXYWH(task.buttonState * buttonSize_.width,
                                            task.state * buttonSize_.height, buttonSize_.width,
                                            buttonSize_.height),
                   task.buttonRect);
  const platform::Font name = GetFont(kNameFont);
  const platform::Font text = GetFont(kTextFont);
  Utility::DrawTextInRect(dc, name, {l + 108, t + 8, l + 308, t + 28}, 0, task.name,
                          skin_.nameColor);
  Utility::DrawTextInRect(dc, text, {l + 150, t + 29, l + 500, t + 49}, 0, task.dsp,
                          skin_.descriptionColor);
  Utility::DrawTextInRect(dc, text, {l + 150, t + 53, l + 400, t + 73}, 0,
                          FormatString("%d/%d", task.progress, task.total), skin_.progressColor);
  int x = l + 150;
  for (const auto& [item, count] : task.rewards) {
    // The picture function may be unset or return null. The reward is then not drawn but its slot
    // stays free, because x advances outside this test: the second reward is at l + 235 either
    // way.
    if (const Utility::Picture* picture = itemPictures_ ? itemPictures_(item) : nullptr) {
      dc.DrawSurface(picture->surface, picture->Bounds(),
                     platform::Rect::FromXYWH(x, t + 73, kRewardIcon, kRewardIcon));
      Utility::DrawTextInRect(dc, text, {x + 30, t + 77, x + 45, t + 97}, 0, "×",
                              skin_.rewardColor);
      Utility::DrawTextInRect(dc, text, {x + 42, t + 77, x + 87, t + 97}, 0,
                              FormatString("%d", count), skin_.rewardColor);
    }
    x += kRewardStep;
  }
  // Only state 1 shows a time, the same state in which OnTimer counts down.
  if (task.showLeftTime && task.state == 1)
    Utility::DrawTextInRect(dc, text, {l + 293, t + 8, l + 488, t + 28}, platform::kTextRight,
                            LeftTimeText(task.minutesLeft), skin_.timeColor);
}

void CTaskListWnd::OnPaint(platform::DeviceContext& dc) {
  // Tasks may have gone or the window may have grown since the last paint, so the offset is
  // brought back into range before anything uses it.
  ClampOffset();
  const platform::Size s = GetSize();
  const platform::Rect shown{0, 0, ShownWidth(), s.height};
  dc.Save();
  // Set before the origin moves, so it is in window coordinates and keeps the rows out of the
  // bar's strip.
  dc.ClipRect(shown);
  dc.FillRect(shown, skin_.background);
  dc.SetViewportOrigin(dc.ViewportOrigin() + platform::Point{0, -ScrollOffset()});
  // The visible part in content coordinates, for skipping rows out of sight. With offset 120,
  // height 250 and rows of 100, it is 120 to 370: the first row ends at 100 and is skipped, the
  // fourth starts at 300 and is drawn in part.
  const platform::Rect sight = shown.Translated(0, ScrollOffset());
  for (const auto& [id, task] : tasks_)
    if (task.rowRect.top < sight.bottom && task.rowRect.bottom > sight.top)
      DrawTask(dc, task);
  dc.Restore();
  // Done on each paint, so the bar follows changes of content height and offset without separate
  // calls.
  PlaceBar();
}

// ---- the mouse and the clock ----------------------------------------------------------

void CTaskListWnd::SetButton(TaskItem& task, int state) {
  // Mouse moves come in numbers; only a changed look repaints the row.
  if (task.buttonState == state)
    return;
  task.buttonState = state;
  RedrawTask(task);
}

void CTaskListWnd::Post(int id, TaskListAction action) {
  // Posted, not sent: the callers are looping over tasks_, and an owner that removed a task in its
  // handler would otherwise break the loop.
  if (owner_ && owner_->IsCreated())
    platform::PostMessage(owner_->Handle(), WM_TASKLIST_NOTIFY, platform::WParam(id), action);
}

// The looks are 0 at rest, 1 under the pointer and 2 pressed; 3 is left alone by the mouse
// handlers. Leaving a pressed button puts it back to 0, which gives up the press.
void CTaskListWnd::OnMouseMove(const platform::MouseEvent& e) {
  const platform::Point p = ToContent(e.point);
  for (auto& [id, task] : tasks_) {
    const bool hit = task.buttonRect.Contains(p);
    if (hit && task.buttonState == 0)
      SetButton(task, 1);
    else if (!hit && (task.buttonState == 1 || task.buttonState == 2))
      SetButton(task, 0);
  }
}

void CTaskListWnd::OnLButtonDown(const platform::MouseEvent& e) {
  const platform::Point p = ToContent(e.point);
  for (auto& [id, task] : tasks_) {
    const bool hit = task.buttonRect.Contains(p);
    if (hit && (task.buttonState == 0 || task.buttonState == 1))
      SetButton(task, 2);
    else if (!hit && (task.buttonState == 1 || task.buttonState == 2))
      SetButton(task, 0);
  }
  // Taking the focus on any press, on a button or not, directs the keyboard to this window.
  SetFocus();
}

void CTaskListWnd::OnLButtonUp(const platform::MouseEvent& e) {
  const platform::Point p = ToContent(e.point);
  for (auto& [id, task] : tasks_) {
    const bool hit = task.buttonRect.Contains(p);
    // A button left while pressed and entered again is at 1, not 2, so its release posts nothing.
    // States other than 0 and 4 only get the hover look back.
    if (hit && (task.buttonState == 0 || task.buttonState == 2)) {
      SetButton(task, 1);
      if (task.state == 0)
        Post(id, kTaskButtonInState0);
      else if (task.state == 4)
        Post(id, kTaskButtonInState4);
    } else if (!hit && task.buttonState == 1) {
      SetButton(task, 0);
    }
  }
}

bool CTaskListWnd::OnSetCursor(platform::Point) {
  // Goes by the looks the mouse handlers set last, not by the point, so it needs no hit test of
  // its own.
  const bool onButton = std::any_of(tasks_.begin(), tasks_.end(), [](const auto& t) {
    return t.second.buttonState == 1 || t.second.buttonState == 2;
  });
  platform::SetCursor(platform::Cursor::Standard(onButton ? platform::StandardCursor::kHand
                                                          : platform::StandardCursor::kArrow));
  return true;
}

void CTaskListWnd::OnTimer(uint32_t id) {
  // A tick already queued when LeaveCountingToOwner stopped the timer can still arrive; the flag
  // keeps it from counting.
  if (id != kMinuteTimer || !counts_)
    return;
  for (auto& [taskId, task] : tasks_) {
    if (!task.showLeftTime || task.state != 1)
      continue;
    --task.minutesLeft;
    RedrawTask(task);
    // The test for exactly zero posts the timeout once: going from 1 to 0 posts, and later ticks
    // count on below zero without posting again.
    if (task.minutesLeft == 0)
      Post(taskId, kTaskTimedOut);
  }
}

}  // namespace controls

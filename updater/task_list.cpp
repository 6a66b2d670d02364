/*
 * Draws and runs a scrolling table of update tasks, from the arithmetic of one row up to the
 * mouse, scroll and close messages. A status enters through OnTaskStatus, ApplyStatus folds it
 * into the matching row, and a final one comes back as a posted kMsgCloseTask for CloseTask. rows_
 * owns the rows while byId_, selected_ and hover_ point into it, so a row's removal has to update
 * all of them. offset_ is the one scroll position that painting, hit testing and the scroll bar
 * share.
 */
#include "updater/task_list.h"

#include <algorithm>
#include <cstdio>

#include "controls/question_box.h"
#include "platform/gfx/device_context.h"
#include "platform/ui/message_queue.h"
#include "updater/host_wnd.h"
#include "updater/mem_paint_dc.h"
#include "updater/skin_image.h"
#include "updater/skin_sets.h"
#include "updater/task_tracker.h"
#include "updater/updater_log.h"

namespace {

constexpr platform::ColorRef kRowText = 0xF0F0F0;
constexpr platform::ColorRef kSecondStripe = 0x43290C;
constexpr platform::ColorRef kBarFrame = 0x404040;
constexpr platform::ColorRef kBarInside = 0x808080;
// Indexed by TaskRow::colourKind, so the order here must follow its values 0 to 3.
constexpr platform::ColorRef kKindColours[4] = {0x000000, 0x71F0ED, 0x20B020, 0x86A2F2};
constexpr uint32_t kCentred = 0x8825;
constexpr uint32_t kLeftCentred = 0x8824;
constexpr uint32_t kHeaderFormat = 0x8810;
constexpr NineGridMargins kHeaderMargins{4, 26, 4, 12};
constexpr int kMarginLeft = 1, kMarginRight = 1, kMarginBottom = 1;

// Shared by all lists of the process and only counted up, so a close message still queued for a
// removed row cannot hit a newer one. The first row gets 2014.
int g_lastRowId = TBListCtrl::kFirstRowId - 1;

// Times 100, plus 0.5, truncated; 0 for no total.
int Percent(int64_t part, int64_t total) {
  if (total <= 0)
    return 0;
  // Rounds to the nearest whole: 1 of 3 gives 33, 2 of 3 gives 67, and 997 of 1000 already gives
  // 100.
  return int(double(part) / double(total) * 100.0 + 0.5);
}

}  // namespace

std::string FormatByteSize(int64_t bytes, bool perSecond) {
  if (bytes <= 0)
    return "-";
  char text[64];
  const char* unit = perSecond ? "/秒" : "";
  // The unit changes at 1048576 bytes: 1536 prints as 1.5KB and 1572864 as 1.5MB.
  if (bytes < 1048576)
    std::snprintf(text, sizeof text, "%0.1fKB%s", double(bytes) / 1024.0, unit);
  else
    std::snprintf(text, sizeof text, "%0.1fMB%s", double(bytes) / 1048576.0, unit);
  return text;
}

platform::ColorRef BlendColour(platform::ColorRef a, platform::ColorRef b, int w) {
  platform::ColorRef out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int ca = int((a >> shift) & 0xFF), cb = int((b >> shift) & 0xFF);
    // w must lie in 0 to 255. Both terms truncate on their own, so a channel cannot pass 255 but
    // may come out one low. Channel 0x20 towards 0xFF with w 75 gives 22 + 75 = 97.
    out |= platform::ColorRef(ca * (255 - w) / 255 + cb * w / 255) << shift;
  }
  return out;
}

// Changes only the row; the caller repaints and acts on the result. Fields that a state does not
// set keep their last value, so a bar keeps its colour when a final state arrives.
bool TaskRow::ApplyStatus(const TaskStatus& s) {
  name = s.name;
  switch (s.state) {
    case kTaskTesting:
      colourKind = 1;
      percent = Percent(s.done, s.total);
      stateText = "正在检测";
      return false;
    case kTaskStopped:
      finished = true;
      return true;
    case kTaskCurrent:
      stateText = "最新版本";
      percent = 100;
      finished = true;
      return true;
    case kTaskProgress:
      colourKind = 2;
      // s.bytes counts within the current file and completedBytes holds the files before it: with
      // 400 completed, 100 of this file and a total of 1000 the bar shows 50.
      percent = Percent(completedBytes + s.bytes, totalSize);
      // Must follow the percentage, or the file just completed would count twice in it. Files of
      // size 0 add nothing.
      if (s.size > 0 && s.bytes == s.size)
        completedBytes += s.size;
      stateText = "正在下载";
      return false;
    case kTaskSpeed:
      speed = s.value;
      return false;
    case kTaskFileStep:
      // Download percentages are measured against this total and stay 0 until it is set.
      totalSize = s.total;
      stateText = "正在下载";
      return false;
    case kTaskInstalled:
      colourKind = 3;
      percent = Percent(s.done, s.total);
      stateText = "正在安装";
      return false;
    case kTaskFailed:
      finished = true;
      errorText = s.text;
      NOVATE_LOG(ERROR) << "更新出错,Name:" << name << " Desc:" << s.text;
      return true;
    case kTaskFinished:
      stateText = "安装成功";
      percent = 100;
      finished = true;
      return true;
    default:
      return false;
  }
}

TBListCtrl::TBListCtrl() : font_(platform::Font::Create("宋体", 13)) {}

TBListCtrl::~TBListCtrl() {
  // The window goes while this class's members and overrides still exist; in the base destructor,
  // virtual calls would no longer reach them.
  Destroy();
}

bool TBListCtrl::Create(platform::Window* parent) {
  if (!CreateChild(parent, {}, kControlId, "DownloadList", kChildVisible | kChildTabStop))
    return false;
  auto bar = std::make_unique<TBScrollBar>();
  // The raw pointer is taken before the move hands the bar over. If Attach fails there is no bar
  // to point at, so the pointer returns to null and UpdateScrollBar does nothing.
  scrollBar_ = bar.get();
  if (platform::ScrollBars* bars = platform::ScrollBars::Attach(*this, std::move(bar)))
    bars->SetBehaviour(TBScrollBar::kBehaviour);
  else
    scrollBar_ = nullptr;
  return true;
}

bool TBListCtrl::OnCreate() {
  LoadHeaderSprites();
  return true;
}

void TBListCtrl::UpdateScrollBar() {
  if (!scrollBar_)
    return;
  platform::ScrollInfo info;
  info.mask = platform::kSifRange | platform::kSifPage | platform::kSifPos;
  info.min = 0;
  // The range is in pixels and its last position is inclusive: 4 rows give 0 to 99.
  info.max = int(rows_.size()) * kRowHeight - 1;
  // Kept at 0 or more, because a window shorter than the header would turn into a huge unsigned
  // page.
  info.page = uint32_t(std::max(0, GetSize().height - kHeaderHeight));
  info.pos = offset_;
  platform::SetScrollInfo(*this, platform::kSbVert, info, true);
  // Compared as signed numbers: an empty list has max -1 and must hide the bar, while as unsigned
  // the -1 would exceed any page. With 10 rows (max 249) a page of 250 hides it and 249 shows it.
  platform::ShowScrollBar(*this, platform::kSbVert, info.max >= int(info.page));
}

void TBListCtrl::ScrollTo(int offset) {
  if (offset == offset_)
    return;
  // Set before UpdateScrollBar, which copies it into the bar's position. Callers keep it from
  // going below 0.
  offset_ = offset;
  UpdateScrollBar();
  InvalidateAll();
}

void TBListCtrl::LoadHeaderSprites() {
  header_ = CImageManager::GetInstance().GetSprite("listctrl_bkg.bkg");
  columnLine_ = CImageManager::GetInstance().GetSprite("listctrl_bkg.columnline");
}

void TBListCtrl::AddColumn(int width, const std::string& gbkTitle) {
  columns_.push_back({width, gbkTitle});
}

int TBListCtrl::AddRow() {
  auto row = std::make_unique<TaskRow>();
  row->rowId = ++g_lastRowId;
  // The row lives on the heap, so this pointer stays valid when rows_ grows or shifts.
  TaskRow* added = row.get();
  rows_.push_back(std::move(row));
  byId_[added->rowId] = added;
  // Applies whenever nothing is selected, so also to the first row added after OnKillFocus cleared
  // the selection.
  if (!selected_) {
    selected_ = added;
    added->selected = true;
  }
  UpdateScrollBar();
  InvalidateAll();
  return added->rowId;
}

TaskRow* TBListCtrl::FindRow(int rowId) const {
  auto it = byId_.find(rowId);
  return it == byId_.end() ? nullptr : it->second;
}

void TBListCtrl::UpdateRow(int rowId, const CUpdateTask& task) {
  if (TaskRow* row = FindRow(rowId)) {
    // OnTaskStatus matches rows by this id, so a status that comes before it is set finds no row.
    row->taskId = task.GetId();
    row->name = task.GetName();
  }
  InvalidateAll();
}

void TBListCtrl::OnTaskStatus(const TaskStatus& status) {
  auto it = std::find_if(rows_.begin(), rows_.end(), [&](const std::unique_ptr<TaskRow>& r) {
    return r->taskId == status.taskId;
  });
  if (it == rows_.end())
    return;  // a status after its row closed changes nothing
  TaskRow& row = **it;
  // Posted rather than closed here: the tracker calls its observer before it removes the task, and
  // CloseTask would still find a stopped task alive and ask the user about it. By the time the
  // message is handled the task is gone and the row closes without a question.
  if (row.ApplyStatus(status) && IsCreated())
    platform::PostMessage(Handle(), kMsgCloseTask, platform::WParam(row.rowId),
                          platform::LParam(status.state));
  InvalidateAll();
}

void TBListCtrl::CancelSelected() {
  if (selected_)
    CloseTask(selected_->rowId, kTaskStopped);
}

// Serves both the user's cancel and the posted message of a final status. Only state kTaskStopped
// with a task still in the manager leads to the question; a row id that is already gone removes
// nothing.
void TBListCtrl::CloseTask(int rowId, int state) {
  TaskRow* row = FindRow(rowId);
  if (row && tracker_ && tracker_->Manager().GetTask(row->taskId)) {
    // Copied now because the row may be deleted while the question is up.
    const int taskId = row->taskId;
    if (state == kTaskStopped) {
      const int answer = controls::CQuestionBox::Ask(
          TopLevel(), "提示", "确定关闭末完成的更新任务吗?", controls::QuestionButtons::kYesNo,
          controls::QuestionIcon::kNone);
      if (answer != controls::kAnswerYes)
        return;
      // The task may have ended while the question was up: then its row goes without a
      // second answer to the lobby.
      if (tracker_->Manager().GetTask(taskId))
        tracker_->CancelTask(taskId);
    }
  }
  // Looked up afresh, since row may dangle after the question.
  if (FindRow(rowId))
    RemoveRow(rowId);
  InvalidateAll();
  UpdateNow();
}

void TBListCtrl::RemoveRow(int rowId) {
  byId_.erase(rowId);
  rows_.erase(std::remove_if(rows_.begin(), rows_.end(),
                             [&](const std::unique_ptr<TaskRow>& r) { return r->rowId == rowId; }),
              rows_.end());
  // The removed row may have been the hovered or selected one, so both marks move to the first
  // row, or to null when the list is now empty.
  for (auto& r : rows_)
    r->hover = r->selected = false;
  hover_ = selected_ = rows_.empty() ? nullptr : rows_.front().get();
  if (selected_)
    selected_->hover = selected_->selected = true;
  UpdateScrollBar();
}

int TBListCtrl::RowFromPoint(platform::Point p) const {
  // Undoes the row layout of OnPaintContent: y 60 is row (60 - 26) / 25 = 1 unscrolled, and row 2
  // with an offset of 25.
  const int index = (offset_ + p.y - kHeaderHeight) / kRowHeight;
  return index >= 0 && index < int(rows_.size()) ? index : -1;
}

platform::LResult TBListCtrl::OnMessage(uint32_t id, platform::WParam wparam,
                                        platform::LParam lparam) {
  if (id == kMsgCloseTask) {
    CloseTask(int(wparam), int(lparam));
    return 0;
  }
  if (id == platform::kMsgVScroll) {
    OnVScroll(uint32_t(wparam & 0xFFFF), int(wparam >> 16));
    return 0;
  }
  if (id == CHostWnd::kMsgSkinChanged) {
    // The sprite pointers are looked up again so that the next paint uses the new skin.
    LoadHeaderSprites();
    if (scrollBar_)
      scrollBar_->LoadSkin();
    InvalidateAll(false);
    return 1;
  }
  return 0;
}

void TBListCtrl::OnPaintContent(platform::DeviceContext& target) {
  CMemPaintDC mem(target, target.ClipBounds());
  platform::DeviceContext& dc = mem.Dc();
  const platform::Rect c = ClientRect();
  const SkinColours& colours = CurrentSkinColours();
  mem.DrawNineGrid(header_, c, kHeaderMargins);
  int x = 0;
  for (const Column& col : columns_) {
    const platform::Size text = dc.MeasureText(col.title, font_);
    const int tx = x + (col.width - text.width) / 2;
    const int ty = (kHeaderHeight - text.height) / 2 + 2;
    dc.DrawText(col.title, font_, platform::Rect{tx, ty, x + col.width, kHeaderHeight},
                kHeaderFormat, colours.headerText);
    x += col.width;
    mem.DrawSprite(columnLine_, x, 5);
  }
  dc.Save();
  // Keeps a partly scrolled row from painting over the header and the outer border.
  dc.ClipRect({c.left + 1, c.top + kHeaderHeight, c.right - 1, c.bottom - 1});
  bool first = true;
  // Stripes fill the whole area under the header, including the part without rows.
  for (int y = c.top + kHeaderHeight; y < c.bottom; y += kRowHeight, first = !first)
    dc.FillRect({kMarginLeft, y, c.right - kMarginRight, y + kRowHeight},
                first ? colours.stripe : kSecondStripe);
  for (size_t i = 0; i < rows_.size(); ++i) {
    TaskRow& row = *rows_[i];
    // With an offset of 30 and c.top 0, row 2 starts at 26 - 30 + 50 = 46. Tops grow with the
    // index, which is why the loop below may stop at the first row past the bottom.
    const int top = c.top + kHeaderHeight - offset_ + kRowHeight * int(i);
    row.rect = {kMarginLeft, top, c.right - kMarginRight, top + kRowHeight};
    if (row.rect.bottom < c.top)
      continue;
    if (top - kHeaderHeight >= c.bottom)
      break;
    if (dc.IsVisible(row.rect))
      PaintRow(dc, row);
  }
  dc.Restore();
  // Drawn after Restore, since the clip starts one pixel in and would cut off the line at x 0, and
  // after the rows so that their highlights do not cover the lines.
  int lineX = 0;
  for (const Column& col : columns_) {
    dc.FillRect({lineX, c.top + kHeaderHeight, lineX + 1, c.bottom - 1}, colours.gridLine);
    lineX += col.width;
  }
}

void TBListCtrl::PaintRow(platform::DeviceContext& dc, const TaskRow& row) const {
  const SkinColours& colours = CurrentSkinColours();
  const platform::Rect& r = row.rect;
  if (row.selected)
    dc.FillRect(r, colours.selectedRow);
  else if (row.hover)
    dc.FillRect(r, colours.hoverRow);
  // The cells below are fixed by position: name, size, progress, speed. AddColumn must be called
  // in that order, and with fewer than four columns only the highlight is painted.
  if (columns_.size() < 4)
    return;
  const int w0 = columns_[0].width, w1 = columns_[1].width, w2 = columns_[2].width,
            w3 = columns_[3].width;
  dc.DrawText(row.name, font_, platform::Rect{r.left, r.top, r.left + w0, r.bottom + 3}, kCentred,
              kRowText);
  dc.DrawText(FormatByteSize(row.totalSize, false), font_,
              platform::Rect{r.left + w0, r.top, r.left + w0 + w1, r.bottom + 3}, kCentred,
              kRowText);
  PaintProgress(dc, row, {r.left + w0 + w1, r.top}, w2, r.bottom);
  const int x3 = r.left + w0 + w1 + w2;
  dc.DrawText(FormatByteSize(row.speed, true), font_,
              platform::Rect{x3, r.top, x3 + w3, r.bottom + 3}, kCentred, kRowText);
}

void TBListCtrl::PaintProgress(platform::DeviceContext& dc, const TaskRow& row, platform::Point at,
                               int width, int bottom) const {
  const int x = at.x, y = at.y;
  dc.FillRect({x + 10, y + 7, x + 112, y + 17}, kBarInside);
  dc.FrameRect({x + 10, y + 7, x + 112, y + 17}, kBarFrame);
  if (row.percent > 0) {
    // One pixel per percent: 40 fills 40 pixels, and 100 ends two pixels short of the frame's
    // outer right edge.
    const platform::Rect bar{x + 10, y + 7, x + 10 + row.percent, y + 17};
    const platform::ColorRef colour = kKindColours[std::clamp(row.colourKind, 0, 3)];
    dc.FillRect(bar, colour);
    // Light top and left edges with dark bottom and right ones make the bar look raised.
    const platform::ColorRef light = BlendColour(colour, 0xFFFFFF, 75);
    const platform::ColorRef dark = BlendColour(colour, 0x000000, 75);
    dc.FillRect({bar.left, bar.top, bar.right, bar.top + 1}, light);
    dc.FillRect({bar.left, bar.top, bar.left + 1, bar.bottom}, light);
    dc.FillRect({bar.left, bar.bottom - 1, bar.right, bar.bottom}, dark);
    dc.FillRect({bar.right - 1, bar.top, bar.right, bar.bottom}, dark);
  }
  char percent[16];
  std::snprintf(percent, sizeof percent, "%d%%", row.percent);
  dc.DrawText(percent, font_, platform::Rect{x + 115, y, x + width, bottom}, kLeftCentred,
              kRowText);
  dc.DrawText(row.stateText, font_, platform::Rect{x + 145, y, x + width, bottom}, kLeftCentred,
              kRowText);
}

void TBListCtrl::OnMouseMove(const platform::MouseEvent& e) {
  CSkinWnd::OnMouseMove(e);
  const int index = RowFromPoint(e.point);
  // Off the rows the last hovered row keeps its mark, and moving within one row causes no repaint.
  if (index < 0 || rows_[size_t(index)].get() == hover_)
    return;
  if (hover_)
    hover_->hover = false;
  hover_ = rows_[size_t(index)].get();
  hover_->hover = true;
  InvalidateAll();
}

void TBListCtrl::OnLButtonDown(const platform::MouseEvent& e) {
  CSkinWnd::OnLButtonDown(e);
  // The click takes the row marked in hover_ instead of looking up its own point, so after
  // OnKillFocus it does nothing until a row is hovered again.
  if (!hover_)
    return;
  if (selected_)
    selected_->selected = false;
  selected_ = hover_;
  selected_->selected = true;
  InvalidateAll();
}

bool TBListCtrl::OnMouseWheel(const platform::MouseEvent&, int delta) {
  // A notch of 120 moves 25 / 2 = 12 pixels, about half a row; a positive delta scrolls up and
  // stops at 0.
  ScrollTo(std::max(0, offset_ + (-kRowHeight * delta / 120) / 2));
  return true;
}

void TBListCtrl::OnVScroll(uint32_t code, int position) {
  SetFocus();
  const int page = GetSize().height;
  switch (code) {
    case platform::kSbLineUp:
      ScrollTo(std::max(0, offset_ - 32));
      break;
    case platform::kSbLineDown:
      ScrollTo(offset_ + 32);
      break;
    case platform::kSbPageUp:
      ScrollTo(std::max(0, offset_ - page));
      break;
    case platform::kSbPageDown:
      ScrollTo(offset_ + page);
      break;
    case platform::kSbThumbPosition:
    case platform::kSbThumbTrack:
      ScrollTo(std::max(0, position));
      break;
    case platform::kSbTop:
      ScrollTo(0);
      break;
    case platform::kSbBottom:
      ScrollTo(0xFFFFFF);
      break;
    default:
      break;
  }
}

void TBListCtrl::OnKillFocus(platform::WindowHandle) {
  if (hover_)
    hover_->hover = false;
  if (selected_)
    selected_->selected = false;
  // With no selection CancelSelected does nothing. CloseTask works by row id, so losing focus
  // during its question does not change which row it closes.
  hover_ = selected_ = nullptr;
  InvalidateAll();
}

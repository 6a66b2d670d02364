/*
 * Runs the balance-score console as a modal window that paints its own buttons, labels and list
 * and uses real edit controls only for the four numbers. DoModal builds the window, publishes the
 * object through the shared slot and blocks in the modal loop; closing ends the loop, and DoModal
 * then withdraws the slot and destroys the edits and the window. Requests leave through the host,
 * and their answers come back separately as AddRow and UpdateRow calls, which are ignored unless
 * the console is running. Painting and wheel handling share the row list and the index of the
 * first shown row.
 */
#include "lobby/admin/gm_ctrl_dlg.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "controls/control_fonts.h"
#include "platform/ui/message_queue.h"
#include "utility/draw/draw.h"

namespace lobby {

namespace {

using platform::Rect;

// The console's layout in dialog units of its font, 3/2 of a pixel across and 13/8 down.
constexpr Rect Dlu(int x, int y, int width, int height) {
  // The far edges are scaled from their sum, not from a rounded width, so rectangles that touch in
  // dialog units still touch in pixels. Division truncates: kListRect becomes left 10, top 63,
  // right 651, bottom 287.
  return Rect{x * 3 / 2, y * 13 / 8, (x + width) * 3 / 2, (y + height) * 13 / 8};
}

constexpr Rect kWindow = Dlu(0, 0, 441, 281);
constexpr Rect kQueryButton = Dlu(134, 12, 153, 17);
constexpr Rect kSetButton = Dlu(150, 202, 61, 55);
constexpr Rect kListRect = Dlu(7, 39, 427, 138);
constexpr Rect kGroupBox = Dlu(7, 185, 427, 89);
constexpr int kRowHeight = 20;
constexpr size_t kEditLimit = 31;     // characters read from an edit
constexpr size_t kIdMatchLimit = 31;  // longer id texts never match an update

struct Label {
  const char* text;
  Rect rect;
};
constexpr Label kLabels[] = {
    {"数字ID：", Dlu(14, 202, 35, 11)},   {"设置分数：", Dlu(13, 218, 47, 13)},
    {"持续盘数：", Dlu(13, 234, 40, 11)}, {"持续时间：", Dlu(13, 251, 54, 11)},
    {"秒", Dlu(130, 250, 11, 10)},
};

struct EditPlace {
  int id;
  Rect rect;
};
// edits_ runs parallel to this table, entry i holding the control for kEdits[i], so its fixed size
// of four must follow when a row is added.
constexpr EditPlace kEdits[] = {
    {CGMCtrlDlg::kEditUserId, Dlu(57, 198, 68, 14)},
    {CGMCtrlDlg::kEditScore, Dlu(57, 215, 68, 15)},
    {CGMCtrlDlg::kEditRounds, Dlu(57, 231, 68, 15)},
    {CGMCtrlDlg::kEditSeconds, Dlu(57, 248, 68, 15)},
};

struct Column {
  const char* title;
  int width;
};
// In the order of CGMCtrlDlg::Row, since painting pairs titles and texts by index. The widths add
// up to 550 pixels, within the list's 641.
constexpr Column kColumns[] = {{"数字ID", 80},          {"昵称", 115},    {"平衡分", 80},
                               {"持续时间（秒）", 115}, {"持续局数", 80}, {"附加平衡分", 80}};

constexpr platform::ColorRef kFace = 0xF0F0F0;
constexpr platform::ColorRef kWhite = 0xFFFFFF;
constexpr platform::ColorRef kLine = 0xA0A0A0;
constexpr platform::ColorRef kText = 0x000000;

// Decimal integer parsing of at most 31 characters; a non-number gives 0.
int32_t ReadNumber(const std::string& text) {
  // Values outside 32 bits are clamped, not wrapped: "3000000000" gives 2147483647. Empty text
  // gives 0.
  const std::string head = text.substr(0, kEditLimit);
  const long long value = std::strtoll(head.c_str(), nullptr, 10);
  return int32_t(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

CGMCtrlDlg::CGMCtrlDlg(IGmConsoleHost& host, IGmConsoleView*& slot) : host_(host), slot_(slot) {}

CGMCtrlDlg::~CGMCtrlDlg() {
  // Only the console's own entry is cleared, so a slot that points to another console by now is
  // left alone.
  if (slot_ == this)
    slot_ = nullptr;
  for (auto& edit : edits_)
    edit.reset();
  Destroy();
}

Rect CGMCtrlDlg::ButtonRect(int id) {
  return id == kQueryAll ? kQueryButton : id == kSetScore ? kSetButton : Rect{};
}

// Null for an unknown id, for an edit that could not be created and while the window is closed, so
// callers must check.
platform::EditControl* CGMCtrlDlg::Edit(int id) const {
  for (size_t i = 0; i < std::size(kEdits); ++i)
    if (kEdits[i].id == id)
      return edits_[i].get();
  return nullptr;
}

bool CGMCtrlDlg::Build(platform::Window* owner) {
  CreateParams params;
  params.owner = owner && owner->IsCreated() ? owner : nullptr;
  params.rect = kWindow;
  params.className = "CGMCtrlDlg";
  params.title = "GM控制";
  if (!Create(params))
    return false;
  font_ = controls::GetFont("宋体,12,0");
  platform::EditControl::Style style;
  style.digitsOnly = true;
  for (size_t i = 0; i < std::size(kEdits); ++i) {
    edits_[i] = std::make_unique<platform::EditControl>();
    if (!edits_[i]->CreateEdit(this, kEdits[i].rect, kEdits[i].id, style)) {
      edits_[i].reset();
      continue;
    }
    edits_[i]->SetFont(font_);
    edits_[i]->SetLimitText(kEditLimit);
  }
  return true;
}

bool CGMCtrlDlg::DoModal(platform::Window* owner) {
  if (running_)
    return true;
  if (!IsCreated() && !Build(owner))
    return false;
  rows_.clear();
  firstShown_ = 0;
  for (auto& edit : edits_)
    if (edit)
      edit->SetText("");
  CenterOn(owner);
  // Both are set before the loop because answers arrive while RunModal is still blocking, and
  // AddRow and UpdateRow drop everything until running_ is true.
  running_ = true;
  slot_ = this;
  platform::MessageQueue::Current().RunModal(*this);
  if (slot_ == this)
    slot_ = nullptr;
  running_ = false;
  // The window lives only for its run: what comes while it is closed is dropped.
  for (auto& edit : edits_)
    edit.reset();
  Destroy();
  return true;
}

// Only ends the loop; DoModal tears down the slot, edits and window once RunModal returns.
void CGMCtrlDlg::OnCancel() {
  platform::MessageQueue::EndModal(*this, 0);
}

void CGMCtrlDlg::OnQueryAll() {
  const int32_t roomId = host_.ShownRoom();
  // The list is emptied before asking because answers are appended; a second query would otherwise
  // list the same players again. With no room on show the list is still cleared, but nothing is
  // sent.
  rows_.clear();
  firstShown_ = 0;
  InvalidateAll(false);
  if (roomId != 0)
    host_.RequestGmBalanceScore(roomId);
}

void CGMCtrlDlg::OnSetScore() {
  auto number = [&](int id) {
    const platform::EditControl* edit = Edit(id);
    return edit ? ReadNumber(edit->GetText()) : 0;
  };
  host_.RequestGmSetBalanceScore(number(kEditUserId), number(kEditScore), number(kEditRounds),
                                 number(kEditSeconds));
}

// Needs six texts and stores them in column order: "7", "nick", "100", "5", "60", "3" becomes "7",
// "nick", "100", "60", "3", "5", the extra score moving to the end.
void CGMCtrlDlg::AddRow(const std::vector<std::string>& texts) {
  if (!running_ || texts.size() < 6)
    return;
  // The answer's order: id, nickname, score, extra score, seconds, rounds.
  rows_.push_back({texts[0], texts[1], texts[2], texts[4], texts[5], texts[3]});
  InvalidateAll(false);
}

void CGMCtrlDlg::UpdateRow(const std::vector<std::string>& texts) {
  if (!running_ || texts.size() < 4)
    return;
  // id, extra score, seconds, rounds; the upper row of an id listed twice.
  for (Row& row : rows_) {
    if (row[0].size() > kIdMatchLimit || row[0] != texts[0])
      continue;
    // The balance score in row[2] keeps its value, as this answer does not carry it. An id that is
    // not listed changes nothing.
    row[3] = texts[2];
    row[4] = texts[3];
    row[5] = texts[1];
    InvalidateAll(false);
    return;
  }
}

void CGMCtrlDlg::OnLButtonUp(const platform::MouseEvent& e) {
  CSkinWnd::OnLButtonUp(e);
  // The buttons are only painted, so no control reports a click; the release point is tested
  // against the same rectangles that are drawn.
  if (kQueryButton.Contains(e.point))
    OnQueryAll();
  else if (kSetButton.Contains(e.point))
    OnSetScore();
}

bool CGMCtrlDlg::OnMouseWheel(const platform::MouseEvent& e, int delta) {
  if (!kListRect.Contains(e.point))
    return false;
  // Eleven rows of 20 pixels fit into the list's 224, and the header takes one, leaving 10. With
  // 25 rows the last start is 15; with 10 or fewer it is 0 and the list stays put.
  const size_t visible = size_t(kListRect.Height() / kRowHeight - 1);
  const size_t last = rows_.size() > visible ? rows_.size() - visible : 0;
  if (delta > 0)
    firstShown_ = firstShown_ > 0 ? firstShown_ - 1 : 0;
  else
    firstShown_ = std::min(firstShown_ + 1, last);
  InvalidateAll(false);
  return true;
}

void CGMCtrlDlg::OnPaintContent(platform::DeviceContext& dc) {
  const Rect client = ClientRect();
  dc.FillRect(client, kFace);
  constexpr unsigned kCentred =
      platform::kTextCenter | platform::kTextVCenter | platform::kTextSingleLine;
  constexpr unsigned kLeft = platform::kTextVCenter | platform::kTextSingleLine;
  for (const Rect& button : {kQueryButton, kSetButton}) {
    dc.FillRect(button, 0xE1E1E1);
    dc.FrameRect(button, kLine, 1);
  }
  Utility::DrawTextInRect(dc, font_, kQueryButton, kCentred, "获取当前房间所有用户平衡分", kText);
  Utility::DrawTextInRect(dc, font_, kSetButton, kCentred, "确定", kText);
  // The group box: its caption breaks the frame's top line.
  dc.FrameRect(kGroupBox, kLine, 1);
  const char* caption = "操作用户平衡分";
  const platform::Size captionSize = dc.MeasureText(caption, font_);
  // Straddles the frame's top line, so filling it with the face colour hides the line behind the
  // caption; the 4 extra pixels leave 2 on each side of the centred text.
  const Rect captionRect =
      Rect::FromXYWH(kGroupBox.left + 8, kGroupBox.top - captionSize.height / 2,
                     captionSize.width + 4, captionSize.height);
  dc.FillRect(captionRect, kFace);
  Utility::DrawTextInRect(dc, font_, captionRect, kCentred, caption, kText);
  for (const Label& label : kLabels)
    Utility::DrawTextInRect(dc, font_, label.rect, kLeft, label.text, kText);
  // The list: a header row, then the rows from the scroll position, with grid lines.
  dc.FillRect(kListRect, kWhite);
  dc.FrameRect(kListRect, kLine, 1);
  int x = kListRect.left;
  std::vector<Rect> cells;
  for (const Column& column : kColumns) {
    // Only left and right count here; drawRow supplies top and bottom for each row.
    cells.push_back(Rect{x, 0, x + column.width, 0});
    x += column.width;
  }
  auto drawRow = [&](int top, const auto& texts, platform::ColorRef fill) {
    for (size_t c = 0; c < cells.size(); ++c) {
      const Rect cell{cells[c].left, top, std::min(cells[c].right, kListRect.right),
                      top + kRowHeight};
      if (cell.left >= kListRect.right)
        break;
      dc.FillRect(cell, fill);
      dc.FrameRect(cell, kLine, 1);
      Utility::DrawTextInRect(dc, font_, cell, kCentred, texts[c], kText);
    }
  };
  std::array<std::string, 6> titles;
  for (size_t c = 0; c < titles.size(); ++c)
    titles[c] = kColumns[c].title;
  drawRow(kListRect.top, titles, kFace);
  int top = kListRect.top + kRowHeight;
  // Stops before a row that would cross the bottom edge, which gives the 10 rows the wheel handler
  // counts, with tops from 83 to 263.
  for (size_t i = firstShown_; i < rows_.size() && top + kRowHeight <= kListRect.bottom; ++i) {
    drawRow(top, rows_[i], kWhite);
    top += kRowHeight;
  }
}

}  // namespace lobby

#include "platform/ui/edit_control.h"

#include <algorithm>
#include <utility>

#include "platform/gfx/device_context.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/input.h"

namespace platform {

namespace {
constexpr ColorRef kHighlight = MakeRgb(0, 120, 215);
constexpr ColorRef kHighlightText = MakeRgb(255, 255, 255);
constexpr ColorRef kDisabledText = MakeRgb(109, 109, 109);
constexpr int kMargin = 1;  // pixels between the border and the text
constexpr uint32_t kTextFlags = kTextNoPrefix | kTextSingleLine | kTextNoClip;
}  // namespace

EditControl::EditControl() : measureSurface_(1, 1) {}

EditControl::~EditControl() {
  Destroy();
}

bool EditControl::CreateEdit(Window* parent, const Rect& rect, int id, const Style& style) {
  style_ = style;
  model_.SetReadOnly(style.readOnly);
  model_.SetDigitsOnly(style.digitsOnly);
  model_.SetMultiLine(style.multiLine);
  CreateParams p;
  p.parent = parent;
  p.rect = rect;
  p.id = id;
  p.visible = style.visible;
  p.tabStop = style.tabStop;
  p.className = "Edit";
  return Create(p);
}

void EditControl::SetReadOnly(bool on) {
  style_.readOnly = on;
  model_.SetReadOnly(on);
  if (IsCreated())
    InvalidateAll(false);
}

void EditControl::SetPasswordChar(char c) {
  style_.password = c != 0;
  if (c != 0)
    style_.passwordChar = c;
  if (IsCreated())
    InvalidateAll(false);
}

std::string EditControl::Shown(size_t start, size_t end) const {
  const std::string& text = model_.Text();
  if (!style_.password)
    return text.substr(start, end - start);
  return std::string(GbkCharCount(std::string_view(text).substr(start, end - start)),
                     style_.passwordChar);
}

std::string EditControl::DisplayText() const {
  return Shown(0, model_.Text().size());
}

void EditControl::Changed() {
  ScrollCaret();
  if (IsCreated())
    InvalidateAll(false);
  OnTextChanged();
}

void EditControl::OnTextChanged() {
  if (onTextChanged)
    onTextChanged();
}

void EditControl::SetText(std::string_view gbk) {
  model_.SetText(gbk);
  scrollX_ = 0;
  firstLine_ = 0;
  Changed();
}

void EditControl::SetSel(long start, long end, bool noScroll) {
  model_.SetSel(start, end);
  if (!noScroll)
    ScrollCaret();
  if (IsCreated())
    InvalidateAll(false);
}

void EditControl::ReplaceSel(std::string_view gbk) {
  if (model_.Insert(gbk))
    Changed();
}

void EditControl::Copy() {
  if (style_.password || !model_.HasSelection())
    return;
  SetClipboardText(model_.SelectedText());
}

void EditControl::Cut() {
  if (style_.password || model_.ReadOnly() || !model_.HasSelection())
    return;
  SetClipboardText(model_.SelectedText());
  if (model_.DeleteSelection())
    Changed();
}

void EditControl::Clear() {
  if (model_.DeleteSelection())
    Changed();
}

void EditControl::Paste() {
  std::string text;
  if (ReadClipboardText(&text))
    ReplaceSel(text);
}

void EditControl::SetFont(const Font& font) {
  font_ = font;
  ScrollCaret();
  if (IsCreated())
    InvalidateAll(false);
}

void EditControl::SetColors(ColorRef text, ColorRef background) {
  textColor_ = text;
  backColor_ = background;
  if (IsCreated())
    InvalidateAll(false);
}

// ---- layout -----------------------------------------------------------------------

std::vector<EditControl::Line> EditControl::Lines() const {
  std::vector<Line> lines;
  const std::string& text = model_.Text();
  if (!style_.multiLine) {
    lines.push_back({0, text.size()});
    return lines;
  }
  size_t start = 0;
  for (;;) {
    size_t nl = text.find('\n', start);
    if (nl == std::string::npos) {
      lines.push_back({start, text.size()});
      break;
    }
    lines.push_back({start, nl});
    start = nl + 1;
  }
  return lines;
}

int EditControl::LineOf(size_t pos) const {
  std::vector<Line> lines = Lines();
  for (size_t i = 0; i < lines.size(); ++i)
    if (pos <= lines[i].end)
      return int(i);
  return int(lines.size()) - 1;
}

int EditControl::TextWidth(std::string_view shown) {
  if (shown.empty())
    return 0;
  DeviceContext dc(measureSurface_);
  return dc.MeasureText(shown, font_).width;
}

int EditControl::LineHeight() {
  DeviceContext dc(measureSurface_);
  return std::max(1, dc.MeasureText("Ag", font_).height);
}

int EditControl::AlignOffset(const Line& line) {
  if (!style_.centered || style_.multiLine)
    return 0;
  const int width = TextWidth(Shown(line.start, line.end));
  const int room = GetSize().width - 2 * kMargin;
  return width < room ? (room - width) / 2 : 0;
}

int EditControl::XOf(const Line& line, size_t pos) {
  return kMargin + AlignOffset(line) + TextWidth(Shown(line.start, pos)) - scrollX_;
}

Point EditControl::CaretPoint() {
  std::vector<Line> lines = Lines();
  const int li = LineOf(model_.Caret());
  const int y =
      style_.multiLine ? (li - firstLine_) * LineHeight() : (GetSize().height - LineHeight()) / 2;
  return {XOf(lines[size_t(li)], model_.Caret()), y};
}

void EditControl::ScrollCaret() {
  if (!IsCreated())
    return;
  std::vector<Line> lines = Lines();
  const int li = LineOf(model_.Caret());
  const Line& line = lines[size_t(li)];
  const int width = GetSize().width - 2 * kMargin;
  const int caretX = AlignOffset(line) + TextWidth(Shown(line.start, model_.Caret()));
  if (caretX - scrollX_ > width - 1)
    scrollX_ = caretX - width + std::min(width / 3, 20);
  if (caretX < scrollX_)
    scrollX_ = std::max(0, caretX - std::min(width / 3, 20));
  if (scrollX_ < 0)
    scrollX_ = 0;
  if (style_.multiLine) {
    const int visible = std::max(1, GetSize().height / LineHeight());
    if (li < firstLine_)
      firstLine_ = li;
    if (li >= firstLine_ + visible)
      firstLine_ = li - visible + 1;
  }
}

size_t EditControl::PosFromPoint(Point p) {
  std::vector<Line> lines = Lines();
  int li = 0;
  if (style_.multiLine)
    li = std::clamp(firstLine_ + (p.y < 0 ? -1 : p.y / LineHeight()), 0, int(lines.size()) - 1);
  const Line& line = lines[size_t(li)];
  const std::string& text = model_.Text();
  size_t best = line.start;
  int bestDistance = std::abs(XOf(line, line.start) - p.x);
  for (size_t i = line.start; i < line.end;) {
    i += GbkCharLength(text, i);
    const int d = std::abs(XOf(line, i) - p.x);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

void EditControl::PlaceCaretAt(Point client, bool extend) {
  model_.MoveCaret(PosFromPoint(client), extend);
  ScrollCaret();
  if (IsCreated())
    InvalidateAll(false);
}

// ---- painting ---------------------------------------------------------------------

bool EditControl::ShowsPathEllipsis() {
  return style_.pathEllipsis && !style_.multiLine && !HasFocus() &&
         TextWidth(Shown(0, model_.Text().size())) > GetSize().width - 2 * kMargin;
}

bool EditControl::TextRunsOut() {
  if (style_.multiLine || ShowsPathEllipsis())
    return false;
  const Line line = Lines().front();
  return XOf(line, line.start) < kMargin || XOf(line, line.end) > GetSize().width - kMargin;
}

void EditControl::OnPaint(DeviceContext& dc) {
  dc.FillRect(ClientRect(), backColor_);
  const ColorRef color = IsEnabled() ? textColor_ : kDisabledText;
  const int lineHeight = LineHeight();
  if (ShowsPathEllipsis()) {
    const int top = (GetSize().height - lineHeight) / 2;
    dc.DrawText(Shown(0, model_.Text().size()), font_,
                Rect{kMargin, top, GetSize().width - kMargin, top + lineHeight},
                kTextNoPrefix | kTextSingleLine | kTextPathEllipsis, color);
    return;
  }
  std::vector<Line> lines = Lines();
  const bool focused = HasFocus();
  for (size_t i = size_t(style_.multiLine ? firstLine_ : 0); i < lines.size(); ++i) {
    const Line& line = lines[i];
    const int top =
        style_.multiLine ? (int(i) - firstLine_) * lineHeight : (GetSize().height - lineHeight) / 2;
    if (top >= GetSize().height)
      break;
    const int x = XOf(line, line.start);
    const std::string shown = Shown(line.start, line.end);
    dc.DrawText(shown, font_, Rect{x, top, x + 100000, top + lineHeight}, kTextFlags, color);
    // The selected part of this line, in highlight colours.
    const size_t selStart = std::max(model_.SelStart(), line.start);
    const size_t selEnd = std::min(model_.SelEnd(), line.end);
    if (model_.HasSelection() && selStart < selEnd) {
      Rect sel{XOf(line, selStart), top, XOf(line, selEnd), top + lineHeight};
      dc.Save();
      dc.ClipRect(sel);
      dc.FillRect(sel, kHighlight);
      dc.DrawText(shown, font_, Rect{x, top, x + 100000, top + lineHeight}, kTextFlags,
                  kHighlightText);
      dc.Restore();
    }
  }
  if (focused && !model_.HasSelection()) {
    const Point caret = CaretPoint();
    dc.FillRect(Rect::FromXYWH(caret.x, caret.y, 1, lineHeight), color);
  }
}

// ---- input ------------------------------------------------------------------------

void EditControl::MoveVertically(int delta, bool extend) {
  std::vector<Line> lines = Lines();
  const int li = LineOf(model_.Caret());
  const int target = std::clamp(li + delta, 0, int(lines.size()) - 1);
  if (target == li)
    return;
  const int x = XOf(lines[size_t(li)], model_.Caret());
  const int y = (target - firstLine_) * LineHeight() + LineHeight() / 2;
  // PosFromPoint reads the line from y relative to the first shown line.
  const int savedFirst = firstLine_;
  model_.MoveCaret(PosFromPoint({x, y}), extend);
  firstLine_ = savedFirst;
}

bool EditControl::OnKeyDown(const KeyEvent& e) {
  const bool shift = (e.modifiers & kModShift) != 0;
  const bool control = (e.modifiers & kModControl) != 0;
  bool moved = true;
  switch (e.key) {
    case kKeyLeft:
      model_.Left(shift);
      break;
    case kKeyRight:
      model_.Right(shift);
      break;
    case kKeyHome:
      control ? model_.MoveCaret(0, shift) : model_.Home(shift);
      break;
    case kKeyEnd:
      control ? model_.MoveCaret(model_.Text().size(), shift) : model_.End(shift);
      break;
    case kKeyUp:
      if (!style_.multiLine)
        return false;
      MoveVertically(-1, shift);
      break;
    case kKeyDown:
      if (!style_.multiLine)
        return false;
      MoveVertically(1, shift);
      break;
    case kKeyBack:
      if (model_.Backspace())
        Changed();
      return true;
    case kKeyDelete:
      if (shift) {
        Cut();
        return true;
      }
      if (model_.Delete())
        Changed();
      return true;
    case kKeyEnter:
      if (!style_.multiLine || model_.ReadOnly())
        return false;
      ReplaceSel("\n");
      return true;
    default:
      moved = false;
  }
  if (moved) {
    ScrollCaret();
    InvalidateAll(false);
    return true;
  }
  return control && RunEditShortcut(*this, e.key);
}

bool EditControl::OnChar(const std::string& gbkText) {
  bool taken = false;
  if (IsTypedControl(gbkText, &taken))
    return taken;
  ReplaceSel(gbkText);
  return true;
}

void EditControl::OnLButtonDown(const MouseEvent& e) {
  SetFocus();
  model_.MoveCaret(PosFromPoint(e.point), (e.keys & kMouseShift) != 0);
  selecting_ = true;
  SetCapture();
  ScrollCaret();
  InvalidateAll(false);
}

void EditControl::OnLButtonDblClk(const MouseEvent& e) {
  // A double click selects the run of characters around the point up to blanks.
  const std::string& text = model_.Text();
  size_t pos = PosFromPoint(e.point);
  size_t start = pos, end = pos;
  while (start > 0 && text[start - 1] != ' ' && text[start - 1] != '\n')
    --start;
  while (end < text.size() && text[end] != ' ' && text[end] != '\n')
    ++end;
  start = GbkFloorBoundary(text, start);
  model_.SetSel(long(start), long(end));
  InvalidateAll(false);
}

void EditControl::OnMouseMove(const MouseEvent& e) {
  if (!selecting_ || !(e.keys & kMouseLeft))
    return;
  model_.MoveCaret(PosFromPoint(e.point), true);
  ScrollCaret();
  InvalidateAll(false);
}

namespace {
EditControl::ContextMenuHook& ContextMenu() {
  static EditControl::ContextMenuHook hook;
  return hook;
}
}  // namespace

void EditControl::SetContextMenuHook(ContextMenuHook hook) {
  ContextMenu() = std::move(hook);
}

void EditControl::OnRButtonUp(const MouseEvent& e) {
  if (ContextMenu())
    ContextMenu()(*this, e.screen);
}

void EditControl::OnLButtonUp(const MouseEvent&) {
  selecting_ = false;
  if (HasCapture())
    ReleaseCapture();
}

void EditControl::OnSetFocus(WindowHandle) {
  InvalidateAll(false);
}

void EditControl::OnKillFocus(WindowHandle) {
  selecting_ = false;
  InvalidateAll(false);
}

bool EditControl::OnSetCursor(Point) {
  platform::SetCursor(Cursor::Standard(StandardCursor::kIBeam));
  return true;
}

}  // namespace platform

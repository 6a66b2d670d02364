/*
 * Turns keys, typed text and mouse events into changes of the edit model and draws the result from
 * a cached text layout. Changes of the text end in Changed, which asks for the caret to be
 * scrolled into view, repaints and notifies the owner. ScrollCaret marks the scroll as pending and
 * settles it at once only when that is cheap; code that reads scrollX_ or firstLine_ for drawing
 * or positions calls SettleScroll first. The layout is rebuilt on demand, so byte offsets and
 * pixels are converted by the same one.
 */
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
// Texts up to this long are laid out again at once after a change (a few milliseconds).
constexpr size_t kLayOutAtOnceBytes = 16 * 1024;
}  // namespace

EditControl::EditControl() : measureSurface_(1, 1) {}

EditControl::~EditControl() {
  // Done here and not left to the base class, while this class's members and overrides still exist
  // for any handler that runs.
  Destroy();
}

bool EditControl::CreateEdit(Window* parent, const Rect& rect, int id, const Style& style) {
  // Style and model are set before Create, so that a handler run during creation already finds
  // them complete.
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
  // The old character stays in the style when masking is turned off, so style_.password alone
  // tells whether the text is masked.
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
  // One mask for each GBK character, not each byte: a two-byte character followed by a digit is
  // three bytes and shows as two masks.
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
  // Both scroll positions go back to the start; Changed then scrolls only as far as the new caret
  // needs.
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
  // A masked field keeps its text off the clipboard, here and in Cut.
  if (style_.password || !model_.HasSelection())
    return;
  SetClipboardText(model_.SelectedText());
}

void EditControl::Cut() {
  // Read-only is tested before the copy, so that a cut that cannot delete leaves the clipboard as
  // it was.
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
  // A new font moves the pixel positions, so the caret may have left the view although the text is
  // the same.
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

bool EditControl::LaidIsCurrent() const {
  // The cached layout holds only while everything it was built from is unchanged; a new input to
  // the layout must be compared here and recorded in Laid. The field's width is not among them,
  // because centring and scrolling are added to the layout's positions afterwards.
  const char mask = style_.password ? style_.passwordChar : 0;
  return laid_ && laidRevision_ == model_.Revision() && laidFont_ == font_ && laidMask_ == mask &&
         laidLineFeeds_ == style_.multiLine;
}

const TextLayout& EditControl::Laid() {
  if (!LaidIsCurrent()) {
    const char mask = style_.password ? style_.passwordChar : 0;
    layout_.Lay(font_, {model_.Text(), mask, style_.multiLine});
    laid_ = true;
    laidRevision_ = model_.Revision();
    laidFont_ = font_;
    laidMask_ = mask;
    laidLineFeeds_ = style_.multiLine;
  }
  return layout_;
}

EditControl::Line EditControl::LineAt(int index) {
  const TextLayout& laid = Laid();
  return {laid.LineStart(size_t(index)), laid.LineEnd(size_t(index))};
}

int EditControl::LineCount() {
  return int(Laid().LineCount());
}

int EditControl::LineOf(size_t pos) {
  return int(Laid().LineOf(pos));
}

// Measured on a private one-pixel surface, so no window is needed. Never below 1, because
// SettleScroll and PosFromPoint divide by it.
int EditControl::LineHeight() {
  DeviceContext dc(measureSurface_);
  return std::max(1, dc.MeasureText("Ag", font_).height);
}

// Half of the free room: a 40-pixel text in a 102-pixel field has 100 pixels between the margins
// and starts 30 in. A text that does not fit gets 0, so that scrolling counts from its left end.
int EditControl::AlignOffset() {
  if (!style_.centered || style_.multiLine)
    return 0;
  const int width = Laid().LineWidth(0);
  const int room = GetSize().width - 2 * kMargin;
  return width < room ? (room - width) / 2 : 0;
}

// The client x of the text's first pixel, negative once scrolled: with no centring and scrollX_ at
// 30 it is 1 - 30 = -29.
int EditControl::LineLeft() {
  SettleScroll();
  return kMargin + AlignOffset() - scrollX_;
}

int EditControl::XOf(size_t pos) {
  return LineLeft() + Laid().XOf(pos);
}

Point EditControl::CaretPoint() {
  SettleScroll();
  const int li = LineOf(model_.Caret());
  const int y =
      style_.multiLine ? (li - firstLine_) * LineHeight() : (GetSize().height - LineHeight()) / 2;
  return {XOf(model_.Caret()), y};
}

int EditControl::ScrollX() {
  SettleScroll();
  return scrollX_;
}

int EditControl::FirstLine() {
  SettleScroll();
  return firstLine_;
}

void EditControl::ScrollCaret() {
  if (!IsCreated())
    return;
  scrollPending_ = true;
  // A long text changed is laid out again when the field is next drawn or looked at, so
  // that keys coming faster than it is laid out (one held down) are all taken first.
  if (LaidIsCurrent() || model_.Text().size() <= kLayOutAtOnceBytes)
    SettleScroll();
}

void EditControl::SettleScroll() {
  if (!scrollPending_)
    return;
  // Cleared before the work, so that a helper that settles the scroll itself would return at once
  // and not recurse.
  scrollPending_ = false;
  const int li = LineOf(model_.Caret());
  const int width = GetSize().width - 2 * kMargin;
  // Measured from the unscrolled text start; XOf would already have scrollX_ taken off.
  const int caretX = AlignOffset() + Laid().XOf(model_.Caret());
  // Scrolls past the caret by 20 pixels, or a third of a narrow field, so that not every typed
  // character scrolls again. With width 98, scrollX_ 0 and the caret at 150, scrollX_ becomes 150
  // - 98 + 20 = 72 and the caret shows at 78. Going back to 60 then gives 60 - 20 = 40.
  if (caretX - scrollX_ > width - 1)
    scrollX_ = caretX - width + std::min(width / 3, 20);
  if (caretX < scrollX_)
    scrollX_ = std::max(0, caretX - std::min(width / 3, 20));
  // A text that fits the field shows from its start, however far a longer one it replaced
  // had been scrolled.
  if (scrollX_ < 0 || (!style_.multiLine && AlignOffset() + Laid().LineWidth(0) <= width - 1))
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
  SettleScroll();
  // Division rounds towards zero, so y = -5 would count as the first shown line; -1 is used for
  // points above the field, so that dragging there reaches the line before and scrolls up.
  // One-line fields ignore y.
  int li = 0;
  if (style_.multiLine)
    li = std::clamp(firstLine_ + (p.y < 0 ? -1 : p.y / LineHeight()), 0, LineCount() - 1);
  return Laid().OffsetAt(size_t(li), p.x - LineLeft());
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
         Laid().LineWidth(0) > GetSize().width - 2 * kMargin;
}

bool EditControl::TextRunsOut() {
  if (style_.multiLine || ShowsPathEllipsis())
    return false;
  const int left = LineLeft();
  // Left of the margin means the start is scrolled away; the second test finds an end beyond the
  // right margin.
  return left < kMargin || left + Laid().LineWidth(0) > GetSize().width - kMargin;
}

void EditControl::OnPaint(DeviceContext& dc) {
  SettleScroll();
  // The background is painted here because OnEraseBackground reports it as done without drawing.
  dc.FillRect(ClientRect(), backColor_);
  const ColorRef color = IsEnabled() ? textColor_ : kDisabledText;
  const int lineHeight = LineHeight();
  // The shortened form has its own drawing and shows neither selection nor caret, since its
  // characters are not where the layout puts them.
  if (ShowsPathEllipsis()) {
    const int top = (GetSize().height - lineHeight) / 2;
    dc.DrawText(Shown(0, model_.Text().size()), font_,
                Rect{kMargin, top, GetSize().width - kMargin, top + lineHeight},
                kTextNoPrefix | kTextSingleLine | kTextPathEllipsis, color);
    return;
  }
  const TextLayout& laid = Laid();
  const bool focused = HasFocus();
  const int x = LineLeft();
  // Starts at the first shown line and stops below the field, so a long text costs only its
  // visible lines.
  for (int i = style_.multiLine ? firstLine_ : 0; i < LineCount(); ++i) {
    const Line line = LineAt(i);
    const int top =
        style_.multiLine ? (i - firstLine_) * lineHeight : (GetSize().height - lineHeight) / 2;
    if (top >= GetSize().height)
      break;
    laid.Draw(dc, size_t(i), {x, top}, color);
    // The selected part of this line, in highlight colours.
    const size_t selStart = std::max(model_.SelStart(), line.start);
    // The selection cut to this line: 3 to 12 on a line from 5 to 10 gives 5 to 10, and a line it
    // misses gives an empty range.
    const size_t selEnd = std::min(model_.SelEnd(), line.end);
    if (model_.HasSelection() && selStart < selEnd) {
      Rect sel{x + laid.XOf(selStart), top, x + laid.XOf(selEnd), top + lineHeight};
      // The whole line is drawn a second time, clipped to the selection, so that the characters
      // keep the exact places of the first pass. Save and Restore keep the clip from reaching the
      // next line.
      dc.Save();
      dc.ClipRect(sel);
      dc.FillRect(sel, kHighlight);
      laid.Draw(dc, size_t(i), {x, top}, kHighlightText);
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
  SettleScroll();
  const int li = LineOf(model_.Caret());
  const int target = std::clamp(li + delta, 0, LineCount() - 1);
  if (target == li)
    return;
  const int x = XOf(model_.Caret());
  // Aims at the middle of the target line. One line above the first shown, with 16-pixel lines, y
  // is -16 + 8 = -8, which PosFromPoint takes as the line before.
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
      // False leaves the key unhandled, so that a dialog can use it; Enter below does the same in
      // one-line and read-only fields.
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
      // The key counts as handled even when nothing was deleted, but only a real change notifies
      // the owner.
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
  // Text recognised as a control is not inserted; `taken` then says whether it counts as handled.
  if (IsTypedControl(gbkText, &taken))
    return taken;
  ReplaceSel(gbkText);
  return true;
}

void EditControl::OnLButtonDown(const MouseEvent& e) {
  SetFocus();
  model_.MoveCaret(PosFromPoint(e.point), (e.keys & kMouseShift) != 0);
  selecting_ = true;
  // With the capture the drag goes on receiving moves outside the field, until OnLButtonUp
  // releases it.
  SetCapture();
  ScrollCaret();
  InvalidateAll(false);
}

void EditControl::OnLButtonDblClk(const MouseEvent& e) {
  // A double click selects the run of characters around the point up to blanks.
  const std::string& text = model_.Text();
  size_t pos = PosFromPoint(e.point);
  // In "ab cd" a click at offset 4 gives 3 to 5. Comparing single bytes works for GBK, because the
  // second byte of a character is at least 0x40 and so is never a space or line feed.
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
  // Both are needed: selecting_ tells that the press began in this field, the mouse flag that the
  // button is still down.
  if (!selecting_ || !(e.keys & kMouseLeft))
    return;
  model_.MoveCaret(PosFromPoint(e.point), true);
  ScrollCaret();
  InvalidateAll(false);
}

namespace {
EditControl::ContextMenuHook& ContextMenu() {
  // Built at first use, so that the hook can be set even while other static objects are being
  // initialised.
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
  // The capture may already have been lost during the drag.
  if (HasCapture())
    ReleaseCapture();
}

void EditControl::OnSetFocus(WindowHandle) {
  // The caret and a path's shortened form both depend on the focus, so the whole field is drawn
  // again.
  InvalidateAll(false);
}

void EditControl::OnKillFocus(WindowHandle) {
  // Ends a drag in progress, so that later moves with the button down no longer extend the
  // selection.
  selecting_ = false;
  InvalidateAll(false);
}

bool EditControl::OnSetCursor(Point) {
  platform::SetCursor(Cursor::Standard(StandardCursor::kIBeam));
  return true;
}

}  // namespace platform

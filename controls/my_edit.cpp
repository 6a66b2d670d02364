/*
 * Makes a text field out of two windows: a frame that paints the picture, colours and prompt, and
 * an inner edit that holds the text. In the skinned form the edit posts its focus and mouse events
 * to the frame, whose OnMessage turns them into a look and sends the focus ones on to the owner.
 * An empty edit without focus is hidden, which lets the prompt be seen. CreateWnd comes before
 * Create; CreatePlain does both jobs for a bare field that reports the loss of focus with
 * WM_EDIT_DONE.
 */
#include "controls/my_edit.h"

#include "controls/edit_menu.h"

#include "controls/control_fonts.h"
#include "controls/control_messages.h"
#include "controls/control_notice.h"
#include "platform/gfx/device_context.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "utility/draw/draw.h"

namespace controls {

namespace {
// Every program with skinned edits gives all of its edits their menu, the plain ones too.
[[maybe_unused]] const bool kEditMenuInstalled = (InstallEditMenu(), true);
}  // namespace

// ---- CEditEx ----------------------------------------------------------------------

void CEditEx::OnSetFocus(platform::WindowHandle previous) {
  if (Parent() && !frame_->IsPlain())
    platform::PostMessage(Parent()->Handle(), WM_EDIT_SETFOCUS);
  EditControl::OnSetFocus(previous);
}

// The base class finishes first, because for a plain field the owner's handler runs inside
// OnPlainFocusLost. A skinned field's notice is posted and waits in the queue.
void CEditEx::OnKillFocus(platform::WindowHandle next) {
  EditControl::OnKillFocus(next);
  if (frame_->IsPlain())
    frame_->OnPlainFocusLost(next);
  else if (Parent())
    platform::PostMessage(Parent()->Handle(), WM_EDIT_KILLFOCUS);
}

void CEditEx::OnMouseMove(const platform::MouseEvent& e) {
  if (Parent() && !frame_->IsPlain()) {
    platform::PostMessage(Parent()->Handle(), WM_EDIT_MOUSEMOVE);
    // A leave is reported only after it was asked for, so tracking is asked for again once it has
    // ended.
    if (!IsTrackingLeave())
      TrackMouseLeave();
  }
  EditControl::OnMouseMove(e);
}

void CEditEx::OnMouseLeave() {
  EditControl::OnMouseLeave();
  // Behind the moves' notices, which are posted too.
  if (Parent() && !frame_->IsPlain())
    platform::PostMessage(Parent()->Handle(), WM_EDIT_MOUSELEAVE);
}

// Tab is used up in a skinned field even when there is no next field; a plain one leaves it to the
// base class. Enter goes on to the base class when no action is set.
bool CEditEx::OnKeyDown(const platform::KeyEvent& e) {
  if (e.key == platform::kKeyTab && !frame_->IsPlain()) {
    frame_->OnTab();
    return true;
  }
  if (e.key == platform::kKeyEnter && frame_->OnReturn())
    return true;
  return EditControl::OnKeyDown(e);
}

void CEditEx::OnTextChanged() {
  EditControl::OnTextChanged();
  if (!frame_->IsPlain())
    frame_->OnInnerChange();
}

// ---- CMyEdit ----------------------------------------------------------------------

CMyEdit::~CMyEdit() {
  // The inner edit goes first: its focus notices must not reach a half-destroyed frame.
  inner_.reset();
  Destroy();
}

bool CMyEdit::CreateWnd(platform::Window* owner) {
  owner_ = owner;
  return CreateChild(owner, {0, 0, 1300, 20}, kEditFrameId, "CMyEdit");
}

// Needs the window from CreateWnd as the parent of the inner edit. When the edit cannot be made,
// inner_ is null again, which the other methods check for.
bool CMyEdit::Create(const MyEditStyle& style) {
  // The frame's size is the file's: its pixels are decoded when the field is first drawn.
  picture_.Set(style.picture);
  if (!picture_.HasSize()) {
    ShowNotice(kEditPictureFailed);
    return false;
  }
  inner_ = std::make_unique<CEditEx>(this);
  platform::EditControl::Style s;
  s.visible = (style.style & WS_VISIBLE) != 0;
  s.password = (style.style & ES_PASSWORD) != 0;
  s.digitsOnly = (style.style & ES_NUMBER) != 0;
  s.readOnly = (style.style & ES_READONLY) != 0;
  s.centered = (style.style & ES_CENTER) != 0;
  s.multiLine = (style.style & ES_MULTILINE) != 0;
  if (!inner_->CreateEdit(this, style.rect, kInnerEditId, s)) {
    inner_.reset();
    return false;
  }
  inner_->SetFont(GetPointFont(style.fontSize));
  // Zero or less keeps the edit's own limit; a negative value would turn into a huge size_t.
  if (style.limit > 0)
    inner_->SetLimitText(size_t(style.limit));
  frameColor_ = style.frameColor;
  editBackColor_ = style.editBackColor;
  textColor_ = style.textColor;
  inner_->SetColors(textColor_, editBackColor_);
  prompt_ = EditPrompt{style.prompt, style.promptFont, style.promptColor, 0, style.rect, {}};
  SetTabStop(true);
  // The picture stacks three looks, so the frame takes a third of its height: 200 by 90 gives 200
  // by 30. This replaces the provisional size from CreateWnd.
  Move(platform::Rect{0, 0, picture_.Size().width, picture_.Size().height / 3});
  return true;
}

bool CMyEdit::CreatePlain(platform::Window* owner, const platform::Rect& rect, int id,
                          const platform::Font& font) {
  owner_ = owner;
  // Set before the windows exist, so that the inner edit's handlers see a plain field from the
  // start.
  plain_ = true;
  if (!CreateChild(owner, rect, id, "CMyEdit", kChildVisible))
    return false;
  inner_ = std::make_unique<CEditEx>(this);
  if (!inner_->CreateEdit(this, ClientRect(), kInnerEditId, platform::EditControl::Style())) {
    inner_.reset();
    return false;
  }
  inner_->SetFont(font);
  frameColor_ = inner_->BackgroundColor();
  return true;
}

void CMyEdit::OnPlainFocusLost(platform::WindowHandle next) {
  // The frame hands a focus it gets straight back to the edit: not a loss.
  if (next == Handle())
    return;
  if (owner_ && owner_->IsCreated())
    platform::SendMessage(owner_->Handle(), WM_EDIT_DONE);
}

void CMyEdit::SetSkin(const std::string& picture, platform::ColorRef frameColor,
                      platform::ColorRef editBackColor, platform::ColorRef textColor) {
  // A frame whose picture never loaded stays without one.
  if (picture_.HasSize())
    picture_.Set(picture);
  frameColor_ = frameColor;
  editBackColor_ = editBackColor;
  textColor_ = textColor;
  if (inner_)
    inner_->SetColors(textColor_, editBackColor_);
  InvalidateAll(true);
}

// Goes by whether the edit is shown and not by its text: a focused empty edit is shown, and so the
// prompt is not.
bool CMyEdit::ShowsPrompt() const {
  return (!inner_ || !inner_->IsShown()) && !prompt_.text.empty();
}

// A skinned edit appears with its text without being activated, and hides when emptied unless it
// has the focus. Equal ends of the selection place a caret and select nothing.
void CMyEdit::SetText(const std::string& gbk) {
  if (!inner_)
    return;
  inner_->SetText(gbk);
  if (plain_) {
    inner_->SetSel(0xFFFF, 0xFFFF);
  } else if (!gbk.empty()) {
    inner_->Show(platform::ShowMode::kShowNoActivate);
    inner_->SetSel(0xFFFF, 0xFFFF);
  } else if (!inner_->HasFocus()) {
    inner_->Show(platform::ShowMode::kHide);
  }
  InvalidateAll(false);
}

std::string CMyEdit::GetText() const {
  if (!inner_)
    return {};
  // The result is a copy cut to at most 1023 bytes; the edit keeps its whole text.
  const std::string& text = inner_->GetText();
  return text.substr(0, platform::GbkFitPrefix(text, 1023));
}

void CMyEdit::ScrollToEnd() {
  if (inner_)
    inner_->SetSel(0xFFFF, 0xFFFF);
}

void CMyEdit::SetSel(long start, long end, bool noScroll) {
  if (inner_)
    inner_->SetSel(start, end, noScroll);
}

void CMyEdit::EnableEdit(bool on) {
  Enable(on);
  if (inner_)
    inner_->Enable(on);
}

void CMyEdit::SetLook(int look) {
  // Focus can set the same look twice, directly and through the posted notice; the second call
  // costs no repaint.
  if (look_ == look)
    return;
  look_ = look;
  InvalidateAll(false);
}

// The frame's address goes along, so an owner with several fields can tell which one speaks.
void CMyEdit::NotifyOwner(uint32_t id) {
  if (owner_ && owner_->IsCreated())
    platform::SendMessage(owner_->Handle(), id, platform::WParam(reinterpret_cast<uintptr_t>(this)),
                          0);
}

void CMyEdit::HideInnerWhenEmpty() {
  if (inner_ && inner_->GetText().empty() && !inner_->HasFocus())
    inner_->Show(platform::ShowMode::kHide);
}

void CMyEdit::OnPaint(platform::DeviceContext& dc) {
  dc.FillRect(ClientRect(), frameColor_);
  const Utility::Picture* frame = picture_.Get();
  if (!frame && picture_.HasSize() && !pictureFailTold_) {
    // The header told a size, the pixels then did not decode (a damaged file): the player
    // hears of it as of a missing picture, once, after this paint.
    pictureFailTold_ = true;
    platform::MessageQueue::Current().PostTask([] { ShowNotice(kEditPictureFailed); });
  }
  if (frame) {
    // With a picture 90 high each row is 30, and look 2 is read from y 60.
    const int row = frame->Height() / 3;
    dc.DrawSurface(frame->surface, platform::Rect::FromXYWH(0, row * look_, frame->Width(), row),
                   ClientRect(), 255);
  }
  if (ShowsPrompt())
    Utility::DrawTextInRect(dc, prompt_.font, prompt_.rect, prompt_.format, prompt_.text,
                            prompt_.color);
}

void CMyEdit::OnSetFocus(platform::WindowHandle) {
  if (!inner_)
    return;
  // The edit may have been hidden while empty, so it is shown before it gets the focus.
  inner_->Show(platform::ShowMode::kShowNoActivate);
  inner_->SetFocus();
  SetLook(kLookFocused);
}

void CMyEdit::OnKillFocus(platform::WindowHandle next) {
  // Handing the focus to the inner edit is not a loss of the field's focus.
  if (inner_ && next == inner_->Handle())
    return;
  HideInnerWhenEmpty();
  if (look_ == kLookFocused)
    SetLook(kLookNormal);
}

void CMyEdit::OnMouseMove(const platform::MouseEvent&) {
  // Leave tracking is asked for once per visit; OnMouseLeave clears the flag.
  if (!tracked_) {
    tracked_ = true;
    TrackMouseLeave();
  }
  // Only the normal look turns to hover, so a focused field keeps its look under the mouse.
  if (look_ == kLookNormal)
    SetLook(kLookHover);
}

void CMyEdit::OnMouseLeave() {
  tracked_ = false;
  if (look_ == kLookHover)
    SetLook(kLookNormal);
}

void CMyEdit::OnLButtonDown(const platform::MouseEvent& e) {
  if (!inner_)
    return;
  // Posted here too, because an edit that already has the focus gets no new focus event, and the
  // owner still hears of the click.
  platform::PostMessage(Handle(), WM_EDIT_SETFOCUS);
  inner_->Show(platform::ShowMode::kShowNoActivate);
  inner_->SetFocus();
  // The point is in frame coordinates: a click at (30, 12) with the edit at (10, 5) becomes (20,
  // 7).
  inner_->PlaceCaretAt(e.point - inner_->RectInParent().TopLeft());
  SetLook(kLookFocused);
}

bool CMyEdit::OnSetCursor(platform::Point) {
  platform::SetCursor(platform::Cursor::Standard(platform::StandardCursor::kIBeam));
  return true;
}

bool CMyEdit::OnKeyDown(const platform::KeyEvent& e) {
  if (e.key == platform::kKeyTab) {
    OnTab();
    return true;
  }
  return e.key == platform::kKeyEnter && OnReturn();
}

bool CMyEdit::OnReturn() {
  if (!returnAction_)
    return false;
  // A copy: the action may give the field another one, or none.
  const std::function<void()> action = returnAction_;
  action();
  return true;
}

void CMyEdit::OnTab() {
  if (tabNext_ && tabNext_->IsCreated())
    tabNext_->SetFocus();
}

void CMyEdit::OnInnerMouseLeave() {
  // Moving from the edit onto the frame around it is not leaving the field, so the cursor's
  // present position decides whether the hover look ends.
  platform::Point cursor;
  platform::GetCursorPos(cursor);
  if (platform::WindowFromPoint(cursor) == this)
    return;
  if (look_ == kLookHover)
    SetLook(kLookNormal);
}

void CMyEdit::OnInnerChange() {
  NotifyOwner(WM_EDIT_CHANGE);
}

platform::LResult CMyEdit::OnMessage(uint32_t id, platform::WParam, platform::LParam) {
  switch (id) {
    case WM_EDIT_SETFOCUS:
      if (inner_)
        inner_->Show(platform::ShowMode::kShowNoActivate);
      SetLook(kLookFocused);
      NotifyOwner(WM_EDIT_SETFOCUS);
      break;
    case WM_EDIT_KILLFOCUS:
      // The notice was queued, so the focus may have come back by now; HideInnerWhenEmpty asks
      // again and then leaves the edit shown.
      HideInnerWhenEmpty();
      if (look_ == kLookFocused)
        SetLook(kLookNormal);
      NotifyOwner(WM_EDIT_KILLFOCUS);
      break;
    // Mouse notices change only the look and are not passed on to the owner.
    case WM_EDIT_MOUSEMOVE:
      if (look_ == kLookNormal)
        SetLook(kLookHover);
      break;
    case WM_EDIT_MOUSELEAVE:
      OnInnerMouseLeave();
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace controls

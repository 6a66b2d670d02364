/*
 * Lays out a text field and a drawn button side by side in one window and turns a completed press
 * of the button into a chooser dialog. The edit is a child window of its own; the button is only a
 * rectangle of the frame, computed afresh from the client size and the picture, so layout,
 * painting and mouse handling agree on it. Mouse events keep hot_ and pressed_, which choose the
 * cell to draw. A release over the button runs OnBrowse, whose answer goes through SetText. Text
 * changes the edit reports are passed on to the owner window.
 */
#include "controls/my_edit_browse.h"

#include "controls/control_fonts.h"
#include "controls/control_messages.h"
#include "controls/my_edit.h"
#include "platform/gfx/device_context.h"
#include "platform/ui/file_chooser.h"
#include "platform/ui/message_queue.h"

namespace controls {

using platform::Rect;

namespace {
constexpr Rect kCreateRect{0, 0, 300, 15};
constexpr long kEnd = 0xFFFF;
}  // namespace

// The edit part: hands Tab and every change of its text to the control.
class CMyEditBrowse::Inner : public platform::EditControl {
 public:
  explicit Inner(CMyEditBrowse* frame) : frame_(frame) {}
  // The window is destroyed here, while the object is still an Inner; from the base destructor
  // these overrides would no longer be reached.
  ~Inner() override { Destroy(); }

 protected:
  bool OnKeyDown(const platform::KeyEvent& e) override {
    if (e.key == platform::kKeyTab) {
      // tabNext_ is not owned, so it must stay alive until it is replaced. Tab is consumed even
      // without a next window.
      if (frame_->tabNext_ && frame_->tabNext_->IsCreated())
        frame_->tabNext_->SetFocus();
      return true;
    }
    return EditControl::OnKeyDown(e);
  }
  void OnTextChanged() override {
    EditControl::OnTextChanged();
    frame_->NotifyChange();
  }

 private:
  CMyEditBrowse* frame_;
};

// Defined here because the unique_ptr member needs Inner to be a complete type.
CMyEditBrowse::CMyEditBrowse() = default;

CMyEditBrowse::~CMyEditBrowse() {
  // The edit goes first: it calls back into this frame through a plain pointer.
  inner_.reset();
  Destroy();
}

bool CMyEditBrowse::Create(platform::Window* owner, int id, uint32_t style) {
  owner_ = owner;
  if (!CreateChild(owner, kCreateRect, id, "CMyEditBrowse",
                   (style & WS_VISIBLE) ? uint32_t(kChildVisible) : 0u))
    return false;
  platform::EditControl::Style edit;
  edit.readOnly = (style & ES_READONLY) != 0;
  edit.password = (style & ES_PASSWORD) != 0;
  edit.digitsOnly = (style & ES_NUMBER) != 0;
  // Its text is a path: one too long for the field shows its start and its end.
  edit.pathEllipsis = true;
  inner_ = std::make_unique<Inner>(this);
  if (!inner_->CreateEdit(this, Rect{}, kInnerEditId, edit))
    return false;
  // Colours set before Create were only stored; the edit gets them now.
  inner_->SetColors(textColor_, backColor_);
  Layout();
  return true;
}

// Call it after Create: the font is given only to an edit that exists. An unknown mode becomes
// kModeCustom, and the mode and font hold even when the picture fails to load.
bool CMyEditBrowse::Init(const std::string& buttonPicture, int mode) {
  picture_ = Utility::LoadSharedPicture(buttonPicture);
  mode_ = (mode == kModeFile || mode == kModeFolder) ? mode : kModeCustom;
  if (inner_)
    inner_->SetFont(GetPointFont(100));
  Layout();
  InvalidateAll(false);
  return picture_ != nullptr;
}

void CMyEditBrowse::SetSkin(const std::string& buttonPicture) {
  if (picture_) {
    // A picture that does not load leaves the button plain, as at Init.
    picture_ = Utility::LoadSharedPicture(buttonPicture);
    Layout();
  }
  InvalidateAll(true);
}

void CMyEditBrowse::SetColors(platform::ColorRef text, platform::ColorRef background) {
  textColor_ = text;
  backColor_ = background;
  if (inner_)
    inner_->SetColors(text, background);
  InvalidateAll(false);
}

void CMyEditBrowse::SetText(const std::string& gbk) {
  if (!inner_)
    return;
  inner_->SetText(gbk);
  ScrollToEnd();
}

platform::EditControl* CMyEditBrowse::InnerEdit() const {
  return inner_.get();
}

std::string CMyEditBrowse::GetText() const {
  return inner_ ? inner_->GetText() : std::string();
}

void CMyEditBrowse::ScrollToEnd() {
  if (inner_)
    inner_->SetSel(kEnd, kEnd);
}

Rect CMyEditBrowse::ButtonRect() const {
  const Rect client = ClientRect();
  const int width = picture_ ? picture_->Width() / Utility::kButtonStripColumns : kPlainButtonWidth;
  // With a client 300 wide and no picture the button spans 278 to 300 and Layout gives the edit 0
  // to 278. In a client narrower than the button the left edge stops at the client's, leaving the
  // edit no width.
  return Rect{std::max(client.left, client.right - width), client.top, client.right, client.bottom};
}

int CMyEditBrowse::ButtonCell() const {
  // A press dragged off the button shows the normal cell, and the pressed one again when the
  // pointer returns.
  if (pressed_ && hot_)
    return Utility::kCellPressed;
  return hot_ ? Utility::kCellHover : Utility::kCellNormal;
}

void CMyEditBrowse::Layout() {
  if (!inner_)
    return;
  const Rect button = ButtonRect();
  inner_->Move(Rect{0, 0, button.left, ClientRect().bottom});
}

void CMyEditBrowse::OnSize(platform::Size) {
  Layout();
}

void CMyEditBrowse::OnPaint(platform::DeviceContext& dc) {
  const Rect client = ClientRect();
  // The whole client is filled here because OnEraseBackground draws nothing.
  dc.FillRect(client, backColor_);
  const Rect button = ButtonRect();
  if (picture_) {
    const Rect cell = Utility::ButtonCellRect(picture_->surface.GetSize(), ButtonCell());
    const platform::Point at{button.left + (button.Width() - cell.Width()) / 2,
                             button.top + (button.Height() - cell.Height()) / 2};
    dc.DrawSurface(picture_->surface, cell, at);
  } else if (mode_ == kModeCustom) {
    dc.DrawText("...", GetPointFont(100), button,
                platform::kTextCenter | platform::kTextVCenter | platform::kTextSingleLine,
                textColor_);
  }
}

void CMyEditBrowse::SetHot(bool hot) {
  if (hot_ == hot)
    return;
  hot_ = hot;
  Invalidate(ButtonRect(), false);
}

void CMyEditBrowse::OnMouseMove(const platform::MouseEvent& e) {
  // One leave request is enough until OnMouseLeave clears the flag; the next move then asks again.
  if (!tracked_) {
    TrackMouseLeave();
    tracked_ = true;
  }
  SetHot(ButtonRect().Contains(e.point));
}

void CMyEditBrowse::OnMouseLeave() {
  tracked_ = false;
  // During a press the capture keeps moves coming, and they decide hot_ instead.
  if (!pressed_)
    SetHot(false);
}

void CMyEditBrowse::OnLButtonDown(const platform::MouseEvent& e) {
  if (!ButtonRect().Contains(e.point) || !IsEnabled())
    return;
  pressed_ = true;
  hot_ = true;
  SetCapture();
  Invalidate(ButtonRect(), false);
}

void CMyEditBrowse::OnLButtonUp(const platform::MouseEvent& e) {
  if (!pressed_)
    return;
  // Cleared before the capture is released, so the press is already over if OnCaptureLost runs
  // from that call.
  pressed_ = false;
  ReleaseCapture();
  const bool over = ButtonRect().Contains(e.point);
  hot_ = over;
  Invalidate(ButtonRect(), false);
  // Last, because browsing may end this object's life; no member is touched after it.
  if (over)
    OnBrowse();
}

void CMyEditBrowse::OnCaptureLost() {
  // The press is cancelled: a later button release finds pressed_ false and opens no chooser.
  pressed_ = false;
  Invalidate(ButtonRect(), false);
}

void CMyEditBrowse::OnBrowse() {
  if (mode_ != kModeFolder && mode_ != kModeFile)
    return;
  // The queue is served while the chooser is open: this control may be gone afterwards.
  const platform::WindowHandle self = Handle();
  const std::optional<std::string> chosen =
      mode_ == kModeFolder ? platform::BrowseForFolder(TopLevel(), browseTitle_, GetText())
                           : platform::BrowseForFile(TopLevel(), browseTitle_, GetText());
  // Without an answer the old text stays. The local handle is tested before any member is used.
  if (chosen && platform::IsWindow(self))
    SetText(*chosen);
}

void CMyEditBrowse::NotifyChange() {
  // Sent, not posted: the owner's handler has finished before the edit's change handling returns.
  if (owner_ && owner_->IsCreated())
    platform::SendMessage(owner_->Handle(), WM_EDIT_CHANGE,
                          reinterpret_cast<platform::WParam>(this), 0);
}

}  // namespace controls

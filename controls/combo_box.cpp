/*
 * Joins an edit field, a pop-up list and a painted arrow into one combo box. Keys pressed in the
 * edit pass through the box's FilterKey first, and a choice made in the list or with the arrow
 * keys ends in OnChoose, which fills the edit and tells the owner. The list holds the current
 * selection, while the edit only shows its text, so methods that change one must update the other.
 * Create makes the windows; mouse handling and painting share the arrow's state.
 */
#include "controls/combo_box.h"

#include "controls/control_fonts.h"
#include "controls/control_messages.h"
#include "platform/gfx/device_context.h"
#include "platform/ui/message_queue.h"

namespace controls {

// ---- ComboEdit --------------------------------------------------------------------

bool ComboEdit::OnKeyDown(const platform::KeyEvent& e) {
  if (box_->FilterKey(e))
    return true;
  return EditControl::OnKeyDown(e);
}

bool ComboEdit::OnChar(const std::string& gbkText) {
  // Typed text arrives apart from key presses, so it has to be swallowed here too when the
  // keyboard is disabled.
  if (!box_->KeyboardEnabled())
    return true;
  return EditControl::OnChar(gbkText);
}

void ComboEdit::OnKillFocus(platform::WindowHandle next) {
  EditControl::OnKillFocus(next);
  box_->ShowDropDown(false);
}

// ---- CMyComboBox ------------------------------------------------------------------

CMyComboBox::CMyComboBox()
    : edit_(std::make_unique<ComboEdit>(this)), list_(std::make_unique<platform::ListBox>()) {}

CMyComboBox::~CMyComboBox() {
  list_.reset();
  edit_.reset();
  // The box's own window goes last, since both parts were created with it as their parent.
  Destroy();
}

bool CMyComboBox::Create(platform::Window* owner, int id) {
  owner_ = owner;
  if (!CreateChild(owner, {0, 0, 100, 20}, id, "CMyComboBox", kChildVisible | kChildTabStop))
    return false;
  platform::EditControl::Style s;
  // The box itself is the tab stop and passes the focus on to the edit in OnSetFocus; a second
  // stop here would make Tab halt twice.
  s.tabStop = false;
  if (!edit_->CreateEdit(this, {2, 2, 100 - kArrowWidth, 18}, 1001, s))
    return false;
  if (!list_->CreatePopup(this))
    return false;
  list_->onChoose = [this](int index) { OnChoose(index); };
  LayoutEdit();
  return true;
}

void CMyComboBox::Init(const std::string& folder, const std::string& arrowPicture,
                       platform::ColorRef background, platform::ColorRef text, bool keyboardEnabled,
                       bool useYaHei) {
  folder_ = folder;
  keyboard_ = keyboardEnabled;
  arrow_ = Utility::LoadSharedPicture(folder + arrowPicture);
  background_ = background;
  text_ = text;
  const platform::Font font = useYaHei ? GetPointFont(95, "微软雅黑") : GetPointFont(110, "宋体");
  edit_->SetFont(font);
  edit_->SetColors(text, background);
  list_->SetFont(font);
  list_->SetColors(text, background, platform::MakeRgb(0, 120, 215),
                   platform::MakeRgb(255, 255, 255));
  // The test lets the look be set before the window exists.
  if (IsCreated())
    InvalidateAll(true);
}

void CMyComboBox::InitSaveManager(const std::string& folder, const std::string& arrowPicture,
                                  platform::ColorRef fill) {
  folder_ = folder;
  keyboard_ = true;
  // Makes FilterKey return at once, so Tab, the arrows and Escape all go to the edit's own
  // handling.
  filterKeys_ = false;
  arrow_ = Utility::LoadSharedPicture(folder + arrowPicture);
  background_ = fill;
  const platform::Font font = GetPointFont(125, "宋体");
  edit_->SetFont(font);
  list_->SetFont(font);
  if (IsCreated())
    InvalidateAll(true);
}

platform::Rect CMyComboBox::ArrowRect() const {
  const platform::Size s = GetSize();
  return {s.width - kArrowWidth, 0, s.width, s.height};
}

void CMyComboBox::LayoutEdit() {
  // A size change can arrive while the box is being created, before the edit has a window.
  if (!edit_->IsCreated())
    return;
  const platform::Size s = GetSize();
  // For a box of 100 x 20 the edit spans x 2 to 81 and y 2 to 18, one pixel short of the arrow at
  // 82.
  edit_->Move({2, 2, s.width - kArrowWidth - 1, s.height - 2});
}

void CMyComboBox::OnSize(platform::Size) {
  LayoutEdit();
}

int CMyComboBox::AddString(const std::string& gbk) {
  return list_->AddString(gbk);
}

void CMyComboBox::ResetContent() {
  list_->ResetContent();
  edit_->SetText("");
}

int CMyComboBox::GetCount() const {
  return list_->GetCount();
}

int CMyComboBox::SetCurSel(int index) {
  list_->SetCurSel(index);
  // Text and result are read back from the list, so they follow what it accepted, not the index
  // passed in. The owner is not told; only OnChoose does that.
  edit_->SetText(list_->GetText(list_->GetCurSel()));
  return list_->GetCurSel();
}

int CMyComboBox::GetCurSel() const {
  return list_->GetCurSel();
}

std::string CMyComboBox::GetLBText(int index) const {
  return list_->GetText(index);
}

std::string CMyComboBox::GetWindowText() const {
  return edit_->GetText();
}

bool CMyComboBox::IsDroppedDown() const {
  return list_->IsShown();
}

void CMyComboBox::ShowDropDown(bool show) {
  if (!list_->IsCreated() || show == list_->IsShown())
    return;
  if (show)
    list_->ShowBelow(WindowRect());
  else
    list_->Show(platform::ShowMode::kHide);
}

void CMyComboBox::OnChoose(int index) {
  // The edit is filled before the message is sent, so the owner's handler already reads the new
  // text.
  edit_->SetText(list_->GetText(index));
  edit_->SelectAll();
  if (owner_ && owner_->IsCreated())
    platform::SendMessage(owner_->Handle(), WM_COMBO_SELCHANGE, platform::WParam(Id()), index);
}

void CMyComboBox::SetArrowState(int state) {
  if (arrowState_ == state)
    return;
  arrowState_ = state;
  Invalidate(ArrowRect(), true);
}

void CMyComboBox::OnPaint(platform::DeviceContext& dc) {
  // Background erasing is suppressed, so the whole client area must be filled here.
  dc.FillRect(ClientRect(), background_);
  if (arrow_) {
    // A strip 72 wide has cells of 18, and state 2 starts at x 36.
    const int cell = arrow_->Width() / 4;
    dc.DrawSurface(arrow_->surface,
                   platform::Rect::FromXYWH(cell * arrowState_, 0, cell, arrow_->Height()),
                   ArrowRect(), 255);
  }
}

void CMyComboBox::OnMouseMove(const platform::MouseEvent& e) {
  // Leave tracking is requested once per visit; OnMouseLeave clears the flag so that the next
  // entry asks again.
  if (!tracking_) {
    tracking_ = true;
    TrackMouseLeave();
  }
  if (ArrowRect().Contains(e.point)) {
    // A pressed arrow keeps its look while the mouse moves within it; moving off it resets it.
    if (arrowState_ != 2)
      SetArrowState(1);
  } else {
    SetArrowState(0);
  }
}

void CMyComboBox::OnMouseLeave() {
  tracking_ = false;
  // Only the hover look is cleared; a pressed arrow waits for the release or the next move.
  if (arrowState_ == 1)
    SetArrowState(0);
}

void CMyComboBox::OnLButtonDown(const platform::MouseEvent& e) {
  edit_->SetFocus();
  if (ArrowRect().Contains(e.point))
    SetArrowState(2);
  // A press anywhere on the box's own surface opens or closes the list, though only one on the
  // arrow shows the pressed cell.
  ShowDropDown(!IsDroppedDown());
}

void CMyComboBox::OnLButtonUp(const platform::MouseEvent& e) {
  if (ArrowRect().Contains(e.point))
    SetArrowState(1);
  else
    SetArrowState(0);
}

void CMyComboBox::OnSetFocus(platform::WindowHandle) {
  edit_->SetFocus();
}

bool CMyComboBox::FilterKey(const platform::KeyEvent& e) {
  if (!filterKeys_)
    return false;
  // Tab comes before the keyboard test so that the hop works with the keyboard disabled. It is
  // consumed even when there is no window to go to.
  if (e.key == platform::kKeyTab) {
    if (tabNext_ && tabNext_->IsCreated())
      tabNext_->SetFocus();
    return true;
  }
  if (!keyboard_)
    return true;
  if (e.key == platform::kKeyDown || e.key == platform::kKeyUp) {
    const int count = GetCount();
    if (count == 0)
      return true;
    int next = GetCurSel() + (e.key == platform::kKeyDown ? 1 : -1);
    // Clamps to the list's ends without wrapping. With five entries, Down at 4 gives 5 and is cut
    // to 4, so nothing is reported; with no selection (-1), Down and Up both choose 0.
    next = next < 0 ? 0 : next >= count ? count - 1 : next;
    if (next != GetCurSel()) {
      // SetCurSel moves the list's selection and OnChoose then notifies the owner; neither does
      // both.
      SetCurSel(next);
      OnChoose(next);
    }
    return true;
  }
  // Escape is consumed only while the list is open; otherwise it passes on to the edit.
  if (e.key == platform::kKeyEscape && IsDroppedDown()) {
    ShowDropDown(false);
    return true;
  }
  return false;
}

bool CMyComboBox::OnKeyDown(const platform::KeyEvent& e) {
  return FilterKey(e);
}

}  // namespace controls

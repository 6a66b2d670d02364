/*
 * Runs a modal dialog that collects a receiver and a count and asks the host to give the prop
 * away. SetProp must come before DoModal, because Create takes its pictures from the skin folder
 * set there and Give compares the count with the number stored there. While the dialog runs,
 * OnMessage keeps the count in range and updates the numerals that OnPaintContent draws. A button
 * press ends the run, and OK calls Give first.
 */
#include "lobby/shop/prop_giving_dlg.h"

#include <limits>

#include "controls/control_fonts.h"
#include "controls/control_messages.h"
#include "lobby/core/caches.h"
#include "lobby/shop/prop_edit.h"
#include "platform/ui/message_queue.h"
#include "utility/draw/draw.h"
#include "utility/text/fields.h"

namespace lobby {

namespace {
constexpr platform::Rect kCountRect{220, 100, 340, 120};
constexpr platform::Rect kNameRect{40, 2, 160, 22};
constexpr platform::Point kPictureAt{19, 48};
constexpr char kFont[] = "微软雅黑,20,0";
constexpr platform::ColorRef kOutline = 0x9B2E02;
}  // namespace

CPropGivingDlg::CPropGivingDlg(IPropHost& host, platform::Window* owner)
    : host_(host), owner_(owner) {
  SetBackground("bkg.png");
  SetCaption(kWholeWindow);
}

CPropGivingDlg::~CPropGivingDlg() {
  // Both edits were created with this window as their parent, so they are released before it is
  // destroyed.
  receiver_.reset();
  count_.reset();
  Destroy();
}

void CPropGivingDlg::SetProp(const std::string& skinFolder, int32_t propId, int32_t held) {
  SetSkinFolder(skinFolder);
  propId_ = propId;
  // This is a snapshot: a change in the bag while the dialog is open does not reach the check in
  // Give.
  held_ = held;
  prop_ = host_.GetPropInfo(propId);
}

bool CPropGivingDlg::Create() {
  CreateParams p;
  // An owner whose window does not exist yet is left out, and the dialog is then created without
  // one.
  p.owner = owner_ && owner_->IsCreated() ? owner_ : nullptr;
  p.rect = {0, 0, 380, 180};
  p.toolWindow = true;
  p.className = "CPropGivingDlg";
  // The qualified name is needed because this class's own Create hides the base one.
  if (!Window::Create(p))
    return false;
  // The size follows the background picture; without one the 380 by 180 above stays. It is settled
  // before the centring.
  if (const Utility::Picture* background = Background())
    SetSize({background->Width(), background->Height()});
  if (platform::Window* main = host_.MainWindow())
    CenterOn(main);
  buttons_ = controls::CreateBtnGroup();
  buttons_->Init(this, this, 0xFFFFFF, false);
  buttons_->AddBtn(kGivingClose, SkinFolder() + "../common/btn_cls.png", 325, 4, true, 0, false);
  buttons_->AddBtn(kGivingOk, SkinFolder() + "btn_ok.png", 130, 128, true, 0, false);
  buttons_->AddBtn(kGivingCancel, SkinFolder() + "btn_cancel.png", 240, 128, true, 0, false);
  SetParts({buttons_.get()});
  PropEditSpec spec;
  spec.prompt = "输入数字ID";
  receiver_ = MakePropEdit(this, SkinFolder(), spec, {220, 42});
  // The same spec serves both edits with just the prompt changed, so both take up to 10
  // characters.
  spec.prompt = "输入赠送数量";
  count_ = MakePropEdit(this, SkinFolder(), spec, {220, 77});
  // Tab moves back and forth between the two edits, which needs both to exist.
  if (receiver_ && count_) {
    receiver_->SetTabNext(count_.get());
    count_->SetTabNext(receiver_.get());
  }
  return true;
}

int CPropGivingDlg::DoModal() {
  // -1 reports that the window could not be created and is none of the button ids.
  if (!IsCreated() && !Create())
    return -1;
  return platform::MessageQueue::Current().RunModal(*this);
}

void CPropGivingDlg::OnBtnClick(int id) {
  if (id != kGivingClose && id != kGivingOk && id != kGivingCancel)
    return;
  // Give runs before the modal loop ends, and its outcome does not matter here: the dialog closes
  // after a refusal too.
  if (id == kGivingOk && host_.MainWindow())
    Give();
  if (IsInModalRun())
    platform::MessageQueue::EndModal(*this, id);
}

void CPropGivingDlg::Give() {
  // An ID beyond what an int32 holds is no player's.
  const int64_t receiver = receiver_ ? EditNumber(receiver_->GetText()) : 0;
  const int64_t count = count_ ? EditNumber(count_->GetText()) : 0;
  // The first failing check decides the notice. With 5 held, a count of 6 gets kGiveShortText, and
  // an empty count edit reads 0 and gets kGiveBadCountText. Once the count is known not to exceed
  // held_, its cast to int32_t cannot lose anything.
  if (receiver == host_.OwnUserId())
    host_.ShowMsgBox(1, kGiveToSelfText);
  else if (count < 1)
    host_.ShowMsgBox(1, kGiveBadCountText);
  else if (count > held_)
    host_.ShowMsgBox(1, kGiveShortText);
  else if (receiver <= std::numeric_limits<int32_t>::max())
    host_.RequestGiveProp(propId_, int32_t(count), int32_t(receiver));
}

platform::LResult CPropGivingDlg::OnMessage(uint32_t id, platform::WParam w, platform::LParam l) {
  if (id == controls::WM_EDIT_CHANGE && count_ &&
      w == platform::WParam(reinterpret_cast<uintptr_t>(count_.get()))) {
    // An emptied edit sets the value to 0, unlike the purchase dialog, which keeps the last
    // quantity.
    countValue_ = ClampEditCount(*count_);
    Invalidate(kCountRect, false);
  }
  return CSkinWnd::OnMessage(id, w, l);
}

void CPropGivingDlg::OnPaintContent(platform::DeviceContext& dc) {
  if (const Utility::Picture* picture = GetPropImage(propId_))
    dc.DrawSurface(picture->surface, picture->Bounds(), kPictureAt);
  const platform::Font font = controls::GetFont(kFont);
  Utility::DrawOutlinedText(dc, font, 0, prop_.name, 0xFFFFFF, kOutline, kNameRect);
  Utility::DrawOutlinedText(dc, font, 0, Utility::ToChineseCapitalNumber(countValue_), 0xFFFFFF,
                            kOutline, kCountRect);
}

}  // namespace lobby

/*
 * Runs the modal sale of one prop around a single number, quantity_. SetProp comes first, because
 * Create builds its picture paths from the skin folder and Sell checks against the held count.
 * Typing in the edit or clicking the all button updates quantity_ and invalidates the value area,
 * and the next paint works out the worth from it. OK goes through Sell to the host, and the id of
 * the closing button becomes the result of DoModal.
 */
#include "lobby/shop/sale_dlg.h"

#include "controls/control_fonts.h"
#include "controls/control_messages.h"
#include "lobby/core/caches.h"
#include "lobby/shop/prop_edit.h"
#include "platform/ui/message_queue.h"
#include "utility/draw/draw.h"
#include "utility/text/text_format.h"

namespace lobby {

namespace {
constexpr platform::Rect kValueRect{215, 78, 365, 98};
constexpr platform::Rect kNameRect{40, 2, 160, 22};
constexpr platform::Point kPictureAt{19, 48};
constexpr char kFont[] = "微软雅黑,20,0";
}  // namespace

// Integer division drops the rest from 100 pieces on: 99 of prop 1200 read 9900万, 100 read 1亿 and
// 250 read 2亿. A prop outside the four listed ids gets the currency word alone.
std::string SaleValueText(int32_t propId, int32_t q) {
  std::string value;
  if (propId == 1200 || propId == 1206)  // worth 100万 each
    value = q < 100 ? FormatString("%d万", q * 100) : FormatString("%d亿", q / 100);
  else if (propId == 1201 || propId == 1202)  // worth 1万 each
    value = FormatString("%d万", q);
  return value + "金币";
}

CSaleDlg::CSaleDlg(IPropHost& host, platform::Window* owner) : host_(host), owner_(owner) {
  SetBackground("bkg.png");
  SetCaption(kWholeWindow);
}

CSaleDlg::~CSaleDlg() {
  // The edit was built on this dialog's window, so it goes before the window does.
  edit_.reset();
  Destroy();
}

void CSaleDlg::SetProp(int32_t propId, const std::string& skinFolder, int32_t held) {
  propId_ = propId;
  prop_ = host_.GetPropInfo(propId);
  held_ = held;
  SetSkinFolder(skinFolder);
}

bool CSaleDlg::Create() {
  CreateParams p;
  p.owner = owner_ && owner_->IsCreated() ? owner_ : nullptr;
  p.rect = {0, 0, 380, 170};
  p.toolWindow = true;
  p.className = "CSaleDlg";
  if (!Window::Create(p))
    return false;
  // The size given at creation is provisional. The background sets the final one, and centring
  // follows because it depends on the size.
  if (const Utility::Picture* background = Background())
    SetSize({background->Width() + 1, background->Height() + 1});
  if (platform::Window* main = host_.MainWindow())
    CenterOn(main);
  buttons_ = controls::CreateBtnGroup();
  buttons_->Init(this, this, 0xFFFFFF, false);
  buttons_->AddBtn(kSaleClose, SkinFolder() + "../common/btn_cls.png", 325, 4, true, 0, false);
  buttons_->AddBtn(kSaleOk, SkinFolder() + "btn_ok.png", 130, 118, true, 0, false);
  buttons_->AddBtn(kSaleCancel, SkinFolder() + "btn_cancel.png", 240, 118, true, 0, false);
  buttons_->AddBtn(kSaleAll, SkinFolder() + "btn_all.png", 285, 42, true, 0, false);
  SetParts({buttons_.get()});
  PropEditSpec spec;
  spec.prompt = "输入出售数量";
  edit_ = MakePropEdit(this, SkinFolder(), spec, {215, 44});
  quantity_ = 1;
  if (edit_)
    edit_->SetText("1");
  return true;
}

int CSaleDlg::DoModal() {
  if (!IsCreated() && !Create())
    return -1;
  return platform::MessageQueue::Current().RunModal(*this);
}

void CSaleDlg::OnBtnClick(int id) {
  switch (id) {
    case kSaleAll:
      if (held_ >= 1) {
        quantity_ = held_;
        if (edit_) {
          // The edit's own bound takes it to 9999 and the value follows.
          edit_->SetText(FormatString("%d", held_));
          quantity_ = ClampEditCount(*edit_);
        }
        Invalidate(kValueRect, false);
      }
      return;
    case kSaleOk:
      if (host_.MainWindow())
        Sell();
      break;
    case kSaleClose:
    case kSaleCancel:
      break;
    default:
      return;
  }
  // A refused sale ends the dialog just as a sent one does, since Sell reports nothing back.
  // Outside a modal run there is nothing to end.
  if (IsInModalRun())
    platform::MessageQueue::EndModal(*this, id);
}

void CSaleDlg::Sell() {
  if (quantity_ <= 0)
    host_.ShowMsgBox(1, kSaleBadCountText);
  else if (held_ < quantity_)
    host_.ShowMsgBox(1, kSaleShortText);
  else
    host_.UseProp(propId_, quantity_);
}

platform::LResult CSaleDlg::OnMessage(uint32_t id, platform::WParam w, platform::LParam l) {
  if (id == controls::WM_EDIT_CHANGE && edit_ &&
      w == platform::WParam(reinterpret_cast<uintptr_t>(edit_.get()))) {
    // An emptied edit stores a count of 0 even though the worth is not redrawn, so a following OK
    // is refused by Sell.
    quantity_ = ClampEditCount(*edit_);
    // An emptied edit leaves the last value on screen.
    if (quantity_ != 0)
      Invalidate(kValueRect, false);
  }
  return CSkinWnd::OnMessage(id, w, l);
}

void CSaleDlg::OnPaintContent(platform::DeviceContext& dc) {
  if (const Utility::Picture* picture = GetPropImage(propId_))
    dc.DrawSurface(picture->surface, picture->Bounds(), kPictureAt);
  const platform::Font font = controls::GetFont(kFont);
  Utility::DrawOutlinedText(dc, font, 0, prop_.name, 0xFFFFFF, 0x9B2E02, kNameRect);
  Utility::DrawTextInRect(dc, font, kValueRect, 0, ValueText(), 0x00F8FF);
}

}  // namespace lobby

/*
 * Builds and runs the two gift receipts as modal dialogs from one class, with a Layout holding the
 * differences in pictures, places and buttons. The receipt, prop name and cut folder have to be
 * set before DoModal, because Create turns them into labels once and painting reads just those
 * labels. The virtual MakeLabels chooses which set of rows is built. A button press ends the modal
 * run with its id, the copy button after saving the picture.
 */
#include "lobby/bank/give_recode_dlg.h"

#include "base/log_thread.h"
#include "controls/control_fonts.h"
#include "platform/ui/message_queue.h"
#include "utility/draw/draw.h"
#include "utility/screen_shot.h"
#include "utility/text/fields.h"
#include "utility/text/text_format.h"
#include "utility/text/time_format.h"

namespace lobby {

namespace {

using controls::EditPrompt;
using platform::Rect;

constexpr platform::ColorRef kLabelColor = 0xE1E1E1;
constexpr platform::ColorRef kOutlineColor = 0x000000;
constexpr char kLabelFont[] = "微软雅黑,20,0";

// The dialog keeps a reference to its layout, not a copy, so a layout has to outlive the dialogs
// made with it; these two live as long as the program.
const CGiveRecodeDlg::Layout kPropLayout{/*background=*/"bkg.png",
                                         /*extra=*/0,
                                         /*stamp=*/{215, 245},
                                         /*stampUnderLabels=*/false,
                                         /*close=*/{362, 4},
                                         /*copy=*/{50, 378},
                                         /*cancel=*/true,
                                         /*roundCorners=*/false};
// The values follow the field order named above, so a field added to Layout has to be placed alike
// in both.
const CGiveRecodeDlg::Layout kGoldLayout{"bkggold.png", 1,          {205, 285}, true,
                                         {320, 10},     {125, 400}, false,      true};

EditPrompt Label(std::string text, const Rect& rect) {
  EditPrompt label;
  label.text = std::move(text);
  label.font = controls::GetFont(kLabelFont);
  label.color = kLabelColor;
  label.format = 0;  // left, top
  label.rect = rect;
  return label;
}

std::string Number(int32_t value) {
  return std::to_string(value);
}

}  // namespace

// The count fills one row with two labels. For a count of 12 the first draws "12    -    " from x
// 130 and the second draws the number in Chinese capitals with its unit from x 185. The unit is
// fixed, whatever the prop. A result other than 0 reads as failed.
std::vector<EditPrompt> PropReceiptLabels(const GiveReceipt& r, const std::string& propName) {
  return {
      Label(r.senderNickname, {130, 105, 330, 125}),
      Label(Number(r.senderId), {130, 136, 330, 156}),
      Label(propName, {130, 163, 330, 183}),
      Label(FormatString("%d    -    ", r.count), {130, 191, 330, 211}),
      Label(Utility::ToChineseCapitalNumber(r.count) + "  个", {185, 191, 385, 211}),
      Label(r.number, {130, 220, 330, 240}),
      Label(r.receiverNickname, {130, 249, 330, 269}),
      Label(Number(r.receiverId), {130, 279, 330, 299}),
      Label(FormatDateTime(r.time), {130, 308, 330, 328}),
      Label(r.result == 0 ? "成功" : "失败", {130, 337, 330, 357}),
  };
}

// The amount stands in two rows, once with grouped thousands and once in Chinese capitals. The
// result has no row here, so this receipt suits a transfer that is already known to have gone
// through.
std::vector<EditPrompt> GoldReceiptLabels(const GiveReceipt& r) {
  return {
      Label(r.senderNickname, {135, 105, 365, 125}),
      Label(Number(r.senderId), {135, 135, 365, 155}),
      Label(r.receiverNickname, {135, 165, 365, 185}),
      Label(Number(r.receiverId), {135, 195, 365, 215}),
      Label(Utility::FormatThousands(r.count), {135, 225, 365, 245}),
      Label(Utility::ToChineseCapitalNumber(r.count), {135, 255, 365, 275}),
      Label(r.number, {135, 286, 365, 306}),
      Label(FormatDateTime(r.time), {135, 317, 365, 337}),
  };
}

CGiveRecodeDlg::CGiveRecodeDlg(platform::Window* owner) : CGiveRecodeDlg(owner, kPropLayout) {}

CGiveRecodeDlg::CGiveRecodeDlg(platform::Window* owner, const Layout& layout)
    : owner_(owner), layout_(layout) {
  SetBackground(layout.background);
  SetCaption(kWholeWindow);
  if (layout.roundCorners)
    SetRoundCorners(5, 5);
}

// The window is destroyed while the buttons and labels still exist; by the time the base
// destructor runs, these members are gone.
CGiveRecodeDlg::~CGiveRecodeDlg() {
  Destroy();
}

void CGiveRecodeDlg::SetReceipt(const std::string& skinFolder, const GiveReceipt& receipt) {
  SetSkinFolder(skinFolder);
  receipt_ = receipt;
}

std::vector<EditPrompt> CGiveRecodeDlg::MakeLabels() const {
  return PropReceiptLabels(receipt_, propName_);
}

bool CGiveRecodeDlg::Create() {
  CreateParams params;
  // An owner whose window does not exist is passed as none, and the receipt still runs.
  params.owner = owner_ && owner_->IsCreated() ? owner_ : nullptr;
  params.rect = {0, 0, 400, 420};
  // The cancel flag also tells the prop receipt from the gold one here.
  params.className = layout_.cancel ? "CGiveRecodeDlg" : "CGoldGiveRecodeDlg";
  if (!Window::Create(params))
    return false;
  // Without its background the dialog keeps its first size and place.
  if (const Utility::Picture* background = Background()) {
    // With an extra of 1, a background of 400 by 420 gives a window of 401 by 421.
    SetSize({background->Width() + layout_.extra, background->Height() + layout_.extra});
    CenterOnWorkArea();
  }
  buttons_ = controls::CreateBtnGroup();
  buttons_->Init(this, this, 0xFFFFFF, false);
  buttons_->AddBtn(kReceiptClose, SkinFolder() + "../common/btn_cls.png", layout_.close.x,
                   layout_.close.y, true, controls::kBtnNormal, false);
  buttons_->AddBtn(kReceiptCopy, SkinFolder() + "btn_copy.png", layout_.copy.x, layout_.copy.y,
                   true, controls::kBtnNormal, false);
  if (layout_.cancel)
    buttons_->AddBtn(kReceiptCancel, SkinFolder() + "btn_cancel.png", 200, 378, true,
                     controls::kBtnNormal, false);
  SetParts({buttons_.get()});
  // Made here and not in the constructor, where the virtual call could not reach the gold
  // receipt's version and the receipt would still be empty.
  labels_ = MakeLabels();
  return true;
}

// A window that already exists is run as it is, with the labels made when it was created.
int CGiveRecodeDlg::DoModal() {
  if (!IsCreated() && !Create())
    return -1;
  return platform::MessageQueue::Current().RunModal(*this);
}

void CGiveRecodeDlg::OnBtnClick(int id) {
  if (id != kReceiptClose && id != kReceiptCopy && id != kReceiptCancel)
    return;
  // The copy is taken before the modal run ends, while the dialog still has its surface to save
  // from.
  if (id == kReceiptCopy)
    SaveCopy();
  platform::MessageQueue::EndModal(*this, id);
}

void CGiveRecodeDlg::SaveCopy() {
  // The picture is what the player sees now.
  UpdateNow();
  Utility::CScreenShot shot;
  shot.SetSaveFolder(cutPath_);
  // An empty path means that nothing was saved. This is only logged: the dialog closes with the
  // copy button's id all the same, so a caller has to look at SavedPath to tell.
  savedPath_ = shot.SavePng(GetSurface(), ClientRect());
  if (savedPath_.empty())
    Base::CLogThread::Writef(Base::CLogThread::kWarning,
                             "CGiveRecodeDlg::OnBtnClick receipt not saved in the cut folder");
}

void CGiveRecodeDlg::OnPaintContent(platform::DeviceContext& dc) {
  // The order decides what stays readable where the two meet. The gold stamp starts at y 285,
  // level with the serial number's row at 286, and is drawn first so that the text lies over it.
  // The prop stamp, from y 245, goes over the rows instead.
  if (layout_.stampUnderLabels) {
    DrawStamp(dc);
    DrawLabels(dc);
  } else {
    DrawLabels(dc);
    DrawStamp(dc);
  }
}

void CGiveRecodeDlg::DrawStamp(platform::DeviceContext& dc) {
  if (const Utility::Picture* stamp = Skin("stamp.png"))
    dc.DrawSurface(stamp->surface, stamp->Bounds(), layout_.stamp);
}

void CGiveRecodeDlg::DrawLabels(platform::DeviceContext& dc) {
  for (const EditPrompt& label : labels_)
    if (!label.text.empty())
      Utility::DrawOutlinedText(dc, label.font, label.format, label.text, label.color,
                                kOutlineColor, label.rect);
}

void CGiveRecodeDlg::OnReloadSkin() {
  // Before Create there is nothing to change; Create takes its pictures from the skin folder set
  // by then.
  if (!buttons_)
    return;
  buttons_->SetBtnImage(kReceiptClose, SkinFolder() + "../common/btn_cls.png");
  buttons_->SetBtnImage(kReceiptCopy, SkinFolder() + "btn_copy.png");
  buttons_->SetBtnImage(kReceiptCancel, SkinFolder() + "btn_cancel.png");
}

CGoldGiveRecodeDlg::CGoldGiveRecodeDlg(platform::Window* owner)
    : CGiveRecodeDlg(owner, kGoldLayout) {}

std::vector<EditPrompt> CGoldGiveRecodeDlg::MakeLabels() const {
  return GoldReceiptLabels(Receipt());
}

}  // namespace lobby

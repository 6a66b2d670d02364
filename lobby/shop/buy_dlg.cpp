/*
 * Lets the player choose a quantity of one goods entry and sends the buy request when the sum held
 * covers it. Init builds the window, buttons and edit; ShowGoods then loads an entry and resets
 * the quantity to 1. Typing arrives through OnMessage and the minus and plus buttons through
 * SetQuantity, and both update quantity_, from which the amount line is painted. Purchase reads
 * the edit again, checks the sum against the gold or gold bars held and hands the request to the
 * host.
 */
#include "lobby/shop/buy_dlg.h"

#include <algorithm>

#include "controls/control_fonts.h"
#include "controls/control_messages.h"
#include "lobby/core/caches.h"
#include "lobby/shop/prop_edit.h"
#include "utility/draw/draw.h"
#include "utility/text/text_format.h"

namespace lobby {

using platform::Rect;

namespace {
constexpr Rect kPriceRect{242, 64, 342, 84};
constexpr Rect kAmountRect{242, 89, 342, 109};
constexpr Rect kNameRect{10, 8, 195, 28};
constexpr platform::Point kPictureAt{19, 48};
constexpr char kFont[] = "微软雅黑,20,0";
constexpr int kCaptionRows = 41;  // a press drags the dialog with y at most 40

PropEditSpec QuantityEditSpec(bool redSkin) {
  PropEditSpec spec;
  spec.style = controls::ES_NUMBER | controls::ES_AUTOHSCROLL | controls::ES_CENTER;
  spec.inner = {5, 1, 53, 21};
  // Four characters are just enough for 9999, the highest count allowed.
  spec.limit = 4;
  // The red skin keeps the default colours of PropEditLook.
  if (!redSkin)
    spec.look = {0x793518, 0x793518, 0xFFFFFF};
  return spec;
}
}  // namespace

// The division drops the remainder: 99999 stays "99999", 100000 becomes "10万" and 129999 becomes
// "12万".
std::string BuyValueText(int64_t value) {
  if (value < 100000)
    return FormatString("%lld", static_cast<long long>(value));
  return FormatString("%lld万", static_cast<long long>(value / 10000));
}

int64_t BuyAmountDue(const GoodsInfo& goods, int32_t quantity) {
  // The quantity is widened before the multiplication, so the product is formed in 64 bits.
  return int64_t(quantity) * goods.price;
}

CBuyDlg::CBuyDlg(IPropHost& host) : host_(host) {
  SetBackground("buybkg.png");
  SetCaption(TopRows(kCaptionRows));
  SetRoundCorners(5, 5);
}

CBuyDlg::~CBuyDlg() {
  // The edit was created with this window as its parent, so it is released before the window is
  // destroyed.
  edit_.reset();
  Destroy();
}

// Picks the text colours for the current skin. Outside the red skin the name colour also depends
// on `reloaded`: white after Init, 0xFF6600 after a skin reload.
void CBuyDlg::ApplyColors(bool reloaded) {
  if (host_.RedSkin()) {
    nameColor_ = 0xFF6600;
    labelColor_ = 0xFFFFFF;
    goldColor_ = 0xEBE7CF;
    barColor_ = 0x00F8FF;
  } else {
    nameColor_ = reloaded ? 0xFF6600 : 0xFFFFFF;
    labelColor_ = 0x4A4224;
    goldColor_ = barColor_ = 0x333333;
  }
}

bool CBuyDlg::Init(platform::Window* shop, const std::string& skinFolder) {
  shop_ = shop;
  SetSkinFolder(skinFolder);
  CreateParams p;
  // Without a shop the dialog has no owner and is not centred.
  p.owner = shop ? shop->TopLevel() : nullptr;
  p.toolWindow = true;
  p.rect = {0, 0, 350, 170};
  p.className = "CBuyDlg";
  if (!IsCreated() && !Create(p))
    return false;
  // Sized before the centring below, which has to work with the final size.
  SizeToBackground({1, 1});
  if (shop)
    CenterOn(shop);
  buttons_ = controls::CreateBtnGroup();
  buttons_->Init(this, this, 0xFFFFFF, false);
  buttons_->AddBtn(kBuyClose, SkinFolder() + "btn_close.png", 317, 2, true, 0, false);
  buttons_->AddBtn(kBuyLess, SkinFolder() + "btn_sub.png", 224, 30, true, 0, false);
  buttons_->AddBtn(kBuyMore, SkinFolder() + "btn_add.png", 308, 30, true, 0, false);
  buttons_->AddBtn(kBuyOk, SkinFolder() + "btn_ok.png", 157, 125, true, 0, false);
  buttons_->AddBtn(kBuyCancel, SkinFolder() + "btn_cancel.png", 245, 125, true, 0, false);
  SetParts({buttons_.get()});
  ApplyColors(false);
  // Init succeeds even when the edit cannot be made. The other methods test edit_ for null, and
  // EditValue then falls back to quantity_.
  edit_ = MakePropEdit(this, SkinFolder(), QuantityEditSpec(host_.RedSkin()), {249, 32});
  if (edit_)
    edit_->SetText(FormatString("%d", quantity_));
  return true;
}

void CBuyDlg::Reload(const std::string& skinFolder) {
  ReloadSkin(skinFolder);
}

void CBuyDlg::OnReloadSkin() {
  // Done before the button check, so the colours follow the skin even while there are no buttons.
  ApplyColors(true);
  if (!buttons_)
    return;
  buttons_->SetBtnImage(kBuyClose, SkinFolder() + "btn_close.png");
  buttons_->SetBtnImage(kBuyLess, SkinFolder() + "btn_sub.png");
  buttons_->SetBtnImage(kBuyMore, SkinFolder() + "btn_add.png");
  buttons_->SetBtnImage(kBuyOk, SkinFolder() + "btn_ok.png");
  buttons_->SetBtnImage(kBuyCancel, SkinFolder() + "btn_cancel.png");
}

void CBuyDlg::ShowGoods(const GoodsInfo& goods) {
  // A copy is kept, so the dialog does not depend on the caller's entry while it stays open.
  goods_ = goods;
  quantity_ = 1;
  if (edit_)
    edit_->SetText("1");
  InvalidateAll(false);
  if (shop_)
    CenterOn(shop_);
  Show(platform::ShowMode::kShowNoActivate);
}

int32_t CBuyDlg::EditValue() const {
  // EditNumber can return up to 2^40, so the value is cut to 2^30 before it is narrowed to 32
  // bits.
  return edit_ ? int32_t(std::min<int64_t>(EditNumber(edit_->GetText()), 1 << 30)) : quantity_;
}

void CBuyDlg::SetQuantity(int64_t quantity) {
  // The clamp absorbs the steps at both ends: minus at 1 asks for 0 and stays at 1, plus at 9999
  // asks for 10000 and stays at 9999. An empty edit reads 0, so either button leads to 1.
  quantity_ = int32_t(std::clamp<int64_t>(quantity, 1, kMaxPropCount));
  if (edit_) {
    edit_->SetText(FormatString("%d", quantity_));
    edit_->ScrollToEnd();
  }
  Invalidate(kPriceRect, false);
  Invalidate(kAmountRect, false);
}

void CBuyDlg::OnBtnClick(int id) {
  switch (id) {
    case kBuyClose:
    case kBuyCancel:
      Show(platform::ShowMode::kHide);
      break;
    case kBuyLess:
      SetQuantity(int64_t(EditValue()) - 1);
      break;
    case kBuyMore:
      SetQuantity(int64_t(EditValue()) + 1);
      break;
    case kBuyOk:
      // The dialog closes after OK whether the request was sent or refused.
      Purchase();
      Show(platform::ShowMode::kHide);
      break;
    default:
      break;
  }
}

void CBuyDlg::Purchase() {
  // The edit may be empty here, which reads 0 and counts as 1. The upper bound of 9999 also makes
  // the cast to int16_t below lossless.
  const int32_t quantity = std::clamp<int32_t>(EditValue(), 1, kMaxPropCount);
  if (!host_.MainWindow())
    return;
  // What the player cannot pay for is refused here, with the server's own words.
  const int64_t due = BuyAmountDue(goods_, quantity);
  // A sum equal to what the player holds passes. Price type 1 is checked against gold and type 2
  // against gold bars; other types are sent without a check here.
  if (goods_.priceType == 1 && due > host_.Gold()) {
    host_.ShowMsgBox(1, kBuyNoGoldText);
    return;
  }
  if (goods_.priceType == 2 && due > host_.GoldBars()) {
    host_.ShowMsgBox(1, kBuyNoGoldBarsText);
    return;
  }
  host_.RequestBuyItem(goods_.id, int16_t(quantity));
}

platform::LResult CBuyDlg::OnMessage(uint32_t id, platform::WParam w, platform::LParam l) {
  // The message carries the sender's address in w, which tells this edit from others.
  if (id == controls::WM_EDIT_CHANGE && edit_ &&
      w == platform::WParam(reinterpret_cast<uintptr_t>(edit_.get()))) {
    const int32_t typed = ClampEditCount(*edit_);
    // 0 means the edit is empty, as while the player retypes the number; the last quantity then
    // stands. A typed "0" comes back as 1, already written into the edit.
    if (typed != 0) {
      quantity_ = typed;
      Invalidate(kPriceRect, false);
      Invalidate(kAmountRect, false);
    }
  }
  return CSkinWnd::OnMessage(id, w, l);
}

std::string CBuyDlg::PriceLine() const {
  return BuyValueText(goods_.discount) + (goods_.priceType == 2 ? "金条" : "金币");
}

std::string CBuyDlg::AmountLine() const {
  return BuyValueText(BuyAmountDue(goods_, quantity_)) + (goods_.priceType == 2 ? "金条" : "金币");
}

void CBuyDlg::OnPaintContent(platform::DeviceContext& dc) {
  // The picture goes by the prop's id, while the buy request uses the goods' own id.
  if (const Utility::Picture* picture = GetPropImage(goods_.propId))
    dc.DrawSurface(picture->surface, picture->Bounds(), kPictureAt);
  const platform::Font font = controls::GetFont(kFont);
  Utility::DrawOutlinedText(dc, font, 0, goods_.name, nameColor_, 0x9B2E02, kNameRect);
  Utility::DrawTextInRect(dc, font, {150, 33, 220, 53}, 0, "购买数量：", labelColor_);
  Utility::DrawTextInRect(dc, font, {150, 63, 220, 83}, 0, "价　　格：", labelColor_);
  Utility::DrawTextInRect(dc, font, {150, 88, 220, 108}, 0, "应　　付：", labelColor_);
  const platform::ColorRef value = goods_.priceType == 2 ? barColor_ : goldColor_;
  Utility::DrawTextInRect(dc, font, kPriceRect, 0, PriceLine(), value);
  Utility::DrawTextInRect(dc, font, kAmountRect, 0, AmountLine(), value);
}

}  // namespace lobby

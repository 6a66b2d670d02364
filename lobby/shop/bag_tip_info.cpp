/*
 * Lays out and shows a small panel of texts about one prop and passes the player's choice on to
 * the bag. ShowProp stores the prop id and has BagTipItems turn the prop's data into positioned
 * texts; OnPaintContent later draws those stored items, so painting does no layout. The use and
 * give buttons post the stored id to the bag's window, and the panel takes no action on the prop
 * itself. Init has to run first, since it creates the window and the buttons.
 */
#include "lobby/shop/bag_tip_info.h"

#include "controls/control_fonts.h"
#include "lobby/core/caches.h"
#include "platform/ui/message_queue.h"
#include "utility/draw/draw.h"

namespace lobby {

using controls::EditPrompt;
using platform::Rect;

namespace {

constexpr platform::ColorRef kOutline = 0x9B2E02;
constexpr uint32_t kWordBreak = 0x10;
constexpr platform::Point kPictureAt{50, 68};

// A text of up to 24 bytes takes one line, of up to `twoLines` bytes two, else `more`.
int TextHeight(const std::string& text, size_t twoLines, int more) {
  // The length is counted in bytes, not characters, so how many Chinese characters fit in 24
  // depends on the encoding of the text.
  if (text.size() <= 24)
    return 20;
  if (text.size() <= twoLines)
    return 40;
  return more;
}

EditPrompt Item(std::string text, platform::ColorRef color, const Rect& rect, uint32_t format,
                const char* font = "微软雅黑,20,0") {
  return {std::move(text), controls::GetFont(font), color, format, rect, {}};
}

}  // namespace

std::vector<EditPrompt> BagTipItems(const PropInfo& prop, const std::string& validity) {
  std::vector<EditPrompt> items;
  items.push_back(Item(prop.name, 0x00FFFF, {20, 200, 200, 224}, 0, "微软雅黑,24,0"));
  const int useHeight = TextHeight(prop.use, 48, 60);
  items.push_back(Item("使用： ", 0x00FF00, {20, 235, 66, 255}, 0));
  items.push_back(Item(prop.use, 0x00FF00, {61, 235, 215, 235 + useHeight}, kWordBreak));
  // Everything below the use text hangs on its height. A use text of 30 bytes takes two lines
  // (40), so y becomes 235 + 40 + 10 = 285; with a validity row the description then starts at 285
  // + 50 = 335.
  int y = 235 + useHeight + 10;
  // Props of other types get no validity row even when an expiry text is passed in, and types 1
  // and 2 get none when the text is empty.
  if ((prop.type == 1 || prop.type == 2) && !validity.empty()) {
    items.push_back(Item("有效期： ", 0xFFFF00, {20, y, 78, y + 20}, 0));
    items.push_back(Item(validity, 0xFFFF00, {73, y, 217, y + 20}, 0));
    // The description moves down by the use text's height, as the stock panel does.
    y += useHeight + 10;
  }
  items.push_back(Item("描叙： ", 0xFFFFFF, {20, y, 66, y + 20}, 0));
  const int dspHeight = TextHeight(prop.dsp, 46, 160);
  items.push_back(Item(prop.dsp, 0xFFFFFF, {61, y, 215, y + dspHeight}, kWordBreak));
  return items;
}

CBagTipInfo::CBagTipInfo(IPropHost& host) : host_(host) {
  SetBackground("bagtipbkg.png");
  SetRoundCorners(5, 5);
}

CBagTipInfo::~CBagTipInfo() {
  // Takes the window down while this class's members still exist.
  Destroy();
}

bool CBagTipInfo::Init(platform::Window* bag, const std::string& skinFolder) {
  bag_ = bag;
  SetSkinFolder(skinFolder);
  CreateParams p;
  p.owner = bag;
  p.toolWindow = true;
  p.noActivate = true;
  p.rect = Rect::FromXYWH(0, 0, kBagTipSize.width, kBagTipSize.height);
  p.className = "CBagTipInfo";
  // A window that already exists is kept; a failed creation returns before the buttons are made,
  // which leaves buttons_ null.
  if (!IsCreated() && !Create(p))
    return false;
  buttons_ = controls::CreateBtnGroup();
  buttons_->Init(this, this, 0xFFFFFF, false);
  buttons_->AddBtn(kBagTipBtnUse, SkinFolder() + "btn_use.png", 35, 446, true, 0, false);
  buttons_->AddBtn(kBagTipBtnGive, SkinFolder() + "btn_tranf.png", 125, 446, true, 0, false);
  buttons_->AddBtn(kBagTipBtnClose, SkinFolder() + "../common/btn_cls.png", 207, 5, true, 0, false);
  SetParts({buttons_.get()});
  return true;
}

// Does nothing until Init has made the buttons. The file names must match those in Init, because
// both places set the same three images.
void CBagTipInfo::OnReloadSkin() {
  if (!buttons_)
    return;
  buttons_->SetBtnImage(kBagTipBtnUse, SkinFolder() + "btn_use.png");
  buttons_->SetBtnImage(kBagTipBtnGive, SkinFolder() + "btn_tranf.png");
  buttons_->SetBtnImage(kBagTipBtnClose, SkinFolder() + "../common/btn_cls.png");
}

// Hides the panel before changing the prop, so the old contents are not on screen while the id and
// the items are replaced.
void CBagTipInfo::ShowProp(int32_t propId, const std::string& validity) {
  Show(platform::ShowMode::kHide);
  propId_ = propId;
  items_ = BagTipItems(host_.GetPropInfo(propId), validity);
  Show(platform::ShowMode::kShowNoActivate);
  InvalidateAll(false);
}

void CBagTipInfo::OnBtnClick(int id) {
  switch (id) {
    case kBagTipBtnUse:
      // The early return leaves the panel open behind the notice, whereas an accepted use hides
      // it. Without a main window the room is not asked about.
      if (host_.MainWindow() && host_.IsInRoom()) {
        host_.ShowMsgBox(0, "该功能退出房间才能用");
        return;
      }
      // The id travels by value in a posted message, so the bag handles it after this click has
      // returned and a later ShowProp cannot change it.
      if (bag_)
        platform::PostMessage(bag_->Handle(), WM_BAGTIP_ACTION, platform::WParam(propId_),
                              kBagTipUse);
      Show(platform::ShowMode::kHide);
      break;
    case kBagTipBtnGive:
      if (bag_)
        platform::PostMessage(bag_->Handle(), WM_BAGTIP_ACTION, platform::WParam(propId_),
                              kBagTipGive);
      Show(platform::ShowMode::kHide);
      break;
    case kBagTipBtnClose:
      Show(platform::ShowMode::kHide);
      break;
    default:
      break;
  }
}

void CBagTipInfo::OnPaintContent(platform::DeviceContext& dc) {
  // The picture is looked up at each paint, and a prop without one still gets its texts.
  if (const Utility::Picture* picture = GetPropImage(propId_))
    dc.DrawSurface(picture->surface, picture->Bounds(), kPictureAt);
  for (const EditPrompt& item : items_)
    if (!item.text.empty())
      Utility::DrawOutlinedText(dc, item.font, item.format, item.text, item.color, kOutline,
                                item.rect);
}

}  // namespace lobby

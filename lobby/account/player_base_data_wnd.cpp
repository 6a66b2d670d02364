/*
 * Shows one player's data on a skinned child page and lets the player choose another avatar and
 * sex before sending them. Session data arrives through SetInfo, ResetInfo and SetPlayerValues,
 * whose small setters store a value and ask for a repaint; OnPaintContent then draws from what is
 * stored. Clicks on the boxes and in the avatar picker change this local state alone, until Submit
 * compares it with the session and hands it to the host.
 */
#include "lobby/account/player_base_data_wnd.h"

#include <algorithm>

#include "controls/control_fonts.h"
#include "controls/control_messages.h"
#include "controls/head_wnd.h"
#include "lobby/core/caches.h"
#include "lobby/core/session.h"
#include "platform/ui/clipboard.h"
#include "utility/draw/draw.h"
#include "utility/text/text_format.h"
#include "utility/text/time_format.h"

namespace lobby {

namespace {

constexpr char kBackground[] = "basedata.png";
constexpr char kFont[] = "微软雅黑,20,0";
constexpr platform::ColorRef kTextColor = 0xFAFAFA;
constexpr char kCheckPicture[] = "../common/check.png";
constexpr char kReloadedVipPicture[] = "../common/vipa.png";
constexpr int kVipFrames = 3;
constexpr int kHeadCount = 12;
constexpr int kPickerGap = 5;

// Indexed by Label, so the order must follow that enum: account, user id, nickname, gold, tickets,
// ingots. A rectangle is both the area SetLabel repaints and the one the text is drawn in.
constexpr platform::Rect kLabelRects[CPlayerBaseDataWnd::kLabelCount] = {
    {240, 29, 490, 49},   {240, 64, 390, 84},   {240, 93, 390, 113},
    {240, 160, 370, 180}, {240, 195, 330, 215}, {385, 195, 475, 215},
};

struct ButtonRow {
  int id;
  const char* picture;
  platform::Point at;
};
constexpr ButtonRow kButtons[] = {
    {CPlayerBaseDataWnd::kBtnModify, "btn_modify.png", {38, 150}},
    {CPlayerBaseDataWnd::kBtnSubmit, "btn_ok.png", {205, 245}},
    {CPlayerBaseDataWnd::kBtnReset, "btn_reset.png", {345, 245}},
    {CPlayerBaseDataWnd::kBtnCopy, "btn_copy.png", {350, 63}},
};

// Brings any head number into 0..11. The remainder of a negative number is negative in C++, hence
// the second step: -1 stays -1, then becomes 11; 14 gives 2, then 14, then 2 again.
int32_t HeadIndex(int32_t number) {
  return ((number % kHeadCount) + kHeadCount) % kHeadCount;
}

}  // namespace

HeadPickerColours HeadPickerColoursOf(bool redSkin) {
  return redSkin ? HeadPickerColours{0x026BBC, 0x00327F} : HeadPickerColours{0xEB8400, 0x321A01};
}

CPlayerBaseDataWnd::CPlayerBaseDataWnd(IPlayerDataHost* host, LobbyViews& views)
    : host_(host), port_(views.playerBase, this) {}

// The order matters: the base class first lets go of its raw pointers to the button and check
// groups, then the picker, which was created with this page as its target, goes while the page
// still has its window.
CPlayerBaseDataWnd::~CPlayerBaseDataWnd() {
  SetParts({});
  chooseHead_.reset();
  Destroy();
}

bool CPlayerBaseDataWnd::Init(platform::Window* parent, platform::Window* top,
                              const std::string& skinFolder) {
  SetSkinFolder(skinFolder);
  if (!IsCreated() && !CreateChild(parent, {0, 0, 0, 0}, kChildId, "CPlayerBaseDataWnd"))
    return false;
  SetBackground(kBackground, platform::BlitMode::kCopy);
  if (const Utility::Picture* bkg = Background())
    SetSize({bkg->Width(), bkg->Height()});
  buttons_ = controls::CreateBtnGroup();
  buttons_->Init(this, this, 0xFFFFFF, false);
  for (const ButtonRow& b : kButtons)
    buttons_->AddBtn(b.id, skinFolder + b.picture, b.at.x, b.at.y, true, controls::kBtnNormal,
                     false);
  checks_ = controls::CreateCheckGroup();
  checks_->Init(this, this, skinFolder + kCheckPicture, kTextColor, controls::GetFont(kFont), true,
                0);
  checks_->AddItem(kCheckMale, "男", {240, 127, 300, 147}, false, true);
  checks_->AddItem(kCheckFemale, "女", {320, 127, 380, 147}, false, true);
  SetParts({buttons_.get(), checks_.get()});

  chooseHead_ = std::make_unique<CChooseHeadDlg>();
  // The picker is optional: when its pop-up can't be created the page still works, and chooseHead_
  // stays null, which is why its users test it first.
  if (chooseHead_->Create(top, this)) {
    const HeadPickerColours colours = HeadPickerColoursOf(host_ && host_->RedSkin());
    chooseHead_->Init(skinFolder + "../common/", colours.fill, colours.frame);
  } else {
    chooseHead_.reset();
  }
  return true;
}

void CPlayerBaseDataWnd::Reload(const std::string& skinFolder, bool redSkin) {
  ReloadSkin(skinFolder);
  for (const ButtonRow& b : kButtons)
    if (buttons_)
      buttons_->SetBtnImage(b.id, skinFolder + b.picture);
  if (checks_)
    checks_->SetSkin(skinFolder + kCheckPicture, kTextColor);
  // A skin switch takes the badge of the switch's own strip.
  vipPicture_ = kReloadedVipPicture;
  if (chooseHead_) {
    const HeadPickerColours colours = HeadPickerColoursOf(redSkin);
    chooseHead_->Reload(skinFolder + "../common/", colours.fill, colours.frame);
  }
  InvalidateAll(false);
}

void CPlayerBaseDataWnd::SetLabel(Label label, std::string text) {
  labels_[label] = std::move(text);
  if (IsCreated())
    Invalidate(kLabelRects[label], false);
}

void CPlayerBaseDataWnd::SetAccount(const std::string& text) {
  SetLabel(kAccount, text);
}

void CPlayerBaseDataWnd::SetNickname(const std::string& text) {
  SetLabel(kNickname, text);
}

void CPlayerBaseDataWnd::SetUserId(int32_t userId) {
  userId_ = userId;
  SetLabel(kUserId, FormatString("%d", userId));
}

// '1' ticks the male box and any other character the female one, so one of them is ticked whatever
// the session holds. Before Init there are no boxes and the value is dropped.
void CPlayerBaseDataWnd::SetSex(char sex) {
  if (!checks_)
    return;
  checks_->SetCheck(kCheckMale, sex == '1');
  checks_->SetCheck(kCheckFemale, sex != '1');
}

char CPlayerBaseDataWnd::Sex() const {
  return checks_ && checks_->IsChecked(kCheckMale) ? '1' : '0';
}

void CPlayerBaseDataWnd::RefreshVip(int32_t level, bool expired) {
  vipLevel_ = level;
  vipExpired_ = expired;
  if (IsCreated())
    InvalidateAll(false);
}

void CPlayerBaseDataWnd::SetHead(int32_t index) {
  head_ = index;
  if (chooseHead_ && chooseHead_->Grid())
    chooseHead_->Grid()->SelectHead(index);
  if (IsCreated())
    Invalidate(kHeadRect, false);
}

void CPlayerBaseDataWnd::SetTickets(int32_t value) {
  SetLabel(kTickets, FormatString("%d", value));
}

void CPlayerBaseDataWnd::SetGold(int32_t value) {
  SetLabel(kGold, FormatString("%d", value));
}

void CPlayerBaseDataWnd::SetIngots(int32_t value) {
  SetLabel(kIngots, FormatString("%d", value));
}

void CPlayerBaseDataWnd::SetInfo(const CSession& session) {
  const PlayerBaseInfo& base = session.baseInfo;
  SetAccount(session.account);
  SetNickname(session.Nickname());
  SetUserId(session.userId);
  const int64_t vipEnd = base.value[PlayerBaseInfo::kVipEnd];
  // The end time is in seconds, so the clock's milliseconds are divided by 1000. An end equal to
  // the current second already counts as expired: 1000 - 1000 is 0, while 1001 - 1000 leaves one
  // second.
  RefreshVip(base.value[PlayerBaseInfo::kVipLevel], vipEnd - GetLocalTimeMs() / 1000 <= 0);
  SetHead(HeadIndex(base.value[PlayerBaseInfo::kHead]));
  SetSex(static_cast<char>(base.sex));
}

void CPlayerBaseDataWnd::SetPlayerValues(const PlayerValue& values) {
  SetTickets(values.value[PlayerValue::kTickets]);
  SetGold(values.value[PlayerValue::kGold]);
  SetIngots(values.value[PlayerValue::kGoldBars]);
}

// Takes back the player's unsent choices by loading nickname, head and sex from the session again.
// Account, id, wealth and badge can't be edited here and stay as shown.
void CPlayerBaseDataWnd::ResetInfo() {
  if (!host_)
    return;
  const CSession& session = host_->Session();
  SetNickname(session.Nickname());
  SetHead(HeadIndex(session.baseInfo.value[PlayerBaseInfo::kHead]));
  SetSex(static_cast<char>(session.baseInfo.sex));
}

void CPlayerBaseDataWnd::CopyInfo() {
  const int32_t id = host_ ? host_->Session().userId : userId_;
  const std::string nickname = host_ ? host_->Session().Nickname() : labels_[kNickname];
  platform::SetClipboardText(
      FormatString("你好，我的ID：%d，昵称：%s，谢谢", id, nickname.c_str()));
  if (host_)
    host_->ShowPlayerNotice(0, "您的个人信息，已复制到剪切板");
}

// A shielded word in the nickname stops the request first, then a form that equals the session in
// sex, nickname and head. What passes goes to the host; the session itself isn't changed here.
void CPlayerBaseDataWnd::Submit() {
  if (!host_)
    return;
  const char sex = Sex();
  const std::string nickname = labels_[kNickname];
  if (host_->HasShieldedWords(nickname))
    return host_->ShowPlayerNotice(0, "昵称有非法字符，请重新输入！");
  const CSession& session = host_->Session();
  if (sex == static_cast<char>(session.baseInfo.sex) && nickname == session.Nickname() &&
      head_ == session.baseInfo.value[PlayerBaseInfo::kHead])
    return host_->ShowPlayerNotice(0, "个人信息未改动，请重新输入！");
  host_->RequestModifyInfo(sex, nickname, head_);
}

void CPlayerBaseDataWnd::ToggleChooseHead() {
  if (!chooseHead_)
    return;
  if (chooseHead_->IsShown())
    return chooseHead_->Show(platform::ShowMode::kHide);
  // Beside the head picture, centred on the page's height.
  const platform::Rect page = WindowRect();
  const platform::Size picker = chooseHead_->GetSize();
  // The picker is a pop-up, not a child, so it is placed from the page's window rectangle. With
  // the page at left 100, top 200 and 300 high, and a picker 180 high, it lands at x 100 + 115 + 5
  // = 220 and y 200 + 60 = 260.
  chooseHead_->SetPosition(
      {page.left + kHeadRect.right + kPickerGap, page.top + (page.Height() - picker.height) / 2});
  chooseHead_->Show(platform::ShowMode::kShowNoActivate);
}

// The picker is a pop-up above the top window, so hiding the page alone would leave it standing.
void CPlayerBaseDataWnd::HidePage() {
  if (chooseHead_)
    chooseHead_->Show(platform::ShowMode::kHide);
  Show(platform::ShowMode::kHide);
}

void CPlayerBaseDataWnd::OnBtnClick(int id) {
  switch (id) {
    case kBtnModify:
      return ToggleChooseHead();
    case kBtnSubmit:
      return Submit();
    case kBtnReset:
      return ResetInfo();
    case kBtnCopy:
      return CopyInfo();
    default:
      break;
  }
}

void CPlayerBaseDataWnd::OnCheckClick(int id, bool) {
  // The two boxes act as a pair of radio buttons.
  if (!checks_ || (id != kCheckMale && id != kCheckFemale))
    return;
  // The state passed with the click is ignored: pressing the ticked box ticks it again, so the
  // pair can't end up empty.
  checks_->SetCheck(kCheckMale, id == kCheckMale);
  checks_->SetCheck(kCheckFemale, id == kCheckFemale);
}

void CPlayerBaseDataWnd::OnPaintContent(platform::DeviceContext& dc) {
  if (const Utility::Picture* head = GetHeadImage(head_))
    dc.DrawSurface(head->surface, head->Bounds(), kHeadRect);
  const Utility::Picture* vip = Skin(vipPicture_);
  // VipShown guarantees a level of at least 1, so the frame index can't be negative. Level 2 gives
  // frame 1 and level 5 gives min(5, 3) - 1 = 2; in a strip 90 wide that is the part from x 60 to
  // 90.
  if (vip && VipShown()) {
    // Levels above the strip's three show its last frame.
    const int frame = std::min(vipLevel_, kVipFrames) - 1;
    const int width = vip->Width() / kVipFrames;
    dc.DrawSurface(vip->surface, platform::Rect::FromXYWH(frame * width, 0, width, vip->Height()),
                   kVipAt);
  }
  const platform::Font font = controls::GetFont(kFont);
  for (size_t i = 0; i < kLabelCount; ++i)
    if (!labels_[i].empty())
      Utility::DrawOutlinedText(dc, font, platform::kTextLeft | platform::kTextSingleLine,
                                labels_[i], kTextColor, 0, kLabelRects[i]);
}

// The click message carries a HeadItem pointer in wparam; its id becomes the page's head and waits
// for Submit. The message ends here even when the pointer is null.
platform::LResult CPlayerBaseDataWnd::OnMessage(uint32_t id, platform::WParam wparam,
                                                platform::LParam lparam) {
  if (id != controls::WM_HEADWND_CLICK)
    return CSkinWnd::OnMessage(id, wparam, lparam);
  if (const auto* item = reinterpret_cast<const controls::HeadItem*>(wparam)) {
    head_ = item->id;
    Invalidate(kHeadRect, false);
  }
  return 0;
}

}  // namespace lobby

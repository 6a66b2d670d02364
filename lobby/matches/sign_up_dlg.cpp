/*
 * Shows one match instance as a card and turns a click into a sign-up or a withdrawal. Create
 * builds the window, buttons, text styles and detail page; SetMatch then picks the instance and
 * fills them from the host's record. SetMatchInfo and UpdateButtons can also run alone to refresh
 * the same roomId_. Painting reads only the stored values_, so a changed record shows its new
 * texts after the next SetMatchInfo.
 */
#include "lobby/matches/sign_up_dlg.h"

#include "platform/gfx/device_context.h"
#include "platform/web/html_view.h"
#include "utility/draw/draw.h"
#include "utility/draw/font_spec.h"
#include "utility/text/text_format.h"
#include "utility/text/time_format.h"

namespace lobby {

namespace {

using platform::Rect;

constexpr char kCardFont[] = "微软雅黑,20,0";
constexpr Rect kRepaintRect{25, 39, 543, 125};
constexpr Rect kDetailRect{8, 138, 536, 539};

struct Label {
  const char* text;
  Rect rect;
};
// Kept in the order in which OnPaintContent's order[] names the values; a label moved here must
// move there too.
const Label kLabels[] = {
    {"开赛时间：", {35, 48, 115, 68}},  {"报名费用：", {215, 48, 295, 68}},
    {"报名人数：", {35, 73, 115, 93}},  {"开赛条件：", {215, 73, 295, 93}},
    {"冠军奖励：", {35, 98, 115, 118}},
};
const Rect kValueRects[CSignUpDlg::kValueCount] = {
    {30, 6, 380, 26},     // title
    {110, 48, 260, 68},   // start time
    {290, 48, 440, 68},   // fee
    {110, 73, 260, 93},   // count
    {290, 73, 510, 93},   // condition
    {110, 98, 560, 118},  // reward
};

struct CardButton {
  int id;
  const char* picture;
  bool visible;
};
// The five action buttons share kActionPoint, so they start hidden and UpdateButtons shows one at
// a time.
const CardButton kButtons[] = {
    {kSignUpClose, "btn_close.png", true},    {kSignUpReady, "btn_ready.png", false},
    {kSignUpSign, "btn_sign.png", false},     {kSignUpOut, "btn_out.png", false},
    {kSignUpStarted, "btn_start.png", false}, {kSignUpOver, "btn_over.png", false},
};
constexpr platform::Point kClosePoint{506, 5};
constexpr platform::Point kActionPoint{405, 55};

}  // namespace

int SignUpActionButton(int32_t status, bool signedUp) {
  switch (status) {
    case 0:
      return kSignUpReady;
    case 1:
      // The only status where the flag counts: 1 with signedUp true gives kSignUpOut, with false
      // kSignUpSign.
      return signedUp ? kSignUpOut : kSignUpSign;
    case 2:
      return kSignUpStarted;
    case 3:
      return kSignUpOver;
    default:
      return 0;
  }
}

CSignUpDlg::CSignUpDlg(platform::Window* owner, SignUpHost& host) : owner_(owner), host_(host) {
  SetBackground("bkg_signup.png");
  SetRoundCorners(5, 5);
  // Only the top 40 rows drag the card.
  SetCaption(TopRows(40));
}

CSignUpDlg::~CSignUpDlg() {
  // The page was created as a child of this window, so it goes before its parent.
  page_.reset();
  Destroy();
}

// On a red card at creation the fee is set twice: the loop gives 0xFFFF00, then 0x0FFF0F replaces
// it. With `reload` true the loop's colour stays.
void CSignUpDlg::SetColours(bool redSkin, bool reload) {
  values_[kTitle].color = redSkin ? 0x00FFFF : 0x784F1A;
  for (int v = kStartTime; v < kValueCount; ++v)
    values_[v].color = redSkin ? 0xFFFF00 : 0x000000;
  // At creation the red card shows its fee in green.
  if (redSkin && !reload)
    values_[kFee].color = 0x0FFF0F;
}

bool CSignUpDlg::Create(const std::string& skinFolder, bool redSkin) {
  SetSkinFolder(skinFolder);
  if (!IsCreated()) {
    CreateParams params;
    params.owner = owner_ && owner_->IsCreated() ? owner_ : nullptr;
    params.rect = {0, 0, 568, 548};
    params.className = "CSignUpDlg";
    if (!Window::Create(params))
      return false;
  }
  SizeToBackground({1, 1});
  CenterOn(owner_);
  buttons_ = controls::CreateBtnGroup();
  buttons_->Init(this, this, 0xFFFFFF, false);
  for (const CardButton& b : kButtons) {
    const platform::Point at = b.id == kSignUpClose ? kClosePoint : kActionPoint;
    buttons_->AddBtn(b.id, skinFolder + b.picture, at.x, at.y, b.visible, controls::kBtnNormal,
                     false);
  }
  SetParts({buttons_.get()});
  const platform::Font font = Utility::CreateFontFromSpec(kCardFont);
  for (int v = 0; v < kValueCount; ++v) {
    values_[v].font = font;
    values_[v].format = platform::kTextLeft;
    values_[v].rect = kValueRects[v];
  }
  SetColours(redSkin, false);
  page_ = std::make_unique<platform::web::HtmlViewNoScroll>();
  // A page that cannot be created is dropped and Create still succeeds; SetMatch and ReloadSkin
  // test page_ for that reason.
  if (page_->Create(this, kDetailRect, kDetailPageId, true))
    page_->LoadHtml("");
  else
    page_.reset();
  return true;
}

void CSignUpDlg::ReloadSkin(const std::string& skinFolder, bool redSkin) {
  controls::CSkinWnd::ReloadSkin(skinFolder);
  if (buttons_) {
    for (const CardButton& b : kButtons)
      buttons_->SetBtnImage(
          b.id, skinFolder + (b.id == kSignUpClose ? "../common/btn_cls.png" : b.picture));
  }
  SetColours(redSkin, true);
  if (page_)
    page_->Refresh();
  InvalidateAll();
}

void CSignUpDlg::SetMatch(int32_t roomId) {
  // Set first, since the two calls below read the record through roomId_.
  roomId_ = roomId;
  SetMatchInfo();
  UpdateButtons();
  const RoomInfo match = host_.GetMatchInfo(roomId);
  if (!page_)
    return;
  // link_ remembers what the page was last given, and starts empty like the blank page Create
  // loads. The same link again only refreshes, a new one navigates, and a change to an empty one
  // blanks the page.
  if (match.matchdetailedlink != link_) {
    link_ = match.matchdetailedlink;
    if (link_.empty())
      page_->LoadHtml("");
    else
      page_->Navigate(link_);
  } else {
    page_->Refresh();
  }
}

void CSignUpDlg::SetMatchInfo() {
  const RoomInfo match = host_.GetMatchInfo(roomId_);
  values_[kTitle].text = FormatString("%s - %s", match.gamename.c_str(), match.roomname.c_str());
  // Type 1 shows a start time, blank when starttime is 0. Type 0 starts by head count, so a total
  // of 6 reads 满6人开赛. Other types leave the field blank.
  if (match.matchtype == 1)
    values_[kStartTime].text = match.starttime != 0 ? FormatRelativeDay(match.starttime) : "";
  else if (match.matchtype == 0)
    values_[kStartTime].text = FormatString("满%d人开赛", match.total);
  else
    values_[kStartTime].text.clear();
  values_[kFee].text = match.needgold.empty() ? "免费" : match.needgold;
  values_[kCount].text = FormatString("%d人", match.count1);
  values_[kCondition].text = match.expterm;
  values_[kReward].text = match.expreward;
  Invalidate(kRepaintRect, false);
  // The title lies at rows 6 to 26, above kRepaintRect's top of 39, so it needs its own repaint.
  Invalidate(kValueRects[kTitle], false);
}

void CSignUpDlg::UpdateButtons() {
  if (!buttons_)
    return;
  const RoomInfo match = host_.GetMatchInfo(roomId_);
  const int shown = SignUpActionButton(match.status, match.bsignup);
  if (shown == 0)
    return;
  // Relies on the action ids being consecutive, 1002 to 1006; the close button, 1001, is outside
  // the range and keeps its state.
  for (int id = kSignUpReady; id <= kSignUpOver; ++id)
    buttons_->ShowBtn(id, id == shown);
  InvalidateAll();
}

void CSignUpDlg::OnBtnClick(int id) {
  // Every button hides the card, also those that post nothing. roomId_ is untouched by that, so
  // the post still names the match on the card.
  Show(platform::ShowMode::kHide);
  if (id == kSignUpSign)
    host_.PostMatchState(roomId_, 4);
  else if (id == kSignUpOut)
    host_.PostMatchState(roomId_, 8);
}

void CSignUpDlg::OnPaintContent(platform::DeviceContext& dc) {
  const controls::EditPrompt& title = values_[kTitle];
  Utility::DrawOutlinedText(dc, title.font, title.format, title.text, title.color, 0, title.rect);
  const platform::Font font = values_[kStartTime].font;
  const int order[] = {kStartTime, kFee, kCount, kCondition, kReward};
  for (size_t i = 0; i < std::size(kLabels); ++i) {
    Utility::DrawTextInRect(dc, font, kLabels[i].rect, platform::kTextLeft, kLabels[i].text,
                            labelColour_);
    const controls::EditPrompt& value = values_[order[i]];
    Utility::DrawTextInRect(dc, value.font, value.rect, value.format, value.text, value.color);
  }
}

}  // namespace lobby

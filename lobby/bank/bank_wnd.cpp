/*
 * Runs the bank window: a row of buttons, four value labels and seven tab pages lying at the same
 * place, of which SelectTab shows one. A tab's button and page share one id, and the chosen tab's
 * button is disabled while its page shows. Create builds the buttons before the pages, and the
 * methods that reach a button or page later test it for null, so they can be called before that.
 * Server data enters through SetHasSafePassword, SetBankValues, SetTransferConfig and
 * AddLogButton. No tab number is stored: ShownTab derives it from which page is visible.
 */
#include "lobby/bank/bank_wnd.h"

#include "controls/control_fonts.h"
#include "lobby/bank/bank_info_wnd.h"
#include "lobby/bank/bank_log_wnd.h"
#include "lobby/bank/bank_password_pages.h"
#include "lobby/bank/reset_safe_psd_dlg.h"
#include "lobby/bank/storage_wnd.h"
#include "lobby/bank/take_out_wnd.h"
#include "lobby/bank/transfer_wnd.h"
#include "utility/draw/draw.h"
#include "utility/text/fields.h"

namespace lobby {

namespace {

constexpr int kBankWindowId = 1050;
constexpr platform::Point kPageAt{10, 220};
// The labels keep this colour until the first Reload, which switches them to kReloadedLabelColor
// for good.
constexpr platform::ColorRef kFirstLabelColor = 0x16E5FF;
constexpr platform::ColorRef kReloadedLabelColor = 0xFFFFFF;
constexpr int kQuickRecharge = 30;

// The picture is appended directly to the skin folder, so the folder must end with a separator,
// and "../common/" steps out of it to pictures the skins share. The two password tabs have the
// same position, so only one of them may be visible at a time.
struct ButtonRow {
  int id;
  const char* picture;
  platform::Point at[2];  // small layout, big layout
  bool visible;
};
// Added in this order: the bank's own buttons first, then the transfer and information tabs
// and the safe password's reset, which have buttons of ours. The reset's entry stands under
// the recharge button, in the band between the value labels and the tab row that both
// pictures keep free. The forgotten-password button's (740, 651) lies outside the small panel
// (710 x 520), and the pages cover everything below the tab row: there it stands in the same
// band, left of the reset's entry.
constexpr ButtonRow kButtons[] = {
    {kBankTabStorage, "btn_storage.png", {{44, 174}, {44, 174}}, true},
    {kBankTabTakeOut, "btn_takeout.png", {{161, 174}, {161, 174}}, true},
    {kBankTabChangePassword, "btn_bankpsd.png", {{278, 174}, {278, 174}}, true},
    {kBankTabSetPassword, "btn_setbankpsd.png", {{278, 174}, {278, 174}}, false},
    {kBankForgotPassword, "btn_findbankpsd.png", {{430, 132}, {740, 651}}, true},
    {kBankBack, "../common/btn_back.png", {{660, 0}, {834, 2}}, true},
    {kBankRecharge, "btn_recharge.png", {{560, 29}, {753, 29}}, true},
    {kBankRefresh, "refresh_btn.png", {{460, 33}, {665, 33}}, true},
    {kBankTabTransfer, "btn_transfer.png", {{512, 174}, {512, 174}}, true},
    {kBankTabInfo, "btn_bankinfo.png", {{629, 174}, {629, 174}}, true},
    {kBankResetPassword, "btn_resetpsd.png", {{560, 132}, {753, 142}}, true},
};
// The log button is missing from kButtons because AddLogButton adds it on demand; Reload therefore
// has to renew its picture separately.
constexpr platform::Point kLogButtonAt{395, 174};

// Gold carried, bank gold, tickets, gold bars.
constexpr platform::Rect kLabelRects[2][4] = {
    {{21, 84, 161, 109}, {184, 84, 324, 109}, {520, 84, 660, 109}, {365, 84, 505, 109}},
    {{81, 116, 221, 141}, {294, 116, 434, 141}, {724, 116, 864, 141}, {512, 116, 652, 141}},
};

}  // namespace

CBankWnd::CBankWnd(IBankHost& host, LobbyViews& views, IWebPageHost* pages)
    : host_(host), views_(views), port_(views.bank, this), pages_(pages) {}

// Destroys the window while the pages, buttons and port still exist; the members are released only
// after this body has run.
CBankWnd::~CBankWnd() {
  Destroy();
}

bool CBankWnd::Create(platform::Window* main, const std::string& skinFolder) {
  const bool small = host_.SmallLayout();
  SetSkinFolder(skinFolder);
  SetBackground(small ? "bkg_small.png" : "bkg.png");
  CreateParams params;
  params.parent = main;
  params.id = kBankWindowId;
  params.className = "CBankWnd";
  // A window that already exists is kept, so a repeated call goes on to rebuild the buttons and
  // pages inside it.
  if (!IsCreated() && !Window::Create(params))
    return false;
  // The background picture decides the window's size; if it could not be had, the window is not
  // moved.
  if (const Utility::Picture* background = Background())
    Move(platform::Rect::FromXYWH(0, 0, background->Width(), background->Height()));
  buttons_ = controls::CreateBtnGroup();
  buttons_->Init(this, this, 0xFFFFFF, false);
  // This picks the column in both kButtons and kLabelRects: 0 for the small layout, 1 for the big
  // one.
  const int at = small ? 0 : 1;
  for (const ButtonRow& b : kButtons)
    buttons_->AddBtn(b.id, skinFolder + b.picture, b.at[at].x, b.at[at].y, b.visible,
                     controls::kBtnNormal, false);
  // Matches the tab that OnShow selects outside a game.
  buttons_->SetBtnState(kBankTabTakeOut, controls::kBtnDisabled);
  SetParts({buttons_.get()});
  for (size_t i = 0; i < labels_.size(); ++i) {
    labels_[i].font = controls::GetFont(small ? "微软雅黑,20,0" : "微软雅黑,23,0");
    labels_[i].color = kFirstLabelColor;
    labels_[i].format = platform::kTextRight;
    labels_[i].rect = kLabelRects[at][i];
  }
  return CreatePages(skinFolder);
}

// Makes the pages as children of this window, so the window must be created first. The first page
// that fails ends the method with false; the pages made before it stay in their members, and those
// not yet reached stay null.
bool CBankWnd::CreatePages(const std::string& skinFolder) {
  storage_ = std::make_unique<CStorageWnd>(host_);
  takeOut_ = std::make_unique<CTakeOutWnd>(host_);
  transfer_ = std::make_unique<CTransferWnd>(host_);
  changePassword_ = std::make_unique<CChgBankPsdWnd>(host_);
  setPassword_ = std::make_unique<CSetBankPsdWnd>(host_);
  const bool small = host_.SmallLayout();
  // Each page shrinks once more by its small-layout cut as the panel places it.
  auto place = [&](platform::Window& page, platform::Size cut) {
    const platform::Size size = page.ClientRect().GetSize();
    if (!small)
      cut = {0, 0};
    page.Move(platform::Rect::FromXYWH(kPageAt.x, kPageAt.y, size.width - cut.width,
                                       size.height - cut.height));
  };
  for (CBankMoneyPage* page : {static_cast<CBankMoneyPage*>(storage_.get()),
                               static_cast<CBankMoneyPage*>(takeOut_.get())}) {
    if (!page->Create(this, skinFolder))
      return false;
    place(*page, page->SmallCut());
  }
  if (!transfer_->Create(this, skinFolder))
    return false;
  place(*transfer_, {0, 0});
  if (!changePassword_->Create(this, skinFolder))
    return false;
  place(*changePassword_, {90, 72});
  if (!setPassword_->Create(this, skinFolder))
    return false;
  place(*setPassword_, {0, 0});
  log_ = std::make_unique<CBankLogWnd>(pages_);
  if (!log_->Create(this, skinFolder))
    return false;
  place(*log_, {0, 0});
  info_ = std::make_unique<CBankInfoWnd>(pages_);
  if (!info_->Create(this, skinFolder))
    return false;
  place(*info_, {0, 0});
  // The reset dialog is not a tab: it is missing from Tabs and is not placed with the pages, and
  // its own button opens it.
  reset_ = std::make_unique<CResetSafePsdDlg>(host_, views_);
  if (!reset_->Create(this, skinFolder))
    return false;
  // Only a starting page; once the bank is shown, OnShow chooses the tab through SelectTab.
  storage_->Show(platform::ShowMode::kShowNoActivate);
  return true;
}

// Changes pictures and label colour but no positions, so the layout stays the one chosen in
// Create. The parts are tested one by one because a reload may come before they exist.
void CBankWnd::Reload(const std::string& skinFolder) {
  ReloadSkin(skinFolder);
  if (buttons_) {
    for (const ButtonRow& b : kButtons)
      if (b.id != kBankRefresh)
        buttons_->SetBtnImage(b.id, skinFolder + b.picture);
    buttons_->SetBtnImage(kBankTabLog, skinFolder + "btn_log.png");
  }
  for (controls::EditPrompt& label : labels_)
    label.color = kReloadedLabelColor;
  if (storage_)
    storage_->Reload(skinFolder);
  if (takeOut_)
    takeOut_->Reload(skinFolder);
  if (transfer_)
    transfer_->Reload(skinFolder);
  if (changePassword_)
    changePassword_->Reload(skinFolder);
  if (setPassword_)
    setPassword_->Reload(skinFolder);
  if (log_)
    log_->Reload(skinFolder);
  if (reset_)
    reset_->Reload(skinFolder);
  InvalidateAll(false);
}

// Pairs each tab's button id with its page. The list is built anew at each call, so it holds null
// for pages not yet made, and callers must test for that. A new tab needs a row here to be shown
// and hidden with the others.
std::vector<CBankWnd::Tab> CBankWnd::Tabs() const {
  return {{kBankTabStorage, storage_.get()},
          {kBankTabTakeOut, takeOut_.get()},
          {kBankTabTransfer, transfer_.get()},
          {kBankTabChangePassword, changePassword_.get()},
          {kBankTabSetPassword, setPassword_.get()},
          {kBankTabLog, log_.get()},
          {kBankTabInfo, info_.get()}};
}

controls::CSkinWnd* CBankWnd::Page(int tab) const {
  for (const Tab& t : Tabs())
    if (t.id == tab)
      return t.page;
  return nullptr;
}

// Gives 0 when no page is visible or none has been made.
int CBankWnd::ShownTab() const {
  for (const Tab& t : Tabs())
    if (t.page && t.page->IsShown())
      return t.id;
  return 0;
}

void CBankWnd::SelectTab(int id) {
  // Paying in and taking out are refused during a game. The test comes before the loop, so the
  // page that was open stays open and its button stays disabled.
  if ((id == kBankTabStorage || id == kBankTabTakeOut) && host_.IsInGame()) {
    host_.ShowMsgBox(kNoticePlain, "该功能只能退出房间才能用");
    return;
  }
  // Goes through every tab, not just the old and the new one, so it needs no memory of the
  // previous choice. An id that is not in the list hides all pages.
  for (const Tab& t : Tabs()) {
    const bool chosen = t.id == id;
    if (t.page)
      t.page->Show(chosen ? platform::ShowMode::kShowNoActivate : platform::ShowMode::kHide);
    if (buttons_)
      buttons_->SetBtnState(t.id, chosen ? controls::kBtnDisabled : controls::kBtnNormal);
  }
  // The web pages load again at each choice, after being shown, so the player does not see the
  // state of an earlier visit.
  if (id == kBankTabLog && log_)
    log_->Refresh();
  if (id == kBankTabInfo && info_)
    info_->Refresh();
}

void CBankWnd::OnBtnClick(int id) {
  switch (id) {
    case kBankBack:
      Show(platform::ShowMode::kHide);
      host_.ShowRoomWindow();
      break;
    case kBankForgotPassword:
      host_.OpenLink(host_.ConfigText("bankpsd", "getpsdlink"));
      break;
    case kBankResetPassword:
      if (reset_)
        reset_->Open(this);
      break;
    case kBankRecharge:
      host_.PressLobbyButton(kQuickRecharge);
      break;
    case kBankRefresh:
      // The disabled button doubles as the lock: from one request until OnTimer enables it again,
      // further clicks send nothing.
      if (buttons_ && buttons_->GetBtnState(kBankRefresh) == controls::kBtnDisabled)
        break;
      host_.RequestRefreshInfo(3, 1);
      if (buttons_)
        buttons_->SetBtnState(kBankRefresh, controls::kBtnDisabled);
      SetTimer(kBankRefreshTimer, host_.RefreshIntervalMs());
      break;
    // Every id not handled above is taken for a tab, so a new button that is not a tab needs its
    // own case.
    default:
      SelectTab(id);
      break;
  }
}

void CBankWnd::OnTimer(uint32_t id) {
  if (id != kBankRefreshTimer)
    return;
  // The timer is stopped on its first tick, which makes it a single delay; the next refresh starts
  // it anew.
  KillTimer(kBankRefreshTimer);
  if (buttons_)
    buttons_->SetBtnState(kBankRefresh, controls::kBtnNormal);
}

void CBankWnd::OnShow(bool shown) {
  // During a game the bank opens on the password tab, because SelectTab would refuse the take-out
  // tab and only show its notice.
  if (shown)
    SelectTab(host_.IsInGame() ? kBankTabChangePassword : kBankTabTakeOut);
}

// Swaps the two password buttons so that exactly one is visible. Before Create there are no
// buttons and the call has no effect.
void CBankWnd::SetHasSafePassword(bool has) {
  if (!buttons_)
    return;
  buttons_->ShowBtn(kBankTabSetPassword, !has);
  buttons_->ShowBtn(kBankTabChangePassword, has);
  if (!changePassword_ || !setPassword_)
    return;
  controls::CSkinWnd* from = has ? static_cast<controls::CSkinWnd*>(setPassword_.get())
                                 : static_cast<controls::CSkinWnd*>(changePassword_.get());
  controls::CSkinWnd* to = has ? static_cast<controls::CSkinWnd*>(changePassword_.get())
                               : static_cast<controls::CSkinWnd*>(setPassword_.get());
  // The pages change over only if the one that no longer applies is open; a player on another tab
  // stays there.
  if (from->IsShown()) {
    from->Show(platform::ShowMode::kHide);
    to->Show(platform::ShowMode::kShowNoActivate);
  }
}

// The index must be 0 to 3, as it is used unchecked. Only this label's rectangle is repainted.
void CBankWnd::SetLabel(size_t index, int32_t value) {
  labels_[index].text = Utility::FormatThousands(int64_t{value});
  Invalidate(labels_[index].rect, false);
}

// The indexes follow kLabelRects, not the order on screen: tickets (2) stand to the right of gold
// bars (3), at 520 against 365 in the small layout.
void CBankWnd::SetBankValues(const PlayerValue& values) {
  SetLabel(0, values.value[PlayerValue::kGold]);
  SetLabel(1, values.value[PlayerValue::kBankGold]);
  SetLabel(2, values.value[PlayerValue::kTickets]);
  SetLabel(3, values.value[PlayerValue::kGoldBars]);
}

void CBankWnd::SetTransferConfig(const BankTransferConfig& config) {
  if (transfer_)
    transfer_->SetTransferConfig(config);
}

void CBankWnd::AddLogButton() {
  // A width of 0 is taken to mean that the button has not been added, which keeps repeated calls
  // from adding it twice. The current skin folder is used, so a button added after a Reload gets
  // the new picture.
  if (buttons_ && buttons_->GetBtnSize(kBankTabLog).width == 0)
    buttons_->AddBtn(kBankTabLog, SkinFolder() + "btn_log.png", kLogButtonAt.x, kLogButtonAt.y,
                     true, controls::kBtnNormal, false);
}

void CBankWnd::OnPaintContent(platform::DeviceContext& dc) {
  // Labels have no text until SetBankValues fills them, so nothing is drawn before the first
  // values arrive.
  for (const controls::EditPrompt& label : labels_)
    if (!label.text.empty())
      Utility::DrawTextInRect(dc, label.font, label.rect, label.format, label.text, label.color);
}

}  // namespace lobby

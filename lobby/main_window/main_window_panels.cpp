// The main window's panels: the catalogues, the lobby buttons, the right-top web view and
// every sub-window of the factory table, built once the lobby is entered; the content-panel
// switch; the skin switch that re-skins all of them; their teardown.
#include <algorithm>

#include "controls/btn_group.h"
#include "lobby/account/account_pages.h"
#include "lobby/account/complete_dlg.h"
#include "lobby/account/login_dlg.h"
#include "lobby/account/player_data_wnd.h"
#include "lobby/account/set_wnd.h"
#include "lobby/core/caches.h"
#include "lobby/mail/mail_wnd.h"
#include "lobby/main_window/catalogues.h"
#include "lobby/main_window/lobby_bank_host.h"
#include "lobby/main_window/lobby_buttons.h"
#include "lobby/main_window/lobby_chat_windows.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/main_window/lobby_page_host.h"
#include "lobby/main_window/lobby_panel_host.h"
#include "lobby/main_window/lobby_prop_host.h"
#include "lobby/main_window/lobby_wheel_host.h"
#include "lobby/main_window/user_settings_host.h"
#include "lobby/play/game_windows.h"
#include "lobby/play/room_wnd_host.h"
#include "lobby/play/table_host.h"
#include "lobby/popups/menu_dlg.h"
#include "lobby/popups/msgbox_pool.h"
#include "lobby/popups/text_tip_dlg.h"
#include "lobby/room/hot_game_wnd.h"
#include "lobby/room/psd_dlg.h"
#include "lobby/room/room_wnd.h"
#include "lobby/room/table_wnd.h"
#include "lobby/sign_in/sign_in.h"
#include "lobby/sums/lobby_core.h"
#include "lobby/web/web_link_token.h"
#include "utility/draw/picture.h"
#include "utility/draw/picture_cache.h"
#include "utility/files/ini_profile.h"

namespace lobby {

namespace {

constexpr int kRightTopWebId = 1001;

platform::Rect RightTopWebRect(const MainWindowLayout& layout) {
  const int w = layout.width;
  return layout.smallLayout ? platform::Rect{w - 230, 144, w - 5, 704}
                            : platform::Rect{w - 256, 144, w - 2, 883};
}

}  // namespace

void CLobbyDlg::LoadCatalogues() {
  for (const PropInfo& prop : LoadPropCatalogue(programFolder_ + "prop/config.lua", &core_.scripts))
    core_.store.AddPropInfo(prop.id, prop);
  goodsIds_.clear();
  for (const GoodsInfo& goods : LoadShopCatalogue(programFolder_ + "config.lua",
                                                  core_.store.Config().SpeItem, &core_.scripts)) {
    core_.store.AddGoodsInfo(goods.id, goods);
    goodsIds_.push_back(goods.id);
  }
  tasks_ = LoadTaskCatalogue(programFolder_ + "config.lua", &core_.scripts);
  core_.tasks.Open(tasks_);
}

void CLobbyDlg::CreateLobbyButtons() {
  buttons_ = controls::CreateBtnGroup();
  buttons_->Init(this, &buttonCallback_, 0xFFFFFF, false);
  const LobbyButtonLayout layout = MakeLobbyButtonLayout(layout_.width, layout_.height,
                                                         layout_.smallLayout, core_.store.Config());
  for (const LobbyButtonPlace& b : layout.buttons) {
    if (b.badge)
      buttons_->AddBadgeBtn(b.id, skinRoot_ + b.picture, skinRoot_ + kBadgePicture, b.at.x, b.at.y,
                            kBadgeOffset.x, kBadgeOffset.y, b.visible, controls::kBtnNormal, 0,
                            false);
    else
      buttons_->AddBtn(b.id, skinRoot_ + b.picture, b.at.x, b.at.y, b.visible, controls::kBtnNormal,
                       false);
  }
  // The safety button blinks while it shows.
  buttons_->SetBtnFlash(kBtnSafety, true);
  paint_.leftItemPoints = layout.leftItemPoints;
  SetParts({buttons_.get()});
}

std::string CLobbyDlg::RightTopLink() const {
  std::string link =
      IniGetString("main", oldWindows_ ? "righttoplink1" : "righttoplink", ConfigPath());
  link += WebLink::SkinSuffix(skinFlag_ != 0);
  link += WebLink::SmallLayoutSuffix(layout_.smallLayout);
  return link;
}

void CLobbyDlg::CreateRightTopWeb() {
  rightTopWeb_ = std::make_unique<platform::web::HtmlViewNoScroll>();
  if (!rightTopWeb_->Create(this, RightTopWebRect(layout_), kRightTopWebId)) {
    rightTopWeb_.reset();
    return;
  }
  // A link without a scheme (none configured) is not opened.
  const std::string link = RightTopLink();
  if (link.rfind("http://", 0) == 0 || link.rfind("https://", 0) == 0)
    rightTopWeb_->Navigate(link);
  rightTopWeb_->Show(platform::ShowMode::kShowNoActivate);
}

void CLobbyDlg::BuildPanels() {
  if (panelsBuilt_)
    return;
  panelsBuilt_ = true;
  CheckOldWindows();
  LoadCatalogues();
  CreateLobbyButtons();
  CreateRightTopWeb();
  if (!pageHost_)
    pageHost_ = std::make_unique<CLobbyPageHost>(*this);
  if (!bankHost_)
    bankHost_ = std::make_unique<CLobbyBankHost>(*this);
  if (!propHost_)
    propHost_ = std::make_unique<CLobbyPropHost>(*this);
  menu_ = std::make_unique<CMenuDlg>();
  if (!menu_->Create(this, skinRoot_ + "common/", MenuColors{}, GetFont("微软雅黑,18,0"), true))
    menu_.reset();
  // The chat windows' host comes before the windows it hosts.
  chat_ = std::make_unique<CLobbyChatWindows>(*this);
  panelHost_ = std::make_unique<CLobbyPanelHost>(*this);
  core_.mails.SetHost(panelHost_.get());
  core_.tasks.SetHost(panelHost_.get(), panelHost_.get());
  wheelHost_ = std::make_unique<CLobbyWheelHost>(*this);
  skinFlagAtEntry_ = skinFlag_;
  skinSwitchedSinceEntry_ = false;
  const SubWindowContext context = PanelContext();
  for (const SubWindowFactory& factory : SubWindowFactories())
    if (!BuiltWhenFirstAsked(factory.id))
      MakeSubWnd(factory, context, skinRoot_);
  // The room messages reach the room window's table view while it lives.
  if (CRoomWnd* rooms = RoomWnd())
    core_.views.tables = rooms->Tables();
  InvalidateAll();
}

SubWindowContext CLobbyDlg::PanelContext() {
  return PanelContext(skinFlag_ != 0);
}

std::string CLobbyDlg::SkinRootOf(int skinFlag) const {
  return programFolder_ + (skinFlag == 0 ? "resource/" : "res/");
}

SubWindowContext CLobbyDlg::PanelContext(bool redSkin) {
  SubWindowContext context;
  context.main = this;
  context.pages = pageHost_.get();
  context.bank = bankHost_.get();
  context.props = propHost_.get();
  context.goods = &goodsIds_;
  context.core = &core_;
  context.layout = layout_;
  context.redSkin = redSkin;
  context.oldWindows = oldWindows_;
  context.programFolder = programFolder_;
  context.speakerHost = chat_.get();
  context.roomRightHost = chat_.get();
  context.rooms = &roomWndHost_;
  context.tables = &tableHost_;
  context.ownKey = core_.session.Key();
  context.mailHost = panelHost_.get();
  context.taskHost = panelHost_.get();
  context.playerDataHost = panelHost_.get();
  context.rewardHost = panelHost_.get();
  context.wheelHost = wheelHost_.get();
  context.tickets = propHost_.get();
  return context;
}

controls::CSkinWnd* CLobbyDlg::MakeSubWnd(const SubWindowFactory& factory,
                                          const SubWindowContext& context,
                                          const std::string& skinRoot) {
  std::unique_ptr<controls::CSkinWnd> wnd = factory.make(context, skinRoot + factory.folder);
  controls::CSkinWnd* made = wnd.get();
  subWindows_[factory.id] = std::move(wnd);
  if (!made)
    return nullptr;
  // Below the rows after it that are made already, as if it had been made with them.
  const std::vector<SubWindowFactory>& table = SubWindowFactories();
  for (auto row = table.begin() + (&factory - table.data()) + 1; row != table.end(); ++row) {
    const controls::CSkinWnd* above = BuiltSubWnd(row->id);
    if (above && above->Parent() == made->Parent()) {
      made->PlaceBelow(*above);
      break;
    }
  }
  if (factory.shown)
    made->Show(platform::ShowMode::kShowNoActivate);
  return made;
}

controls::CSkinWnd* CLobbyDlg::SubWnd(SubWindow id) {
  if (!panelsBuilt_ || subWindows_.count(id) || !BuiltWhenFirstAsked(id))
    return BuiltSubWnd(id);
  const SubWindowFactory* factory = FindSubWindowFactory(id);
  return factory ? MakeLateSubWnd(*factory) : nullptr;
}

controls::CSkinWnd* CLobbyDlg::MakeLateSubWnd(const SubWindowFactory& factory) {
  if (!skinSwitchedSinceEntry_)
    return MakeSubWnd(factory, PanelContext(), skinRoot_);
  // A switch leaves some of a window as it was made (a bag's grid and prop panel): the
  // late window takes those from the entry's skin too, and the rest from the switch.
  controls::CSkinWnd* made =
      MakeSubWnd(factory, PanelContext(skinFlagAtEntry_ != 0), SkinRootAtEntry());
  if (made)
    ReskinSubWnd(factory, *made, PanelContext());
  return made;
}

void CLobbyDlg::ReskinSubWnd(const SubWindowFactory& factory, controls::CSkinWnd& wnd,
                             const SubWindowContext& context) {
  if (factory.reskin)
    factory.reskin(wnd, context, skinRoot_ + factory.folder);
  else
    wnd.ReloadSkin(skinRoot_ + factory.folder);
}

controls::CSkinWnd* CLobbyDlg::BuiltSubWnd(SubWindow id) const {
  auto it = subWindows_.find(id);
  return it == subWindows_.end() ? nullptr : it->second.get();
}

CRoomWnd* CLobbyDlg::RoomWnd() const {
  return static_cast<CRoomWnd*>(BuiltSubWnd(SubWindow::kRoom));
}

CHotGameWnd* CLobbyDlg::HotGameWnd() const {
  return static_cast<CHotGameWnd*>(BuiltSubWnd(SubWindow::kHotGames));
}

CMailWnd* CLobbyDlg::MailWnd() {
  return static_cast<CMailWnd*>(SubWnd(SubWindow::kMail));
}

CPlayerDataWnd* CLobbyDlg::PlayerDataWnd() {
  return static_cast<CPlayerDataWnd*>(SubWnd(SubWindow::kPlayerData));
}

CCompleteDlg* CLobbyDlg::CompleteDlg() const {
  return static_cast<CCompleteDlg*>(BuiltSubWnd(SubWindow::kComplete));
}

void CLobbyDlg::OnMove(platform::Point) {
  if (CCompleteDlg* reminder = CompleteDlg())
    reminder->FollowMainWindow();
}

CPsdDlg* CLobbyDlg::PsdDlg() const {
  return static_cast<CPsdDlg*>(BuiltSubWnd(SubWindow::kPsd));
}

void CLobbyDlg::ShowSubWnd(SubWindow id) {
  controls::CSkinWnd* wnd = SubWnd(id);
  ShowContentPanel(wnd);
  const SubWindowFactory* factory = FindSubWindowFactory(id);
  if (wnd && factory && factory->reload)
    factory->reload(*wnd);
}

void CLobbyDlg::ShowContentPanel(controls::CSkinWnd* panel) {
  // The settings page, which the settings host owns, is one of the content panels too.
  std::vector<controls::CSkinWnd*> panels{settings_.Page()};
  for (const SubWindowFactory& factory : SubWindowFactories())
    if (factory.contentPanel)
      panels.push_back(BuiltSubWnd(factory.id));
  for (controls::CSkinWnd* wnd : panels)
    if (wnd && wnd != panel)
      wnd->Show(platform::ShowMode::kHide);
  if (panel)
    panel->Show(platform::ShowMode::kShow);
}

void CLobbyDlg::ShowUpdateNotes() {
  if (!pageHost_)
    pageHost_ = std::make_unique<CLobbyPageHost>(*this);
  if (!updateNotes_) {
    auto notes = std::make_unique<CUpdateDlg>(pageHost_.get());
    if (!notes->Init(this, skinRoot_ + "lobby/"))
      return;
    // Centred on the main window, but off its ticker and its right column: in the small
    // layout the centre would put its title over the ticker.
    const platform::Rect content = ClientToScreen(ContentArea(GetMainWindowLayout()));
    const platform::Rect at = notes->WindowRect();
    notes->SetPosition({std::max(content.left, std::min(at.left, content.right - at.Width())),
                        std::max(content.top, std::min(at.top, content.bottom - at.Height()))});
    updateNotes_ = std::move(notes);
  }
  updateNotes_->Show(platform::ShowMode::kShow);
}

void CLobbyDlg::ShowLobbyBtn(int id, bool show) {
  if (!buttons_)
    return;
  buttons_->ShowBtn(id, show);
  if (show && signIn_.Entered() && buttons_->IsFlashShowing() && !HasTimer(kTimerBlink))
    SetTimer(kTimerBlink, 300);
}

void CLobbyDlg::SwitchSkin() {
  // 1.
  skinFlag_ = skinFlag_ == 0 ? 1 : 0;
  resPath_ = skinFlag_ == 0 ? "resource\\" : "res\\";
  skinRoot_ = SkinRootOf(skinFlag_);
  if (panelsBuilt_)
    skinSwitchedSinceEntry_ = true;
  // 2.-3. The chat colours, the texts' colours (their texts and the avatar stay), the text
  // tip's colours and the main window's pictures.
  StyleTexts();
  paint_.wages.color = skinFlag_ != 0 ? 0xFAFAFA : 0xFFFFFF;
  if (textTip_) {
    const TipColors& tip = kTipColors[skinFlag_];
    textTip_->SetColours(tip.fill, tip.frame, tip.text);
  }
  // The layout's background (the small layout's own, not the big one cut); the left item
  // background changes with the rest.
  vipStripFile_ = "common/vipa.png";
  LoadSkinPictures();
  background_ = Utility::LoadSharedPicture(
      skinRoot_ + (layout_.smallLayout ? "lobby/bkg_small.png" : "lobby/bkg.png"));
  paint_.background = background_.get();
  logo_ = Utility::LoadImageFile(skinRoot_ + "common/logo.png");
  paint_.logo = logo_.get();
  girl_ = Utility::LoadImageFile(skinRoot_ + "lobby/girl.png");
  paint_.girl = girl_.get();
  RefreshLevelPicture();
  // 4. The lobby buttons' pictures, by id.
  if (buttons_) {
    for (int id = 0; id <= kBtnActivity; ++id) {
      const std::string picture = LobbyButtonPicture(id);
      if (picture.empty())
        continue;
      if (id == kBtnMail || id == kBtnTask)
        buttons_->SetBadgeBtnImage(id, skinRoot_ + picture, skinRoot_ + kBadgePicture);
      else
        buttons_->SetBtnImage(id, skinRoot_ + picture);
    }
  }
  // 5.
  if (rightTopWeb_) {
    const std::string link = RightTopLink();
    if (link.rfind("http://", 0) == 0 || link.rfind("https://", 0) == 0)
      rightTopWeb_->Navigate(link);
  }
  // 6. Every sub-window, the login panel and the pooled boxes.
  if (login_)
    login_->ReloadSkin(skinRoot_ + "login/");
  if (CSetWnd* page = settings_.Page())
    page->ReloadSkin(skinRoot_ + "set/");
  const SubWindowContext context = PanelContext();
  for (const SubWindowFactory& factory : SubWindowFactories())
    if (controls::CSkinWnd* wnd = BuiltSubWnd(factory.id))
      ReskinSubWnd(factory, *wnd, context);
  // The carousel, re-skinned above, shows the classes with the new skin's pictures.
  roomWndHost_.FillCarousel();
  if (menu_)
    menu_->ReloadSkin(skinRoot_ + "common/");
  msgBoxPool_.ReloadSkin(skinRoot_ + "msgbox/");
  // 7.
  InvalidateAll();
}

void CLobbyDlg::DestroySubWindows() {
  KillTimer(kTimerBlink);
  KillTimer(kTimerLobbyWebRefresh);
  SetParts({});
  // The game windows first: they reach the room windows' hosts.
  gameWindows_.CloseAll();
  core_.views.tables = nullptr;
  // Pop-ups and children go before the view, the buttons and the host they may reach;
  // none is made again after, nor while they go (one that asks for another gets none).
  panelsBuilt_ = false;
  subWindows_.clear();
  // The mails and tasks go with the lobby, and the book's clock with them.
  core_.mails.Close();
  core_.mails.SetHost(nullptr);
  core_.tasks.Close();
  core_.tasks.SetHost(nullptr, nullptr);
  panelHost_.reset();
  wheelHost_.reset();
  chat_.reset();
  settings_.DestroyPage();
  menu_.reset();
  rightTopWeb_.reset();
  buttons_.reset();
  updateNotes_.reset();
  pageHost_.reset();
  bankHost_.reset();
  propHost_.reset();
}

}  // namespace lobby

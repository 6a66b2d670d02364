#include "lobby/main_window/sub_windows.h"

#include <algorithm>
#include <cassert>

#include "lobby/account/account_pages.h"
#include "lobby/account/complete_dlg.h"
#include "lobby/account/player_data_wnd.h"
#include "lobby/bank/bank_wnd.h"
#include "lobby/bank/get_gold_wnd.h"
#include "lobby/bank/get_low_dlg.h"
#include "lobby/bank/gift_bag_dlg.h"
#include "lobby/core/main_window_port.h"
#include "lobby/mail/mail_wnd.h"
#include "lobby/play/room_wnd_host.h"
#include "lobby/play/table_host.h"
#include "lobby/room/hot_game_wnd.h"
#include "lobby/room/psd_dlg.h"
#include "lobby/room/room_wnd.h"
#include "lobby/room/table_wnd.h"
#include "lobby/shop/bag_dlg.h"
#include "lobby/shop/shop_dlg.h"
#include "lobby/sums/lobby_core.h"
#include "lobby/tasks/task_wnd.h"
#include "lobby/web/web_panels.h"
#include "lobby/wheel/big_wheel_wnd.h"

namespace lobby {

namespace {

// Content panels sit below the header, left of the right-top web view.
constexpr platform::Point kPanelAt{75, 185};
constexpr platform::Point kSmallAllowanceAt{80, 185};
constexpr platform::Size kSmallAllowanceSize{712, 518};
constexpr platform::Size kSmallRoomSize{710, 520};
constexpr platform::Point kHotGamesAt{2, 526};

void PlaceChild(platform::Window& wnd, platform::Point at, platform::Size size) {
  wnd.Move(platform::Rect::FromXYWH(at.x, at.y, size.width, size.height));
}

void PlaceChild(platform::Window& wnd, platform::Point at) {
  PlaceChild(wnd, at, wnd.ClientRect().GetSize());
}

// The allowance panel's place, which the recharge, wages and activity pages share.
void PlaceAsAllowance(platform::Window& wnd, const SubWindowContext& c) {
  if (c.layout.smallLayout)
    PlaceChild(wnd, kSmallAllowanceAt, kSmallAllowanceSize);
  else
    PlaceChild(wnd, kPanelAt);
}

void PlaceAsGetGold(platform::Window& wnd, const SubWindowContext&) {
  PlaceChild(wnd, {76, 185});
}

// At `at`, or as much left and up of it as keeps the window off the right column (the
// right-top page and the room side panel) and inside the window's bottom: the wheel is taller
// and wider than the small layout leaves it there.
void PlaceInContent(platform::Window& wnd, const SubWindowContext& c, platform::Point at) {
  const platform::Size size = wnd.ClientRect().GetSize();
  const platform::Rect content = ContentArea(c.layout);
  at.x = std::max(kPanelAt.x, std::min(at.x, content.right - size.width));
  at.y = std::max(0, std::min(at.y, content.bottom - size.height));
  PlaceChild(wnd, at, size);
}

// The task panel at (250, 205); where the content area has no room for it there (the small
// layout's), at the content panels' place, from the left column down.
void PlaceAsTask(platform::Window& wnd, const SubWindowContext& c) {
  constexpr platform::Point kTaskAt{250, 205};
  const platform::Rect content = ContentArea(c.layout);
  const platform::Rect there =
      platform::Rect::FromXYWH(kTaskAt.x, kTaskAt.y, wnd.GetSize().width, wnd.GetSize().height);
  PlaceChild(wnd,
             there.right <= content.right && there.bottom <= content.bottom ? kTaskAt : kPanelAt);
}

// A pop-up that places itself (or is placed when it shows).
void PlaceItself(platform::Window&, const SubWindowContext&) {}

// A pop-up placed in screen coordinates over the main window's (250, 205).
void PlaceOverMain(platform::Window& wnd, const SubWindowContext& c) {
  PlaceChild(wnd, c.main->ClientToScreen(platform::Point{250, 205}));
}

// The room window with its carousel, room list and table view (whose settings dialog it
// makes too); in the small layout it is cut to 710 x 520.
std::unique_ptr<controls::CSkinWnd> MakeRoomWnd(const SubWindowContext& c,
                                                const std::string& folder) {
  auto wnd = std::make_unique<CRoomWnd>();
  if (!wnd->Init(c.main, c.rooms, c.tables, folder, c.programFolder, c.layout.smallLayout,
                 c.redSkin, c.ownKey))
    return nullptr;
  if (CTableWnd* tables = wnd->Tables())
    tables->InitSettings(c.tables);
  if (c.layout.smallLayout)
    PlaceChild(*wnd, kPanelAt, kSmallRoomSize);
  else
    PlaceChild(*wnd, kPanelAt);
  return wnd;
}

void ReskinRoomWnd(controls::CSkinWnd& wnd, const SubWindowContext& c, const std::string& folder) {
  static_cast<CRoomWnd&>(wnd).Reload(folder, c.redSkin);
}

void ReskinPsdDlg(controls::CSkinWnd& wnd, const SubWindowContext& c, const std::string& folder) {
  static_cast<CPsdDlg&>(wnd).Reload(folder, c.redSkin);
}

std::unique_ptr<controls::CSkinWnd> MakeHotGameWnd(const SubWindowContext& c,
                                                   const std::string& folder) {
  auto wnd = std::make_unique<CHotGameWnd>();
  if (!wnd->Init(c.main, folder))
    return nullptr;
  PlaceChild(*wnd, kHotGamesAt);
  return wnd;
}

// The table password dialog: a confirmed password goes to the main window, a refusal is a
// plain notice.
std::unique_ptr<controls::CSkinWnd> MakePsdDlg(const SubWindowContext& c,
                                               const std::string& folder) {
  auto wnd = std::make_unique<CPsdDlg>();
  CTableHost* tables = c.tables;
  LobbyCore* core = c.core;
  const bool made = wnd->Init(
      c.main, folder, c.redSkin,
      [tables](const SitDownTarget& target) {
        if (tables)
          tables->SitDownWithPassword(target);
      },
      [core](const std::string& text) {
        if (core && core->views.main)
          core->views.main->ShowNotice({kNoticePlain, 0, 0, kMsgBtnOk, text});
      });
  return made ? std::move(wnd) : nullptr;
}

// The bank panel stands a little higher in the big layout.
void PlaceAsBank(platform::Window& wnd, const SubWindowContext& c) {
  PlaceChild(wnd, c.layout.smallLayout ? platform::Point{76, 185} : platform::Point{76, 178});
}

// The bank panel starts with what the session holds already.
std::unique_ptr<controls::CSkinWnd> MakeBankWnd(const SubWindowContext& c,
                                                const std::string& folder) {
  assert(c.core && c.bank);
  auto wnd = std::make_unique<CBankWnd>(*c.bank, c.core->views, c.pages);
  if (!wnd->Create(c.main, folder))
    return nullptr;
  const CSession& session = c.core->session;
  if (session.valuesArrived)
    wnd->SetBankValues(session.values);
  if (session.bankTransferArrived)
    wnd->SetTransferConfig(session.bankTransfer);
  if (session.bankLog)
    wnd->AddLogButton();
  wnd->SetHasSafePassword(session.hasSafePassword);
  PlaceAsBank(*wnd, c);
  return wnd;
}

void ReskinBankWnd(controls::CSkinWnd& wnd, const SubWindowContext&, const std::string& folder) {
  static_cast<CBankWnd&>(wnd).Reload(folder);
}

// The mail window, at its own size beside the left column, showing the core's mail box.
std::unique_ptr<controls::CSkinWnd> MakeMailWnd(const SubWindowContext& c,
                                                const std::string& folder) {
  assert(c.core);
  // Made as at the entry: a switch since then is the main window's Reskin after this.
  auto wnd = std::make_unique<CMailWnd>(c.mailHost, c.core->mails, c.layout.smallLayout, c.redSkin,
                                        /*reskinned=*/false);
  if (!wnd->Create(c.main, folder))
    return nullptr;
  PlaceChild(*wnd, {76, 185});
  return wnd;
}

void ReskinMailWnd(controls::CSkinWnd& wnd, const SubWindowContext& c, const std::string& folder) {
  static_cast<CMailWnd&>(wnd).Reskin(folder, c.redSkin);
}

// The task window, showing the core's task book.
std::unique_ptr<controls::CSkinWnd> MakeTaskWnd(const SubWindowContext& c,
                                                const std::string& folder) {
  assert(c.core);
  auto wnd = std::make_unique<CTaskWnd>(c.taskHost, c.core->tasks, c.redSkin);
  if (!wnd->Create(c.main, folder))
    return nullptr;
  PlaceAsTask(*wnd, c);
  return wnd;
}

void ReskinTaskWnd(controls::CSkinWnd& wnd, const SubWindowContext& c, const std::string& folder) {
  static_cast<CTaskWnd&>(wnd).Reskin(folder, c.redSkin);
}

// The lobby's shop with the goods of the catalogue.
std::unique_ptr<controls::CSkinWnd> MakeShopDlg(const SubWindowContext& c,
                                                const std::string& folder) {
  assert(c.core && c.props);
  auto wnd = std::make_unique<CShopDlg>(*c.props);
  if (!wnd->Create(c.main, folder))
    return nullptr;
  PlaceChild(*wnd, kPanelAt);
  std::vector<GoodsInfo> goods;
  if (c.goods)
    for (int32_t id : *c.goods)
      goods.push_back(c.core->store.GetGoodsInfo(id));
  wnd->SetGoods(goods);
  return wnd;
}

void ReskinShopDlg(controls::CSkinWnd& wnd, const SubWindowContext&, const std::string& folder) {
  static_cast<CShopDlg&>(wnd).Reload(folder);
}

// The bag, a pop-up that the lobby's bag button and the shop place when they show it; it
// draws the core's bag model.
std::unique_ptr<controls::CSkinWnd> MakeBagDlg(const SubWindowContext& c,
                                               const std::string& folder) {
  assert(c.core && c.props);
  auto wnd = std::make_unique<CBagDlg>(*c.props, c.core->bag);
  if (!wnd->Create(c.main, folder))
    return nullptr;
  return wnd;
}

// The player data window over the content panels, filled with what the session holds.
std::unique_ptr<controls::CSkinWnd> MakePlayerDataWnd(const SubWindowContext& c,
                                                      const std::string& folder) {
  assert(c.core);
  auto wnd = std::make_unique<CPlayerDataWnd>(c.playerDataHost, Views(c));
  if (!wnd->Create(c.main, folder))
    return nullptr;
  wnd->BasePage()->SetInfo(c.core->session);
  wnd->BasePage()->SetPlayerValues(c.core->session.values);
  PlaceChild(*wnd, kPanelAt);
  return wnd;
}

void ReskinPlayerDataWnd(controls::CSkinWnd& wnd, const SubWindowContext& c,
                         const std::string& folder) {
  static_cast<CPlayerDataWnd&>(wnd).Reload(folder, c.redSkin);
}

// The reward reminder, which places itself against the main window when it shows.
std::unique_ptr<controls::CSkinWnd> MakeCompleteDlg(const SubWindowContext& c,
                                                    const std::string& folder) {
  auto wnd = std::make_unique<CCompleteDlg>(c.rewardHost);
  if (!wnd->Create(c.main, folder))
    return nullptr;
  return wnd;
}

void ReskinCompleteDlg(controls::CSkinWnd& wnd, const SubWindowContext&,
                       const std::string& folder) {
  static_cast<CCompleteDlg&>(wnd).Reload(folder);
}

// The lucky wheel from the wheel's own folder of the program folder, not the skin's.
std::unique_ptr<controls::CSkinWnd> MakeBigWheelWnd(const SubWindowContext& c, const std::string&) {
  auto wnd = std::make_unique<CBigWheelWnd>(c.wheelHost, c.tickets, Views(c), c.core->wheel);
  if (!wnd->Create(c.main, c.programFolder + "bigwheel/", c.core ? &c.core->scripts : nullptr))
    return nullptr;
  PlaceInContent(*wnd, c, {250, 205});
  return wnd;
}

// A skin switch leaves the wheel's pictures as they are: it reads its own folder again.
void ReskinBigWheelWnd(controls::CSkinWnd& wnd, const SubWindowContext&, const std::string&) {
  wnd.ReloadSkin(wnd.SkinFolder());
}

// Each time it shows, the wheel counts the lucky tickets of the bag again.
void RecountTickets(controls::CSkinWnd& wnd) {
  static_cast<CBigWheelWnd&>(wnd).RefreshTickets();
}

// Loads the page of `Wnd` again.
template <typename Wnd>
void Reload(controls::CSkinWnd& wnd) {
  static_cast<Wnd&>(wnd).Navigate();
}

}  // namespace

const std::vector<SubWindowFactory>& SubWindowFactories() {
  static const std::vector<SubWindowFactory> table = {
      {SubWindow::kFace, "", false, MakeFacePicker, ReskinFacePicker},
      {SubWindow::kGetLow, "getlow/", true,
       Make<CGetLowDlg, &CGetLowDlg::Create, PlaceAsAllowance, WebPages>, nullptr,
       Reload<CGetLowDlg>},
      {SubWindow::kRecharge, "recharge/", true,
       Make<CRechargeDlg, &CRechargeDlg::Init, PlaceAsAllowance, WebPages>, nullptr,
       Reload<CRechargeDlg>},
      {SubWindow::kActivity, "activity/", true,
       Make<CActivityWnd, &CActivityWnd::Create, PlaceAsAllowance, WebPages>, nullptr,
       Reload<CActivityWnd>},
      {SubWindow::kSpeaker, "speaker/", false, MakeSpeakerDlg},
      {SubWindow::kGiftBag, "giftbag/", false,
       Make<CGiftBagDlg, &CGiftBagDlg::Create, PlaceItself, WebPages>},
      {SubWindow::kHealthSlogan, "", false, MakeHealthSlogan},
      {SubWindow::kRoomRight, "roomright/", false, MakeRoomRight, ReskinRoomRight},
      {SubWindow::kBrnn, "brnn/", true, Make<CBrnnWnd, &CBrnnWnd::Create, PlaceOverMain, WebPages>},
      {SubWindow::kGetGold, "getgold/", true,
       Make<CGetGoldWnd, &CGetGoldWnd::Create, PlaceAsGetGold, WebPages>},
      {SubWindow::kGetPaid, "getpaid/", true,
       Make<CGetPaidWnd, &CGetPaidWnd::Create, PlaceAsAllowance, WebPages>, nullptr,
       Reload<CGetPaidWnd>},
      {SubWindow::kQuickCharge, "quickchg/", true,
       Make<CQuickChgWnd, &CQuickChgWnd::Init, PlaceAsAllowance, WebPages>, nullptr,
       Reload<CQuickChgWnd>},
      {SubWindow::kPsd, "psd/", false, MakePsdDlg, ReskinPsdDlg},
      {SubWindow::kRoom, "room/", true, MakeRoomWnd, ReskinRoomWnd, nullptr, true},
      // Shown by its first game: empty, it would only cover the lobby's left buttons.
      {SubWindow::kHotGames, "hotgamewnd/", false, MakeHotGameWnd},
      {SubWindow::kBank, "bank/", true, MakeBankWnd, ReskinBankWnd},
      {SubWindow::kMail, "mail/", true, MakeMailWnd, ReskinMailWnd},
      {SubWindow::kTask, "task/", true, MakeTaskWnd, ReskinTaskWnd},
      {SubWindow::kShop, "shop/", true, MakeShopDlg, ReskinShopDlg},
      {SubWindow::kBag, "bag/", false, MakeBagDlg},
      {SubWindow::kPlayerData, "playerdata/", false, MakePlayerDataWnd, ReskinPlayerDataWnd},
      {SubWindow::kComplete, "complete/", false, MakeCompleteDlg, ReskinCompleteDlg},
      {SubWindow::kWheel, "", true, MakeBigWheelWnd, ReskinBigWheelWnd, RecountTickets},
  };
  return table;
}

bool BuiltWhenFirstAsked(SubWindow id) {
  switch (id) {
    // The web pages, each with its background picture and its view.
    case SubWindow::kGetLow:
    case SubWindow::kRecharge:
    case SubWindow::kActivity:
    case SubWindow::kBrnn:
    case SubWindow::kGetGold:
    case SubWindow::kGetPaid:
    case SubWindow::kQuickCharge:
    // The shop with the catalogue's goods.
    case SubWindow::kShop:
    // The bank with its pages, and the player data window: the session holds what they
    // show (values, transfer settings, the safe password, the base data) until they come.
    case SubWindow::kBank:
    case SubWindow::kPlayerData:
    // The mail and task windows: the core's mail box and task book hold the mails and the
    // task states (and count the tasks' time down) until they come. The bag, whose props the
    // core's bag model holds, and the reward reminder, which the base data show through the
    // main window's reminder port.
    case SubWindow::kMail:
    case SubWindow::kTask:
    case SubWindow::kBag:
    case SubWindow::kComplete:
    // The day's gift bag, shown half a second after the day's first sign-in, and the room
    // side panel, shown when the player enters a table room: nothing reaches either before.
    case SubWindow::kGiftBag:
    case SubWindow::kRoomRight:
    // The lucky wheel, whose winners the core's wheel model holds until it shows.
    case SubWindow::kWheel:
      return true;
    default:
      return false;
  }
}

IWebPageHost* WebPages(const SubWindowContext& context) {
  return context.pages;
}

LobbyViews& Views(const SubWindowContext& context) {
  assert(context.core);
  return context.core->views;
}

const SubWindowContext& WholeContext(const SubWindowContext& context) {
  return context;
}

const SubWindowFactory* FindSubWindowFactory(SubWindow id) {
  for (const SubWindowFactory& f : SubWindowFactories())
    if (f.id == id)
      return &f;
  return nullptr;
}

}  // namespace lobby

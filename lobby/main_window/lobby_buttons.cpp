/*
 * Works out the lobby's buttons from constant tables: where each one sits, its picture and the
 * action behind a click. MakeLobbyButtonLayout walks the tables in a fixed order (top buttons,
 * wages, left column, bottom row) and returns a fresh list, while LobbyButtonPicture searches the
 * same tables by id. LobbyButtonActionOf is a separate switch, so a new button needs both a table
 * row and a case. Nothing here keeps state between calls.
 */
#include "lobby/main_window/lobby_buttons.h"

#include <algorithm>

namespace lobby {

namespace {

struct FixedButton {
  int id;
  const char* picture;
  int fromRight;  // x = width - fromRight when not 0
  int x;
  int y;
  bool visible;
};

// Bind and unbind share one place, 200 from the right edge, and both rows are marked visible, so
// the layout by itself does not choose between them.
const FixedButton kTopButtons[] = {
    {kBtnClose, "lobby/btn_cls.png", 40, 0, 2, true},
    {kBtnMinimise, "lobby/btn_min.png", 80, 0, 2, true},
    {kBtnSettings, "lobby/btn_set.png", 120, 0, 2, true},
    {kBtnBind, "lobby/btn_lock.png", 200, 0, 2, true},
    {kBtnUnbind, "lobby/btn_unlock.png", 200, 0, 2, true},
    {kBtnSafety, "lobby/btn_ban.png", 0, 5, 43, false},
    {kBtnRefresh, "lobby/btn_refresh.png", 0, 60, 110, true},
    {kBtnCopy, "lobby/btn_copy.png", 0, 404, 43, true},
    {kBtnPlayerData, "lobby/btn_info.png", 0, 366, 44, false},
    {kBtnExchange, "lobby/btn_exchange.png", 0, 241, 73, true},
    {kBtnGet, "lobby/btn_get.png", 0, 428, 73, true},
    {kBtnTicket3, "lobby/btn_gettick.png", 0, 241, 103, true},
    // The task window's button (a badge of waiting tasks): the left column is full.
    {kBtnTask, "lobby/btn_task.png", 0, 484, 73, true},
};
// Kept out of kTopButtons because it is added only when config.quvo is set.
const FixedButton kWagesButton{kBtnWages, "lobby/btn_getsaray.png", 0, 428, 103, true};

struct LeftButton {
  int id;
  const char* picture;
  // A pointer to member, so that one constant table can be tested against whichever config is
  // passed in.
  bool LobbyConfig::*flag;
};
// Row order is the order from top to bottom. A row whose flag is off takes no slot, and the rows
// after it move up.
const LeftButton kLeftColumn[] = {
    {kBtnHelp, "lobby/btn_help.png", &LobbyConfig::help},
    {kBtnGetPaid, "lobby/btn_getpaid.png", &LobbyConfig::lsg},
    {kBtnQuickCharge, "lobby/btn_quickchg.png", &LobbyConfig::kscz},
    {kBtnBag, "lobby/btn_bag.png", &LobbyConfig::bag},
    {kBtnMail, "lobby/btn_mail.png", &LobbyConfig::mall},
    {kBtnGetLow, "lobby/btn_getlow.png", &LobbyConfig::ldb},
    {kBtnNoviceCard, "lobby/btn_novicecard.png", &LobbyConfig::task},
    {kBtnActivity, "lobby/btn_activity.png", &LobbyConfig::acitivity},
};

struct BottomButton {
  int id;
  const char* picture;
};
const BottomButton kBottomRow[] = {
    {kBtnGameList, "lobby/btn_lobby.png"},  {kBtnRecharge, "lobby/btn_recharge.png"},
    {kBtnStore, "lobby/btn_store.png"},     {kBtnBank, "lobby/btn_bank.png"},
    {kBtnService, "lobby/btn_service.png"},
};

// With a width of 1000, the close button (fromRight 40) lands at x = 960, while refresh (fromRight
// 0) stays at x = 60 for every width.
LobbyButtonPlace Place(const FixedButton& b, int width) {
  return {
      b.id, b.picture, {b.fromRight ? width - b.fromRight : b.x, b.y}, b.visible, b.id == kBtnTask};
}

}  // namespace

LobbyButtonLayout MakeLobbyButtonLayout(int width, int height, bool smallLayout,
                                        const LobbyConfig& config) {
  LobbyButtonLayout layout;
  for (const FixedButton& b : kTopButtons)
    layout.buttons.push_back(Place(b, width));
  if (config.quvo)
    layout.buttons.push_back(Place(kWagesButton, width));
  const int start = smallLayout ? 140 : 189;
  int step = smallLayout ? 80 : 95;
  int shown = 0;
  // Counted before any button is placed, because the step depends on how many will show.
  for (const LeftButton& b : kLeftColumn)
    shown += config.*b.flag ? 1 : 0;
  // Eight buttons in the small layout need 140 + 8 * 80 = 780. At a height of 700 the step becomes
  // 560 / 8 = 70, and the last slot ends at 700. Testing shown first prevents a division by zero,
  // and max keeps the step from going negative in a window shorter than start.
  if (shown > 0 && start + shown * step > height)
    step = std::max(0, height - start) / shown;
  int n = 0;
  for (const LeftButton& b : kLeftColumn) {
    if (!(config.*b.flag))
      continue;
    const int y = start + n * step;
    layout.buttons.push_back({b.id, b.picture, {5, y}, true, b.id == kBtnMail});
    // Pushed together with its button, so entry n belongs to the nth left button shown, not to row
    // n of kLeftColumn.
    layout.leftItemPoints.push_back({5, y + 65});
    ++n;
  }
  const int d = smallLayout ? 0 : 30;
  int i = 1;
  for (const BottomButton& b : kBottomRow) {
    // With i starting at 1, x runs 490, 580, 670, 760, 850 in the small layout and 520, 640, 760,
    // 880, 1000 in the big one.
    layout.buttons.push_back({b.id, b.picture, {400 + 90 * i + d * i, 41}, true, false});
    ++i;
  }
  return layout;
}

// The config is not consulted, so a button left out of the layout still gets its picture. No id
// stands in two tables, so the search order does not affect the result.
std::string LobbyButtonPicture(int id) {
  for (const FixedButton& b : kTopButtons)
    if (b.id == id)
      return b.picture;
  if (id == kWagesButton.id)
    return kWagesButton.picture;
  for (const LeftButton& b : kLeftColumn)
    if (b.id == id)
      return b.picture;
  for (const BottomButton& b : kBottomRow)
    if (b.id == id)
      return b.picture;
  return {};
}

// Only the kOpenLink cases fill section, key and token; the others keep the defaults. The strings
// are literals, so the pointers stay valid and nobody frees them.
LobbyButtonAction LobbyButtonActionOf(int id) {
  using A = LobbyAction;
  switch (id) {
    case kBtnClose:
      return {A::kQuitDialog};
    case kBtnMinimise:
      return {A::kMinimise};
    case kBtnSettings:
      return {A::kShowSettings};
    case kBtnHelp:
      return {A::kOpenLink, "main", "helplink", false};
    case kBtnBind:
      return {A::kConfirmBind};
    case kBtnUnbind:
      return {A::kConfirmUnbind};
    case kBtnSafety:
      return {A::kOpenLink, "playerdata", "usersafe", true};
    case kBtnMail:
      return {A::kShowMail};
    case kBtnBag:
      return {A::kShowBag};
    case kBtnTask:
      return {A::kShowTask};
    case kBtnBank:
      return {A::kShowBank};
    case kBtnRefresh:
      return {A::kRefresh};
    case kBtnCopy:
      return {A::kCopyId};
    case kBtnPlayerData:
      return {A::kShowPlayerData};
    case kBtnService:
      return {A::kOpenLink, "main", "servicelink", false};
    case kBtnGameList:
      return {A::kBackToGameList};
    case kBtnRecharge:
      return {A::kOpenLink, "login", "rechargelink", true};
    case kBtnStore:
    case kBtnExchange:
      return {A::kShowShopOrBank};
    case kBtnTicket:
    case kBtnTicket2:
    case kBtnTicket3:
      return {A::kOpenLink, "main", "ticketlink", true};
    case kBtnMatch:
      return {A::kOpenMatchList};
    case kBtnGet:
    case kBtnQuickCharge:
      return {A::kShowQuickCharge};
    case kBtnWages:
    case kBtnGetPaid:
      return {A::kShowWages};
    case kBtnAgent:
      return {A::kOpenLink, "main", "agentlink", true};
    case kBtnGetLow:
      return {A::kShowGetLow};
    case kBtnNoviceCard:
      return {A::kShowNoviceRecharge};
    case kBtnActivity:
      return {A::kShowActivity};
    // Ids without a case, such as the gaps 3 and 15 in the enum, give kNone.
    default:
      return {};
  }
}

}  // namespace lobby

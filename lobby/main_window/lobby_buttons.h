// The lobby's windowless buttons: where each one sits, which picture it wears, and what a
// click on it does. The layout depends on the window width, the layout (the bottom row
// spreads out in the big one) and the game list's LobbyConfig flags (the left column).
//
// Pure data and functions; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lobby/core/game_store.h"
#include "platform/geometry.h"

namespace lobby {

enum LobbyButtonId : int {
  kBtnClose = 0,
  kBtnMinimise = 1,
  kBtnSettings = 2,
  kBtnHelp = 4,
  kBtnBind = 5,
  kBtnUnbind = 6,
  kBtnSafety = 7,
  kBtnMail = 8,
  kBtnBag = 9,
  kBtnTask = 10,
  kBtnBank = 11,
  kBtnRefresh = 12,
  kBtnCopy = 13,
  kBtnPlayerData = 14,
  kBtnService = 16,
  kBtnGameList = 17,
  kBtnRecharge = 18,
  kBtnStore = 19,
  kBtnTicket = 20,
  kBtnMatch = 21,
  kBtnExchange = 22,
  kBtnGet = 23,
  kBtnTicket2 = 24,
  kBtnTicket3 = 25,
  kBtnWages = 26,
  kBtnAgent = 27,
  kBtnGetLow = 28,
  kBtnNoviceCard = 29,
  kBtnQuickCharge = 30,
  kBtnGetPaid = 31,
  kBtnActivity = 32,
};

struct LobbyButtonPlace {
  int id;
  std::string picture;  // below the skin root, '/' separated
  platform::Point at;
  bool visible;
  bool badge;  // the mail button carries a badge ("lobby/btnnumbkg.png" at (20, 10))
};

inline constexpr char kBadgePicture[] = "lobby/btnnumbkg.png";
inline constexpr platform::Point kBadgeOffset{20, 10};

struct LobbyButtonLayout {
  std::vector<LobbyButtonPlace> buttons;        // in the order they are added
  std::vector<platform::Point> leftItemPoints;  // behind each left-column button
};

// Every button of the lobby for a window `width` x `height`. The left column keeps its step
// while all its slots fit above the bottom edge; a longer column (all eight buttons in either
// layout) closes up evenly so that its last button stays inside the window.
LobbyButtonLayout MakeLobbyButtonLayout(int width, int height, bool smallLayout,
                                        const LobbyConfig& config);

// The picture of a button id (empty for ids without one): the skin switch sets them again.
std::string LobbyButtonPicture(int id);

// What a click on a lobby button does.
enum class LobbyAction {
  kNone,
  kQuitDialog,
  kMinimise,
  kShowSettings,
  kOpenLink,       // config.ini [section] key, with the player's token when `token`
  kConfirmBind,    // box kind 7
  kConfirmUnbind,  // box kind 8
  kShowMail,
  kShowBag,
  kShowTask,
  kShowBank,
  kRefresh,
  kCopyId,
  kShowPlayerData,
  kBackToGameList,
  kShowShopOrBank,
  kOpenMatchList,
  kShowWages,
  kShowGetLow,
  kShowNoviceRecharge,
  kShowQuickCharge,
  kShowActivity,
};

struct LobbyButtonAction {
  LobbyAction action = LobbyAction::kNone;
  const char* section = nullptr;  // kOpenLink only
  const char* key = nullptr;
  bool token = false;
  bool operator==(const LobbyButtonAction&) const = default;
};

LobbyButtonAction LobbyButtonActionOf(int id);

}  // namespace lobby

// The main window's sub-windows: one factory row per window, the one place a window is
// registered. The panel builder makes them in table order (the pages of
// BuiltWhenFirstAsked when first asked for); the skin switch hands each its
// skin folder again; ShowSubWnd switches between the content panels; the main window's
// destruction frees them. A window that is not in the table does not exist, and every
// step that would reach it does nothing.
//
// User-interface thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "controls/skin_window.h"
#include "controls/task_list_wnd.h"
#include "lobby/main_window/main_window_layout.h"

namespace lobby {

class IBankHost;
class IPropHost;
class IMailHost;
class IPlayerDataHost;
class IRewardReminderHost;
class ITaskHost;
class ITicketHost;
class IWheelHost;
class IRoomRightHost;
class ISpeakerHost;
class IWebPageHost;
struct LobbyCore;
struct LobbyViews;
class CRoomWndHost;
class CTableHost;

enum class SubWindow {
  kFace,
  kGetLow,
  kRecharge,
  kActivity,
  kSpeaker,
  kGiftBag,
  kHealthSlogan,
  kRoomRight,
  kGetGold,
  kGetPaid,
  kQuickCharge,
  kBrnn,
  kPsd,
  kRoom,
  kHotGames,
  kBank,
  kMail,
  kTask,
  kShop,
  kBag,
  kPlayerData,
  kComplete,
  kWheel,
};

// What a factory may use.
struct SubWindowContext {
  platform::Window* main = nullptr;  // parent of the children, owner of the pop-ups
  IWebPageHost* pages = nullptr;
  LobbyCore* core = nullptr;
  MainWindowLayout layout;
  bool redSkin = false;
  bool oldWindows = false;  // Windows older than 8 (it picks web links)
  std::string programFolder;
  ISpeakerHost* speakerHost = nullptr;
  IRoomRightHost* roomRightHost = nullptr;
  // The rooms' windows: their hosts and the player's key.
  CRoomWndHost* rooms = nullptr;
  CTableHost* tables = nullptr;
  int64_t ownKey = 0;
  IBankHost* bank = nullptr;  // the bank panel's host
  IMailHost* mailHost = nullptr;
  ITaskHost* taskHost = nullptr;
  IPlayerDataHost* playerDataHost = nullptr;
  IRewardReminderHost* rewardHost = nullptr;
  IPropHost* props = nullptr;                   // the shop's, the bag's and the prop dialogs' host
  const std::vector<int32_t>* goods = nullptr;  // the shop's goods ids, in catalogue order
  IWheelHost* wheelHost = nullptr;
  ITicketHost* tickets = nullptr;  // the ticket exchange's host
};

struct SubWindowFactory {
  SubWindow id;
  const char* folder;  // below the skin root, ends with '/'
  bool contentPanel;   // one of the panels that ShowSubWnd switches between
  // Creates, initialises and places the window (hidden); null when it could not be made.
  std::unique_ptr<controls::CSkinWnd> (*make)(const SubWindowContext& context,
                                              const std::string& skinFolder);
  // The skin switch for a window that takes more than its new folder; null: ReloadSkin.
  void (*reskin)(controls::CSkinWnd& wnd, const SubWindowContext& context,
                 const std::string& skinFolder) = nullptr;
  // What each show through ShowSubWnd does again: a page loads its web page (with a fresh
  // token), the wheel counts its tickets; null for the others.
  void (*reload)(controls::CSkinWnd& wnd) = nullptr;
  bool shown = false;  // shown (without activation) once made
};

// What a window's constructor takes of the context, one function per argument.
IWebPageHost* WebPages(const SubWindowContext& context);  // the web pages' host
LobbyViews& Views(const SubWindowContext& context);       // the core's ports: a window sets its own
const SubWindowContext& WholeContext(const SubWindowContext& context);  // a window of lobby/ itself

// The factory of a row: constructs `Wnd(Args(context)...)`, creates it with `Create` (its
// parent or owner: the main window) and places it with `Place` (a function of the window
// and the context). Null when the window could not be created. A web page is
// Make<CXWnd, &CXWnd::Create, PlaceAsPanel, WebPages>; a window with a port takes Views.
template <typename Wnd, auto Create, auto Place, auto... Args>
std::unique_ptr<controls::CSkinWnd> Make(const SubWindowContext& context,
                                         const std::string& skinFolder) {
  auto wnd = std::make_unique<Wnd>(Args(context)...);
  if (!((*wnd).*Create)(context.main, skinFolder))
    return nullptr;
  Place(*wnd, context);
  return wnd;
}

// In the order the panel builder makes them (and their stacking order, bottom first).
// The table's rows of the chat windows (made in lobby_chat_windows.cpp).
std::unique_ptr<controls::CSkinWnd> MakeFacePicker(const SubWindowContext& context,
                                                   const std::string& skinFolder);
void ReskinFacePicker(controls::CSkinWnd& wnd, const SubWindowContext& context,
                      const std::string& skinFolder);
std::unique_ptr<controls::CSkinWnd> MakeSpeakerDlg(const SubWindowContext& context,
                                                   const std::string& skinFolder);
// Shown, running the health slogan; it keeps its colours through skin switches.
std::unique_ptr<controls::CSkinWnd> MakeHealthSlogan(const SubWindowContext& context,
                                                     const std::string& skinFolder);
std::unique_ptr<controls::CSkinWnd> MakeRoomRight(const SubWindowContext& context,
                                                  const std::string& skinFolder);
void ReskinRoomRight(controls::CSkinWnd& wnd, const SubWindowContext& context,
                     const std::string& skinFolder);

const std::vector<SubWindowFactory>& SubWindowFactories();
// True for a row made when first asked for instead of when the lobby is entered: a page
// that nothing reaches before it is shown, and whose state, if any, the session holds
// until it is made. The others are made at the entry: those shown at once, and those the
// server's messages reach through their ports before they show.
bool BuiltWhenFirstAsked(SubWindow id);
const SubWindowFactory* FindSubWindowFactory(SubWindow id);

}  // namespace lobby

// What the road into rooms and games asks of the main window: the core and the main window's
// port, its window (the rooms' messages are posted to it, the game windows centred on it),
// the network and the update client, the skin and layout, the windows the rooms use, the
// content-panel switch, the delayed close of a left room's link, and the player's settings
// (the sound player, the table rule, the autosave box).
//
// User-interface thread only.
#pragma once

#include <string>
#include <vector>

#include "protocol/records_shared.h"

namespace Novate {
class INovateProxy;
}
namespace platform {
class Window;
namespace web {
class WebView;
}
}  // namespace platform

namespace lobby {

class CHotGameWnd;
class CLobbyNetwork;
class CPsdDlg;
class CRoomRightWnd;
class CRoomWnd;
class IMainWindow;
class IGameBankHost;
class IPropHost;
class ISettingsHost;
struct GoodsInfo;
struct LobbyCore;

class IPlayHost {
 public:
  virtual ~IPlayHost() = default;

  virtual LobbyCore& Core() = 0;
  virtual IMainWindow& Main() = 0;
  virtual platform::Window& Window() = 0;
  virtual CLobbyNetwork& Network() = 0;
  // Null until the sign-in chain has made it.
  virtual Novate::INovateProxy* UpdateClient() = 0;

  // The program folder and the skin root (each ending with '/'), the red skin, the
  // 1024 x 728 layout.
  virtual const std::string& ProgramFolder() const = 0;
  virtual const std::string& SkinRoot() const = 0;
  virtual bool RedSkin() const = 0;
  virtual bool SmallLayout() const = 0;

  // The windows the rooms use: null while the main window has not made them.
  virtual CRoomWnd* RoomWnd() const = 0;
  virtual CHotGameWnd* HotGameWnd() const = 0;
  virtual CPsdDlg* PsdDlg() const = 0;
  virtual CRoomRightWnd* RoomRightPanel() const = 0;
  // The room side panel, made when first asked for: the entry into a table room shows it.
  virtual CRoomRightWnd* MakeRoomRightPanel() = 0;
  virtual platform::web::WebView* RightTopWeb() const = 0;
  // The room window shows among the content panels (the others hide).
  virtual void ShowRoomPanel() = 0;
  // The left room's game link is closed after `ticks` ticks of the delayed-close timer.
  virtual void QueueDelayedClose(int roomId, int ticks) = 0;

  // ---- the player's settings ----
  virtual bool SoundPlayerRuns() const = 0;
  // The table rule sent with every room entry, and the table password it carries.
  virtual const TableRule& KeptTableRule() const = 0;
  virtual void KeepTablePassword(const std::string& password) = 0;
  // The settings page's autosave box is ticked.
  virtual bool AutosaveChecked() const = 0;
  // The table-settings dialog saved: the rule is sent when it changed, the pages reload.
  virtual void TableSettingsSaved() = 0;
  // What the game windows' settings dialogs read and write through.
  virtual ISettingsHost* SettingsHost() = 0;
  // What the game windows' bank dialogs need; null before the lobby was entered.
  virtual IGameBankHost* BankHost() = 0;
  // What the game windows' shops need; null before the lobby was entered.
  virtual IPropHost* PropHost() = 0;
  // The goods of the catalogue the main window read, in its order.
  virtual std::vector<GoodsInfo> ShopGoods() const = 0;
  // The local player's VIP time has run out.
  virtual bool VipExpired() const = 0;
  // config.ini [config] openbigwheel is not 0: the lucky-wheel class opens the wheel.
  virtual bool LuckyWheelOpen() const = 0;
  // The lucky wheel takes the room window's place (made when first shown).
  virtual void ShowWheelPanel() = 0;
};

}  // namespace lobby

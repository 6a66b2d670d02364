// The main window as the road into rooms and games sees it (IPlayHost): its core, its
// window, the network, the update client, the skin, the room windows and the player's
// settings. A small member of the main window.
//
// User-interface thread only.
#pragma once

#include <string>

#include "lobby/play/play_host.h"

namespace lobby {

class CLobbyDlg;

class CLobbyPlayHost : public IPlayHost {
 public:
  // The core and the network are given, not asked of the main window: the rooms' road takes
  // the network's room connections while the main window's own members are still being made.
  CLobbyPlayHost(CLobbyDlg& lobby, LobbyCore& core, CLobbyNetwork& network)
      : lobby_(lobby), core_(core), network_(network) {}

  LobbyCore& Core() override;
  IMainWindow& Main() override;
  platform::Window& Window() override;
  CLobbyNetwork& Network() override;
  Novate::INovateProxy* UpdateClient() override;
  const std::string& ProgramFolder() const override;
  const std::string& SkinRoot() const override;
  bool RedSkin() const override;
  bool SmallLayout() const override;
  CRoomWnd* RoomWnd() const override;
  CHotGameWnd* HotGameWnd() const override;
  CPsdDlg* PsdDlg() const override;
  CRoomRightWnd* RoomRightPanel() const override;
  CRoomRightWnd* MakeRoomRightPanel() override;
  platform::web::WebView* RightTopWeb() const override;
  void ShowRoomPanel() override;
  void QueueDelayedClose(int roomId, int ticks) override;
  bool SoundPlayerRuns() const override;
  const TableRule& KeptTableRule() const override;
  void KeepTablePassword(const std::string& password) override;
  bool AutosaveChecked() const override;
  void TableSettingsSaved() override;
  ISettingsHost* SettingsHost() override;
  IGameBankHost* BankHost() override;
  IPropHost* PropHost() override;
  std::vector<GoodsInfo> ShopGoods() const override;
  bool VipExpired() const override;
  bool LuckyWheelOpen() const override;
  void ShowWheelPanel() override;

 private:
  CLobbyDlg& lobby_;
  LobbyCore& core_;
  CLobbyNetwork& network_;
};

}  // namespace lobby

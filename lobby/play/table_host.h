// What the room window's table view, its settings dialog and the table password dialog ask
// of the main window: the player's state and the room's game window, the notices and the
// leave question, the sit-down, join and leave requests, the password dialog shown for a
// locked table, the per-user settings file and the table rule sent after a save.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "lobby/room/table_host_port.h"
#include "lobby/room/table_settings_host.h"

namespace lobby {

class IPlayHost;
struct SitDownTarget;

class CTableHost : public ITableHost, public ITableSettingsHost {
 public:
  explicit CTableHost(IPlayHost& host) : host_(host) {}

  // The password dialog's confirmed target goes to the main window as WM_LOBBY_SITDOWN.
  void SitDownWithPassword(const SitDownTarget& target);

  // ---- ITableHost ----
  int32_t OwnState(int32_t roomId) override;
  int32_t RoomType(int32_t roomId) override;
  bool HasGameWindow(int32_t roomId) override;
  bool GameWindowVisible(int32_t roomId) override;
  std::string GameLeaveTip(int32_t roomId) override;
  void ShowGameWindow(int32_t roomId) override;
  // Also the settings dialog's notices.
  void ShowNotice(const std::string& text) override;
  void AskToLeave(int32_t roomId, const std::string& text) override;
  void RequestSitDown(int32_t roomId, int32_t table, int32_t seat, bool watch) override;
  void RequestJoinTable(int32_t roomId, int32_t table) override;
  void AskTablePassword(int32_t roomId, int32_t table, int32_t seat, bool watch) override;
  void HideTablePassword() override;
  void LeaveRoom(int32_t roomId) override;
  UserInfo RoomPlayer(int32_t roomId, int64_t key) override;

  // ---- ITableSettingsHost ----
  std::string SettingsFile() override;
  bool IsVip() override;
  bool RedSkin() override;
  void TableSettingsSaved() override;

 private:
  IPlayHost& host_;
};

}  // namespace lobby

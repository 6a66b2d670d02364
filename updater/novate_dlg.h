// CNovateDlg: the updater's hidden main window. It owns the panel (with the task tracker and
// the tray icon) and the update service, answers the tray icon's clicks and menu, the panel's
// and the service's commands, and ends the program's message loop when it is destroyed.
//
// User-interface thread only.
#pragma once

#include <memory>

#include "controls/skin_window.h"
#include "updater/novate_service.h"
#include "updater/upgrade_panel.h"

class INovateProgram;

class CNovateDlg : public controls::CSkinWnd {
 public:
  // The command message and its ids (the panel's close button sends one of them).
  static constexpr uint32_t kMsgCommand = UpgradePanel::kMsgCommand;
  static constexpr platform::WParam kCommandCancelAll = 1002;
  static constexpr platform::WParam kCommandMinimize = 1003;
  static constexpr platform::WParam kCommandShowPanel = Novate::NovateService::kCommandShowPanel;
  static constexpr platform::WParam kCommandCloseMenu = UpgradePanel::kCommandCloseMenu;
  static constexpr platform::WParam kCommandQuit = Novate::NovateService::kCommandQuit;
  // The tray icon's callback (lparam: platform::TrayMouse).
  static constexpr uint32_t kMsgTrayNotify = 0x1401;
  // The about item of the system menu; commands 16 to 31 show the about box.
  static constexpr platform::WParam kSysCommandAbout = 16;

  explicit CNovateDlg(INovateProgram& app);
  ~CNovateDlg() override;

  // Creates the hidden window, starts the service and makes the panel and its tray icon;
  // false (window destroyed) when no lobby listens on the pipe.
  bool Open();

  UpgradePanel& Panel() { return panel_; }
  TaskTracker& Tracker() { return panel_.Tracker(); }
  Novate::NovateService& Service() { return service_; }

  void ShowPanel();
  // The tray menu at `screen`; runs until the player chooses or leaves it.
  void ShowTrayMenu(platform::Point screen);
  // Closes the program, asking first while tasks are listed.
  void CloseWithQuestion();

 private:
  platform::LResult OnMessage(uint32_t id, platform::WParam wparam,
                              platform::LParam lparam) override;
  void OnCommand(platform::WParam command);
  void OnDestroy() override;

  INovateProgram& app_;
  UpgradePanel panel_;
  Novate::NovateService service_;
};

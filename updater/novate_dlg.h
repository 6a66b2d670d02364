// CNovateDlg: the updater's hidden main window. It owns the task tracker (the panel's
// undrawn half) and the update service, receives the commands of the tray menu, the panel
// and the service, and ends the program's message loop when it is destroyed.
//
// User-interface thread only.
#pragma once

#include <memory>

#include "controls/skin_window.h"
#include "updater/novate_service.h"
#include "updater/task_tracker.h"

class CNovateApp;

class CNovateDlg : public controls::CSkinWnd {
 public:
  // The command message and its ids.
  static constexpr uint32_t kMsgCommand = 0x0111;
  static constexpr platform::WParam kCommandShowPanel = 32775;
  static constexpr platform::WParam kCommandCloseMenu = 32776;
  static constexpr platform::WParam kCommandQuit = 32777;

  explicit CNovateDlg(CNovateApp& app);
  ~CNovateDlg() override;

  // Creates the hidden window and starts the service; false (window destroyed) when no
  // lobby listens on the pipe.
  bool Open();

  TaskTracker& Tracker() { return tracker_; }
  Novate::NovateService& Service() { return service_; }

 private:
  platform::LResult OnMessage(uint32_t id, platform::WParam wparam,
                              platform::LParam lparam) override;
  void OnDestroy() override;

  CNovateApp& app_;
  TaskTracker tracker_;
  Novate::NovateService service_;
};

// UpgradePanel: the updater's visible window (460 x 187): a title, a close and a minimise
// button, the task list and a cancel button on a skinned background, dragged by its top
// strip. It holds the task tracker (tasks and their statuses), the install window shown in
// its place during the lobby's own install, and the tray icon of the hidden main dialog.
//
// User-interface thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/tray_icon.h"
#include "updater/host_wnd.h"
#include "updater/install_wnd.h"
#include "updater/skin_widgets.h"
#include "updater/task_list.h"
#include "updater/task_tracker.h"
#include "updater/tray_balloon.h"

class UpgradePanel : public CHostWnd {
 public:
  static constexpr int kWidth = 460;
  static constexpr int kHeight = 187;
  static constexpr uint32_t kTrayIconId = 128;
  static constexpr uint32_t kCommandCloseMenu = 32776;
  static constexpr uint32_t kMsgCommand = 0x0111;

  // `programFolder`: the tasks' folder; `isSelfUpgradeCopy`: running as "SelfUpgrade".
  UpgradePanel(std::string programFolder, bool isSelfUpgradeCopy);
  ~UpgradePanel() override;

  // Creates the hidden panel, owned by the main dialog, with its install window and list.
  bool Create(platform::Window* ownerDialog);
  // The list's columns and the tracker's status feed.
  void InitColumns();
  bool AddTrayIcon(platform::WindowHandle window, uint32_t callbackMessage);
  void RemoveTrayIcon();
  void ShowBalloon(const std::string& gbkText);

  // A task of the lobby's request: its list lies at `netPath` + `key` + ".xml.zip".
  int AddTask(const std::string& key, const std::string& name, const std::string& localPath,
              const std::string& netPath, const std::string& tempPath, int serverType, int mode);
  void EnterInstallMode();
  void SetInstallText(const std::string& gbkText);
  void ShowInstallResult(const TaskStatus& status);

  TaskTracker& Tracker() { return tracker_; }
  TBListCtrl& List() { return list_; }
  InstallWnd* Install() { return install_.get(); }
  platform::TrayIcon& Tray() { return tray_; }
  CTrayBalloon& Balloon() { return balloon_; }
  SkinButton& CloseButton() { return close_; }
  SkinButton& MinimiseButton() { return minimise_; }
  SkinButton& CancelButton() { return cancel_; }
  const SkinLabel& TitleLabel() const { return title_; }

 protected:
  bool OnCreateWidgets() override;
  void OnSkinChangedHook() override;
  void OnSize(platform::Size size) override;
  platform::HitTest OnHitTest(platform::Point client) override;

 private:
  void OnCloseClicked();
  void OnMinimiseClicked();
  void OnCancelClicked();
  void OnTaskStatus(const TaskStatus& status);

  const bool isSelfUpgradeCopy_;
  TaskTracker tracker_;
  TBListCtrl list_;
  SkinButton cancel_, close_, minimise_;
  SkinFrame background_;
  SkinLabel title_;
  platform::Window* owner_ = nullptr;
  std::unique_ptr<InstallWnd> install_;
  platform::TrayIcon tray_;
  CTrayBalloon balloon_;
};

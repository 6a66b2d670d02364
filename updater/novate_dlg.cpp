/*
 * Turns tray clicks and command messages into calls on the panel, and leaves closing to a posted
 * kMsgClose. Open builds in a fixed order: window, service, panel, tray icon. OnDestroy takes the
 * icon, the service and the panel down again and then ends the message loop. Commands reach
 * OnCommand directly from the tray menu or as kMsgCommand from the panel and the service.
 */
#include "updater/novate_dlg.h"

#include "controls/popup_menu.h"
#include "controls/question_box.h"
#include "platform/ui/input.h"
#include "platform/ui/message_queue.h"
#include "updater/novate_icon.h"
#include "updater/novate_program.h"
#include "updater/updater_log.h"

CNovateDlg::CNovateDlg(INovateProgram& app)
    : app_(app), panel_(app.ProgramFolder(), app.IsSelfUpgradeCopy()), service_(app) {}

CNovateDlg::~CNovateDlg() {
  // Done here and not left to the base class, because by then the panel and service that OnDestroy
  // uses would be gone and the override out of reach.
  Destroy();
}

bool CNovateDlg::Open() {
  CreateParams params;
  params.className = "NovateMainDialog";
  params.title = "自动更新";
  params.toolWindow = true;
  if (!Create(params))
    return false;
  // The program's icon; the panel it owns shows it in a task bar.
  SetIcon(NovateIcon());
  // The service posts to this window, so the window has to exist first. The panel has no window of
  // its own yet; the service tests IsCreated before moving it.
  if (!service_.Init(Handle(), &panel_)) {
    Destroy();
    return false;
  }
  if (!panel_.Create(this)) {
    NOVATE_LOG(ERROR) << "无法创建更新面板";
    Destroy();
    return false;
  }
  // Only the size matters here, as the next call sets the position.
  panel_.Move(platform::Rect::FromXYWH(-1, -1, UpgradePanel::kWidth, UpgradePanel::kHeight));
  panel_.CenterOnWorkArea();
  panel_.InitColumns();
  panel_.AddTrayIcon(Handle(), kMsgTrayNotify);
  return true;
}

void CNovateDlg::ShowPanel() {
  if (!panel_.IsCreated())
    return;
  panel_.Show(platform::ShowMode::kShow);
  panel_.BringToTop();
}

void CNovateDlg::ShowTrayMenu(platform::Point screen) {
  controls::CPopupMenu menu(
      {{"打开自动更新窗口", uint32_t(kCommandShowPanel)}, {"关闭", uint32_t(kCommandCloseMenu)}});
  // A result of 0 means that there is no command to run.
  if (const uint32_t command = menu.Track(this, screen))
    OnCommand(command);
}

void CNovateDlg::CloseWithQuestion() {
  if (Tracker().Manager().GetTaskCount() > 0) {
    const int answer = controls::CQuestionBox::Ask(
        panel_.IsVisible() ? static_cast<platform::Window*>(&panel_) : this, "警告",
        "还有末完成的更新任务，确定要退出吗?");
    if (answer != controls::kAnswerYes)
      return;
  }
  // Posted, so that the menu or question code still on the stack returns before the window closes.
  platform::PostMessage(Handle(), platform::kMsgClose);
}

platform::LResult CNovateDlg::OnMessage(uint32_t id, platform::WParam wparam,
                                        platform::LParam lparam) {
  if (id == kMsgTrayNotify) {
    if (lparam == platform::kTrayRButtonDown) {
      platform::Point at;
      platform::GetCursorPos(at);
      ShowTrayMenu(at);
    } else if (lparam == platform::kTrayLButtonDblClk) {
      ShowPanel();
    }
    return 0;
  }
  if (id == platform::kMsgSysCommand && wparam >= kSysCommandAbout && wparam <= 31) {
    controls::CQuestionBox::Ask(this, "关于 Novate", "Novate Version 1.0",
                                controls::QuestionButtons::kOk, controls::QuestionIcon::kNone);
    return 0;
  }
  if (id == kMsgCommand)
    OnCommand(wparam);
  return 0;
}

void CNovateDlg::OnCommand(platform::WParam command) {
  switch (command) {
    case kCommandCancelAll:
      // Asked, and nothing follows from the answer either way.
      controls::CQuestionBox::Ask(this, "警告", "确定要取消所有更新程序吗?");
      break;
    case kCommandMinimize:
      Show(platform::ShowMode::kMinimize);
      break;
    case kCommandShowPanel:
      ShowPanel();
      break;
    case kCommandCloseMenu:
      CloseWithQuestion();
      break;
    case kCommandQuit:
      // Unlike kCommandCloseMenu, this closes without a question even while tasks are listed.
      platform::PostMessage(Handle(), platform::kMsgClose);
      break;
    default:
      break;
  }
}

void CNovateDlg::OnDestroy() {
  panel_.RemoveTrayIcon();
  // Stopped while the panel's window still exists, since the service's handlers work on the panel.
  service_.Stop();
  panel_.Destroy();
  platform::PostQuitMessage(0);
}

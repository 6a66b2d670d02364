/*
 * Builds the updater's window and passes events between its parts. Clicks go to the owner dialog
 * or the task list. Task statuses come from the tracker through an observer, reach the list, and
 * in the self-upgrade copy may also drive the separate install window. InitColumns connects that
 * observer, so it has to run before statuses are expected, and the destructor disconnects it
 * first.
 */
#include "updater/upgrade_panel.h"

#include "platform/ui/message_queue.h"
#include "updater/novate_icon.h"

namespace {

constexpr char kBalloonTitle[] = "提示";
constexpr char kMinimisedNote[] = "双击打开自动更新窗口!";
constexpr uint32_t kBalloonMs = 3000;
constexpr int kButtonStrip = 75;  // the right end of the top strip holds the buttons
constexpr int kCaptionHeight = 27;

}  // namespace

UpgradePanel::UpgradePanel(std::string programFolder, bool isSelfUpgradeCopy)
    : isSelfUpgradeCopy_(isSelfUpgradeCopy), tracker_(std::move(programFolder)) {}

UpgradePanel::~UpgradePanel() {
  // The observer captures `this`, and list_ is destroyed before tracker_, so a late status would
  // otherwise reach a dead list.
  tracker_.SetStatusObserver(nullptr);
  RemoveTrayIcon();
  // The root holds pointers to widgets that are members of this class. They die before the base
  // class does, so the root has to let go of them here.
  Root().ClearChildren();
  Destroy();
}

bool UpgradePanel::Create(platform::Window* ownerDialog) {
  // Only a plain pointer is kept: the dialog must live as long as the close button can be clicked.
  owner_ = ownerDialog;
  return CHostWnd::Create({}, ownerDialog, "RXTB.UpgradePanel", true);
}

bool UpgradePanel::OnCreateWidgets() {
  install_ = std::make_unique<InstallWnd>();
  // A failure here does not fail the panel. install_ is then set but has no window, which is why
  // other methods test IsCreated as well as null.
  if (install_->Create({0, 0, InstallWnd::kWidth, InstallWnd::kHeight}, this))
    install_->CenterOnWorkArea();
  list_.Create(this);
  list_.SetTracker(&tracker_);
  close_.SetImage("mainframe.btnclose");
  close_.AddClickListener(this, &UpgradePanel::OnCloseClicked);
  minimise_.SetImage("mainframe.btnminimum");
  minimise_.AddClickListener(this, &UpgradePanel::OnMinimiseClicked);
  background_.SetImage("mainframe.bkg", {10, 28, 9, 7});
  title_.SetText("自动更新");
  title_.SetRect(0, 0, 200, 20);
  title_.SetFont(12, 700, "宋体");
  title_.SetTextColour(0xE79A0A);
  cancel_.SetImage("mainframe.btncommon");
  cancel_.AddClickListener(this, &UpgradePanel::OnCancelClicked);
  RootWidget& root = Root();
  root.AddChild(&background_);
  root.AddChild(&title_);
  root.AddChild(&close_);
  root.AddChild(&minimise_);
  root.AddChild(&cancel_);
  return true;
}

void UpgradePanel::InitColumns() {
  tracker_.SetStatusObserver([this](const TaskStatus& status) { OnTaskStatus(status); });
  // The widths add up to 445, just inside the 450 that OnSize gives the list.
  list_.AddColumn(105, "任务名");
  list_.AddColumn(60, "大小");
  list_.AddColumn(210, "进度");
  list_.AddColumn(70, "速度");
}

void UpgradePanel::OnSize(platform::Size size) {
  // At the width of 460 the close button starts at x = 430 and the minimise button at 405.
  close_.SetPosition(size.width - 30, 2);
  minimise_.SetPosition(size.width - 55, 2);
  background_.SetRect(0, 0, size.width, size.height);
  title_.SetPosition(8, 4);
  cancel_.SetPosition(196, 154);
  list_.Move(platform::Rect::FromXYWH(5, 30, 450, 112));
  // The region is taken from the background, so this has to follow the background's SetRect above.
  SetRegionFromFrame(background_);
  CHostWnd::OnSize(size);
}

platform::HitTest UpgradePanel::OnHitTest(platform::Point p) {
  // At a width of 460 the caption covers x 0 to 384 and y 0 to 26. It ends left of the minimise
  // button at 405, so the buttons still get their clicks as client area.
  if (p.x >= 0 && p.y >= 0 && p.x < GetSize().width - kButtonStrip && p.y < kCaptionHeight)
    return platform::HitTest::kCaption;
  return platform::HitTest::kClient;
}

void UpgradePanel::OnSkinChangedHook() {
  // The install window is no child of the panel: it hears of the change from here.
  if (install_ && install_->IsCreated())
    platform::SendMessage(install_->Handle(), kMsgSkinChanged, 0, 0);
}

bool UpgradePanel::AddTrayIcon(platform::WindowHandle window, uint32_t callbackMessage) {
  return tray_.Add(window, kTrayIconId, callbackMessage, NovateIcon(), "自动更新");
}

void UpgradePanel::RemoveTrayIcon() {
  tray_.Remove();
}

void UpgradePanel::ShowBalloon(const std::string& gbkText) {
  // Without an icon there is no rectangle to place the note beside, so it is dropped.
  if (tray_.IsAdded())
    balloon_.ShowAt(tray_.ScreenRect(), kBalloonTitle, gbkText, kBalloonMs);
}

void UpgradePanel::OnCloseClicked() {
  // The panel does not close itself but asks the dialog to. The command is posted, not sent, so
  // this click handler has returned before the dialog acts on it.
  if (owner_ && owner_->IsCreated())
    platform::PostMessage(owner_->Handle(), kMsgCommand, kCommandCloseMenu);
}

void UpgradePanel::OnMinimiseClicked() {
  // Hidden, the panel comes back only through its tray icon: without a tray that holds the
  // icon it stays where the player can reach it.
  if (!tray_.IsDocked())
    return;
  Show(platform::ShowMode::kHide);
  ShowBalloon(kMinimisedNote);
}

void UpgradePanel::OnCancelClicked() {
  list_.CancelSelected();
}

// `localPath` comes before `netPath` here, the reverse of CUpdateTask::Init. Both are strings, so
// swapped arguments would still compile.
int UpgradePanel::AddTask(const std::string& key, const std::string& name,
                          const std::string& localPath, const std::string& netPath,
                          const std::string& tempPath, int serverType, int mode) {
  const int id = tracker_.AddTask(key, name, localPath, netPath, tempPath, serverType, mode);
  const int row = list_.AddRow();
  if (std::shared_ptr<CUpdateTask> task = tracker_.Manager().GetTask(id)) {
    list_.UpdateRow(row, *task);
    // Until this call the task's row id is -1.
    task->SetRowId(row);
  }
  return id;
}

void UpgradePanel::OnTaskStatus(const TaskStatus& status) {
  list_.OnTaskStatus(status);
  if (!isSelfUpgradeCopy_)
    return;
  // The shared pointer keeps the task alive while its mode is read, and it is null when the
  // manager has no task of this id.
  std::shared_ptr<CUpdateTask> task = tracker_.Manager().GetTask(status.taskId);
  // Compared as a whole, not as a bit: a task with kModeAll (3) also installs but does not drive
  // the install window.
  if (task && task->GetMode() == kModeInstall)
    ShowInstallResult(status);
}

void UpgradePanel::EnterInstallMode() {
  RemoveTrayIcon();
  Show(platform::ShowMode::kHide);
  if (!install_ || !install_->IsCreated())
    return;
  install_->SetTopMost(true);
  // Shown on top of other windows but without taking the activation from the one in use.
  install_->Show(platform::ShowMode::kShowNoActivate);
  install_->UpdateNow();
  platform::MessageQueue::Current().PresentNow();
}

void UpgradePanel::SetInstallText(const std::string& gbkText) {
  if (!install_)
    return;
  install_->SetText(gbkText);
  // The service may block the thread next (waiting for the lobby): the text shows first.
  install_->Root().FlushPaint();
  install_->UpdateNow();
  platform::MessageQueue::Current().PresentNow();
}

void UpgradePanel::ShowInstallResult(const TaskStatus& status) {
  if (!install_)
    return;
  switch (status.state) {
    case kTaskCurrent:
    // Nothing to update (kTaskCurrent) counts as success too.
    case kTaskFinished:
      install_->SetText("大厅更新安装成功...");
      break;
    case kTaskInstalled:
      install_->SetProgress(int(status.done), int(status.total));
      break;
    case kTaskFailed:
      install_->SetText("大厅更新安装失败...");
      break;
    // The remaining states, among them kTaskStopped and the download reports, leave the last text
    // and progress standing.
    default:
      break;
  }
}

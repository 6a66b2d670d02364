#include "updater/novate_app.h"

#include <unistd.h>

#include <memory>

#include "platform/files.h"
#include "platform/ui/message_queue.h"
#include "platform/x11/display.h"
#include "updater/crash_report.h"
#include "updater/novate_dlg.h"
#include "updater/skin_image.h"
#include "updater/skin_sets.h"
#include "updater/updater_log.h"
#include "utility/text/path_text.h"

CNovateApp::CNovateApp() {
  SetProgramPath(platform::ExecutablePath());
}

CNovateApp::~CNovateApp() = default;

void CNovateApp::SetProgramPath(const std::string& executablePath) {
  executablePath_ = executablePath;
  programFolder_ = GetDirectoryPart(executablePath);
}

void CNovateApp::ParseInstallSwitch(const std::vector<std::string>& args) {
  if (args.size() >= 2 && args[1] == "-install")
    installFlag = 1;
}

bool CNovateApp::IsSelfUpgradeCopy() const {
  return GetFileNamePart(executablePath_) == "SelfUpgrade";
}

void CNovateApp::SelfDelete() {
  // A running program's file can go at once here; nothing has to wait for the process.
  if (!executablePath_.empty() && unlink(executablePath_.c_str()) != 0)
    NOVATE_LOG(WARNING) << "无法删除程序文件 " << executablePath_;
}

int CNovateApp::Run(const std::vector<std::string>& args) {
  platform::ExitZeroOnTerminate();
  InstallCrashFilter();
  InitLogging("novate.log");
  SetLogHeaderItems(true, true, true, true);
  SetLogThresholdFromConfig(programFolder_ + "Config.ini");
  ParseInstallSwitch(args);

  // A second updater ends without a window or a line.
  if (!AcquireInstanceLock())
    return 0;
  std::unique_ptr<platform::x11::Display> display = platform::x11::Display::ConnectIfPresent();
  LoadSkinSet(programFolder_, ReadSkinSetting(programFolder_));
  {
    CNovateDlg dialog(*this);
    if (dialog.Open())
      platform::MessageQueue::Current().Run();
  }
  ReleaseInstanceLock();
  CImageManager::GetInstance().Clear();
  if (IsSelfUpgradeCopy())
    SelfDelete();
  return 0;
}

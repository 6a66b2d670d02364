#include "updater/novate_app.h"

#include <unistd.h>

#include <cstdio>

#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/ui/message_queue.h"
#include "updater/crash_report.h"
#include "updater/novate_dlg.h"
#include "updater/skin_image.h"
#include "updater/skin_sets.h"
#include "updater/updater_log.h"
#include "utility/text/path_text.h"

CNovateApp::CNovateApp()
    : executablePath_(platform::ExecutablePath()), programFolder_(platform::ProgramFolder()) {}

CNovateApp::~CNovateApp() = default;

void CNovateApp::SetProgramPath(const std::string& executablePath) {
  executablePath_ = executablePath;
  // The folder is GBK inside the program, like every path built from it.
  programFolder_ = platform::Utf8ToGbk(GetDirectoryPart(executablePath));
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

void CNovateApp::StartLog() {
  // Beside the program: it is started from another program's working folder.
  InitLogging(programFolder_ + "novate.log");
  SetLogHeaderItems(true, true, true, true);
  SetLogThresholdFromConfig(programFolder_ + "Config.ini");
}

int CNovateApp::Run(const std::vector<std::string>& args) {
  platform::ExitZeroOnTerminate();
  InstallCrashFilter();
  ParseInstallSwitch(args);

  // A second updater ends without a window or a line, and leaves the running one's log
  // alone; one that cannot have the lock for another reason says why.
  switch (instanceLock_.TryAcquire(kInstanceName)) {
    case platform::SingleInstanceLock::Result::kAcquired:
      StartLog();
      break;
    case platform::SingleInstanceLock::Result::kHeldElsewhere:
      return 0;
    case platform::SingleInstanceLock::Result::kUnavailable:
      StartLog();
      NOVATE_LOG(ERROR) << "无法创建更新程序的运行锁: " << instanceLock_.FailureReason();
      std::fprintf(stderr, "Novate: cannot take its instance lock: %s\n",
                   instanceLock_.FailureReason().c_str());
      return 1;
  }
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

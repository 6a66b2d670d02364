// CNovateApp: the updater program's start and end without its skinned windows: the crash
// report and the log, the single-instance lock, the install switch, the hidden main window
// whose message loop is the program's only one, and the self-deletion of the copy
// "SelfUpgrade" that updates the lobby.
//
// User-interface thread (the main thread) only.
#pragma once

#include <string>
#include <vector>

#include "platform/process.h"
#include "updater/novate_program.h"

class CNovateApp : public INovateProgram {
 public:
  // The name of the single-instance lock.
  static constexpr const char* kInstanceName = "RXTB.Novate.Mutex";

  CNovateApp();
  ~CNovateApp() override;
  CNovateApp(const CNovateApp&) = delete;
  CNovateApp& operator=(const CNovateApp&) = delete;

  // The whole program: returns the process's exit code.
  int Run(const std::vector<std::string>& args);

  // Sets the install flag when the first argument after the program is exactly "-install".
  void ParseInstallSwitch(const std::vector<std::string>& args);
  // True when the running program's file name is exactly "SelfUpgrade".
  bool IsSelfUpgradeCopy() const override;
  bool AcquireInstanceLock() { return instanceLock_.Acquire(kInstanceName); }
  // Lets another updater start (no-op when not held).
  void ReleaseInstanceLock() override { instanceLock_.Release(); }
  // Removes the copy's own program file; the process runs on from memory.
  void SelfDelete();
  // Starts a fresh novate.log beside the program, with its header items and threshold.
  void StartLog();

  int installFlag = 0;
  int lowerCaseKeys = 0;
  int InstallFlag() const override { return installFlag; }
  void SetInstallFlag(int flag) override { installFlag = flag; }
  int LowerCaseKeys() const override { return lowerCaseKeys; }
  void SetLowerCaseKeys(int lowerCase) override { lowerCaseKeys = lowerCase; }

  const std::string& ProgramFolder() const override { return programFolder_; }
  // The program folder in GBK (platform::ProgramFolder()), with a trailing '/'.
  // Tests run the application's parts from a folder and under a name of their choosing
  // (a path as it is on disk).
  void SetProgramPath(const std::string& executablePath);

 private:
  std::string executablePath_;
  std::string programFolder_;
  platform::SingleInstanceLock instanceLock_;
};

// What the updater's main window and its update service need of the program they run in:
// where it runs from, whether it is the copy that updates the lobby, the two switches the
// lobby's requests read and set, and the single-instance lock.
//
// User-interface thread (the main thread) only.
#pragma once

#include <string>

class INovateProgram {
 public:
  virtual ~INovateProgram() = default;

  // The program folder in GBK, with a trailing '/'.
  virtual const std::string& ProgramFolder() const = 0;
  // True when the running program's file name is exactly "SelfUpgrade".
  virtual bool IsSelfUpgradeCopy() const = 0;
  // Lets another updater start (no-op when not held).
  virtual void ReleaseInstanceLock() = 0;

  // Set by "-install" or by the lobby's request to install its own update.
  virtual int InstallFlag() const = 0;
  virtual void SetInstallFlag(int flag) = 0;
  // Whether the versions file is written with lower-case keys, as the lobby says.
  virtual int LowerCaseKeys() const = 0;
  virtual void SetLowerCaseKeys(int lowerCase) = 0;
};

// The crash guard the lobby's main window runs inside: dumps go to "dump/" + the sub-folder
// ("untyped" until the main window files them under "LobbyDump"). Its Run builds the main
// window, runs it modally and destroys it; everything else is the guard's own.
//
// Main thread only.
#pragma once

#include <string>

#include "utility/guard_main.h"

namespace lobby {

class CLobbyApp;

class CGuardRun : public CGuardMain {
 public:
  CGuardRun(const std::string& dumpRoot, const std::string& dumpSubfolder)
      : CGuardMain(dumpRoot, dumpSubfolder) {}

  // `application` is the CLobbyApp: builds the main window, hands it the guard, makes it
  // the application's main window, runs it modally and destroys it.
  void Run(void* application) override;
};

}  // namespace lobby

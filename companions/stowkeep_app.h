// The save manager's application: one instance per user, then the main window in a modal
// run. The command line names the user to show first.
//
// The program's user-interface thread.
#pragma once

#include <string>

namespace companions {

class CStowkeepApp {
 public:
  // `commandLine` is the whole parameter string; `programFolder` ends with '/'. Returns
  // false (the program then ends): at once when another save manager runs, else when the
  // main window is gone.
  bool InitInstance(const std::string& commandLine, const std::string& programFolder);
};

}  // namespace companions

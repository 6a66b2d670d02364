// The wait screen's application: one instance per user, then the window in a modal run
// that only the process's end finishes (its countdown or a caller terminating it).
//
// The program's user-interface thread.
#pragma once

#include <string>

namespace companions {

class CSplashyApp {
 public:
  // `parameter` is the command line's parameter string; `programFolder` ends with '/'.
  // Returns false (the program then ends): at once when another wait screen runs, else
  // when the window is gone.
  bool InitInstance(const std::string& parameter, const std::string& programFolder);
};

}  // namespace companions

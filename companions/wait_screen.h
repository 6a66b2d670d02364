// The save manager's wait screen: the program "Splashy" beside it, started with
// "0#5#<caption>" (style 0, five seconds) while a game module loads, and ended by
// terminating its process.
//
// User-interface thread of the save manager.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/encoding.h"
#include "platform/process.h"

namespace companions {

inline constexpr char kWaitScreenProgram[] = "Splashy.exe";
inline constexpr char kLoadingCaption[] = "正在加载数据";

// "0#5#" followed by the caption.
std::string WaitScreenParameter(const std::string& caption);

class CWaitScreen {
 public:
  // `programFolder` (GBK, as the programs hold it) ends with '/'.
  explicit CWaitScreen(const std::string& programFolder)
      : programFolder_(platform::GbkToUtf8(programFolder)) {}

  // Starts the wait screen with the caption; false when it could not be started.
  bool Show(const std::string& caption);
  // Ends the wait screen this object started, else the first one running from the program
  // folder; nothing when none runs.
  void Hide();
  // The process id of a running wait screen of the program folder, or 0.
  pid_t FindProcess() const;

 private:
  std::string programFolder_;  // as it stands on disk: processes are started and found there
  platform::StartedProgram started_;
};

}  // namespace companions

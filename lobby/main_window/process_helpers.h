// Small helpers of the main window: our running programs (found and ended through the
// platform layer, only inside our own program folder), the wait screen's parameter and the
// Windows version name.
// Pure functions unless noted; the main window calls them on the user-interface thread.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lobby {

// The first running program of ours whose file name contains `fileName` ("Splashy.exe"
// looks for "Splashy"); 0 when none. Only programs in our own folder are considered.
pid_t FindProcessByName(std::string_view fileName);
// The executable file names of all running processes.
std::vector<std::string> ListProcessNames();
// Ends the first running program of ours found by FindProcessByName (it exits with code 0).
// True when one was found and told to end.
bool TerminateProgram(std::string_view fileName);

// The wait screen's parameter: "%d#60#%s" of the skin-style flag and the text.
std::string WaitScreenParameter(int style, std::string_view text);

// The version record the name table reads.
struct WindowsVersion {
  int platformId = 0;  // 2 NT, 1 the older family
  int major = 0;
  int minor = 0;
  int productType = 0;  // 1 workstation
  uint32_t suiteMask = 0;
  int architecture = 0;  // 9 x64
  bool serverR2 = false;
};
// The name of a version record ("Windows 10", "UNKNOWN", ...).
std::string WindowsVersionName(const WindowsVersion& version);
// There is no Windows version to query on Linux: false, `name` untouched.
bool GetWindowsVersionName(std::string& name);
// False only for "Windows 8", "Windows 8.1" and "Windows 10".
bool IsOldWindowsName(std::string_view name);
// IsOldWindowsName of the queried name; false when no name can be read (always on Linux: a
// current system, whose right-top panel takes the link for current systems).
bool IsOldWindows();

}  // namespace lobby

// Small helpers of the main window: our running programs (found and ended through the
// platform layer, only inside our own program folder), the wait screen's parameter, the
// level icon, the shop link with its time-limited token and the Windows version name.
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

// The rank level 1..12 of `onlineHours` (the rank table of the level tables).
int RankLevelOfHours(int onlineHours);
// The level icon below the skin root for the online minutes: "lobby/lv/<level>.png".
std::string LevelIconPath(const std::string& skinRoot, int onlineMinutes);

// The time part of the shop token: `localMs` plus the server clock offset (sign-extended)
// as a decimal number without its last five digits (it changes every 100 seconds).
std::string ShopTimeText(int64_t localMs, int32_t serverOffset);
// The shop link: link + "?username=" + account + "&token=" + the first 20 upper-case hex
// digits of the MD5 of "<passwordHash>@<time text>" (the text cut to 63 bytes).
std::string BuildShopLink(std::string_view link, std::string_view account,
                          std::string_view passwordHash, int64_t localMs, int32_t serverOffset);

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
// IsOldWindowsName of the queried name; true when no name can be read (always on Linux).
bool IsOldWindows();

}  // namespace lobby

/*
 * Forwards process lookup, listing and termination to the platform layer, and builds two kinds of
 * text: the wait screen's parameter and the name of a Windows version record. The functions share
 * no state; the old-system test chains the name query to the name comparison.
 */
#include "lobby/main_window/process_helpers.h"

#include <cstdio>

#include "platform/process.h"

namespace lobby {

pid_t FindProcessByName(std::string_view fileName) {
  return platform::FindProcessByName(fileName);
}

std::vector<std::string> ListProcessNames() {
  return platform::ListProcessNames();
}

bool TerminateProgram(std::string_view fileName) {
  return platform::TerminateProcessByName(fileName);
}

// Style 1 with the text "abc" gives "1#60#abc"; the text goes in unescaped.
std::string WaitScreenParameter(int style, std::string_view text) {
  return std::to_string(style) + "#60#" + std::string(text);
}

std::string WindowsVersionName(const WindowsVersion& v) {
  // Splits desktop from server releases that share a version number: 6.1 is "Windows 7" with
  // product type 1, otherwise "Windows Server 2008 R2".
  const bool workstation = v.productType == 1;
  if (v.platformId == 2) {
    switch (v.major) {
      case 3:
        return "Windows NT 3.51";
      case 4:
        return "Windows NT 4.0";
      case 5:
        if (v.minor == 0)
          return "Windows 2000";
        if (v.minor == 1)
          return (v.suiteMask & 0x40) ? "Windows XP Embedded" : "Windows XP";
        if (v.minor == 2) {
          // Tested before the R2 flag, which therefore has no effect on an x64 workstation.
          if (workstation && v.architecture == 9)
            return "Windows XP Pro x64 Edition";
          return v.serverR2 ? "Windows Server 2003 R2" : "Windows Server 2003";
        }
        break;
      case 6:
        if (v.minor == 0)
          return workstation ? "Windows Vista" : "Windows Server 2008";
        if (v.minor == 1)
          return workstation ? "Windows 7" : "Windows Server 2008 R2";
        if (v.minor == 2)
          return workstation ? "Windows 8" : "Windows Server 2012 ";
        if (v.minor == 3)
          return workstation ? "Windows 8.1" : "Windows Server 2012 r2";
        break;
      case 10:
        if (v.minor == 0 && workstation)
          return "Windows 10";
        break;
      default:
        break;
    }
    // NT versions without a match end here, such as 10.0 on a non-workstation.
    return "UNKNOWN";
  }
  if (v.platformId == 1) {
    // The major number is not read for this family; the minor alone decides.
    if (v.minor == 0)
      return "Windows 95";
    if (v.minor == 10)
      return "Windows 98";
    if (v.minor == 90)
      return "Windows Me";
  }
  return "UNKNOWN";
}

bool GetWindowsVersionName(std::string& name) {
  (void)name;
  return false;
}

bool IsOldWindowsName(std::string_view name) {
  return !(name == "Windows 8" || name == "Windows 8.1" || name == "Windows 10");
}

bool IsOldWindows() {
  std::string name;
  // Without this exit, the unset name would match none of the newer systems and count as old.
  if (!GetWindowsVersionName(name))
    return false;
  return IsOldWindowsName(name);
}

}  // namespace lobby

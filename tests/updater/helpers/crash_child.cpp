// A program that installs the updater's crash report and then crashes the way its first
// argument says: "write" or "read" through a bad address, "abort".
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "updater/crash_report.h"

// Read at run time, so the compiler cannot see that the address is bad.
volatile uintptr_t g_badAddress = 0x10;

int main(int argc, char** argv) {
  if (!InstallCrashFilter())
    return 2;
  const char* how = argc > 1 ? argv[1] : "";
  volatile int* bad = reinterpret_cast<volatile int*>(g_badAddress);
  if (std::strcmp(how, "write") == 0)
    *bad = 1;
  if (std::strcmp(how, "read") == 0)
    return *bad;
  if (std::strcmp(how, "abort") == 0)
    std::abort();
  return 0;
}

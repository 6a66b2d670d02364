/*
 * Trims glibc's heap and reads the resident size from the kernel's status text.
 */
#include "platform/process_memory.h"

#include <malloc.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace platform {

void ReturnFreeMemory() {
  malloc_trim(0);
}

uint64_t ResidentBytes() {
  std::ifstream status("/proc/self/status");
  // "VmRSS: 2048 kB" gives 2097152.
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0)
      return std::strtoull(line.c_str() + 6, nullptr, 10) * 1024;  // given in kB
  return 0;
}

}  // namespace platform

/*
 * Gives the process one scratch folder, made on the first call and kept for the whole run, and
 * writes inputs into it, aborting when a step fails.
 */
#include "tests/fuzz/fuzz_target.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace fuzz {

const std::string& ScratchFolder() {
  static const std::string folder = [] {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/gc-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data()))
      std::abort();
    // Removed when the run ends normally; a crash leaves it for the report.
    static const std::string made = pattern;
    // The handler is a plain function pointer and can capture nothing, so it reaches the path
    // through the static made.
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(made, ignored);
    });
    return pattern + "/";
  }();
  return folder;
}

std::string WriteScratchFile(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = ScratchFolder() + name;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file)
    std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size)
    std::abort();
  std::fclose(file);
  return path;
}

}  // namespace fuzz

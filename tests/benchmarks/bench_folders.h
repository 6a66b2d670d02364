// Where a bench finds the built programs: its own folder, and the build's program folder.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace lobby_bench {

// This program's file; empty when it cannot be read.
inline std::filesystem::path SelfProgram() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return std::filesystem::path(std::string(buf, n > 0 ? size_t(n) : 0));
}

// The folder of this program.
inline std::filesystem::path BinFolder() {
  return SelfProgram().parent_path();
}

// The build's program folder, with the skins and the games: bin/ beside tests/ for a bench
// built into tests/bin, else the bench's own folder.
inline std::filesystem::path ProgramsFolder() {
  const std::filesystem::path own = BinFolder();
  if (own.filename() == "bin" && own.parent_path().filename() == "tests")
    return own.parent_path().parent_path() / "bin";
  return own;
}

}  // namespace lobby_bench

/*
 * Works out the path and environment for starting the helper. The folder override is shared
 * between threads under one mutex, while the environment is built afresh on each call without that
 * lock.
 */
#include "platform/web/helper_program.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string_view>
#include <utility>

#include "platform/process.h"
#include "platform/spawn.h"

namespace platform::web {
namespace {

constexpr char kHelperName[] = "webview-helper";

std::mutex& FolderLock() {
  static std::mutex lock;
  return lock;
}

std::string& Folder() {
  static std::string folder;
  return folder;
}

bool IsSocket(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// A session bus named in the environment, or the one systemd keeps in the runtime folder.
bool HasDesktopBus() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address)
    return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime && *runtime && IsSocket(std::string(runtime) + "/bus");
}

}  // namespace

std::string HelperProgram() {
  std::lock_guard<std::mutex> guard(FolderLock());
  // Joined without a separator, so the folder must end in '/': "/tmp/t/" gives
  // "/tmp/t/webview-helper", but "/tmp/t" would give "/tmp/twebview-helper".
  return (Folder().empty() ? ExecutableFolder() : Folder()) + kHelperName;
}

void SetHelperProgramFolder(std::string folder) {
  std::lock_guard<std::mutex> guard(FolderLock());
  Folder() = std::move(folder);
}

std::vector<std::string> HelperEnvironment() {
  std::vector<std::string> out = CurrentEnvironment();
  if (HasDesktopBus())
    return out;
  for (const char* quiet : {"GSETTINGS_BACKEND=memory", "NO_AT_BRIDGE=1"}) {
    // The length passed is the position of '=': 12 for "NO_AT_BRIDGE=1", which leaves
    // "NO_AT_BRIDGE".
    const std::string name(quiet, std::string_view(quiet).find('='));
    // A variable set to an empty value still counts as set here, unlike in HasDesktopBus.
    if (!std::getenv(name.c_str()))
      out.emplace_back(quiet);
  }
  return out;
}

}  // namespace platform::web

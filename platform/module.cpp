#include "platform/module.h"

#include <dlfcn.h>

#include "platform/files.h"

namespace platform {

namespace {
thread_local std::string t_lastError;
}

void* LoadModule(std::string_view gbkPath) {
  const std::string path = ResolvePath(gbkPath);
  if (path.empty()) {
    t_lastError = "empty path";
    return nullptr;
  }
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* why = dlerror();
    t_lastError = why ? why : "not loaded";
  }
  return module;
}

void* FindModuleExport(void* module, const char* name) {
  if (!module || !name)
    return nullptr;
  dlerror();
  return dlsym(module, name);
}

void FreeModule(void* module) {
  if (module)
    dlclose(module);
}

std::string LastModuleError() {
  return t_lastError;
}

}  // namespace platform

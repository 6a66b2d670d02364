/*
 * Owns one dlopen handle at a time: moving hands it over and leaves the source empty, so it is
 * closed once.
 */
#include "platform/module.h"

#include <dlfcn.h>

#include <utility>

namespace platform {

Module Module::Load(const std::string& path) {
  // dlopen takes an empty name for the running program itself, which is no module.
  if (path.empty())
    return Module();
  // RTLD_NOW makes an unresolved function fail the load here, not at its first call.
  return Module(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
}

Module::~Module() {
  if (handle_)
    dlclose(handle_);
}

Module::Module(Module&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

Module& Module::operator=(Module&& other) noexcept {
  if (this != &other) {
    // The old module must be closed before its handle is overwritten.
    if (handle_)
      dlclose(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

void* Module::Symbol(const char* name) const {
  return ModuleSymbol(handle_, name);
}

void* Module::Release() {
  return std::exchange(handle_, nullptr);
}

void* ModuleSymbol(void* handle, const char* name) {
  return handle && name ? dlsym(handle, name) : nullptr;
}

}  // namespace platform

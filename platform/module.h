// Loadable modules (shared objects): open one by path, look up its symbols, and close it
// when the last owner lets go.
//
// Any thread; a Module belongs to its owner.
#pragma once

#include <string>

namespace platform {

class Module {
 public:
  // Loads the module at `path` (resolved now, kept to itself); an empty module when it
  // cannot be loaded or `path` is empty.
  static Module Load(const std::string& path);

  Module() = default;
  ~Module();
  Module(Module&& other) noexcept;
  Module& operator=(Module&& other) noexcept;
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  bool IsLoaded() const { return handle_ != nullptr; }
  // The module's native handle (null when empty).
  void* Handle() const { return handle_; }
  // The address of `name` in the module; null when absent or the module is empty.
  void* Symbol(const char* name) const;
  // Gives the module up without closing it: it stays loaded for the life of the process.
  // Its native handle (null when empty); this object is then empty.
  void* Release();

 private:
  explicit Module(void* handle) : handle_(handle) {}
  void* handle_ = nullptr;
};

// The address of `name` in the module behind a native handle (Module::Handle()); null when
// absent or the handle is null.
void* ModuleSymbol(void* handle, const char* name);

}  // namespace platform

// Shared libraries loaded at run time (game modules).
//
// A module is named by a GBK path that goes through the file layer; it is loaded with its
// symbols bound at once and kept local to it, so two modules never see each other's names.
// Any thread; the handles are plain values.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Loads the module at `gbkPath`; nullptr when it is missing or does not load (the reason
// is in LastModuleError()).
void* LoadModule(std::string_view gbkPath);
// The address of the export `name`, nullptr when the module has none.
void* FindModuleExport(void* module, const char* name);
// Unloads a module from LoadModule; nullptr is ignored.
void FreeModule(void* module);
// The loader's text for the last failure on this thread.
std::string LastModuleError();

struct ModuleCloser {
  void operator()(void* module) const { FreeModule(module); }
};
using ModulePtr = std::unique_ptr<void, ModuleCloser>;

}  // namespace platform

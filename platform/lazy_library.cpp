#include "platform/lazy_library.h"

#include "platform/module.h"

namespace platform {

SharedLibrary::SharedLibrary(const char* soname) : handle_(Module::Load(soname).Release()) {}

void* SharedLibrary::Symbol(const char* name) const {
  return ModuleSymbol(handle_, name);
}

}  // namespace platform

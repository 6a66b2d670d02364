#include "platform/lazy_library.h"

#include <dlfcn.h>

#include "platform/module.h"

namespace platform {

std::string MissingLibraryLine(const LibraryProblem& problem, const char* without) {
  std::string line = problem.library;
  if (!problem.function.empty())
    line += " lacks the function " + problem.function;
  else if (!problem.reason.empty())
    line += " cannot be opened (" + problem.reason + ")";
  else
    line += " cannot be opened";
  line += std::string(": ") + (without ? without : "");
  if (!problem.package.empty())
    line += "; install the Debian package " + problem.package;
  return line;
}

SharedLibrary::SharedLibrary(const char* soname)
    : soname_(soname ? soname : ""), handle_(Module::Load(soname_).Release()) {
  // dlerror's text is this thread's, and the open was the last call that set it.
  if (!handle_) {
    const char* why = dlerror();
    reason_ = why ? why : "";
  }
}

void* SharedLibrary::Symbol(const char* name) const {
  return ModuleSymbol(handle_, name);
}

void SharedLibrary::NoteMissing(const char* name) const {
  if (handle_ && firstMissing_.empty() && name)
    firstMissing_ = name;
}

LibraryProblem SharedLibrary::Problem(const char* package) const {
  if (handle_ && firstMissing_.empty())
    return LibraryProblem();
  LibraryProblem problem;
  problem.library = soname_;
  problem.function = firstMissing_;
  problem.reason = reason_;
  problem.package = package ? package : "";
  return problem;
}

}  // namespace platform

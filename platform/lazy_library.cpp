#include "platform/lazy_library.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <cstdio>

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

namespace {

// The file a failed open found, from the loader's reason ("<path>: <why>"): a library that
// is there but damaged, as against one that is not there at all.
std::string FoundFile(const std::string& reason) {
  const size_t colon = reason.find(": ");
  if (colon == std::string::npos || reason.find('/') > colon)
    return std::string();
  const std::string path = reason.substr(0, colon);
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? path : std::string();
}

}  // namespace

SharedLibrary::SharedLibrary(const char* soname)
    : soname_(soname ? soname : ""), handle_(Module::Load(soname_).Release()) {
  // dlerror's text is this thread's, and the open was the last call that set it.
  if (!handle_) {
    const char* why = dlerror();
    reason_ = why ? why : "";
    foundAt_ = FoundFile(reason_);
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
  problem.foundAt = foundAt_;
  problem.package = package ? package : "";
  return problem;
}

LibraryProblem TellMissingLibrary(const SharedLibrary& library, const char* package,
                                  const char* without) {
  LibraryProblem problem = library.Problem(package);
  std::fprintf(stderr, "%s\n", MissingLibraryLine(problem, without).c_str());
  return problem;
}

}  // namespace platform

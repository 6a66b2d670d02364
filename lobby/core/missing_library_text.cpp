#include "lobby/core/missing_library_text.h"

#include "utility/files/library_problems.h"

namespace lobby {

std::string MissingLibraryText(const platform::LibraryProblem& problem, const char* refused) {
  // Three short lines, as the message box holds them.
  if (!problem.function.empty())
    return std::string(refused) + "：系统库 " + problem.library + "\n缺少函数 " + problem.function +
           "\n请重新安装软件包 " + problem.package;
  if (!problem.foundAt.empty()) {
    // There, but not loadable: installing its package again is what mends it.
    std::string why = problem.reason;
    if (why.compare(0, problem.foundAt.size() + 2, problem.foundAt + ": ") == 0)
      why.erase(0, problem.foundAt.size() + 2);
    return std::string(refused) + "：系统库已损坏\n" + problem.foundAt + "（" + why +
           "）\n请重新安装软件包 " + problem.package;
  }
  return std::string(refused) + "：无法载入系统库\n" + problem.library + "\n请安装软件包 " +
         problem.package;
}

platform::LibraryProblem SignInLibraryProblem() {
  return Utility::LuaLibraryProblem();
}

platform::LibraryProblem PackageLibraryProblem() {
  return Utility::MinizipLibraryProblem();
}

}  // namespace lobby

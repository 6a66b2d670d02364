// What the player is told when a feature cannot go on for a system library that is missing
// or damaged: the library (and the function it lacks), what cannot be done, and the Debian
// package to install.
#pragma once

#include <string>

#include "platform/lazy_library.h"

namespace lobby {

// What cannot be done without the library, as the texts below begin.
inline constexpr char kSignInRefused[] = "无法登录";
inline constexpr char kFacesRefused[] = "无法使用表情";
inline constexpr char kPackageRefused[] = "无法更新配置";

// The box's text for `problem`, `refused` saying what cannot be done (GBK): what cannot be
// done and why, the library (the file found and the loader's reason when it is there but
// damaged), the package to install (or reinstall), on three lines.
std::string MissingLibraryText(const platform::LibraryProblem& problem, const char* refused);

// What the sign-in cannot go without: the game list and the other catalogues are scripts,
// and so is what tells the lobby's own version. Opens the interpreter when it was not yet;
// nothing missing when it is there.
platform::LibraryProblem SignInLibraryProblem();

// What the configuration package and the updates need: the archive reader. The sign-in
// goes on without it, with the configuration already in the folder.
platform::LibraryProblem PackageLibraryProblem();

}  // namespace lobby

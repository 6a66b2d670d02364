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

// The box's text for `problem`, `refused` saying what cannot be done (GBK): what cannot be
// done and why, the library, the package to install, on three lines.
std::string MissingLibraryText(const platform::LibraryProblem& problem, const char* refused);

// What the sign-in needs of the libraries opened at first use: the game list and the other
// catalogues are scripts, the configuration package is an archive. Opens them when they
// were not yet; nothing missing when both are there.
platform::LibraryProblem SignInLibraryProblem();

}  // namespace lobby

// Where the web views' helper program lies and the environment it runs in. The helper
// (platform/web/helper) draws the pages and shows the file and folder choosers; both
// start it from here, with platform/spawn.h.
//
// Any thread; SetHelperProgramFolder before the first start.
#pragma once

#include <string>
#include <vector>

namespace platform::web {

// The helper's full path: "webview-helper" in the running program's folder, or in the
// folder set below.
std::string HelperProgram();
// A program that runs outside the program folder (a test) names the folder that holds the
// helper (with a trailing '/'); empty goes back to the program's own folder.
void SetHelperProgramFolder(std::string folder);

// The environment the helper starts with: the caller's, and on a machine without a
// desktop bus the settings GTK needs to stay quiet there (settings kept in memory instead
// of dconf, which warns on every write it cannot make; no accessibility bus to look for).
// A variable the player set stays as it is. Entries "NAME=value".
std::vector<std::string> HelperEnvironment();

}  // namespace platform::web

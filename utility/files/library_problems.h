// What the libraries of this layer that are opened at first use (the Lua interpreter, the
// minizip reader) lack, for a feature that must tell its user why it cannot go on. Asking
// opens the library when nothing has yet.
//
// Any thread.
#pragma once

#include "platform/lazy_library.h"

namespace Utility {

// Nothing missing when the interpreter loaded with every function the scripts use.
platform::LibraryProblem LuaLibraryProblem();
// Nothing missing when the archive reader loaded with every function the unzipper uses.
platform::LibraryProblem MinizipLibraryProblem();

// Has the first load of the interpreter (the archive reader) open `soname` instead (a
// test's missing library); no effect once loaded.
void SetLuaLibraryNameForTesting(const char* soname);
void SetMinizipLibraryNameForTesting(const char* soname);

}  // namespace Utility

// Shared libraries opened when a feature first needs them rather than with the program, so
// that a program which never uses the feature never pays for loading them. A loader fills a
// table of the functions it calls on its first call; every later call gives the same table,
// or the same failure when a library or a function was missing.
//
// The libraries are never closed: their functions may be called on any thread, and threads
// they started may still run in them, until the process ends.
//
// Any thread; the first call fills the table once, under a static's own guard.
#pragma once

#include <string>

namespace platform {

// What a library opened at first use lacked, for the words that tell it: the library
// itself, or one of its functions, and the Debian package that brings it.
struct LibraryProblem {
  std::string library;   // its file name as it was asked for; empty: nothing is missing
  std::string function;  // the first function it lacks; empty: it could not be opened at all
  std::string reason;    // the system's reason when it could not be opened
  std::string foundAt;   // the file found but not loadable (damaged); empty: none found
  std::string package;   // the Debian package to install

  bool Missing() const { return !library.empty(); }
};

// One line that tells the problem and what goes without the library: "<library> cannot be
// opened (<reason>): <without>; install the Debian package <package>", or "<library> lacks
// the function <function>: ..." (GBK as the texts given).
std::string MissingLibraryLine(const LibraryProblem& problem, const char* without);

// A shared library opened to find functions in, and kept for the life of the process.
class SharedLibrary {
 public:
  // Opens `soname`; an empty library, which finds nothing, when it cannot be opened.
  explicit SharedLibrary(const char* soname);

  // Sets `function` to the library's function `name`; false (and null) when it is missing.
  template <class F>
  bool Find(const char* name, F& function) const {
    function = reinterpret_cast<F>(Symbol(name));
    if (!function)
      NoteMissing(name);
    return function != nullptr;
  }

  // What was missing so far, `package` named as the one to install; nothing missing while
  // the library opened and had every function looked for.
  LibraryProblem Problem(const char* package) const;

 private:
  void* Symbol(const char* name) const;
  void NoteMissing(const char* name) const;

  std::string soname_;
  std::string reason_;   // why the open failed
  std::string foundAt_;  // the file the failed open found
  void* handle_ = nullptr;
  mutable std::string firstMissing_;  // the first function not found
};

// What `library` lacked, `package` named as the one to install, told once on the standard
// error as MissingLibraryLine says it; for a loader whose `Find`s did not all succeed.
LibraryProblem TellMissingLibrary(const SharedLibrary& library, const char* package,
                                  const char* without);

// The table that `Fill` fills, filled on the first call and the same on every later one;
// null on the first call and ever after when `Fill` reports a library or a function
// missing (the feature then works as it does where it has nothing to work with). One
// table for each `Fill`.
template <class Table, bool (*Fill)(Table&)>
const Table* LoadLibraryOnce() {
  static const Table* const loaded = []() -> const Table* {
    static Table table;
    return Fill(table) ? &table : nullptr;
  }();
  return loaded;
}

}  // namespace platform

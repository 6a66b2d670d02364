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

namespace platform {

// A shared library opened to find functions in, and kept for the life of the process.
class SharedLibrary {
 public:
  // Opens `soname`; an empty library, which finds nothing, when it cannot be opened.
  explicit SharedLibrary(const char* soname);

  // Sets `function` to the library's function `name`; false (and null) when it is missing.
  template <class F>
  bool Find(const char* name, F& function) const {
    function = reinterpret_cast<F>(Symbol(name));
    return function != nullptr;
  }

 private:
  void* Symbol(const char* name) const;

  void* handle_ = nullptr;
};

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

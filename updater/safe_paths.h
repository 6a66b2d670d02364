// Checks for paths that come from an update list, a package or a request: everything the
// updater writes must stay inside the program folder.
//
// Pure functions over GBK texts (a '\' that is the second byte of a double-byte character
// is part of that character); safe from any thread.
#pragma once

#include <string>
#include <string_view>

// The path with every separator '\' turned into '/'.
std::string ToSlashPath(std::string_view path);

// True when `path` ('/' or '\' separators) is relative and every component is one plain
// name: no root, no drive, no "." or "..", no ':' or control bytes. Empty components (a
// trailing or doubled separator) are allowed; the empty path is allowed (the folder itself).
bool IsSafeRelativePath(std::string_view path);

// True when no existing component of `relative` below `root` is a symbolic link, so that
// writing `root` + `relative` cannot be led outside `root`. Missing components are fine
// (they will be made as real folders).
bool HasNoLinksBelow(std::string_view root, std::string_view relative);

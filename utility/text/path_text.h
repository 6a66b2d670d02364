// Path texts: joining, splitting and the trailing separator, as pure text operations on GBK
// paths (no file is touched). A '\' or '/' that is the second byte of a double-byte GBK
// character is part of the character, never a separator.
#pragma once

#include <string>
#include <string_view>

// Blanks (white space) at the end removed; "/" appended unless the path ends with one.
void AppendSlash(std::string& path);
// Blanks at the end removed; one final "/" removed.
void RemoveTrailingSlash(std::string& path);
// As above with the backslash.
void AppendBackslash(std::string& path);
void RemoveTrailingBackslash(std::string& path);

// Up to and including the last backslash, or when there is none the last "/"; "" when
// there is neither.
std::string GetDirectoryPart(std::string_view path);
// What follows the last backslash, or the last "/" when there is no backslash; the whole
// path when there is neither.
std::string GetFileNamePart(std::string_view path);
std::string ToForwardSlashes(std::string_view path);
std::string ToBackslashes(std::string_view path);
bool IsDotName(std::string_view name);
bool IsDotDotName(std::string_view name);

// `relative` applied to `base`: leading "." and ".." components are folded into the base,
// a drive letter on the base is kept, a relative text that starts with a drive is returned
// unchanged; the separator of the result is "\" when either text has one, else "/".
std::string CombinePath(std::string_view relative, std::string_view base);

// The same names inside the namespace Utility, for callers that qualify them.
namespace Utility {
using ::AppendBackslash;
using ::AppendSlash;
using ::CombinePath;
using ::GetDirectoryPart;
using ::GetFileNamePart;
using ::IsDotDotName;
using ::IsDotName;
using ::RemoveTrailingBackslash;
using ::RemoveTrailingSlash;
using ::ToBackslashes;
using ::ToForwardSlashes;
}  // namespace Utility

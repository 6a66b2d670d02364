/*
 * Both checks turn separators into '/' and then step through the components. One judges the names
 * alone, the other asks the file system about each longer prefix.
 */
#include "updater/safe_paths.h"

#include "platform/files.h"
#include "utility/text/gbk_text.h"

std::string ToSlashPath(std::string_view path) {
  return platform::BackslashesToSlashes(path);
}

// Stops at the first bad component: "a//b/../c" passes "a", the empty one and "b", then fails at
// "..".
bool IsSafeRelativePath(std::string_view rawPath) {
  std::string path = ToSlashPath(rawPath);
  if (!path.empty() && path[0] == '/')
    return false;
  size_t start = 0;
  while (start < path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos)
      slash = path.size();
    std::string_view component(path.data() + start, slash - start);
    if (!component.empty() && !Utility::IsPlainPathComponent(component))
      return false;
    start = slash + 1;
  }
  return true;
}

bool HasNoLinksBelow(std::string_view root, std::string_view rawRelative) {
  std::string relative = ToSlashPath(rawRelative);
  std::string path(root);
  if (!path.empty() && path.back() != '/')
    path += '/';
  size_t start = 0;
  while (start < relative.size()) {
    size_t slash = relative.find('/', start);
    if (slash == std::string::npos)
      slash = relative.size();
    // Empty components are skipped, so "a//b" tests root/a and then root/a/b. The root itself is
    // not tested.
    if (slash > start) {
      path.append(relative, start, slash - start);
      platform::FileStatus status = platform::StatPath(path);
      if (status.isSymlink)
        return false;
      // Nothing can exist below a missing component, so the rest needs no look.
      if (!status.exists)
        return true;
      path += '/';
    }
    start = slash + 1;
  }
  return true;
}

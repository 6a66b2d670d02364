#include "utility/dated_folder.h"

#include <cstdio>

#include "platform/files.h"
#include "utility/text/gbk_text.h"

namespace Utility {

namespace {

// Makes `folder` when it does not exist; true when it is now a real folder.
bool EnsureFolder(std::string folder) {
  // Without its trailing separator, so that a link is seen as the link itself.
  while (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  const platform::FileStatus status = platform::StatPath(folder);
  if (!status.exists)
    platform::MakeDirectory(folder);
  const platform::FileStatus after = platform::StatPath(folder);
  return after.exists && after.isDirectory && !after.isSymlink;
}

std::string WithSlash(std::string path) {
  if (!path.empty() && path.back() != '/' && path.back() != '\\')
    path += '/';
  return path;
}

}  // namespace

std::string MakeDatedFolder(const std::string& root, const std::string& sub, const std::tm& when) {
  if (root.empty() || (!sub.empty() && !IsPlainPathComponent(sub)))
    return {};
  // The root is the player's choice and may be a link to a folder; the levels below are ours.
  std::string folder = WithSlash(root);
  if (!platform::PathExists(folder))
    platform::MakeDirectory(folder);
  if (!platform::IsDirectory(folder))
    return {};
  char month[32], day[16];
  std::snprintf(month, sizeof month, "%d年%d月", when.tm_year + 1900, when.tm_mon + 1);
  std::snprintf(day, sizeof day, "%d号", when.tm_mday);
  for (const std::string& level : {sub, std::string(month), std::string(day)}) {
    if (level.empty())
      continue;
    folder += level + "/";
    if (!EnsureFolder(folder))
      return {};
  }
  return folder;
}

std::string TimeOfDayFileName(const std::tm& when, const char* extension) {
  char name[16];
  std::snprintf(name, sizeof name, "%02d%02d%02d", when.tm_hour, when.tm_min, when.tm_sec);
  return name + std::string(extension);
}

}  // namespace Utility

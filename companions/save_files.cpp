/*
 * Puts a path check in front of each file command and then hands the work to the file layer. The
 * check walks the path name by name from one of the two root folders and stops at the first part
 * that fails, so a refused command changes nothing on disk. No result is kept between calls; each
 * command checks its path anew.
 */
#include "companions/save_files.h"

#include <string_view>
#include <vector>

#include "companions/save_folders.h"
#include "games/sdk/game_recording.h"
#include "platform/files.h"
#include "platform/user_folders.h"
#include "utility/text/gbk_text.h"
#include "utility/text/text_format.h"

namespace companions {

namespace {

// The names of `path` below `root`, or nothing when it does not start with the root.
bool NamesBelow(std::string root, const std::string& path, std::vector<std::string>* names) {
  // Trailing slashes go first, so "/a/save/" and "/a/save" act alike; a root made only of slashes
  // becomes empty and is refused below.
  while (!root.empty() && root.back() == '/')
    root.pop_back();
  // The size test demands a character after the slash and keeps path[root.size()] in range. The
  // slash test keeps "/a/save2/x" out of the root "/a/save".
  if (root.empty() || path.size() <= root.size() + 1 || path.compare(0, root.size(), root) != 0 ||
      path[root.size()] != '/')
    return false;
  *names = SplitString(std::string_view(path).substr(root.size() + 1), '/');
  return true;
}

bool IsManagedBelow(const std::string& root, const std::string& path) {
  std::vector<std::string> names;
  if (!NamesBelow(root, path, &names))
    return false;
  std::string walked = root;
  for (size_t i = 0; i < names.size(); ++i) {
    if (!Utility::IsPlainPathComponent(names[i]))
      return false;
    walked = JoinPath(walked, names[i]);
    // Each prefix is examined from the top down, so a link halfway along the path is found before
    // anything behind it is looked at. The root itself is not examined.
    const platform::FileStatus status = platform::StatPath(walked);
    const bool last = i + 1 == names.size();
    if (!status.exists || status.isSymlink || (last ? !status.isRegular : !status.isDirectory))
      return false;
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  // Without a '/', rfind gives npos and npos + 1 wraps to 0: the folder is empty and NameOf
  // returns the whole path.
  return path.substr(0, path.rfind('/') + 1);
}

std::string NameOf(const std::string& path) {
  return path.substr(path.rfind('/') + 1);
}

}  // namespace

bool IsManagedFile(const SaveRoots& roots, const std::string& path) {
  return IsManagedBelow(roots.save, path) || IsManagedBelow(roots.cut, path);
}

bool RenameSaveFile(const SaveRoots& roots, const std::string& path, const std::string& newName) {
  // A name starting with '.' would hide the file from every listing.
  if (!IsManagedFile(roots, path) || !Utility::IsPlainPathComponent(newName) || newName[0] == '.' ||
      KindOfFileName(newName) != KindOfFileName(NameOf(path)))
    return false;
  return platform::RenamePathNoReplace(path, FolderOf(path) + newName) == 0;
}

bool CopySaveFileToDesktop(const SaveRoots& roots, const std::string& path) {
  const std::string desktop = platform::DesktopFolder();
  // An unmanaged path is refused here, before the desktop folder may be created.
  if (desktop.empty() || !IsManagedFile(roots, path))
    return false;
  if (!platform::IsDirectory(desktop) && !platform::MakeDirectory(desktop))
    return false;
  // The name is appended without a separator, so this relies on DesktopFolder ending with '/'.
  return platform::CopyFileContents(path, desktop + NameOf(path));
}

bool DeleteSaveFile(const SaveRoots& roots, const std::string& path) {
  return IsManagedFile(roots, path) && platform::RemoveFile(path);
}

bool WriteSaveDescription(const SaveRoots& roots, const std::string& path,
                          const std::string& text) {
  return IsManagedFile(roots, path) && KindOfFileName(NameOf(path)) == SaveFileKind::kRecording &&
         lobby::game::WriteReplayDescription(path, text);
}

}  // namespace companions

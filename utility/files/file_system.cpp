/*
 * Path queries and whole-tree operations built on the platform file layer. Text helpers trim a
 * path and join child names, and the folder functions recurse over directory listings with them.
 * Size, delete and copy walks share two controls: a cancel event, looked at on entry and after
 * each entry they handle, and a pump flag that runs waiting messages between entries. Pumping can
 * run other handlers in the middle of a walk, so the strings behind the path views must outlive
 * the call. A walk that fails or is cancelled does not undo what it has done.
 */
#include "utility/files/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/ui/message_queue.h"

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool EndsWithSeparator(std::string_view path) {
  if (path.empty() || (path.back() != '/' && path.back() != '\\'))
    return false;
  // A '\' may be the trail byte of a double-byte character.
  return platform::BackslashesToSlashes(path).back() == '/';
}

// Blanks go first, so that a separator before them is found: "a/b/ " gives "a/b". One separator at
// most is removed, and "/" becomes empty, which callers test for.
std::string TrimmedWithoutSeparator(std::string_view path) {
  std::string p(path);
  while (!p.empty() && IsBlank(p.back()))
    p.pop_back();
  if (EndsWithSeparator(p))
    p.pop_back();
  return p;
}

std::string Child(std::string_view folder, const std::string& name) {
  std::string path(folder);
  if (!EndsWithSeparator(path))
    path += '/';
  return path + name;
}

bool IsFolder(std::string_view path) {
  platform::FileStatus s = platform::StatPath(path);
  return s.exists && s.isDirectory;
}

}  // namespace

std::string GetModuleDirectory(void* module) {
  return platform::ModuleFolder(module);
}

// Joined as they stand: no separator is put between the folder and the relative path.
std::string GetModuleFilePath(std::string_view relative) {
  return GetModuleDirectory() + std::string(relative);
}

std::string GetTempDir() {
  return platform::TempFolder();
}

bool FileExists(std::string_view path) {
  return platform::PathExists(path);
}

bool DirectoryExists(std::string_view path) {
  std::string p = TrimmedWithoutSeparator(path);
  return !p.empty() && platform::IsDirectory(p);
}

// Gives 0 for a folder as well as for a missing path.
int64_t GetFileModifyTime(std::string_view path) {
  platform::FileStatus s = platform::StatPath(path);
  if (!s.exists || s.isDirectory)
    return 0;
  return s.modifiedSeconds;
}

// Unlike GetFileModifyTime, this accepts folders. The fields are zeroed before the look-up, so a
// false result leaves no old time in them.
bool GetFileWriteTime(std::string_view path, std::tm* fields, bool local) {
  *fields = std::tm{};
  platform::FileStatus s = platform::StatPath(path);
  if (!s.exists)
    return false;
  time_t t = time_t(s.modifiedSeconds);
  if (local)
    localtime_r(&t, fields);
  else
    gmtime_r(&t, fields);
  return true;
}

// Measured on the opened file, so one that cannot be opened gives 0, as does anything but a
// regular file.
double GetFileSizeOf(std::string_view path) {
  FILE* file = platform::OpenFile(path, "rb");
  if (!file)
    return 0;
  struct stat st;
  double size = 0;
  if (::fstat(fileno(file), &st) == 0 && S_ISREG(st.st_mode))
    size = double(st.st_size);
  std::fclose(file);
  return size;
}

// Returns -1 when cancelled and 0 when the path is not a folder. The pattern is tested on
// subfolder names too: with "*.txt" a folder named "docs" is not entered.
double GetFolderSize(std::string_view folder, std::string_view pattern, const Base::CEvent* cancel,
                     bool pump) {
  if (!IsFolder(folder))
    return 0;
  if (Base::IsEventSet(cancel))
    return -1;
  std::string wanted = pattern.empty() ? "*.*" : std::string(pattern);
  std::vector<platform::DirEntry> entries;
  platform::ListDirectory(folder, &entries);
  double total = 0;
  for (const platform::DirEntry& e : entries) {
    if (!platform::MatchesWildcard(e.name, wanted))
      continue;
    if (pump)
      platform::PumpMessages();
    // Leaves out hidden names along with "." and "..", which would otherwise make the recursion
    // endless.
    if (e.name[0] != '.') {
      if (e.isDirectory) {
        double sub = GetFolderSize(Child(folder, e.name), pattern, cancel, pump);
        // A cancelled subfolder gives -1, which must not be taken off the total.
        if (sub > 0)
          total += sub;
      } else if (e.isRegular) {
        total += double(e.size);
      }
    }
    if (Base::IsEventSet(cancel))
      return -1;
  }
  return total;
}

// For "/a//b/" the trimmed path is "/a//b": built goes from "/" to "/a", the empty part between
// the two slashes is skipped, and it ends as "/a/b". Folders made before a failure stay.
bool CreateDirectoryTree(std::string_view path) {
  std::string p = platform::BackslashesToSlashes(TrimmedWithoutSeparator(path));
  if (p.empty())
    return false;
  // The root is taken as it is; every folder after it is made in turn.
  std::string built;
  size_t pos = 0;
  if (p[0] == '/') {
    built = "/";
    while (pos < p.size() && p[pos] == '/')
      ++pos;
  }
  while (pos < p.size()) {
    size_t slash = p.find('/', pos);
    size_t end = slash == std::string::npos ? p.size() : slash;
    if (end > pos) {
      if (!built.empty() && built.back() != '/')
        built += '/';
      built.append(p, pos, end - pos);
      if (!platform::PathExists(built) && !platform::MakeDirectory(built))
        return false;
    }
    if (slash == std::string::npos)
      break;
    pos = slash + 1;
  }
  // A plain file at the full path passes the existence test in the loop; this check turns it into
  // a failure.
  return IsFolder(built);
}

int RenameFile(std::string_view oldPath, std::string_view newPath) {
  return platform::RenamePath(oldPath, newPath);
}

int SetFileTimeNow(std::string_view path) {
  return platform::SetTimesToNow(path);
}

bool TouchFile(std::string_view path) {
  platform::MakeWritable(path);
  return platform::SetTimesToNow(path) == 0;
}

// Without a pattern, one pass deletes files and removes each subfolder once it is emptied. With
// one, matching files go at every depth and the folders stay.
bool DeleteFolderContents(std::string_view folder, std::string_view pattern,
                          const Base::CEvent* cancel, bool pump) {
  if (!IsFolder(folder))
    return false;
  if (Base::IsEventSet(cancel))
    return false;
  const bool withPattern = !pattern.empty();
  const int passes = withPattern ? 2 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    // With a pattern the first pass deletes matching files and the second walks folders.
    const bool fileDeletingPass = !withPattern || pass == 0;
    const bool folderPass = !withPattern || pass == 1;
    // The folder pass searches "*.*" because the pattern is meant for files: with "*.tmp", a
    // folder "logs" must still be walked.
    std::string search = (withPattern && pass == 0) ? std::string(pattern) : "*.*";
    std::vector<platform::DirEntry> entries;
    platform::ListDirectory(folder, &entries);
    for (const platform::DirEntry& e : entries) {
      if (!platform::MatchesWildcard(e.name, search))
        continue;
      if (pump)
        platform::PumpMessages();
      // Only the folder's own entries "." and ".." are passed over: a file named ".x" is
      // deleted like any other, or the folder it lies in could never be removed.
      if (e.name != "." && e.name != "..") {
        std::string child = Child(folder, e.name);
        if (e.isDirectory) {
          if (folderPass) {
            if (!DeleteFolderContents(child, pattern, cancel, pump))
              return false;
            if (!withPattern) {
              platform::MakeWritable(child);
              if (!platform::RemoveDirectory(child))
                return false;
            }
          }
        } else if (fileDeletingPass) {
          if (!platform::RemoveFile(child))
            return false;
        }
      }
      if (Base::IsEventSet(cancel))
        return false;
    }
  }
  return true;
}

// A path that is not a folder counts as success, since there is no folder left to delete.
bool DeleteFolder(std::string_view folder, const Base::CEvent* cancel, bool pump) {
  if (!IsFolder(folder))
    return true;
  if (!DeleteFolderContents(folder, "", cancel, pump))
    return false;
  platform::MakeWritable(folder);
  return platform::RemoveDirectory(TrimmedWithoutSeparator(folder));
}

bool CopyFolder(std::string_view source, std::string_view destination, const Base::CEvent* cancel,
                bool pump) {
  // The destination is made before the source is checked, so a missing source still leaves a new
  // destination folder behind.
  if (!CreateDirectoryTree(destination) || !IsFolder(source))
    return false;
  if (Base::IsEventSet(cancel))
    return false;
  std::vector<platform::DirEntry> entries;
  platform::ListDirectory(source, &entries);
  for (const platform::DirEntry& e : entries) {
    if (pump)
      platform::PumpMessages();
    if (e.name[0] != '.') {
      std::string from = Child(source, e.name);
      std::string to = Child(destination, e.name);
      if (e.isDirectory) {
        if (!CopyFolder(from, to, cancel, true))
          return false;
      } else if (!platform::CopyFileContents(from, to)) {
        return false;
      }
    }
    if (Base::IsEventSet(cancel))
      return false;
  }
  return true;
}

bool CopyFolderPumping(std::string_view source, std::string_view destination,
                       const Base::CEvent* cancel) {
  return CopyFolder(source, destination, cancel, true);
}

// Deletion starts after the copy has succeeded, and gets no cancel event, so a late cancel does
// not stop it halfway. Its result is not reported, and the source folder itself remains.
bool MoveFolder(std::string_view source, std::string_view destination, const Base::CEvent* cancel,
                bool pump) {
  if (!CopyFolder(source, destination, cancel, pump))
    return false;
  DeleteFolderContents(source, "", nullptr, pump);
  return true;
}

// Makes the folder in a single call, without walking the parents as CreateDirectoryTree does.
bool EnsureFolder(std::string_view path) {
  return platform::PathExists(path) || platform::MakeDirectory(path);
}

// Names, not paths, are appended to what the vectors already hold; a failed listing leaves both as
// they were. Files that are not writable are left out.
void ListFolder(std::string_view folder, std::vector<std::string>& files,
                std::vector<std::string>& folders) {
  std::vector<platform::DirEntry> entries;
  if (!platform::ListDirectory(folder, &entries))
    return;
  for (const platform::DirEntry& e : entries) {
    if (e.name[0] == '.')
      continue;  // hidden, and "." / ".."
    if (e.isRegular && e.writable)
      files.push_back(e.name);
    else if (e.isDirectory)
      folders.push_back(e.name);
  }
}

#include "platform/files.h"

#include "platform/file_stream.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/encoding.h"
#include "platform/small_disk.h"

namespace platform {

namespace {

char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i]))
      return false;
  return true;
}

bool LstatDisk(const std::string& disk, struct stat* st) {
  return !disk.empty() && ::lstat(disk.c_str(), st) == 0;
}

std::string FolderWithSlash(std::string path) {
  if (path.empty() || path.back() != '/')
    path += '/';
  return path;
}

std::string FolderOf(const std::string& file) {
  size_t slash = file.rfind('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// Finds the entry of the open folder `folderFd` whose name equals `name` without regard to
// ASCII case. When several do, the smallest name wins, so the choice does not depend on the
// directory's order.
bool FindIgnoringCase(int folderFd, const std::string& name, std::string* found) {
  const int fd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return false;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return false;
  }
  bool any = false;
  while (dirent* entry = ::readdir(dir)) {
    std::string_view candidate(entry->d_name);
    if (candidate == "." || candidate == "..")
      continue;
    if (!EqualsIgnoringAsciiCase(candidate, name))
      continue;
    if (!any || candidate < std::string_view(*found))
      *found = std::string(candidate);
    any = true;
  }
  ::closedir(dir);
  return any;
}

// Opens an on-disk path only when it is a regular file reached without following a link at
// its end. The open itself never blocks: a FIFO (or a device) would otherwise hold the
// caller until somebody writes to it. `flags` must not hold O_TRUNC, which is applied once
// the file is known to be regular. Returns the descriptor, in blocking mode, or -1.
int OpenRegular(const std::string& disk, int flags, bool truncate, mode_t mode = 0644) {
  if (disk.empty())
    return -1;
  const int fd = ::open(disk.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0)
    return -1;
  struct stat st;
  const int status = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || status < 0 ||
      ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0 || (truncate && ::ftruncate(fd, 0) != 0)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

FileStatus FromStat(const struct stat& st) {
  FileStatus s;
  s.exists = true;
  s.isDirectory = S_ISDIR(st.st_mode);
  s.isRegular = S_ISREG(st.st_mode);
  s.isSymlink = S_ISLNK(st.st_mode);
  s.writable = (st.st_mode & S_IWUSR) != 0;
  s.size = uint64_t(st.st_size);
  s.modifiedSeconds = int64_t(st.st_mtim.tv_sec);
  return s;
}

}  // namespace

std::string BackslashesToSlashes(std::string_view gbkPath) {
  std::string out(gbkPath);
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (IsGbkLeadByte(c) && i + 1 < out.size()) {
      ++i;  // the trail byte belongs to the character
    } else if (c == '\\') {
      out[i] = '/';
    }
  }
  return out;
}

std::string ProgramFolder() {
  // The program's file does not move while it runs: asked once.
  static const std::string folder = [] {
    char buffer[4096];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n <= 0 ? std::string() : Utf8ToGbk(FolderOf(std::string(buffer, size_t(n))));
  }();
  return folder;
}

std::string ModuleFolder(void* dlHandle) {
  if (!dlHandle)
    return ProgramFolder();
  link_map* map = nullptr;
  if (::dlinfo(dlHandle, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name || !*map->l_name)
    return std::string();
  char resolved[PATH_MAX];
  if (!::realpath(map->l_name, resolved))
    return std::string();
  return Utf8ToGbk(FolderOf(resolved));
}

std::string TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = (tmp && *tmp) ? tmp : "/tmp";
  return Utf8ToGbk(FolderWithSlash(folder));
}

namespace {

// ResolvePath, handing back the status of the path itself when the exact spelling exists
// (`*known` true), so that the callers that want it need no second look-up.
std::string Resolve(std::string_view gbkPath, struct stat* st, bool* known, bool* absent) {
  *known = false;
  *absent = false;
  if (gbkPath.empty())
    return std::string();
  std::string disk = GbkToUtf8(BackslashesToSlashes(gbkPath));
  if (::lstat(disk.c_str(), st) == 0) {
    *known = true;
    return disk;
  }

  // Walk the components, keeping the spelling found on disk for each that exists. Each
  // component is looked up in the folder reached so far, held open, so a deep path costs
  // one step per component rather than a walk from the root for each. The usual miss is a
  // name not yet made in a folder that exists as spelled: the walk then starts there.
  std::string result;
  size_t pos = 0;
  int folder = -1;
  const size_t cut = disk.rfind('/');
  if (cut != std::string::npos && cut > 0 && cut + 1 < disk.size()) {
    folder = ::open(disk.substr(0, cut).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
      result = disk.substr(0, cut + 1);
      pos = cut + 1;
    }
  }
  if (folder < 0) {
    if (disk[0] == '/') {
      result.assign(1, '/');  // (not = "/": g++ 12 sees a false -Wrestrict there)
      pos = 1;
    }
    folder = ::open(result.empty() ? "." : "/", O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  bool missing = folder < 0;  // once a folder is missing, nothing below it can be looked up
  while (pos <= disk.size()) {
    size_t slash = disk.find('/', pos);
    size_t end = slash == std::string::npos ? disk.size() : slash;
    std::string component = disk.substr(pos, end - pos);
    if (!component.empty()) {
      std::string name = component;
      std::string found;
      if (missing || component == "." || component == ".." ||
          ::fstatat(folder, component.c_str(), st, AT_SYMLINK_NOFOLLOW) == 0) {
      } else if (FindIgnoringCase(folder, component, &found)) {
        name = found;
      } else {
        missing = true;
      }
      result += name;
      if (!missing && slash != std::string::npos) {
        // Step into it as the path walk would (following a link); a file or a missing
        // folder ends the look-ups.
        const int next = ::openat(folder, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ::close(folder);
        folder = next;
        missing = folder < 0;
      }
    }
    if (slash == std::string::npos)
      break;
    if (!result.empty() && result.back() != '/')
      result += '/';
    pos = slash + 1;
  }
  if (folder >= 0)
    ::close(folder);
  // A part of the path that is not there, or a file where a folder should be: nothing
  // exists at the path.
  *absent = missing;
  return result;
}

// The status of the resolved path itself (lstat); false when it does not exist.
bool LstatResolved(std::string_view gbkPath, struct stat* st) {
  bool known = false, absent = false;
  const std::string disk = Resolve(gbkPath, st, &known, &absent);
  return known || (!absent && LstatDisk(disk, st));
}

// The status of what the resolved path leads to (stat, following a link).
bool StatResolved(std::string_view gbkPath, struct stat* st) {
  if (!LstatResolved(gbkPath, st))
    return false;
  if (!S_ISLNK(st->st_mode))
    return true;
  return ::stat(ResolvePath(gbkPath).c_str(), st) == 0;
}

}  // namespace

std::string ResolvePath(std::string_view gbkPath) {
  struct stat st;
  bool known = false, absent = false;
  return Resolve(gbkPath, &st, &known, &absent);
}

FileStatus StatPath(std::string_view gbkPath) {
  struct stat st;
  if (!LstatResolved(gbkPath, &st))
    return FileStatus();
  return FromStat(st);
}

bool ReadFileStamp(std::string_view gbkPath, FileStamp* stamp) {
  struct stat st;
  if (!LstatResolved(gbkPath, &st) || !S_ISREG(st.st_mode))
    return false;
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  auto ns = [](const struct timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; };
  stamp->device = uint64_t(st.st_dev);
  stamp->inode = uint64_t(st.st_ino);
  stamp->size = uint64_t(st.st_size);
  stamp->modifiedNs = ns(st.st_mtim);
  stamp->changedNs = ns(st.st_ctim);
  constexpr int64_t kSettledNs = int64_t(2) * 1000000000;
  stamp->settled = ns(now) - std::max(stamp->modifiedNs, stamp->changedNs) > kSettledNs;
  return true;
}

int64_t FileBirthTime(std::string_view gbkPath) {
  const std::string disk = ResolvePath(gbkPath);
  struct statx st;
  if (disk.empty() ||
      ::statx(AT_FDCWD, disk.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_MTIME, &st) != 0)
    return 0;
  return (st.stx_mask & STATX_BTIME) ? st.stx_btime.tv_sec : st.stx_mtime.tv_sec;
}

bool PathExists(std::string_view gbkPath) {
  struct stat st;
  return LstatResolved(gbkPath, &st);
}

bool IsDirectory(std::string_view gbkPath) {
  struct stat st;
  return StatResolved(gbkPath, &st) && S_ISDIR(st.st_mode);
}

bool IsRegularFile(std::string_view gbkPath) {
  struct stat st;
  return StatResolved(gbkPath, &st) && S_ISREG(st.st_mode);
}

bool ListDirectory(std::string_view gbkFolder, std::vector<DirEntry>* entries) {
  entries->clear();
  std::string folder = ResolvePath(gbkFolder);
  if (folder.empty())
    return false;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir)
    return false;
  folder = FolderWithSlash(folder);
  while (dirent* e = ::readdir(dir)) {
    std::string_view name(e->d_name);
    if (name == "." || name == "..")
      continue;
    struct stat st;
    if (::lstat((folder + e->d_name).c_str(), &st) != 0)
      continue;
    FileStatus s = FromStat(st);
    DirEntry entry;
    entry.name = Utf8ToGbk(name);
    entry.isDirectory = s.isDirectory;
    entry.isRegular = s.isRegular;
    entry.isSymlink = s.isSymlink;
    entry.writable = s.writable;
    entry.size = s.size;
    entry.modifiedSeconds = s.modifiedSeconds;
    entries->push_back(std::move(entry));
  }
  ::closedir(dir);
  std::sort(entries->begin(), entries->end(),
            [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return true;
}

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
  if (pattern == "*.*" || pattern == "*")
    return true;
  // Iterative match with one back-tracking point per '*'.
  size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || AsciiLower(pattern[p]) == AsciiLower(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}

FILE* OpenFile(std::string_view gbkPath, const char* mode) {
  if (!mode || !*mode)
    return nullptr;
  const bool update = std::strchr(mode, '+') != nullptr;
  int flags = update ? O_RDWR : O_RDONLY;
  bool truncate = false;
  switch (mode[0]) {
    case 'r':
      break;
    case 'w':
      flags = (update ? O_RDWR : O_WRONLY) | O_CREAT;
      truncate = true;
      break;
    case 'a':
      flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
      break;
    default:
      return nullptr;
  }
  if (std::strchr(mode, 'x'))
    flags |= O_EXCL;
  const std::string disk = ResolvePath(gbkPath);
  const int fd = OpenRegular(disk, flags, truncate);
  if (fd < 0)
    return nullptr;
  return StreamOnOpenFile(fd, disk, mode);
}

FILE* StreamOnOpenFile(int fd, const std::string& diskPath, const char* mode) {
  if (FILE* small = files_internal::OpenOnSmallDisk(fd, diskPath, mode))
    return small;
  FILE* file = ::fdopen(fd, mode);
  if (!file)
    ::close(fd);
  return file;
}

bool ReadWholeFile(std::string_view gbkPath, std::string* contents, size_t maxBytes) {
  contents->clear();
  FILE* file = OpenFile(gbkPath, "rb");
  if (!file)
    return false;
  // The size said first refuses a big file without reading it; the count while reading
  // holds for one that grows meanwhile.
  struct stat st;
  bool ok = ::fstat(::fileno(file), &st) == 0 && uint64_t(st.st_size) <= maxBytes;
  if (ok)
    contents->reserve(size_t(st.st_size));
  char buffer[65536];
  size_t n;
  while (ok && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    ok = n <= maxBytes - contents->size();
    if (ok)
      contents->append(buffer, n);
  }
  ok = ok && !std::ferror(file);
  std::fclose(file);
  if (!ok)
    std::string().swap(*contents);
  return ok;
}

bool WriteWholeFile(std::string_view gbkPath, std::string_view contents) {
  std::string disk = ResolvePath(gbkPath);
  if (disk.empty())
    return false;
  std::string temp = disk + ".tmpXXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0)
    return false;
  // Keep the permission bits of the file being replaced (mkstemp gives 0600).
  struct stat old;
  mode_t mode = 0644;
  if (::stat(disk.c_str(), &old) == 0)
    mode = old.st_mode & 07777;
  ::fchmod(fd, mode);
  const char* data = contents.data();
  size_t left = contents.size();
  bool ok = true;
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    data += n;
    left -= size_t(n);
  }
  if (::close(fd) != 0)
    ok = false;
  if (ok && ::rename(temp.c_str(), disk.c_str()) != 0)
    ok = false;
  if (!ok)
    ::unlink(temp.c_str());
  return ok;
}

bool SyncToDisk(std::string_view gbkPath) {
  const std::string disk = ResolvePath(gbkPath);
  const int fd = disk.empty() ? -1 : ::open(disk.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool SyncFileSystemOf(std::string_view gbkPath) {
  const std::string disk = ResolvePath(gbkPath);
  const int fd = disk.empty() ? -1 : ::open(disk.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return false;
  const bool ok = ::syncfs(fd) == 0;
  ::close(fd);
  return ok;
}

bool MakeDirectory(std::string_view gbkPath) {
  std::string disk = ResolvePath(gbkPath);
  return !disk.empty() && ::mkdir(disk.c_str(), 0755) == 0;
}

bool RemoveFile(std::string_view gbkPath) {
  std::string disk = ResolvePath(gbkPath);
  return !disk.empty() && ::unlink(disk.c_str()) == 0;
}

bool RemoveDirectory(std::string_view gbkPath) {
  std::string disk = ResolvePath(gbkPath);
  return !disk.empty() && ::rmdir(disk.c_str()) == 0;
}

int RenamePath(std::string_view gbkFrom, std::string_view gbkTo) {
  std::string from = ResolvePath(gbkFrom);
  std::string to = ResolvePath(gbkTo);
  if (from.empty() || to.empty())
    return ENOENT;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int RenamePathNoReplace(std::string_view gbkFrom, std::string_view gbkTo) {
  const std::string from = ResolvePath(gbkFrom);
  std::string to = ResolvePath(gbkTo);
  if (from.empty() || to.empty())
    return ENOENT;
  if (to == from) {
    // The look-up found the source itself: only the letter case changes, so the new name
    // is taken as the caller spells it, in the source's folder.
    const std::string spelled = GbkToUtf8(BackslashesToSlashes(gbkTo));
    to = FolderOf(from) + spelled.substr(spelled.rfind('/') + 1);
    if (to == from)
      return 0;
  }
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return 0;
  if (errno != EINVAL && errno != ENOSYS)
    return errno;
  // A file system without the no-replace rename: a hard link is never made over an
  // existing name, and then the old name goes.
  if (::link(from.c_str(), to.c_str()) != 0)
    return errno;
  return ::unlink(from.c_str()) == 0 ? 0 : errno;
}

int RenamePathAsSpelled(std::string_view gbkFrom, std::string_view gbkTo) {
  if (gbkFrom.empty() || gbkTo.empty())
    return ENOENT;
  const std::string from = GbkToUtf8(BackslashesToSlashes(gbkFrom));
  const std::string to = GbkToUtf8(BackslashesToSlashes(gbkTo));
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

bool CopyFileContents(std::string_view gbkFrom, std::string_view gbkTo) {
  return CopyDiskFile(ResolvePath(gbkFrom), ResolvePath(gbkTo));
}

bool CopyDiskFile(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty())
    return false;
  int in = OpenRegular(from, O_RDONLY, false);
  if (in < 0)
    return false;
  struct stat st;
  if (::fstat(in, &st) != 0) {
    ::close(in);
    return false;
  }
  int out = OpenRegular(to, O_WRONLY | O_CREAT, true, st.st_mode & 0777);
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool ok = true;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      ok = false;
    if (n <= 0)
      break;
    for (ssize_t done = 0; done < n;) {
      ssize_t w = ::write(out, buffer + done, size_t(n - done));
      if (w < 0 && errno == EINTR)
        continue;
      if (w <= 0) {
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok)
      break;
  }
  ::fchmod(out, st.st_mode & 0777);
  timespec times[2] = {st.st_atim, st.st_mtim};
  ::futimens(out, times);
  if (::close(out) != 0)
    ok = false;
  ::close(in);
  return ok;
}

int SetTimesToNow(std::string_view gbkPath) {
  std::string disk = ResolvePath(gbkPath);
  if (disk.empty())
    return ENOENT;
  return ::utimensat(AT_FDCWD, disk.c_str(), nullptr, 0) == 0 ? 0 : errno;
}

bool MakeWritable(std::string_view gbkPath) {
  std::string disk = ResolvePath(gbkPath);
  struct stat st;
  if (disk.empty() || ::stat(disk.c_str(), &st) != 0)
    return false;
  return ::chmod(disk.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
}

}  // namespace platform

/*
 * Simulates a nearly full disk for one folder tree, so that streams opened for writing below it
 * run out of space at a set total. Setting the disk publishes a description that is not changed
 * afterwards; opening a stream takes a shared reference to it and wraps the caller's descriptor in
 * stdio callbacks. A write then measures the tree afresh. Replacing or clearing the disk affects
 * later opens, while streams already open keep their old limit.
 */
#include "platform/small_disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>

namespace platform {
namespace {

struct SmallDisk {
  std::string folder;  // on-disk path with a trailing '/'
  int64_t room = 0;
};

std::mutex g_lock;
std::shared_ptr<const SmallDisk> g_disk;
std::atomic<bool> g_set{false};

// The bytes of the regular files in the tree below `folder` (links are not followed).
int64_t UsedBelow(const std::string& folder) {
  int64_t used = 0;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir)
    return 0;
  while (dirent* e = ::readdir(dir)) {
    // Descending into either entry would recurse without end.
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
      continue;
    const std::string path = folder + e->d_name;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
      continue;
    if (S_ISDIR(st.st_mode))
      used += UsedBelow(path + "/");
    else if (S_ISREG(st.st_mode))
      used += int64_t(st.st_size);
  }
  ::closedir(dir);
  return used;
}

struct SmallFile {
  int fd;
  std::shared_ptr<const SmallDisk> disk;
};

ssize_t Read(void* cookie, char* buffer, size_t size) {
  return ::read(static_cast<SmallFile*>(cookie)->fd, buffer, size);
}

ssize_t Write(void* cookie, const char* buffer, size_t size) {
  const SmallFile& file = *static_cast<SmallFile*>(cookie);
  // With room for 100 bytes and 70 used, a write of 50 stores 30 and reports ENOSPC.
  const int64_t left = file.disk->room - UsedBelow(file.disk->folder);
  const size_t fits = left <= 0 ? 0 : size_t(std::min<int64_t>(left, int64_t(size)));
  ssize_t wrote = fits > 0 ? ::write(file.fd, buffer, fits) : 0;
  if (wrote < 0)
    return -1;
  if (size_t(wrote) < size)
    errno = ENOSPC;  // the stream marks its error: the write came out short
  return wrote;
}

int Seek(void* cookie, off64_t* offset, int whence) {
  const off64_t at = ::lseek64(static_cast<SmallFile*>(cookie)->fd, *offset, whence);
  if (at < 0)
    return -1;
  *offset = at;
  return 0;
}

int Close(void* cookie) {
  auto* file = static_cast<SmallFile*>(cookie);
  const int result = ::close(file->fd);
  delete file;
  return result;
}

}  // namespace

void SetSmallDiskForTesting(std::string_view diskFolder, int64_t roomBytes) {
  auto disk = std::make_shared<SmallDisk>();
  disk->folder = std::string(diskFolder);
  // The slash keeps "/tmp/a" from also matching "/tmp/ab/x" in the prefix test.
  if (disk->folder.empty() || disk->folder.back() != '/')
    disk->folder += '/';
  disk->room = roomBytes;
  std::lock_guard<std::mutex> guard(g_lock);
  g_disk = std::move(disk);
  g_set = true;
}

void ClearSmallDiskForTesting() {
  std::lock_guard<std::mutex> guard(g_lock);
  g_disk.reset();
  g_set = false;
}

namespace files_internal {

FILE* OpenOnSmallDisk(int fd, const std::string& diskPath, const char* mode) {
  // The flag spares ordinary opens the lock. Mode "r" is turned away, "r+" is not.
  if (!g_set.load() || (mode[0] == 'r' && !std::strchr(mode, '+')))
    return nullptr;
  std::shared_ptr<const SmallDisk> disk;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    disk = g_disk;
  }
  if (!disk || diskPath.compare(0, disk->folder.size(), disk->folder) != 0)
    return nullptr;
  // On success the stream owns the descriptor, and Close ends both. On failure only this wrapper
  // is freed and the descriptor stays open for the caller.
  auto* file = new SmallFile{fd, std::move(disk)};
  FILE* stream = ::fopencookie(file, mode, {Read, Write, Seek, Close});
  if (!stream)
    delete file;
  return stream;
}

}  // namespace files_internal
}  // namespace platform

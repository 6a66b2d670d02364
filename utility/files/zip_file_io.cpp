#include "utility/files/zip_file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Utility {
namespace {

// As large as the stretch the directory search reads back from the end, so that the
// search and the directory itself of a small archive come in one read.
constexpr size_t kWindow = 64 * 1024;

struct WindowedFile {
  int fd = -1;
  uint64_t size = 0;
  uint64_t position = 0;
  uint64_t windowStart = 0;
  std::vector<char> window;  // the bytes of [windowStart, windowStart + window.size())
  bool failed = false;
};

// Reads the window so that it holds [at, at + wanted) where it can, leaning backwards
// when the reader moves backwards (the directory search), forwards otherwise.
bool Refill(WindowedFile& file, uint64_t at, size_t wanted) {
  uint64_t start = at;
  if (at < file.windowStart && at + wanted <= file.windowStart + kWindow)
    start = at + wanted > kWindow ? at + wanted - kWindow : 0;
  const size_t length = size_t(std::min<uint64_t>(kWindow, file.size - start));
  file.window.resize(length);
  size_t done = 0;
  while (done < length) {
    const ssize_t got =
        ::pread(file.fd, file.window.data() + done, length - done, off_t(start + done));
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      break;
    done += size_t(got);
  }
  file.window.resize(done);
  file.windowStart = start;
  return done == length;
}

voidpf ZCALLBACK Open(voidpf, const void* name, int mode) {
  if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ || !name)
    return nullptr;
  const int fd = ::open(static_cast<const char*>(name), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  auto* file = new WindowedFile;
  file->fd = fd;
  file->size = uint64_t(st.st_size);
  return file;
}

uLong ZCALLBACK Read(voidpf, voidpf stream, void* buffer, uLong size) {
  auto& file = *static_cast<WindowedFile*>(stream);
  char* out = static_cast<char*>(buffer);
  uLong copied = 0;
  while (copied < size && file.position < file.size) {
    const uint64_t end = file.windowStart + file.window.size();
    if (file.position < file.windowStart || file.position >= end) {
      if (!Refill(file, file.position, size_t(std::min<uint64_t>(size - copied, kWindow)))) {
        file.failed = true;
        if (file.position < file.windowStart ||
            file.position >= file.windowStart + file.window.size())
          break;
      }
      continue;
    }
    const size_t offset = size_t(file.position - file.windowStart);
    const size_t take = std::min<size_t>(size - copied, file.window.size() - offset);
    std::memcpy(out + copied, file.window.data() + offset, take);
    copied += uLong(take);
    file.position += take;
  }
  return copied;
}

uLong ZCALLBACK Write(voidpf, voidpf, const void*, uLong) {
  return 0;
}

ZPOS64_T ZCALLBACK Tell(voidpf, voidpf stream) {
  return static_cast<WindowedFile*>(stream)->position;
}

long ZCALLBACK Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto& file = *static_cast<WindowedFile*>(stream);
  uint64_t base = 0;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
      break;
    case ZLIB_FILEFUNC_SEEK_CUR:
      base = file.position;
      break;
    case ZLIB_FILEFUNC_SEEK_END:
      base = file.size;
      break;
    default:
      return -1;
  }
  // Offsets are unsigned here; a seek back from the end arrives as its two's complement.
  const uint64_t target = base + offset;
  if (target > file.size)
    return -1;
  file.position = target;
  return 0;
}

int ZCALLBACK Close(voidpf, voidpf stream) {
  auto* file = static_cast<WindowedFile*>(stream);
  const int result = ::close(file->fd);
  delete file;
  return result == 0 ? 0 : EOF;
}

int ZCALLBACK Error(voidpf, voidpf stream) {
  return static_cast<WindowedFile*>(stream)->failed ? 1 : 0;
}

}  // namespace

void FillWindowedZipFileIo(zlib_filefunc64_def* io) {
  io->zopen64_file = Open;
  io->zread_file = Read;
  io->zwrite_file = Write;
  io->ztell64_file = Tell;
  io->zseek64_file = Seek;
  io->zclose_file = Close;
  io->zerror_file = Error;
  io->opaque = nullptr;
}

}  // namespace Utility

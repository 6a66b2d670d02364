#include "platform/ipc/stream_io.h"

#include <sys/socket.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdint>

namespace platform::ipc {
namespace {

// Calls `step` (send or receive) until all `size` bytes went through; an interrupted call
// is retried, the end of the stream or an error ends it.
template <typename Byte, typename Step>
bool Whole(Byte* p, size_t size, Step step) {
  while (size > 0) {
    ssize_t n = step(p, size);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    p += n;
    size -= size_t(n);
  }
  return true;
}

}  // namespace

bool SendAll(int fd, const void* data, size_t size) {
  return Whole(static_cast<const uint8_t*>(data), size,
               [fd](const uint8_t* p, size_t n) { return send(fd, p, n, MSG_NOSIGNAL); });
}

bool ReceiveAll(int fd, void* data, size_t size) {
  return Whole(static_cast<uint8_t*>(data), size,
               [fd](uint8_t* p, size_t n) { return recv(fd, p, n, 0); });
}

}  // namespace platform::ipc

// Whole reads and writes on a stream socket: the loops every framed channel between our
// processes needs. A send never raises SIGPIPE; an interrupted call is retried.
//
// Any thread (one reader and one writer per descriptor at a time).
#pragma once

#include <cstddef>

namespace platform::ipc {

// Sends all `size` bytes; false when the peer is gone.
bool SendAll(int fd, const void* data, size_t size);
// Receives exactly `size` bytes; false at the end of the stream or on an error.
bool ReceiveAll(int fd, void* data, size_t size);

}  // namespace platform::ipc

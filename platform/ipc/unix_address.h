// Helpers of this folder's Unix-domain sockets (internal to platform/ipc).
#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>
#include <string>

namespace platform::ipc::local_socket {

// The address of socket file `path`; false when the path is empty or too long.
inline bool MakeAddress(const std::string& path, sockaddr_un* address) {
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address->sun_path)
    return false;
  std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
  return true;
}

// The user and process of the other end of a connected socket.
inline bool PeerCredentials(int fd, ucred* cred) {
  socklen_t length = sizeof *cred;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, cred, &length) == 0 && length == sizeof *cred;
}

}  // namespace platform::ipc::local_socket

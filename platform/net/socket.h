// TCP over IPv4 for the connection library: the few socket calls the socket layer needs,
// with errors returned as errno values. Every function here is a thin wrapper and safe to
// call from any thread; a descriptor is owned by whoever created or accepted it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::net {

// An IPv4 socket address as the kernel holds it: the address in network byte order and
// the port in host order.
struct Ipv4Address {
  uint32_t addr = 0;  // network order
  uint16_t port = 0;  // host order
};

constexpr int kInvalidSocket = -1;

// A new blocking TCP socket (close-on-exec), or kInvalidSocket with *err set.
int CreateTcpSocket(int* err);
void CloseSocket(int fd);
// Stops sending (a FIN goes out after what is queued).
void ShutdownWrite(int fd);

bool SetNoDelay(int fd);
bool SetReceiveBufferSize(int fd, int bytes);
bool SetSendBufferSize(int fd, int bytes);
bool SetReuseAddress(int fd);
bool SetNonBlocking(int fd);
bool SetBlocking(int fd);

// How the kernel notices a peer that went away without a word (its host or the path to it
// gone): keep-alive probes after `idleSeconds` of silence, every `intervalSeconds`, dropped
// after `probes` unanswered ones; and data left unacknowledged for `userTimeoutMs` drops
// the connection too. A dropped connection reads as an error (ETIMEDOUT).
struct DeadPeerDetection {
  bool keepAlive = false;
  int idleSeconds = 0;
  int intervalSeconds = 0;
  int probes = 0;
  unsigned userTimeoutMs = 0;
};
bool SetDeadPeerDetection(int fd, const DeadPeerDetection& detection);
bool GetDeadPeerDetection(int fd, DeadPeerDetection* detection);

// Parses dotted IPv4 text ("127.0.0.1") into network order. No name lookup.
bool ParseIPv4(const char* text, uint32_t* addr);
// Dotted text of a network-order address.
std::string FormatIPv4(uint32_t addr);

// Connects `fd` to ip:port and waits at most `timeoutMs` of the process clock. The socket
// is left non-blocking on success. False with *err (ETIMEDOUT when the time ran out,
// EINVAL for an address that is not dotted IPv4).
bool ConnectWithTimeout(int fd, const char* ip, uint16_t port, uint64_t timeoutMs, int* err);

// Binds to 127.0.0.1:port (0 picks a free port).
bool BindLoopback(int fd, uint16_t port, int* err);
// Listens with the largest backlog; the listening socket becomes non-blocking.
bool Listen(int fd, int* err);
// Both of the above.
bool ListenLoopback(int fd, uint16_t port, int* err);
// Accepts one pending connection as a non-blocking socket. kInvalidSocket with *err
// (EAGAIN when none is pending). *peer receives the peer's address.
int AcceptNonBlocking(int listenFd, Ipv4Address* peer, int* err);

// Non-blocking transfers. Result above 0: bytes moved; 0 from Receive: the peer closed;
// -1: see *err (EAGAIN: try again when the poller says so). Send never raises SIGPIPE.
long Receive(int fd, void* buffer, size_t size, int* err);
long Send(int fd, const void* data, size_t size, int* err);

// The connected peer's / the socket's own address. False for an invalid or unconnected
// socket.
bool PeerAddress(int fd, Ipv4Address* out);
bool LocalAddress(int fd, Ipv4Address* out);

}  // namespace platform::net

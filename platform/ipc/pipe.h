// Local stream pipes between our own processes, and the one I/O thread per process that
// serves them.
//
// A pipe is a Unix stream socket "tarnbow.<name>" in the per-user runtime folder (mode
// 0700). One process listens (one listener per name: a second one is refused while the
// first still listens), another connects. The listening end takes one peer at a time and
// only a peer of the same user (SO_PEERCRED is checked before anything is read).
//
// All descriptors are non-blocking and close-on-exec. The I/O thread waits for readiness
// (epoll) and calls the handler watching the descriptor; handlers run one at a time on that
// thread.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::ipc {

// The socket path of pipe `name` ("<runtime folder>tarnbow.<name>"); empty when there is no
// safe runtime folder or the name is not one plain path component.
std::string PipePath(std::string_view name);

// Starts listening on pipe `name`. A stale socket file left by an ended process is
// replaced; a live listener makes this fail. Returns the listening descriptor or -1.
int ListenPipe(std::string_view name);
// Takes the next waiting peer of `listenFd`: the connected descriptor, or -1 when none is
// waiting. A peer of another user is hung up on and skipped.
int AcceptPipePeer(int listenFd);
// Connects to pipe `name` without waiting for a busy or missing listener; -1 on failure.
int ConnectPipe(std::string_view name);
// The process id of the peer of a connected descriptor (0 when unknown).
pid_t PipePeerProcess(int fd);

// Reads up to `size` bytes. > 0 bytes read; 0 when nothing is there yet; -1 on failure or
// when the peer has hung up, with `*error` set (EPIPE for the hang-up).
ptrdiff_t ReadPipe(int fd, void* buffer, size_t size, int* error);
// Writes what the socket takes now. >= 0 bytes written (0 when it is full); -1 on failure
// with `*error` set.
ptrdiff_t WritePipe(int fd, const void* data, size_t size, int* error);
// A descriptor that becomes readable once `ms` milliseconds have passed (a one-shot timer
// the I/O thread can watch like a pipe); -1 on failure. Closed with ClosePipe.
int StartDeadline(int ms);
// Closes a descriptor of this module (-1 is ignored).
void ClosePipe(int fd);

// Readiness of a watched descriptor.
struct IoEvents {
  bool readable = false;
  bool writable = false;
  bool failed = false;  // error or hang-up: reading tells which
};

// Called on the I/O thread for a descriptor it watches.
class IoHandler {
 public:
  virtual void OnIOCompleted(int fd, IoEvents events) = 0;

 protected:
  ~IoHandler() = default;
};

// Starts the I/O thread of this process (`name` becomes the thread's name). False when it
// already runs or cannot be started.
bool StartIoThread(std::string_view name);
// Stops the I/O thread and forgets every watch; waits for a running handler to return.
// Not from the I/O thread itself.
void StopIoThread();
bool IoThreadRunning();
// True on the I/O thread.
bool OnIoThread();

// Watches `fd` for `handler`: always for reading (and hang-up), for writing while `write`
// is set. False when the I/O thread does not run or the descriptor cannot be watched.
bool Watch(int fd, IoHandler* handler, bool write);
// Changes the write interest of a watched descriptor; never blocks on a running handler,
// so it may be called under a lock that a handler takes.
void SetWriteInterest(int fd, IoHandler* handler, bool write);
// Stops watching `fd`. When it returns no handler call for `fd` runs or will run (unless
// called from inside that very call, on the I/O thread).
void Unwatch(int fd);

}  // namespace platform::ipc

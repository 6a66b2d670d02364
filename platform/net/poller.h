// Readiness notification for many sockets on one thread (epoll), with a wake-up that any
// thread may trigger. Add/Modify/Remove and Wake are safe from any thread; Wait is called by
// one thread at a time (the socket layer's I/O thread).
#pragma once

#include <cstdint>
#include <vector>

namespace platform::net {

class Poller {
 public:
  struct Event {
    void* token = nullptr;  // what Add was given
    bool readable = false;
    bool writable = false;
    bool failed = false;  // error or hang-up: reading will tell which
  };

  Poller();
  ~Poller();
  Poller(const Poller&) = delete;
  Poller& operator=(const Poller&) = delete;

  // False when the kernel objects could not be created; nothing else works then.
  bool IsValid() const { return epollFd_ >= 0 && wakeFd_ >= 0; }

  // Watches `fd` (level-triggered) for reading and/or writing; `token` comes back in events.
  bool Add(int fd, void* token, bool read, bool write);
  bool Modify(int fd, void* token, bool read, bool write);
  // After Remove returns no later Wait reports `fd`.
  bool Remove(int fd);

  // Blocks until a watched socket is ready or Wake is called; fills `events` (cleared
  // first). A Wake shows as a return with no event for it. timeoutMs -1 waits without end;
  // this is a kernel wait for readiness only, never a timer.
  void Wait(std::vector<Event>& events, int timeoutMs = -1);
  // Makes the current or next Wait return.
  void Wake();

 private:
  int epollFd_ = -1;
  int wakeFd_ = -1;
};

}  // namespace platform::net

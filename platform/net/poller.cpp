/*
 * Multiplexes sockets through one epoll instance, which also watches an eventfd of its own. Wake
 * writes to that eventfd, and Wait recognises it by the poller's own address as token, drains it
 * and reports no event. Callers must therefore never use the poller's address as a token.
 */
#include "platform/net/poller.h"

#include <errno.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform::net {

namespace {

// With both flags false the mask is 0, yet epoll still reports errors and hang-ups.
uint32_t Mask(bool read, bool write) {
  return (read ? uint32_t(EPOLLIN) : 0u) | (write ? uint32_t(EPOLLOUT) : 0u);
}

}  // namespace

Poller::Poller() {
  epollFd_ = epoll_create1(EPOLL_CLOEXEC);
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (epollFd_ >= 0 && wakeFd_ >= 0) {
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.ptr = this;  // our own token marks the wake-up
    epoll_ctl(epollFd_, EPOLL_CTL_ADD, wakeFd_, &ev);
  }
}

Poller::~Poller() {
  if (wakeFd_ >= 0)
    close(wakeFd_);
  if (epollFd_ >= 0)
    close(epollFd_);
}

bool Poller::Add(int fd, void* token, bool read, bool write) {
  epoll_event ev{};
  ev.events = Mask(read, write);
  ev.data.ptr = token;
  return epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &ev) == 0;
}

bool Poller::Modify(int fd, void* token, bool read, bool write) {
  epoll_event ev{};
  ev.events = Mask(read, write);
  ev.data.ptr = token;
  return epoll_ctl(epollFd_, EPOLL_CTL_MOD, fd, &ev) == 0;
}

bool Poller::Remove(int fd) {
  epoll_event ev{};
  return epoll_ctl(epollFd_, EPOLL_CTL_DEL, fd, &ev) == 0;
}

void Poller::Wait(std::vector<Event>& events, int timeoutMs) {
  events.clear();
  // At most 64 events are taken per call; sockets left over are still ready and show up in a later
  // Wait.
  epoll_event raw[64];
  int n = epoll_wait(epollFd_, raw, 64, timeoutMs);
  // A failed or interrupted wait gives -1, so the loop is skipped and `events` stays empty.
  for (int i = 0; i < n; ++i) {
    if (raw[i].data.ptr == this) {
      uint64_t count = 0;
      // Reading resets the counter, so several Wakes merge into one; undrained, it would make
      // every later Wait return at once. The descriptor is non-blocking, so the read on an empty
      // counter fails and ends the loop.
      while (read(wakeFd_, &count, sizeof(count)) > 0) {
      }
      continue;
    }
    Event e;
    e.token = raw[i].data.ptr;
    e.readable = (raw[i].events & EPOLLIN) != 0;
    e.writable = (raw[i].events & EPOLLOUT) != 0;
    e.failed = (raw[i].events & (EPOLLERR | EPOLLHUP)) != 0;
    events.push_back(e);
  }
}

void Poller::Wake() {
  uint64_t one = 1;
  ssize_t ignored = write(wakeFd_, &one, sizeof(one));
  (void)ignored;
}

}  // namespace platform::net

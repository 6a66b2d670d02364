// Helpers of the update tests: a private runtime folder per test process (so the fixed
// pipe name of the programs never meets another test's), a listener that records what the
// I/O thread delivers, a raw peer socket that writes exactly the bytes a test chooses, and
// a module catalogue zip.
#pragma once

#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ipc/pipe.h"
#include "tests/support/command_output.h"
#include "update/shared/channel.h"

namespace updatetest {

// Points the per-user runtime folder at a fresh folder of this process.
inline void UsePrivateRuntimeFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/update-test-XXXXXX";
    if (!mkdtemp(pattern))
      return std::string("/tmp");
    std::atexit([] { std::filesystem::remove_all(getenv("UPDATE_TEST_RUNTIME")); });
    setenv("UPDATE_TEST_RUNTIME", pattern, 1);
    return std::string(pattern);
  }();
  setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

// Waits (real time, generous) until `done()` holds under `lock`.
template <typename Pred>
bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, Pred done,
               std::chrono::seconds limit = std::chrono::seconds(60)) {
  return cv.wait_for(lock, limit, done);
}

class Recorder : public IPC::IListener {
 public:
  void OnMessageReceived(IPC::IChannel* channel, const uint8_t* payload, size_t size) override {
    std::lock_guard<std::mutex> hold(mutex_);
    messages_.emplace_back(payload, payload + size);
    cv_.notify_all();
  }
  void OnChannelConnected(IPC::IChannel* channel, uint32_t pid) override {
    std::lock_guard<std::mutex> hold(mutex_);
    connectedSeenFirst_ = channel->IsConnected();
    peers_.push_back(pid);
    cv_.notify_all();
  }
  void OnChannelError(IPC::IChannel* channel, int error) override {
    std::lock_guard<std::mutex> hold(mutex_);
    errors_.push_back(error);
    cv_.notify_all();
  }

  bool WaitMessages(size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    return WaitUntil(lock, cv_, [&] { return messages_.size() >= count; });
  }
  bool WaitPeer() {
    std::unique_lock<std::mutex> lock(mutex_);
    return WaitUntil(lock, cv_, [&] { return !peers_.empty(); });
  }
  bool WaitError() {
    std::unique_lock<std::mutex> lock(mutex_);
    return WaitUntil(lock, cv_, [&] { return !errors_.empty(); });
  }
  std::vector<std::vector<uint8_t>> Messages() {
    std::lock_guard<std::mutex> hold(mutex_);
    return messages_;
  }
  std::vector<uint32_t> Peers() {
    std::lock_guard<std::mutex> hold(mutex_);
    return peers_;
  }
  std::vector<int> Errors() {
    std::lock_guard<std::mutex> hold(mutex_);
    return errors_;
  }
  bool ConnectedSeenFirst() {
    std::lock_guard<std::mutex> hold(mutex_);
    return connectedSeenFirst_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<std::vector<uint8_t>> messages_;
  std::vector<uint32_t> peers_;
  std::vector<int> errors_;
  bool connectedSeenFirst_ = false;
};

// A blocking client socket on pipe `name`, driven byte by byte by the test.
class RawPeer {
 public:
  explicit RawPeer(const std::string& name) {
    const std::string path = platform::ipc::PipePath(name);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~RawPeer() { Close(); }
  bool Ok() const { return fd_ >= 0; }
  bool Write(const std::vector<uint8_t>& bytes) {
    return fd_ >= 0 && send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
  }
  // Waits until the other end has read everything written so far.
  bool Drain() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int queued = 1;
    while (std::chrono::steady_clock::now() < end) {
      if (ioctl(fd_, TIOCOUTQ, &queued) != 0)
        return false;
      if (queued == 0)
        return true;
      std::this_thread::yield();
    }
    return false;
  }
  // Reads exactly `count` bytes (blocking, with a generous time-out); fewer when the
  // other end closes.
  std::vector<uint8_t> Read(size_t count) {
    timeval limit{60, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::vector<uint8_t> bytes(count);
    size_t got = 0;
    while (got < count) {
      ssize_t n = recv(fd_, bytes.data() + got, count - got, 0);
      if (n <= 0)
        break;
      got += size_t(n);
    }
    bytes.resize(got);
    return bytes;
  }
  void Close() {
    if (fd_ >= 0)
      close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// A frame as the other program writes it.
inline std::vector<uint8_t> Frame(uint16_t type, const std::vector<uint8_t>& payload,
                                  uint32_t serial = 7) {
  std::vector<uint8_t> out;
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i)
      out.push_back(uint8_t(v >> (8 * i)));
  };
  put32(uint32_t(payload.size()));
  put32(uint32_t(-2));
  out.push_back(uint8_t(type));
  out.push_back(uint8_t(type >> 8));
  out.push_back(2);
  out.push_back(0);
  put32(serial);
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

// Writes `xml` as the entry `entryName` of a new zip file `zipPath` (Python's zipfile, an
// independent writer). False on failure.
inline bool WriteCatalogueZip(const std::string& zipPath, const std::string& xml,
                              const std::string& entryName = "versioncombine.xml") {
  const std::string source = zipPath + ".xml";
  {
    std::ofstream out(source, std::ios::binary);
    out << xml;
  }
  int status = -1;
  testsupport::CommandOutput(
      "python3 -c \"import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
      "z.write(sys.argv[2], sys.argv[3])\n"
      "z.close()\" '" +
          zipPath + "' '" + source + "' '" + entryName + "'",
      {}, &status);
  std::remove(source.c_str());
  return status == 0;
}

}  // namespace updatetest

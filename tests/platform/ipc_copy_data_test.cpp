// Copy-data messages: within the process, between two processes (the test program runs a
// second copy of itself as the receiver), malformed frames, and the runtime folder.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ipc/copy_data.h"
#include "platform/process.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/queue_state.h"
#include "platform/ui/window.h"

extern char** environ;

namespace platform::testing {
namespace {

constexpr const char* kChildVariable = "GC_COPYDATA_TEST_CHILD";
constexpr uint64_t kQuitTag = 99;

// ---- the receiving process ----

// Answers every message by sending the bytes back reversed (tag + 1) to the sender, then
// returns a number made of the tag, the size and what the sender answered.
class EchoWindow : public Window {
 protected:
  LResult OnCopyData(WindowHandle sender, uint64_t tag, std::span<uint8_t> data) override {
    if (tag == kQuitTag) {
      PostQuitMessage(0);
      return 1;
    }
    std::vector<uint8_t> reversed(data.rbegin(), data.rend());
    LResult back = 0;
    if (ipc::SendCopyData(sender, Handle(), tag + 1, reversed, &back) !=
        ipc::CopyDataStatus::kDelivered)
      return -1;
    return LResult(tag) * 1000000 + LResult(data.size()) * 1000 + back;
  }
};

int RunChild() {
  if (!ipc::StartCopyDataListener())
    return 3;
  EchoWindow window;
  Window::CreateParams p;
  p.rect = {0, 0, 10, 10};
  if (!window.Create(p))
    return 4;
  std::printf("%llu\n", static_cast<unsigned long long>(window.Handle()));
  std::fflush(stdout);
  int code = MessageQueue::Current().Run();
  window.Destroy();
  ipc::StopCopyDataListener();
  return code;
}

// The second process is this program started again with kChildVariable set: it becomes
// the receiver before the tests' main runs.
struct ChildRole {
  ChildRole() {
    if (std::getenv(kChildVariable))
      _exit(RunChild());
  }
} g_childRole;

// ---- the test side ----

struct Received {
  WindowHandle sender;
  uint64_t tag;
  std::vector<uint8_t> data;
};

class ReceiverWindow : public Window {
 public:
  std::vector<Received> received;

 protected:
  LResult OnCopyData(WindowHandle sender, uint64_t tag, std::span<uint8_t> data) override {
    received.push_back({sender, tag, std::vector<uint8_t>(data.begin(), data.end())});
    // The receiver may change its copy in place (the game channel unscrambles so).
    for (auto& b : data)
      b = uint8_t(~b);
    return LResult(data.size()) + 7;
  }
};

// Runs the tests with a runtime folder of their own.
class CopyDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    hadOld_ = old != nullptr;
    if (old)
      old_ = old;
    char pattern[] = "/tmp/gc-copydata-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
    Window::CreateParams p;
    p.rect = {0, 0, 10, 10};
    ASSERT_TRUE(receiver.Create(p));
  }
  void TearDown() override {
    receiver.Destroy();
    ipc::StopCopyDataListener();
    std::filesystem::remove_all(folder_);
    if (hadOld_)
      setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
  }

  ReceiverWindow receiver;
  std::string folder_;

 private:
  bool hadOld_ = false;
  std::string old_;
};

std::vector<uint8_t> Bytes(std::string_view s) {
  return {s.begin(), s.end()};
}

TEST_F(CopyDataTest, WithinTheProcessTheReceiverGetsItsOwnCopy) {
  std::vector<uint8_t> payload = Bytes("gold 1234");
  LResult result = 0;
  EXPECT_EQ(ipc::SendCopyData(receiver.Handle(), 42, 156, payload, &result),
            ipc::CopyDataStatus::kDelivered);
  EXPECT_EQ(result, LResult(payload.size()) + 7);
  ASSERT_EQ(receiver.received.size(), 1u);
  EXPECT_EQ(receiver.received[0].sender, 42u);
  EXPECT_EQ(receiver.received[0].tag, 156u);
  EXPECT_EQ(receiver.received[0].data, payload);
  EXPECT_EQ(payload, Bytes("gold 1234"));  // the sender's bytes were not touched
  WindowHandle gone = receiver.Handle() + 1000;
  EXPECT_EQ(ipc::SendCopyData(gone, 0, 1, payload), ipc::CopyDataStatus::kNoWindow);
  std::vector<uint8_t> huge(ipc::kMaxCopyDataBytes + 1);
  EXPECT_EQ(ipc::SendCopyData(receiver.Handle(), 0, 1, huge), ipc::CopyDataStatus::kRefused);
}

// Reads one line from `fd` within a minute.
std::string ReadLine(int fd) {
  std::string line;
  char c;
  while (line.size() < 64) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 60000) <= 0)
      break;
    if (read(fd, &c, 1) != 1 || c == '\n')
      break;
    line += c;
  }
  return line;
}

TEST_F(CopyDataTest, TwoProcessesSendToEachOtherSynchronously) {
  ASSERT_TRUE(ipc::StartCopyDataListener());
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    env.emplace_back(*e);
  env.push_back(std::string(kChildVariable) + "=1");
  std::vector<char*> envp;
  for (auto& e : env)
    envp.push_back(e.data());
  envp.push_back(nullptr);
  char self[] = "/proc/self/exe";
  char* argv[] = {self, nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, self, &actions, nullptr, argv, envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string line = ReadLine(out[0]);
  close(out[0]);
  ASSERT_FALSE(line.empty()) << "the receiving process did not start";
  WindowHandle childWindow = std::strtoull(line.c_str(), nullptr, 10);
  EXPECT_EQ(ProcessOfHandle(childWindow), uint32_t(child));

  // The child's handler sends back to us before it answers: our thread must serve that
  // while it waits.
  std::vector<uint8_t> payload = {'h', 'e', 'l', 'l', 'o', 0, 0xFF, 0x80};
  LResult result = 0;
  EXPECT_EQ(ipc::SendCopyData(childWindow, receiver.Handle(), 156, payload, &result),
            ipc::CopyDataStatus::kDelivered);
  ASSERT_EQ(receiver.received.size(), 1u);
  EXPECT_EQ(receiver.received[0].sender, childWindow);
  EXPECT_EQ(receiver.received[0].tag, 157u);
  EXPECT_EQ(receiver.received[0].data, std::vector<uint8_t>(payload.rbegin(), payload.rend()));
  LResult ourAnswer = LResult(payload.size()) + 7;
  EXPECT_EQ(result, 156 * 1000000 + LResult(payload.size()) * 1000 + ourAnswer);

  // A window the child does not have.
  EXPECT_EQ(ipc::SendCopyData(childWindow + 1000, receiver.Handle(), 1, payload),
            ipc::CopyDataStatus::kNoWindow);

  EXPECT_EQ(ipc::SendCopyData(childWindow, receiver.Handle(), kQuitTag, {}, &result),
            ipc::CopyDataStatus::kDelivered);
  EXPECT_EQ(result, 1);
  auto exited = std::async(std::launch::async, [child] {
    int status = 0;
    waitpid(child, &status, 0);
    return status;
  });
  ASSERT_EQ(exited.wait_for(std::chrono::minutes(1)), std::future_status::ready);
  int status = exited.get();
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The child's socket went with it.
  EXPECT_EQ(ipc::SendCopyData(childWindow, receiver.Handle(), 1, payload),
            ipc::CopyDataStatus::kNoProcess);
}

// Little-endian request header as the listener expects it.
std::vector<uint8_t> Header(uint32_t magic, uint64_t target, uint64_t sender, uint64_t tag,
                            uint32_t size) {
  std::vector<uint8_t> out;
  auto put = [&](uint64_t v, int n) {
    for (int i = 0; i < n; ++i)
      out.push_back(uint8_t(v >> (8 * i)));
  };
  put(magic, 4);
  put(target, 8);
  put(sender, 8);
  put(tag, 8);
  put(size, 4);
  return out;
}

// A window handle of this process (a sender of another process's window is refused).
WindowHandle OwnWindow(uint32_t window) {
  return (WindowHandle(uint32_t(getpid())) << 32) | window;
}

// Sends raw bytes to our own listener and returns what comes back before it closes.
std::vector<uint8_t> Exchange(const std::vector<uint8_t>& bytes) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string path = ipc::CopyDataSocketPath(uint32_t(getpid()));
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  std::vector<uint8_t> answer;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    shutdown(fd, SHUT_WR);
    uint8_t buffer[64];
    ssize_t n;
    while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0)
      answer.insert(answer.end(), buffer, buffer + n);
  }
  close(fd);
  return answer;
}

TEST_F(CopyDataTest, TheListenerDeliversNothingFromAMalformedOrForeignFrame) {
  ASSERT_TRUE(ipc::StartCopyDataListener());
  constexpr uint32_t kMagic = 0x44434347;
  WindowHandle ours = receiver.Handle();
  WindowHandle otherProcess = (WindowHandle(uint32_t(getpid()) + 1) << 32) | 1;
  struct Case {
    const char* what;
    std::vector<uint8_t> frame;
    int status;  // the answer's status, -1 for no answer at all
  } cases[] = {
      {"wrong magic", Header(0x12345678, ours, 0, 1, 0), -1},
      {"short header", std::vector<uint8_t>(20, 0), -1},
      {"too large", Header(kMagic, ours, 0, 1, ipc::kMaxCopyDataBytes + 1), 2},
      {"payload cut short", Header(kMagic, ours, 0, 1, 100), -1},
      {"another process's window", Header(kMagic, otherProcess, 0, 1, 0), 1},
      {"a sender window of another process", Header(kMagic, ours, otherProcess, 1, 0), 2},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> answer = Exchange(c.frame);
    if (c.status < 0) {
      EXPECT_TRUE(answer.empty()) << c.what;
    } else {
      ASSERT_EQ(answer.size(), 16u) << c.what;
      EXPECT_EQ(answer[4], c.status) << c.what;
    }
  }
  MessageQueue::Current().PumpPending();
  EXPECT_TRUE(receiver.received.empty());
}

// The threads of this process, from the kernel's count.
int ThreadCount() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Threads:", 0) == 0)
      return std::atoi(line.c_str() + 8);
  return -1;
}

// Connections cost the listener no thread each: many peers that connect and say nothing
// (more than it serves at once) neither add threads nor keep a real message from arriving.
TEST_F(CopyDataTest, IdleConnectionsCostNoThreadAndDoNotBlockMessages) {
  ASSERT_TRUE(ipc::StartCopyDataListener());
  const int before = ThreadCount();
  ASSERT_GT(before, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = ipc::CopyDataSocketPath(uint32_t(getpid()));
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  // More than the listener serves at once (64), fewer than it serves plus its backlog.
  constexpr size_t kIdle = 72;
  std::vector<int> idle;
  const auto connectDeadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (idle.size() < kIdle && std::chrono::steady_clock::now() < connectDeadline) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_GE(fd, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      close(fd);  // the backlog is full for now: wait for the listener to take some
      poll(nullptr, 0, 5);
      continue;
    }
    const std::vector<uint8_t> half = Header(0x44434347, receiver.Handle(), 0, 1, 0);
    send(fd, half.data(), 10, MSG_NOSIGNAL);
    idle.push_back(fd);
  }
  EXPECT_EQ(idle.size(), kIdle);
  // A whole message gets through while they wait (once the listener has room for it).
  std::vector<uint8_t> frame = Header(0x44434347, receiver.Handle(), OwnWindow(3), 21, 2);
  frame.insert(frame.end(), {4, 5});
  auto answer = std::async(std::launch::async, [&] { return Exchange(frame); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (answer.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready &&
         std::chrono::steady_clock::now() < deadline)
    MessageQueue::Current().PumpPending();
  ASSERT_EQ(answer.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  const std::vector<uint8_t> reply = answer.get();
  ASSERT_EQ(reply.size(), 16u);
  EXPECT_EQ(reply[4], 0);  // delivered
  ASSERT_EQ(receiver.received.size(), 1u);
  EXPECT_EQ(receiver.received[0].tag, 21u);
  // The answer's own thread (std::async) has ended; the idle peers added none.
  EXPECT_LE(ThreadCount(), before + 2);
  for (int fd : idle)
    close(fd);
}

TEST_F(CopyDataTest, StoppingTheListenerStillDeliversAMessageOnItsWayToThisThread) {
  ASSERT_TRUE(ipc::StartCopyDataListener());
  std::vector<uint8_t> frame = Header(0x44434347, receiver.Handle(), OwnWindow(5), 156, 3);
  frame.insert(frame.end(), {1, 2, 3});
  auto answer = std::async(std::launch::async, [&] { return Exchange(frame); });
  // Wait (a minute at most) until the message waits for this thread.
  auto queue = detail::CurrentQueueState();
  {
    std::unique_lock<std::mutex> lock(queue->mutex);
    queue->cv.wait_for(lock, std::chrono::minutes(1), [&] { return !queue->sends.empty(); });
  }
  std::atomic<bool> stopped{false};
  std::thread watchdog([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!stopped && std::chrono::steady_clock::now() < deadline)
      poll(nullptr, 0, 10);
    if (!stopped) {
      std::fprintf(stderr, "StopCopyDataListener is stuck behind its own thread\n");
      std::abort();
    }
  });
  ipc::StopCopyDataListener();
  stopped = true;
  watchdog.join();
  std::vector<uint8_t> reply = answer.get();
  ASSERT_EQ(reply.size(), 16u);
  EXPECT_EQ(reply[4], 0);  // delivered
  ASSERT_EQ(receiver.received.size(), 1u);
  EXPECT_EQ(receiver.received[0].data, (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(CopyDataTest, AProcessOfAnotherUserIsNotListenedTo) {
  if (geteuid() != 0)
    GTEST_SKIP() << "needs root to act as another user";
  ASSERT_TRUE(ipc::StartCopyDataListener());
  // Open the way for the other user, so that only the listener's own check stops it.
  std::string path = ipc::CopyDataSocketPath(uint32_t(getpid()));
  chmod(folder_.c_str(), 0711);
  chmod(UserRuntimeFolder().c_str(), 0711);
  chmod(path.c_str(), 0666);
  std::vector<uint8_t> frame = Header(0x44434347, receiver.Handle(), 0, 1, 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setuid(65534) != 0)
      _exit(3);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
      _exit(2);
    send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
    uint8_t answer[16];
    _exit(recv(fd, answer, sizeof answer, 0) <= 0 ? 0 : 1);  // closed or reset
  }
  // Serve our queue meanwhile: a listener that wrongly delivered would need this thread.
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (waitpid(child, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline) {
    MessageQueue::Current().PumpPending();
    poll(nullptr, 0, 1);
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: answered, 2: could not connect, 3: setuid";
  MessageQueue::Current().PumpPending();
  EXPECT_TRUE(receiver.received.empty());
}

TEST_F(CopyDataTest, TheSocketsLiveInTheRuntimeFolderAndNeverInALink) {
  // The one per-user runtime folder (its rules are tested with the process helpers).
  EXPECT_EQ(ipc::CopyDataSocketPath(42), folder_ + "/gamecentre/copydata-42");
  EXPECT_EQ(UserRuntimeFolder(), folder_ + "/gamecentre/");
  // A link planted in its place is refused: no socket path, no listener.
  std::string folder = folder_ + "/gamecentre";
  ASSERT_EQ(rmdir(folder.c_str()), 0);
  std::string elsewhere = folder_ + "/elsewhere";
  ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
  ASSERT_EQ(symlink(elsewhere.c_str(), folder.c_str()), 0);
  EXPECT_EQ(ipc::CopyDataSocketPath(42), "");
  EXPECT_FALSE(ipc::StartCopyDataListener());
}

}  // namespace
}  // namespace platform::testing

#include "utility/download.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include "platform/clock.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A port on 127.0.0.1 that nothing listens on: bound once, then released.
int ClosedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

class DownloadTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/download_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = std::string(pattern) + "/";
  }
  void TearDown() override {
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
    fs::remove_all(root_);
  }
  // Serves `folder` over HTTP on 127.0.0.1 with Python's own server; returns the port.
  int Serve(const std::string& folder) {
    int pipeFd[2];
    if (pipe2(pipeFd, O_CLOEXEC) != 0)
      return 0;
    const std::string script =
        "import http.server,functools,sys\n"
        "h=functools.partial(http.server.SimpleHTTPRequestHandler,directory=sys.argv[1])\n"
        "h.func.log_message=lambda *a:None\n"
        "s=http.server.HTTPServer(('127.0.0.1',0),h)\n"
        "print(s.server_address[1],flush=True)\n"
        "s.serve_forever()\n";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFd[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFd[0]);
    const char* argv[] = {"python3", "-c", script.c_str(), folder.c_str(), nullptr};
    int rc =
        posix_spawnp(&server_, "python3", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFd[1]);
    if (rc != 0) {
      server_ = 0;
      close(pipeFd[0]);
      return 0;
    }
    // The server prints its port on one line once it listens.
    std::string line;
    char c;
    for (;;) {
      ssize_t n = read(pipeFd[0], &c, 1);
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0 || c == '\n')
        break;
      line += c;
    }
    close(pipeFd[0]);
    return atoi(line.c_str());
  }
  std::string root_;
  pid_t server_ = 0;
};

TEST_F(DownloadTest, UnreachableAddressFailsAfterEveryAttemptWithAPauseOnTheClock) {
  platform::ScopedManualClock clock;
  std::string url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/file.bin";
  std::string target = root_ + "file.bin";
  uint64_t start = clock->TickMs();
  auto result = std::async(std::launch::async, [&] { return DownloadUrlToFile(3, url, target); });
  while (result.wait_for(2ms) != std::future_status::ready)
    clock->Advance(100);
  EXPECT_FALSE(result.get());
  EXPECT_GE(clock->TickMs() - start, 3000u);  // three attempts, each followed by 1000 ms
  EXPECT_TRUE(fs::is_empty(root_));           // no file and no partial file left
}

TEST_F(DownloadTest, RefusesEmptyAndNonWebAddresses) {
  std::string target = root_ + "x";
  EXPECT_FALSE(DownloadUrlToFile(3, "", target));
  EXPECT_FALSE(DownloadUrlToFile(3, "file:///etc/hostname", target));
  EXPECT_FALSE(DownloadUrlToFile(3, "ftp://127.0.0.1/x", target));
  EXPECT_TRUE(fs::is_empty(root_));
}

TEST_F(DownloadTest, FetchesAFileAndLeavesNothingForAMissingOne) {
  fs::create_directories(root_ + "www");
  std::string body(100000, 'q');
  body += "end";
  std::ofstream(root_ + "www/update.zip", std::ios::binary) << body;
  int port = Serve(root_ + "www");
  ASSERT_GT(port, 0);
  std::string base = "http://127.0.0.1:" + std::to_string(port) + "/";
  fs::create_directories(root_ + "out");
  ASSERT_TRUE(DownloadUrlToFile(1, base + "update.zip", root_ + "out/update.zip")) << base;
  std::ifstream in(root_ + "out/update.zip", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), body);

  platform::ScopedManualClock clock;
  auto missing = std::async(std::launch::async, [&] {
    return DownloadUrlToFile(1, base + "missing.zip", root_ + "out/missing.zip");
  });
  while (missing.wait_for(2ms) != std::future_status::ready)
    clock->Advance(100);
  EXPECT_FALSE(missing.get());  // a 404 is a failure, not an error page saved as the file
  EXPECT_FALSE(fs::exists(root_ + "out/missing.zip"));
  EXPECT_FALSE(fs::exists(root_ + "out/missing.zip.part"));
}

}  // namespace

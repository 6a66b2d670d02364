// The HTTP helpers against the test centre's web service: the configuration package
// downloaded into a file byte for byte, and the failures that must be reported as such.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "utility/http.h"

namespace fs = std::filesystem;

namespace {

int UnusedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  close(fd);
  return port;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Script() {
  return "python3 " + std::string(TEST_SOURCE_DIR) + "/tests/peers/gamecentre/webcentre.py";
}

// The web service on a port of its own for the whole suite; the expected package is the one
// the centre writes for that same port.
class HttpHelperTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = fs::temp_directory_path() / ("fields_http_" + std::to_string(::getpid()));
    fs::create_directories(root_);
    port_ = UnusedPort();
    const std::string package = (root_ / "expected.zip").string();
    if (std::system((Script() + " --port " + std::to_string(port_) + " --write-package " + package +
                     " > /dev/null")
                        .c_str()) != 0)
      return;
    expected_ = ReadFile(package);
    // The service ends when its standard input (this pipe) closes.
    service_ = popen((Script() + " --port " + std::to_string(port_) + " > /dev/null").c_str(), "w");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      if (Utility::HttpGet(Base() + "/page/ready").status == 200)
        return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  static void TearDownTestSuite() {
    if (service_)
      pclose(service_);
    service_ = nullptr;
    fs::remove_all(root_);
  }
  void SetUp() override {
    ASSERT_NE(service_, nullptr);
    ASSERT_FALSE(expected_.empty());
  }
  static std::string Base() { return "http://127.0.0.1:" + std::to_string(port_); }

  static inline fs::path root_;
  static inline int port_ = 0;
  static inline std::string expected_;
  static inline FILE* service_ = nullptr;
};

TEST_F(HttpHelperTest, DownloadsThePackageWhole) {
  const fs::path target = root_ / "updates.zip";
  { std::ofstream(target) << "an older, longer file that must be replaced entirely"; }
  ASSERT_TRUE(Utility::DownloadFileCurl(Base() + "/package/10001/updates.zip", target.string()));
  const std::string bytes = ReadFile(target);
  EXPECT_EQ(bytes.substr(0, 4), std::string("PK\x03\x04", 4));
  EXPECT_EQ(bytes, expected_);
}

TEST_F(HttpHelperTest, FailedDownloadsAreReported) {
  const struct {
    std::string address;
    fs::path target;
  } cases[] = {
      {Base() + "/no/such/file", root_ / "a.zip"},  // an error page is no file
      {"http://127.0.0.1:" + std::to_string(UnusedPort()) + "/x", root_ / "b.zip"},
      {"file:///etc/hostname", root_ / "c.zip"},  // only http and https
      {Base() + "/package/1/updates.zip", root_ / "missing" / "folder" / "d.zip"},
  };
  for (const auto& c : cases)
    EXPECT_FALSE(Utility::DownloadFileCurl(c.address, c.target.string())) << c.address;
}

TEST_F(HttpHelperTest, GetReturnsStatusAndBody) {
  const Utility::HttpResponse page = Utility::HttpGet(Base() + "/page/hello");
  EXPECT_TRUE(page.ok);
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.body, "<html><body>hello</body></html>");

  const Utility::HttpResponse missing = Utility::HttpGet(Base() + "/nothing");
  EXPECT_TRUE(missing.ok);
  EXPECT_EQ(missing.status, 404);

  Utility::HttpOptions small;
  small.maxBodyBytes = 100;
  const Utility::HttpResponse tooLong = Utility::HttpGet(Base() + "/package/1/updates.zip", small);
  EXPECT_FALSE(tooLong.ok);
  EXPECT_LE(tooLong.body.size(), 100u);

  const Utility::HttpResponse refused =
      Utility::HttpGet("http://127.0.0.1:" + std::to_string(UnusedPort()) + "/");
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.status, 0);
  EXPECT_FALSE(refused.error.empty());
}

}  // namespace

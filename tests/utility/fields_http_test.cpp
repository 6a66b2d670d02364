// The HTTP helpers against the test centre's web service: the configuration package
// downloaded into a file byte for byte, and the failures that must be reported as such.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "tests/support/python_peer.h"
#include "utility/web/http.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

constexpr char kScript[] = "tests/peers/gamecentre/webcentre.py";

// The web service on a port of its own for the whole suite; the expected package is the one
// the centre writes for that same port.
class HttpHelperTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = fs::temp_directory_path() / ("fields_http_" + std::to_string(::getpid()));
    fs::create_directories(root_);
    port_ = testsupport::FreePort();
    const std::string package = (root_ / "expected.zip").string();
    if (std::system(("python3 " + std::string(TEST_SOURCE_DIR) + "/" + kScript + " --port " +
                     std::to_string(port_) + " --write-package " + package + " > /dev/null")
                        .c_str()) != 0)
      return;
    expected_ = ReadFile(package);
    service_ = std::make_unique<testsupport::PythonPeer>();
    if (!service_->Start(kScript, {"--port", std::to_string(port_)}, true))
      service_.reset();
  }
  static void TearDownTestSuite() {
    service_.reset();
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
  static inline std::unique_ptr<testsupport::PythonPeer> service_;
};

TEST_F(HttpHelperTest, DownloadsThePackageWhole) {
#if defined(__SANITIZE_ADDRESS__)
  // Run alone in a sanitizer build, this test's process ends with a crash of the leak
  // checker itself ("Tracer caught signal 11" while it reads the main thread's
  // thread-local area after the libcurl download); the normal build runs it.
  GTEST_SKIP() << "the leak checker of this compiler crashes at this process's exit";
#endif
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
      {"http://127.0.0.1:" + std::to_string(testsupport::FreePort()) + "/x", root_ / "b.zip"},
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
      Utility::HttpGet("http://127.0.0.1:" + std::to_string(testsupport::FreePort()) + "/");
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.status, 0);
  EXPECT_FALSE(refused.error.empty());
}

}  // namespace

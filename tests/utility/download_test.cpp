/*
 * Checks DownloadUrlToFile by its result and by what it leaves on disk. Each test works in a new
 * temporary folder, and real transfers come from a Python HTTP server running as a separate
 * process. A failed attempt is followed by a pause on the program's clock, so the failure tests
 * replace that clock with a manual one, run the download in a second thread and advance the time
 * until it returns.
 */
#include "utility/web/download.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>

#include "platform/clock.h"
#include "tests/support/python_peer.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using testsupport::FreePort;

class DownloadTest : public testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp puts the real name over the X characters in place.
    char pattern[] = "/tmp/download_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = std::string(pattern) + "/";
  }
  void TearDown() override {
    // The server goes first, so it is not left serving a folder that is being deleted.
    server_.reset();
    fs::remove_all(root_);
  }
  // Serves `folder` over HTTP on 127.0.0.1 with Python's own server until the test ends;
  // returns the port, 0 when the server did not start.
  int Serve(const std::string& folder) {
    // Port 0 lets the system pick a free port, which the script prints for the test to read. The
    // server thread is a daemon, so it ends with the script once the input closes.
    const std::string script =
        "import http.server,functools,sys,threading\n"
        "h=functools.partial(http.server.SimpleHTTPRequestHandler,directory=sys.argv[1])\n"
        "h.func.log_message=lambda *a:None\n"
        "s=http.server.HTTPServer(('127.0.0.1',0),h)\n"
        "threading.Thread(target=s.serve_forever,daemon=True).start()\n"
        "print('PORT',s.server_address[1],flush=True)\n"
        "sys.stdin.read()\n";  // serves until the test closes its input
    server_ = std::make_unique<testsupport::PythonPeer>();
    // After "-c" and the script, the folder becomes sys.argv[1].
    return server_->StartPython({"-c", script, folder}, true) ? server_->Port() : 0;
  }
  std::string root_;
  std::unique_ptr<testsupport::PythonPeer> server_;
};

TEST_F(DownloadTest, UnreachableAddressFailsAfterEveryAttemptWithAPauseOnTheClock) {
  platform::ScopedManualClock clock;
  std::string url = "http://127.0.0.1:" + std::to_string(FreePort()) + "/file.bin";
  std::string target = root_ + "file.bin";
  uint64_t start = clock->TickMs();
  auto result = std::async(std::launch::async, [&] { return DownloadUrlToFile(3, url, target); });
  // The wait takes real time while each turn adds 100 ms to the manual clock, so three pauses of
  // 1000 ms need about 30 turns. Without the advance the download would never leave its first
  // pause.
  while (result.wait_for(2ms) != std::future_status::ready)
    clock->Advance(100);
  EXPECT_FALSE(result.get());
  EXPECT_GE(clock->TickMs() - start, 3000u);  // three attempts, each followed by 1000 ms
  EXPECT_TRUE(fs::is_empty(root_));           // no file and no partial file left
}

TEST_F(DownloadTest, RefusesEmptyAndNonWebAddresses) {
  std::string target = root_ + "x";
  EXPECT_FALSE(DownloadUrlToFile(3, "", target));
  // This file may well exist and be readable, so the refusal has to come from the scheme.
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
  // Runs on the real clock in this thread, with a single attempt; the output folder is separate
  // from the served one, so the file compared below is a real copy.
  ASSERT_TRUE(DownloadUrlToFile(1, base + "update.zip", root_ + "out/update.zip")) << base;
  std::ifstream in(root_ + "out/update.zip", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), body);

  // Set only now, because the fetch above had no second thread to move the time. One failed
  // attempt also ends in a pause, so this download needs the advancing loop as well.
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

// The download queue: jobs run in the order added and are reported one by one to the
// owner; a file takes its final name only when the download and the rename both worked;
// names that leave the folder and addresses that are not http(s) are refused.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"
#include "utility/web/download_queue.h"

namespace {

namespace fs = std::filesystem;

struct Report {
  int ok;
  int id;
  std::string address;
};

class Owner : public platform::Window {
 public:
  Owner() {
    CreateParams p;
    p.className = "DownloadOwner";
    p.rect = platform::Rect{0, 0, 10, 10};
    Create(p);
  }
  ~Owner() override { Destroy(); }
  std::vector<Report> reports;
  // What stood in the folder while the result was handled.
  std::vector<std::vector<std::string>> listings;
  fs::path folder;

 protected:
  platform::LResult OnMessage(uint32_t id, platform::WParam w, platform::LParam l) override {
    if (id != WM_DOWNFILE_DONE)
      return platform::Window::OnMessage(id, w, l);
    const auto* result = reinterpret_cast<const DownloadResult*>(l);
    reports.push_back({static_cast<int>(w), result->id, result->address});
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    listings.push_back(names);
    return 0;
  }
};

// Writes the address's last part as the file's content; "fail" addresses fail after
// writing a partial file.
class FakeServer {
 public:
  std::mutex lock;
  std::vector<std::string> fetched;
  bool Fetch(const std::string& address, const std::string& path) {
    {
      std::lock_guard<std::mutex> g(lock);
      fetched.push_back(address);
    }
    std::ofstream(path) << address.substr(address.rfind('/') + 1);
    return address.find("fail") == std::string::npos;
  }
};

class DownloadQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::path(TEST_BINARY_DIR) / "download_queue_test" / info->name();
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    owner_.folder = folder_;
    queue_.SetDownloader(
        [this](const std::string& a, const std::string& p) { return server_.Fetch(a, p); });
    ASSERT_TRUE(queue_.Start(owner_.Handle()));
  }
  void TearDown() override { fs::remove_all(folder_); }

  DownloadJob Job(int id, const std::string& address, const std::string& name) {
    return DownloadJob{id, address, folder_.string() + "/", name, 0};
  }
  // Serves the owner's messages until `n` results arrived (the worker runs in real time).
  bool WaitReports(size_t n) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (owner_.reports.size() < n) {
      if (std::chrono::steady_clock::now() > end)
        return false;
      platform::MessageQueue::Current().PumpPending();
      std::this_thread::yield();
    }
    return true;
  }
  std::string Content(const std::string& name) {
    std::ifstream in(folder_ / name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  platform::ScopedManualClock clock_;
  fs::path folder_;
  FakeServer server_;
  Owner owner_;
  CDownFile queue_;
};

TEST_F(DownloadQueueTest, JobsAddedTogetherRunInOrderAndAreReportedOneByOne) {
  queue_.AddTask(Job(1, "http://h/first", "a.png"));
  queue_.AddTask(Job(2, "https://h/second", "b.png"));
  ASSERT_TRUE(WaitReports(2));
  EXPECT_EQ(owner_.reports[0].id, 1);
  EXPECT_EQ(owner_.reports[0].ok, 1);
  EXPECT_EQ(owner_.reports[0].address, "http://h/first");
  EXPECT_EQ(owner_.reports[1].id, 2);
  EXPECT_EQ(owner_.reports[1].ok, 1);
  EXPECT_EQ(Content("a.png"), "first");
  EXPECT_EQ(Content("b.png"), "second");
  // When the first result was handled only its file stood in the folder: no temporary
  // file is left behind.
  EXPECT_EQ(owner_.listings[0], (std::vector<std::string>{"a.png"}));
  EXPECT_EQ(owner_.listings[1], (std::vector<std::string>{"a.png", "b.png"}));
}

TEST_F(DownloadQueueTest, AnExistingFileIsReplacedOnSuccessAndKeptOnFailure) {
  std::ofstream(folder_ / "c.png") << "old";
  queue_.AddTask(Job(3, "http://h/fail", "c.png"));
  ASSERT_TRUE(WaitReports(1));
  EXPECT_EQ(owner_.reports[0].ok, 0);
  EXPECT_EQ(Content("c.png"), "old");
  EXPECT_EQ(owner_.listings[0], (std::vector<std::string>{"c.png"})) << "partial file removed";

  queue_.AddTask(Job(4, "http://h/new", "c.png"));
  ASSERT_TRUE(WaitReports(2));
  EXPECT_EQ(owner_.reports[1].ok, 1);
  EXPECT_EQ(Content("c.png"), "new");
}

TEST_F(DownloadQueueTest, ARenameThatFailsIsAFailedJob) {
  // A non-empty folder stands where the file should go: the rename cannot replace it.
  fs::create_directories(folder_ / "d.png" / "inside");
  queue_.AddTask(Job(5, "http://h/data", "d.png"));
  ASSERT_TRUE(WaitReports(1));
  EXPECT_EQ(owner_.reports[0].ok, 0);
  EXPECT_TRUE(fs::is_directory(folder_ / "d.png"));
  EXPECT_EQ(owner_.listings[0], (std::vector<std::string>{"d.png"})) << "temporary file removed";
}

TEST_F(DownloadQueueTest, NamesLeavingTheFolderAndOtherSchemesAreRefused) {
  queue_.AddTask(Job(6, "http://h/x", "../escape.png"));
  queue_.AddTask(Job(7, "http://h/x", "sub/x.png"));
  queue_.AddTask(Job(8, "file:///etc/passwd", "p.txt"));
  queue_.AddTask(Job(9, "http://h/ok", "ok.png"));
  ASSERT_TRUE(WaitReports(4));
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(owner_.reports[i].ok, 0) << owner_.reports[i].id;
  EXPECT_EQ(owner_.reports[3].ok, 1);
  std::lock_guard<std::mutex> g(server_.lock);
  EXPECT_EQ(server_.fetched, (std::vector<std::string>{"http://h/ok"}));
  EXPECT_FALSE(fs::exists(folder_.parent_path() / "escape.png"));
}

TEST_F(DownloadQueueTest, StoppingAnIdleWorkerDoesNotWaitForTheClock) {
  // The clock stands still: the worker must end because it is told to, not by time-out.
  EXPECT_TRUE(queue_.StopWorker(500));
  EXPECT_FALSE(queue_.IsRunning());
}

}  // namespace

namespace {

TEST(DownloadQueueThreadTest, TheWorkerIsAnUnnamedThread) {
  // The name shows in the thread's diagnostic lines; the download worker has none.
  CDownFile queue;
  EXPECT_EQ(queue.Name(), "");
}

}  // namespace

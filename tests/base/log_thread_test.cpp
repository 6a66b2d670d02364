// Base::CLogThread: file layout in UTC+8 around midnight and month ends, the threshold,
// cutting, the queue bound, binary dumps, and stopping while other threads write.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/log_thread.h"
#include "platform/clock.h"
#include "tests/support/wait_until.h"

namespace fs = std::filesystem;

namespace {

// Milliseconds since 1970 of a UTC date and time.
int64_t UtcMs(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  return int64_t(timegm(&tm)) * 1000;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> Lines(const fs::path& path) {
  std::vector<std::string> lines;
  std::string text = ReadFile(path);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));  // a line without its CR LF shows as broken
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Holds the worker before its first look at the queue until the test opens the gate (or
// the writer is stopped), so lines can be queued while it stands still.
class GatedLog : public Base::CLogThread {
 public:
  using CLogThread::CLogThread;
  std::atomic<bool> open{true};

 protected:
  int Run() override {
    while (!open.load() && IsRunning())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return CLogThread::Run();
  }
};

class LogThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("logtest_" + std::to_string(getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string LogRoot() const { return (root_ / "log").string() + "/"; }

  // Waits until the file holds `count` whole lines (the writer may be halfway through the
  // last one). The worker wakes for each queued line; the clock stays put, so every line has
  // its stamp.
  bool WaitForLines(const fs::path& file, size_t count) {
    return testsupport::WaitUntil([&] {
      const std::string text = ReadFile(file);
      size_t whole = 0;
      for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++whole;
      return whole >= count;
    });
  }

  fs::path root_;
};

TEST_F(LogThreadTest, ThresholdStartsOffAndIsClamped) {
  platform::ScopedManualClock clock(UtcMs(2024, 5, 7, 2, 0, 0));
  Base::CLogThread log(LogRoot(), "Lobby");
  log.SetThreshold(0);
  log.StartWriter();
  EXPECT_EQ(log.Threshold(), 4);  // Start sets it off again
  log.Put(3, "written while off");
  log.PutBinary(3, "\x01", 1);

  struct Clamp {
    int in, out;
  } clamps[] = {{7, 4}, {-2, 0}, {2, 2}, {4, 4}, {0, 0}};
  for (const Clamp& c : clamps) {
    log.SetThreshold(c.in);
    EXPECT_EQ(log.Threshold(), c.out) << c.in;
  }

  log.SetThreshold(1);
  log.Put(0, "debug below the threshold");
  log.Put(1, "info line");
  log.Putf(3, "error %d %s", 42, "formatted");
  fs::path file = root_ / "log" / "2024-5" / "Lobby_2024-05-07.log";
  ASSERT_TRUE(WaitForLines(file, 2));
  std::vector<std::string> lines = Lines(file);
  ASSERT_EQ(lines.size(), 2u) << ReadFile(file);
  // 02:00 UTC is 10:00 in China, whatever the machine's zone.
  EXPECT_EQ(lines[0], "2024-05-07 10:00:00 [INFO ] info line");
  EXPECT_EQ(lines[1], "2024-05-07 10:00:00 [ERROR] error 42 formatted");
  log.StopWriter();
}

TEST_F(LogThreadTest, FilesFollowChinaMidnightAndMonthEnds) {
  struct Step {
    int64_t wallMs;
    const char* file;   // relative to the log root
    const char* stamp;  // expected time text of the line
  } steps[] = {
      // 15:59:50 UTC on 31 May is 23:59:50 in China: still May.
      {UtcMs(2024, 5, 31, 15, 59, 50), "2024-5/Lobby_2024-05-31.log", "2024-05-31 23:59:50"},
      // Ten seconds later it is 1 June there (still 31 May in New York and in UTC).
      {UtcMs(2024, 5, 31, 16, 0, 1), "2024-6/Lobby_2024-06-01.log", "2024-06-01 00:00:01"},
      {UtcMs(2024, 6, 1, 15, 59, 59), "2024-6/Lobby_2024-06-01.log", "2024-06-01 23:59:59"},
      {UtcMs(2024, 6, 1, 16, 0, 0), "2024-6/Lobby_2024-06-02.log", "2024-06-02 00:00:00"},
      // New year: 31 Dec 16:00 UTC is 1 Jan in China.
      {UtcMs(2024, 12, 31, 16, 0, 0), "2025-1/Lobby_2025-01-01.log", "2025-01-01 00:00:00"},
  };
  platform::ScopedManualClock clock(steps[0].wallMs);
  Base::CLogThread log(LogRoot(), "Lobby");
  log.StartWriter();
  log.SetThreshold(0);
  std::map<std::string, size_t> expectedLines;
  int n = 0;
  for (const Step& s : steps) {
    clock->SetWallMs(s.wallMs);
    std::string message = "line " + std::to_string(n++);
    log.Put(0, message.c_str());
    fs::path file = root_ / "log" / s.file;
    size_t count = ++expectedLines[s.file];
    ASSERT_TRUE(WaitForLines(file, count)) << s.file;
    EXPECT_EQ(Lines(file).back(), std::string(s.stamp) + " [DEBUG] " + message);
  }
  for (const auto& [file, count] : expectedLines) {
    EXPECT_EQ(Lines(root_ / "log" / file).size(), count) << file;
  }
  log.StopWriter();
}

TEST_F(LogThreadTest, LongTextsAreCutAndBinaryBlocksDumpedInHex) {
  platform::ScopedManualClock clock(UtcMs(2024, 5, 7, 2, 0, 0));
  Base::CLogThread log(LogRoot(), "Lobby");
  log.StartWriter();
  log.SetThreshold(0);
  std::string longText(2000, 'a');
  for (size_t i = 0; i < longText.size(); ++i)
    longText[i] = char('a' + i % 26);
  log.Put(2, longText.c_str());
  log.Putf(2, "%s", longText.c_str());
  const unsigned char bytes[] = {0x00, 0x80, 0xFF};
  log.PutBinary(1, bytes, 3);
  std::vector<unsigned char> big(1500, 0xAB);
  log.PutBinary(1, big.data(), int(big.size()));
  fs::path file = root_ / "log" / "2024-5" / "Lobby_2024-05-07.log";
  ASSERT_TRUE(WaitForLines(file, 4));
  std::vector<std::string> lines = Lines(file);
  ASSERT_EQ(lines.size(), 4u);
  std::string prefix = "2024-05-07 10:00:00 [WARN ] ";
  EXPECT_EQ(lines[0], prefix + longText.substr(0, 1023));
  EXPECT_EQ(lines[1], prefix + longText.substr(0, 1023));
  EXPECT_EQ(lines[2], "2024-05-07 10:00:00 [INFO ] (0x)  00  80  FF");
  std::string hex = "(0x)";
  for (int i = 0; i < 1024; ++i)
    hex += "  AB";
  EXPECT_EQ(lines[3], "2024-05-07 10:00:00 [INFO ] " + hex.substr(0, 1023));
  log.StopWriter();
}

TEST_F(LogThreadTest, TheQueueHoldsAtMost1024Lines) {
  platform::ScopedManualClock clock(UtcMs(2024, 5, 7, 2, 0, 0));
  GatedLog log(LogRoot(), "Lobby");
  log.open = false;
  log.StartWriter();
  log.SetThreshold(0);
  for (int i = 0; i < 1025; ++i)
    log.Putf(1, "n%d", i);
  log.open = true;
  fs::path file = root_ / "log" / "2024-5" / "Lobby_2024-05-07.log";
  ASSERT_TRUE(WaitForLines(file, 1024));
  log.StopWriter();
  std::vector<std::string> lines = Lines(file);
  ASSERT_EQ(lines.size(), 1024u);
  for (int i = 0; i < 1024; ++i) {
    ASSERT_EQ(lines[i], "2024-05-07 10:00:00 [INFO ] n" + std::to_string(i)) << i;
  }
}

TEST_F(LogThreadTest, StopDiscardsQueuedLinesAndStartAppendsAgain) {
  platform::ScopedManualClock clock(UtcMs(2024, 5, 7, 2, 0, 0));
  GatedLog log(LogRoot(), "Lobby");
  log.StartWriter();
  log.SetThreshold(0);
  log.Put(1, "before");
  fs::path file = root_ / "log" / "2024-5" / "Lobby_2024-05-07.log";
  ASSERT_TRUE(WaitForLines(file, 1));
  log.StopWriter();

  log.open = false;
  log.StartWriter();
  log.SetThreshold(0);
  for (int i = 0; i < 10; ++i)
    log.Put(1, "queued, never written");
  log.StopWriter();  // the worker stands at the gate: everything queued is discarded
  EXPECT_FALSE(log.IsStarted());
  log.Put(1, "after stop");  // dropped: not started

  log.open = true;
  log.StartWriter();
  log.SetThreshold(0);
  log.Put(1, "again");
  ASSERT_TRUE(WaitForLines(file, 2));
  log.StopWriter();
  std::vector<std::string> lines = Lines(file);
  ASSERT_EQ(lines.size(), 2u) << ReadFile(file);
  EXPECT_EQ(lines[0], "2024-05-07 10:00:00 [INFO ] before");
  EXPECT_EQ(lines[1], "2024-05-07 10:00:00 [INFO ] again");
}

TEST_F(LogThreadTest, StopWhileOtherThreadsWriteDoesNotHang) {
  // Writers keep the log lock busy while Stop waits for the worker; Stop must not hold
  // that lock while it waits, or the worker could never take its next line.
  platform::ScopedManualClock clock(UtcMs(2024, 5, 7, 2, 0, 0));
  Base::CLogThread log(LogRoot(), "Lobby");
  for (int round = 0; round < 5; ++round) {
    log.StartWriter();
    log.SetThreshold(0);
    std::atomic<bool> go{true};
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
      writers.emplace_back([&log, &go, t] {
        while (go.load())
          log.Putf(1, "writer %d", t);
      });
    }
    clock->Advance(200);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    log.StopWriter();
    EXPECT_FALSE(log.IsStarted());
    EXPECT_FALSE(log.IsRunning());
    go = false;
    for (auto& w : writers)
      w.join();
  }
  // Every line in the file is whole.
  fs::path file = root_ / "log" / "2024-5" / "Lobby_2024-05-07.log";
  for (const std::string& line : Lines(file)) {
    ASSERT_TRUE(
        std::regex_match(line, std::regex("2024-05-07 10:00:0[0-9] \\[INFO \\] writer [0-3]")))
        << line;
  }
}

TEST_F(LogThreadTest, UnwritableRootDropsLinesSilently) {
  platform::ScopedManualClock clock(UtcMs(2024, 5, 7, 2, 0, 0));
  std::ofstream(root_ / "log") << "a file where the folder should be";
  Base::CLogThread log(LogRoot(), "Lobby");
  log.StartWriter();
  log.SetThreshold(0);
  log.Put(3, "lost");
  clock->Advance(200);
  log.StopWriter();
  EXPECT_EQ(ReadFile(root_ / "log"), "a file where the folder should be");
}

TEST_F(LogThreadTest, AQueuedLineIsWrittenWhileTheClockStandsStill) {
  // The idle writer sleeps until a line comes, not until a period passes: with a clock that
  // never moves the line is still written, and Stop still ends the sleeping worker.
  platform::ScopedManualClock clock(UtcMs(2024, 5, 7, 2, 0, 0));
  Base::CLogThread log(LogRoot(), "Lobby");
  log.StartWriter();
  log.SetThreshold(0);
  const fs::path file = root_ / "log" / "2024-5" / "Lobby_2024-05-07.log";
  auto lastLine = [&] {
    const std::vector<std::string> lines =
        fs::exists(file) ? Lines(file) : std::vector<std::string>{};
    return lines.empty() ? std::string() : lines.back();
  };
  for (const std::string text : {"first", "second"}) {
    log.Put(1, text.c_str());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!lastLine().ends_with(text) && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(lastLine(), "2024-05-07 10:00:00 [INFO ] " + text);
  }
  log.StopWriter();
  EXPECT_FALSE(log.IsStarted());
  EXPECT_EQ(Lines(file).size(), 2u);
}

TEST(LogThreadInstanceTest, TheProcessWriterMakesItsFoldersBesideTheProgramAndStaysSilent) {
  platform::ScopedManualClock clock(UtcMs(2024, 5, 7, 2, 0, 0));
  const fs::path logFolder = fs::read_symlink("/proc/self/exe").parent_path() / "log";
  const bool hadLogFolder = fs::exists(logFolder);
  fs::path monthFolder = logFolder / "2024-5";
  Base::CLogThread::Start();
  EXPECT_TRUE(fs::is_directory(monthFolder));
  Base::CLogThread::Writef(Base::CLogThread::kError, "CTest::Run n = %d", 1);
  Base::CLogThread::Write(Base::CLogThread::kError, "CTest::Run");
  clock->Advance(400);
  Base::CLogThread::Stop();
  EXPECT_FALSE(fs::exists(monthFolder / "Lobby_2024-05-07.log"));
  // Nothing of the test stays beside the program.
  fs::remove_all(hadLogFolder ? monthFolder : logFolder);
}

// A program that runs from another folder (a lobby of a test's own program folder) keeps
// its log there.
TEST(LogThreadInstanceTest, TheProcessWriterTakesTheFolderItIsStartedWith) {
  platform::ScopedManualClock clock(UtcMs(2024, 6, 7, 2, 0, 0));
  char name[] = "/tmp/log_root_XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  const fs::path root = name;
  const fs::path besideTheProgram =
      fs::read_symlink("/proc/self/exe").parent_path() / "log" / "2024-6";
  Base::CLogThread::Start(root.string() + "/log/");
  Base::CLogThread::SetLevel(Base::CLogThread::kInfo);
  Base::CLogThread::Write(Base::CLogThread::kInfo, "CTest::Run");
  const fs::path file = root / "log" / "2024-6" / "Lobby_2024-06-07.log";
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (Lines(file).empty() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  Base::CLogThread::SetLevel(Base::CLogThread::kOff);
  Base::CLogThread::Stop();
  EXPECT_EQ(Lines(file).size(), 1u);
  EXPECT_FALSE(fs::exists(besideTheProgram));
  fs::remove_all(root);
}

}  // namespace

/*
 * Writes log lines into a scratch folder and reads the file back to check which lines are kept,
 * how they look and when the file is created or deleted. The log's path, threshold and header
 * items are shared by the whole process, so the fixture sets the path and the items before each
 * test. It leaves the threshold alone: a test that needs a certain level sets it before its first
 * line.
 */
#include "updater/updater_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <thread>

#include "tests/updater/updater_test_support.h"

namespace {

using namespace updatertest;

// Splits at "\r\n" and marks an unfinished rest, so that a missing line end shows up in the
// comparison: "a\r\nb" gives "a" and "b<no line end>". Empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start) + "<no line end>");
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

class UpdaterLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    logPath_ = folder_ / "novate.log";
    InitLogging(logPath_);
    // Set for each test, since one of them switches the items off.
    SetLogHeaderItems(true, true, true, true);
  }
  void TearDown() override { InitLogging(""); }
  std::string Log() const { return ReadFile(logPath_); }

  ScratchFolder folder_;
  std::string logPath_;
};

TEST_F(UpdaterLogTest, ThresholdFromConfigDecidesWhatIsWritten) {
  // A line is written when its severity reaches the level: 1 drops only the i-line, 3 drops even
  // the e-line, and -5 works like 0. Without a file or a Level entry, errors alone are written.
  struct Case {
    const char* config;  // nullptr: no Config.ini
    bool info, warning, error;
  } cases[] = {
      {nullptr, false, false, true},
      {"[DEBUG]\r\nOther=1\r\n", false, false, true},
      {"[DEBUG]\r\nLevel=0\r\n", true, true, true},
      {"[DEBUG]\r\nLevel=-5\r\n", true, true, true},
      {"[DEBUG]\r\nLevel=1\r\n", false, true, true},
      {"[DEBUG]\r\nLevel=3\r\n", false, false, false},
  };
  for (const Case& c : cases) {
    // Starting the log again deletes the previous case's file; otherwise its lines would be found
    // here and the check for "no file" would fail.
    InitLogging(logPath_);
    std::string config = folder_ / "Config.ini";
    // The case without a config must not read one left by another case, wherever it stands in the
    // table.
    unlink(config.c_str());
    if (c.config)
      WriteFile(config, c.config);
    SetLogThresholdFromConfig(config);
    NOVATE_LOG(INFO) << "i-line";
    NOVATE_LOG(WARNING) << "w-line";
    NOVATE_LOG(ERROR) << "e-line";
    std::string log = Log();
    SCOPED_TRACE(c.config ? c.config : "(none)");
    EXPECT_EQ(log.find("i-line") != std::string::npos, c.info);
    EXPECT_EQ(log.find("w-line") != std::string::npos, c.warning);
    EXPECT_EQ(log.find("e-line") != std::string::npos, c.error);
    if (!c.info && !c.warning && !c.error) {
      EXPECT_FALSE(fs::exists(logPath_)) << "no line, no file";
    }
  }
}

TEST_F(UpdaterLogTest, LineCarriesTheFullHeader) {
  SetLogThreshold(0);
  // One path has backslashes and the other a slash; both must be cut to the bare file name. The
  // second message gives no severity and is logged as INFO.
  LogMessage(".\\folder\\source.cpp", 42, LOG_WARNING).stream() << "hello " << 7;
  LogMessage("dir/other.cpp", 9).stream() << "plain";
  std::vector<std::string> lines = Lines(Log());
  ASSERT_EQ(lines.size(), 2u);
  std::smatch match;
  // Of the captured numbers the process id is compared; the others change from run to run and are
  // checked for their shape alone.
  std::regex header(R"(\[(\d+):(\d+):(\d{4})/(\d{6}):(\d+):WARNING:source\.cpp\(42\)\] hello 7)");
  ASSERT_TRUE(std::regex_match(lines[0], match, header)) << lines[0];
  EXPECT_EQ(match[1].str(), std::to_string(getpid()));
  EXPECT_NE(lines[1].find(":INFO:other.cpp(9)] plain"), std::string::npos) << lines[1];
}

TEST_F(UpdaterLogTest, HeaderItemsCanBeLeftOut) {
  SetLogThreshold(0);
  SetLogHeaderItems(false, false, false, false);
  // The expected text finds this line as __LINE__ - 3, so no line may be added or removed between
  // the two.
  NOVATE_LOG(ERROR) << "bare";
  std::vector<std::string> lines = Lines(Log());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "[ERROR:updater_log_test.cpp(" + std::to_string(__LINE__ - 3) + ")] bare");
}

TEST_F(UpdaterLogTest, EachRunStartsANewFileAndGbkIsKept) {
  SetLogThreshold(0);
  NOVATE_LOG(ERROR) << "old run";
  // The old file is deleted at once, not at the first new line, which then creates it again.
  InitLogging(logPath_);
  EXPECT_FALSE(fs::exists(logPath_));
  NOVATE_LOG(ERROR) << "无法创建本地目录";
  std::string log = Log();
  EXPECT_EQ(log.find("old run"), std::string::npos);
  EXPECT_NE(log.find("无法创建本地目录"), std::string::npos);
}

TEST_F(UpdaterLogTest, LinesOfTwoThreadsNeverInterleave) {
  SetLogThreshold(0);
  // A torn or merged line would change the total of 1000 or leave a body that is not 200 equal
  // letters.
  const int kLines = 500;
  auto writer = [](char mark) {
    for (int i = 0; i < kLines; ++i)
      NOVATE_LOG(INFO) << std::string(200, mark);
  };
  std::thread a(writer, 'a');
  std::thread b(writer, 'b');
  a.join();
  b.join();
  std::vector<std::string> lines = Lines(Log());
  ASSERT_EQ(lines.size(), size_t(2 * kLines));
  for (const std::string& line : lines) {
    std::string body = line.substr(line.find("] ") + 2);
    EXPECT_TRUE(body == std::string(200, 'a') || body == std::string(200, 'b')) << line;
  }
}

// A name longer than the limit is refused whole: cutting it could name another file, which
// the fresh start would delete.
TEST_F(UpdaterLogTest, ANameTooLongIsRefusedAndTheFileItWouldBeCutToIsKept) {
  SetLogThreshold(0);
  // Fills the folder's path with 'x' up to exactly kMaxLogPath characters. The name with "y.log"
  // added is five too long, and cut at the limit it would be this very file.
  std::string name = folder_ / "";
  name += std::string(kMaxLogPath - name.size(), 'x');
  ASSERT_EQ(name.size(), kMaxLogPath);
  WriteFile(name, "someone else's");
  InitLogging(name + "y.log");
  NOVATE_LOG(ERROR) << "dropped";
  EXPECT_FALSE(OpenLogFile());
  EXPECT_EQ(ReadFile(name), "someone else's");

  InitLogging(name);  // exactly the limit: taken
  NOVATE_LOG(ERROR) << "kept";
  EXPECT_NE(ReadFile(name).find("kept"), std::string::npos);
}

// The logger does not create the missing folder; the logging statement still returns normally and
// its line is lost.
TEST_F(UpdaterLogTest, UnwritableFolderDropsLinesSilently) {
  SetLogThreshold(0);
  InitLogging(folder_ / "missing-folder/novate.log");
  NOVATE_LOG(ERROR) << "dropped";
  EXPECT_FALSE(OpenLogFile());
  EXPECT_FALSE(fs::exists(folder_ / "missing-folder"));
}

}  // namespace

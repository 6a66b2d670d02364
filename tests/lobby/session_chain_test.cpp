// The pieces of the login chain that stand apart from the main window: server addresses,
// the lobby server keys, the refresh spacing, the applying of a downloaded configuration,
// and the package worker's refusal of a package that does not unpack whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "lobby/sign_in/session_chain.h"
#include "tests/lobby/web_login_centre.h"
#include "utility/files/file_system.h"
#include "utility/files/ini_profile.h"

namespace lobby {
namespace {

namespace fs = std::filesystem;

// Checks the helpers of the sign-in chain without a window or a real server. Addresses, keys and
// timer spacing are plain tables of input and expected output. The configuration and package cases
// work on files in a folder per test that ConfigFolder clears before and after. Fetch gets its
// package from a local web centre, Unpack gets archives written by Python, and both are judged by
// the result code and by what is left in the folder.
TEST(ServerAddress, SplitsIntoExactlyTwoParts) {
  struct Case {
    std::string address;
    bool ok;
    std::string host;
    int port;
  } cases[] = {
      {"127.0.0.1:7001", true, "127.0.0.1", 7001},
      {"lobby.example:80", true, "lobby.example", 80},
      {"host:", true, "host", 0},
      {"host:12ab", true, "host", 12},
      {":80", true, "", 80},
      {"host", false, "", 0},
      {"a:1:2", false, "", 0},
      {"", false, "", 0},
      {"::", false, "", 0},
  };
  for (const Case& c : cases) {
    // Values no case expects, so a refused address is also shown to leave both outputs untouched.
    std::string host = "unchanged";
    int port = -1;
    EXPECT_EQ(SplitServerAddress(c.address, &host, &port), c.ok) << c.address;
    EXPECT_EQ(host, c.ok ? c.host : "unchanged") << c.address;
    EXPECT_EQ(port, c.ok ? c.port : -1) << c.address;
  }
}

TEST(ServerAddress, KeysAndSpacing) {
  // The index is appended without padding, and the one-d spelling is the one the server file's
  // keys use.
  EXPECT_EQ(LobbyServerKey(0), "adress0");
  EXPECT_EQ(LobbyServerKey(2), "adress2");
  EXPECT_EQ(LobbyServerKey(10), "adress10");
}

// Tenths of a second into milliseconds, computed wide and kept within what a timer takes.
TEST(ServerAddress, RefreshSpacingStaysWithinATimersRange) {
  struct Case {
    int tenths;
    int ms;
  };
  // 21474836 tenths make 2147483600 ms, which still fits below 2147483647; one tenth more makes
  // 2147483700 and is capped. Negative values become 0.
  const Case cases[] = {
      {50, 5000},
      {0, 0},
      {1, 100},
      {21474836, 2147483600},
      {21474837, kMaxRefreshSpacingMs},  // the first product past an int
      {std::numeric_limits<int>::max(), kMaxRefreshSpacingMs},
      {-1, 0},
      {std::numeric_limits<int>::min(), 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RefreshSpacingMs(c.tenths), c.ms) << c.tenths;
}

class ConfigFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::path(TEST_BINARY_DIR) / "session_chain" / info->name();
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  // Ends in a slash because callers append file names directly.
  std::string Folder() const { return root_.string() + "/"; }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(Folder() + name) << text;
  }
  fs::path root_;
};

TEST_F(ConfigFolder, DownloadedConfigurationIsAppliedOnlyWithAnAreaId) {
  struct Case {
    const char* temp;
    bool applied;
  } cases[] = {
      {"[config]\nareaid=3\nlinknum=2\n", true},
      {"[config]\nareaid=0\nlinknum=2\n", false},
      {"[config]\nlinknum=2\n", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.temp);
    // Written afresh for each case, since an applied configuration changes it.
    Write("config.ini", "[config]\nareaid=1\nlinknum=1\n");
    Write("config_temp.ini", c.temp);
    EXPECT_EQ(ApplyConfigTemp(Folder()), c.applied);
    // The temporary file goes whether or not it was applied, so a refused one is not met again at
    // the next start.
    EXPECT_FALSE(Utility::FileExists(Folder() + "config_temp.ini"));
    // linknum tells the two files apart: 2 comes from the download, 1 from the configuration
    // already there.
    EXPECT_EQ(IniGetInt("config", "linknum", Folder() + "config.ini"), c.applied ? 2 : 1);
  }
}

// A zip written by Python's zipfile: an oracle that shares no code with ours.
void PythonZip(const std::string& path, const std::string& entries) {
  // The statements stand inside a double-quoted shell argument, so they may use single quotes
  // only, and no dollar sign or backquote.
  const std::string cmd = "python3 -c \"import zipfile,sys;z=zipfile.ZipFile(sys.argv[1],'w');" +
                          entries + ";z.close()\" '" + path + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
}

TEST_F(ConfigFolder, PackageFromTheCentreIsFetchedAndUnpacked) {
  webtest::WebCentre web;
  ASSERT_TRUE(web.Start());
  // The package the centre serves unpacks whole.
  const std::string link = "http://127.0.0.1:" + std::to_string(web.Port()) + "/package/10001/";
  Write("config.ini", "[config]\nareaid=1\n");
  EXPECT_EQ(CConfigDownload::Fetch(link, Folder()), kPackageApplied);
  // Fetch only puts the configuration in the folder under its temporary name; taking it over is
  // left to ApplyConfigTemp.
  EXPECT_TRUE(Utility::FileExists(Folder() + "config_temp.ini"));
  EXPECT_TRUE(Utility::FileExists(Folder() + "prop/config.lua"));
  EXPECT_FALSE(Utility::DirectoryExists(Folder() + "updates.unpack"));

  // No package at all.
  EXPECT_EQ(CConfigDownload::Fetch("http://127.0.0.1:" + std::to_string(webtest::FreePort()) + "/",
                                   Folder()),
            kPackageDownloadFailed);
  // The centre answers here but has no package at this path, which must end like a server that
  // cannot be reached.
  EXPECT_EQ(CConfigDownload::Fetch(link + "missing/", Folder()), kPackageDownloadFailed);
}

TEST_F(ConfigFolder, PackageThatDoesNotUnpackWholeLeavesTheFolderAsItWas) {
  // Both damaged archives put a good svr.ini before the bad entry. Unpacking straight into the
  // folder would have replaced "old" by the time the bad entry was met.
  struct Case {
    const char* name;
    std::string entries;  // Python statements writing into the zip `z`
    ConfigPackageResult result;
  } cases[] = {
      {"whole", "z.writestr('svr.ini','new');z.writestr('prop/config.lua','p')", kPackageApplied},
      {"an entry climbing out", "z.writestr('svr.ini','new');z.writestr('../escaped.txt','x')",
       kPackageDamaged},
      {"an absolute entry", "z.writestr('svr.ini','new');z.writestr('/tmp/abs.txt','x')",
       kPackageDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root_);
    // The program folder sits one level down, so "../escaped.txt" would land in root_, where the
    // test can look for it.
    fs::create_directories(root_ / "prog");
    const std::string program = (root_ / "prog").string() + "/";
    std::ofstream(program + "svr.ini") << "old";
    PythonZip(program + "updates.zip", c.entries);
    EXPECT_EQ(CConfigDownload::Unpack(program + "updates.zip", program), c.result);
    std::ifstream in(program + "svr.ini");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, c.result == kPackageApplied ? "new" : "old");
    EXPECT_EQ(Utility::FileExists(program + "prop/config.lua"), c.result == kPackageApplied);
    EXPECT_FALSE(fs::exists(root_ / "escaped.txt"));
    EXPECT_FALSE(Utility::DirectoryExists(program + "updates.unpack"));
  }
  // Not an archive at all.
  std::ofstream(Folder() + "prog/updates.zip") << "PK\x03\x04 cut short";
  // The file starts with a zip entry's signature but holds no archive, so looking at the first
  // bytes alone would not refuse it. The "prog" folder is the one left by the last case.
  EXPECT_EQ(CConfigDownload::Unpack(Folder() + "prog/updates.zip", Folder() + "prog/"),
            kPackageDamaged);
}

}  // namespace
}  // namespace lobby

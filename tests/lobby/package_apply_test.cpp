// Putting a configuration package in place: only configuration is written, a package that
// cannot go in whole changes nothing, and an apply cut short is finished or undone at the
// next start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lobby/sign_in/package_apply.h"
#include "lobby/sign_in/session_chain.h"
#include "platform/clock.h"

namespace lobby {
namespace {

namespace fs = std::filesystem;

class PackageApply : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::path(TEST_BINARY_DIR) / "package_apply" / info->name();
    EmptyFolder();
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string Program() const { return root_.string() + "/"; }
  void Write(const std::string& name, const std::string& text) {
    const fs::path path = root_ / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  // An unpacked package file, as the unzipping leaves it.
  void Stage(const std::string& name, const std::string& text) {
    Write(std::string(kPackageStagingFolder) + name, text);
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(root_ / name);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  bool Exists(const std::string& name) const { return fs::exists(root_ / name); }
  // Nothing of the apply's own is left behind.
  bool Settled() const { return !Exists(kPackageJournal) && !Exists(kPackageStagingFolder); }
  void EmptyFolder() {
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  // A zip written by Python's zipfile, an oracle that shares no code with ours.
  void PythonZip(const std::string& name, const std::vector<std::string>& entries) {
    std::string statements;
    for (const std::string& e : entries)
      statements += "z.writestr('" + e + "','new');";
    const std::string cmd = "python3 -c \"import zipfile,sys;z=zipfile.ZipFile(sys.argv[1],'w');" +
                            statements + "z.close()\" '" + (root_ / name).string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }

  fs::path root_;
};

TEST(ConfigurationFiles, OnlyConfigurationIsWritten) {
  struct Case {
    const char* path;
    bool allowed;
  };
  const Case cases[] = {
      {"config_temp.ini", true},
      {"svr.ini", true},
      {"gamelist.lua", true},
      {"prop/config.lua", true},
      {"skin/Login/BG.PNG", true},
      {"skin/a.jpg", true},
      {"versioncombine.zip", true},
      {"catalogue.xml", true},
      {"Lobby", false},
      {"Lobby.exe", false},
      {"libgame.so", false},
      {"lib/libx.so.1", false},
      {"run.sh", false},
      {"games/ddz/ddz.ini", false},
      {"Games/ddz/skin.png", false},
      {"config/versions.dat", false},
      {"skin/versioncombine.zip", false},
      {"updates.unpack/a.ini", false},
      {"../svr.ini", false},
      {"/etc/a.ini", false},
      {"a\tb.ini", false},
      {"noext", false},
      // The player's own files: settings (which name where recordings go), mail and the
      // updater's lists.
      {"UserConfig/alice.ini", false},
      {"userconfig/bob.ini", false},
      {"mail/alice/mail.ini", false},
      {"Mail/alice/a.png", false},
      {"Update/Game/Game.xml", false},
      {"update/lobby.ini", false},
      {"updater.ini", true},
      {"skin/UserConfig/a.png", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsConfigurationFile(c.path), c.allowed) << c.path;
}

TEST_F(PackageApply, APackageWritesConfigurationAndNeverProgramsOrGames) {
  const std::vector<std::string> configuration = {"svr.ini", "gamelist.lua", "skin/a.png",
                                                  "versioncombine.zip"};
  const std::vector<std::string> refused = {
      "Lobby",       "libgame.so",           "games/ddz/ddz.ini",   "games/ddz/game.so",   "run.sh",
      "Splashy.exe", "UserConfig/alice.ini", "mail/alice/mail.ini", "Update/Game/Game.xml"};
  for (const std::string& name : configuration)
    Write(name, "old");
  for (const std::string& name : refused)
    Write(name, "old");
  std::vector<std::string> entries = configuration;
  entries.insert(entries.end(), refused.begin(), refused.end());
  PythonZip("updates.zip", entries);

  EXPECT_EQ(CConfigDownload::Unpack(Program() + "updates.zip", Program()), kPackageApplied);
  for (const std::string& name : configuration)
    EXPECT_EQ(Read(name), "new") << name;
  for (const std::string& name : refused)
    EXPECT_EQ(Read(name), "old") << name;
  EXPECT_TRUE(Settled());
}

// A package's dot files are no configuration: they are left out, and the staging folder
// still goes (a file named ".x" once kept it for good).
TEST_F(PackageApply, DotFilesDoNotKeepTheStagingFolder) {
  PythonZip("updates.zip", {".hidden", "skin/.x", "svr.ini"});
  EXPECT_EQ(CConfigDownload::Unpack(Program() + "updates.zip", Program()), kPackageApplied);
  EXPECT_EQ(Read("svr.ini"), "new");
  EXPECT_FALSE(Exists(".hidden"));
  EXPECT_FALSE(Exists("skin/.x"));
  EXPECT_TRUE(Settled());
}

TEST_F(PackageApply, APackageThatCannotGoInWholeChangesNothing) {
  struct Case {
    const char* name;
    const char* inTheWay;  // a folder where the package has a file, or a file where a folder
    std::vector<std::string> entries;
  };
  const Case cases[] = {
      {"a file over a folder", "z.ini/", {"a.ini", "z.ini"}},
      {"a folder over a file", "z", {"a.ini", "z/b.ini"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EmptyFolder();
    Write("a.ini", "old");
    if (std::string(c.inTheWay).ends_with("/"))
      fs::create_directories(root_ / c.inTheWay);
    else
      Write(c.inTheWay, "old");
    PythonZip("updates.zip", c.entries);
    EXPECT_EQ(CConfigDownload::Unpack(Program() + "updates.zip", Program()), kPackageDamaged);
    EXPECT_EQ(Read("a.ini"), "old");
    EXPECT_TRUE(Settled());
  }
}

TEST_F(PackageApply, AFolderOfOursThatIsALinkTakesNothing) {
  // "skin" leads into games/: a package must not write there through it.
  Write("games/demo/demo.ini", "old");
  fs::create_directory_symlink(root_ / "games" / "demo", root_ / "skin");
  Write("a.ini", "old");
  PythonZip("updates.zip", {"a.ini", "skin/demo.ini"});
  EXPECT_EQ(CConfigDownload::Unpack(Program() + "updates.zip", Program()), kPackageDamaged);
  EXPECT_EQ(Read("games/demo/demo.ini"), "old");
  EXPECT_EQ(Read("a.ini"), "old");
  EXPECT_TRUE(Settled());
}

TEST_F(PackageApply, TargetsKeepTheSpellingTheFolderGivesThem) {
  Write("SKIN/Svr.INI", "old");
  Stage("skin/svr.ini", "new");
  Stage("skin/new.ini", "added");
  ASSERT_TRUE(ApplyUnpackedPackage(Program()));
  EXPECT_EQ(Read("SKIN/Svr.INI"), "new");
  EXPECT_EQ(Read("SKIN/new.ini"), "added");
  EXPECT_FALSE(Exists("skin"));
}

TEST_F(PackageApply, ManyNewFilesInOneFolderGoInWithoutReadingTheFolderForEach) {
  // 20,000 new files: reading the folder for each took 43 s here, reading it once 0.5 s.
  // Processor time, not the wall clock: a loaded machine's waits are not the apply's work.
  constexpr int kFiles = 20000;
  fs::create_directories(root_ / kPackageStagingFolder / "skin");
  fs::create_directories(root_ / "skin");
  for (int i = 0; i < kFiles; ++i)
    std::ofstream(root_ / kPackageStagingFolder / "skin" / ("f" + std::to_string(i) + ".ini")) << i;
  const uint64_t start = platform::ThreadCpuNs();
  ASSERT_TRUE(ApplyUnpackedPackage(Program()));
  EXPECT_LT(platform::ThreadCpuNs() - start, uint64_t(15'000'000'000));
  EXPECT_EQ(Read("skin/f0.ini"), "0");
  EXPECT_EQ(Read("skin/f19999.ini"), "19999");
  EXPECT_TRUE(Settled());
}

TEST_F(PackageApply, AnApplyCutShortIsFinishedAtTheNextStart) {
  // Cut after the journal, with 0, 1 or every move made.
  const std::vector<std::string> names = {"a.ini", "b/c.lua", "d.png"};
  for (size_t movedBeforeTheCut : {size_t{0}, size_t{1}, names.size()}) {
    SCOPED_TRACE(movedBeforeTheCut);
    EmptyFolder();
    for (const std::string& name : names) {
      Write(name, "old");
      Stage(name, "new");
    }
    std::vector<PackageMove> moves;
    ASSERT_TRUE(PlanPackageMoves(Program(), &moves));
    ASSERT_EQ(moves.size(), names.size());
    ASSERT_TRUE(WritePackageJournal(Program(), moves));
    for (size_t i = 0; i < movedBeforeTheCut; ++i)
      fs::rename(root_ / moves[i].from, root_ / moves[i].to);

    RecoverPackageApply(Program());
    for (const std::string& name : names)
      EXPECT_EQ(Read(name), "new") << name;
    EXPECT_TRUE(Settled());
  }
}

TEST_F(PackageApply, AnApplyCutShortBeforeItsJournalIsUndoneAtTheNextStart) {
  Write("a.ini", "old");
  Stage("a.ini", "new");
  Stage("b.ini", "new");
  RecoverPackageApply(Program());
  EXPECT_EQ(Read("a.ini"), "old");
  EXPECT_FALSE(Exists("b.ini"));
  EXPECT_FALSE(Exists(kPackageStagingFolder));
}

TEST_F(PackageApply, AJournalThatLeadsOutOfTheFolderIsDropped) {
  Write("a.ini", "old");
  Stage("a.ini", "new");
  for (const char* journal : {"updates-journal 1\nupdates.unpack/a.ini\t../a.ini\n",
                              "updates-journal 1\n/etc/passwd\ta.ini\n", "something else\n"}) {
    SCOPED_TRACE(journal);
    Write(kPackageJournal, journal);
    Stage("a.ini", "new");
    RecoverPackageApply(Program());
    EXPECT_EQ(Read("a.ini"), "old");
    EXPECT_TRUE(Settled());
    EXPECT_FALSE(fs::exists(root_.parent_path() / "a.ini"));
  }
}

}  // namespace
}  // namespace lobby

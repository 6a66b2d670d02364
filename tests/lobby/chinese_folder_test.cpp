// The lobby installed in a folder with a Chinese name (UTF-8 on disk, GBK inside the
// programs), run as the real program on a real X server (Xvfb) against the test centre: it
// finds its skin there and shows its login panel, the player's click on the login button
// signs in with the account the panel remembered, and the updates it starts (a module's, its
// own) land in that folder. Skipped when Xvfb is not installed.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "../platform/x11_test_support.h"
#include "lobby/sign_in/saved_accounts.h"
#include "lobby_test_support.h"
#include "platform/encoding.h"
#include "platform/gfx/installed_fonts.h"
#include "platform/process.h"
#include "signin_centre.h"
#include "utility/crypto/md5.h"
#include "utility/draw/picture.h"
#include "x11_programs_test.h"

namespace {

namespace fs = std::filesystem;

// Beside the program folder in the scratch folder: the files of the lobby's new version,
// which the centre serves.
constexpr char kUpdateFolder[] = "lobby-update";
// The font package's data: the fontconfig alias its installer puts in the user's settings.
constexpr char kFontAlias[] = "60-weiruanyahei.conf";
// The family the skins name (GBK, as the lobby asks for it).
constexpr char kSkinFont[] = "微软雅黑";

// Every file name the tests look at is the one on disk (UTF-8); the lobby works with GBK.
std::string OnDisk(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ChineseFolderTest : public lobby_test::ProgramsOnXvfbTest {
 protected:
  void SetUp() override {
    ProgramsOnXvfbTest::SetUp();
    if (IsSkipped())
      return;
    ASSERT_TRUE(centre_.Start());
    // Literals are GBK here; the folder's name on disk is UTF-8, as an installer makes it.
    home_ = scratch_.Root() / platform::GbkToUtf8("游戏中心");
    fs::create_directories(home_ / "config");
    for (const char* skin : {"resource", "res", "otherres", "head"})
      fs::create_directory_symlink(lobby_test::BinFolder() / skin, home_ / skin);
    // Links to the built programs where the file system allows: what updates a program of
    // the folder copies it first (an update may write over it).
    for (const char* program : {"Lobby", "Novate"})
      if (link((lobby_test::BinFolder() / program).c_str(), (home_ / program).c_str()) != 0)
        fs::copy_file(lobby_test::BinFolder() / program, home_ / program);
    signintest::WriteStartConfig(home_.string() + "/", centre_);
    // The panel remembers the account and its digest (written through the GBK name, as the
    // lobby reads it).
    SavedAccounts::Save(platform::Utf8ToGbk(home_.string()) + "/", "player1",
                        MD5HexString("123456"));
  }
  void TearDown() override {
    if (fontconfigIsolated_) {
      if (oldFontconfig_)
        setenv("FONTCONFIG_FILE", oldFontconfig_->c_str(), 1);
      else
        unsetenv("FONTCONFIG_FILE");
    }
    // What the lobby started (the updater, a lobby restarted by it) ends with the test. Each
    // of them may start another while the sweep runs: it goes on until it finds none.
    for (bool found = !home_.empty(); found;) {
      found = false;
      for (const char* program : {"SelfUpgrade", "Novate", "Lobby"})
        while (const pid_t pid = platform::FindProcessByName(program, home_.string() + "/")) {
          kill(pid, SIGKILL);
          WaitGone(pid);
          found = true;
        }
    }
    ProgramsOnXvfbTest::TearDown();
  }
  static bool WaitUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline)
        return false;
      usleep(50 * 1000);
    }
    return true;
  }
  // Gone, or a zombie waiting for its parent.
  static bool WaitGone(pid_t pid) {
    return WaitUntil([pid] { return platform::ProcessExecutable(pid).empty(); });
  }
  void WriteVersions(const std::string& lobbyVersion) {
    std::ofstream(home_ / "config" / "versions.dat")
        << "[VERSIONS]\r\nlobby=" << lobbyVersion << "\r\n";
  }
  // The centre serves `version` of the lobby: the same program and `file` holding `text`. The
  // folder's program becomes a copy of its own (the update writes over it).
  void ServeLobbyUpdate(const std::string& version, const std::string& file,
                        const std::string& text) {
    const fs::path update = scratch_.Root() / kUpdateFolder;
    fs::create_directories(update);
    fs::copy_file(lobby_test::BinFolder() / "Lobby", update / "Lobby");
    fs::remove(home_ / "Lobby");
    fs::copy_file(lobby_test::BinFolder() / "Lobby", home_ / "Lobby");
    std::ofstream(update / file) << text;
    ASSERT_TRUE(centre_.Order("lobbyupdate " + version + " " + update.string()));
  }
  // Makes the skins' font known to fontconfig for the scratch user, as its package's
  // installer does: the lobby then asks for no font package at sign-in.
  void InstallTheSkinsFont() {
    const fs::path folder = scratch_.Root() / "config" / "fontconfig" / "conf.d";
    fs::create_directories(folder);
    fs::copy_file(fs::path(TEST_SOURCE_DIR) / "tests/fixtures/centre/font/res" / kFontAlias,
                  folder / kFontAlias, fs::copy_options::overwrite_existing);
  }
  // Fontconfig for this test and the programs it starts: the system's fonts, but of the
  // settings only the scratch user's, so that no alias of the machine's makes the skins'
  // font known.
  void IsolateFontconfig() {
    const fs::path file = scratch_.Root() / "config" / "fonts-of-the-test.conf";
    std::ofstream(file) << "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                           "  <dir>/usr/share/fonts</dir>\n"
                           "  <cachedir>/var/cache/fontconfig</cachedir>\n"
                           "  <include ignore_missing=\"yes\" prefix=\"xdg\">fontconfig/conf.d"
                           "</include>\n</fontconfig>\n";
    if (const char* old = std::getenv("FONTCONFIG_FILE"))
      oldFontconfig_ = old;
    setenv("FONTCONFIG_FILE", file.c_str(), 1);
    fontconfigIsolated_ = true;
  }
  // Starts the lobby from the folder; once its login panel shows, the player clicks the
  // login button (its picture's top-left corner is at 416,322).
  pid_t StartAndSignIn() {
    Utility::PicturePtr login =
        Utility::LoadImageFile(platform::Utf8ToGbk(home_.string()) + "/resource/login/bkg.png");
    EXPECT_TRUE(login);
    if (!login)
      return 0;
    const pid_t lobby = Start((home_ / "Lobby").string(), {});
    EXPECT_GT(lobby, 0);
    const platform::Point at{(1280 - login->Width()) / 2, (1024 - login->Height()) / 2};
    if (!ShowsLoginPanel(*login, at)) {
      ADD_FAILURE() << "no login panel: the lobby did not find its skin in its own folder";
      return lobby;
    }
    const pid_t click = platform::StartProcess(
        "/usr/bin/xdotool",
        {"mousemove", std::to_string(at.x + 426), std::to_string(at.y + 332), "click", "1"});
    EXPECT_GT(click, 0);
    EXPECT_EQ(platform::WaitProcess(click, 60000), std::optional<int>(0));
    return lobby;
  }
  bool ShowsLoginPanel(const Utility::Picture& login, platform::Point at) {
    return Shows(
        login, at,
        {{0, 0}, {login.Width() - 1, login.Height() - 1}, {300, 10}, {20, 420}, {470, 300}});
  }
  std::string WebLines() const {
    std::string lines;
    for (const std::string& line : centre_.Seen())
      if (line.rfind("GET ", 0) == 0 || line.rfind("LOGIN ", 0) == 0)
        lines += line + "\n";
    return lines;
  }
  // Every log file of the folder, for a failure's message.
  std::string LobbyLog() const {
    std::string text;
    if (fs::exists(home_ / "log"))
      for (const auto& entry : fs::recursive_directory_iterator(home_ / "log"))
        if (entry.is_regular_file())
          text += entry.path().string() + ":\n" + OnDisk(entry.path());
    return text;
  }
  // Nothing was made beside the folder under a mis-encoded name.
  void ExpectNothingBeside() {
    std::vector<std::string> beside;
    for (const auto& entry : fs::directory_iterator(scratch_.Root()))
      if (entry.path().filename() != "prog" && entry.path().filename() != "config" &&
          entry.path().filename() != kUpdateFolder)
        beside.push_back(entry.path().filename().string());
    EXPECT_EQ(beside, std::vector<std::string>{home_.filename().string()});
  }

  lobby_test::ScratchFolder scratch_;
  signintest::GameCentre centre_;
  fs::path home_;
  bool fontconfigIsolated_ = false;
  std::optional<std::string> oldFontconfig_;
};

TEST_F(ChineseFolderTest, TheLobbyShowsItsLoginPanelAndSignsIn) {
  WriteVersions("1.0.0.1");
  ASSERT_NO_FATAL_FAILURE(InstallTheSkinsFont());
  const pid_t lobby = StartAndSignIn();
  ASSERT_GT(lobby, 0);
  EXPECT_EQ(centre_.WaitFor("LOBBYLOGIN player1", std::chrono::minutes(1)), "LOBBYLOGIN player1 0");
  EXPECT_TRUE(platform::TerminateOurProcess(lobby, home_.string() + "/"));
  EXPECT_EQ(platform::WaitProcess(lobby, 60000), std::optional<int>(0));
  Forget(lobby);
  ExpectNothingBeside();
}

// The font package's road: without the skins' font, the sign-in asks the update client for
// the package; the updater started from the folder fetches its two parts from the centre's
// net folders (the catalogue's folder and each part's key) and installs them into the local
// folders made the same way, and the lobby records their versions. The installer is not
// started for that result; at the next start the package is current while the font is still
// unknown, and the lobby starts the installer, which makes the font known.
TEST_F(ChineseFolderTest, AModuleUpdateTheLobbyStartsIsInstalledAndItsInstallerRunsNextTime) {
  IsolateFontconfig();
  ASSERT_FALSE(platform::FontFamilyInstalled(kSkinFont)) << "the test's fontconfig knows it";
  WriteVersions("1.0.0.1");
  pid_t lobby = StartAndSignIn();
  ASSERT_GT(lobby, 0);
  EXPECT_EQ(centre_.WaitFor("LOBBYLOGIN player1", std::chrono::minutes(1)), "LOBBYLOGIN player1 0");
  const fs::path versions = home_ / "config" / "versions.dat";
  // The checksum is written before the version: wait for the versions themselves (the
  // file keeps its keys in lower case).
  EXPECT_TRUE(WaitUntil([&] {
    const std::string text = OnDisk(versions);
    return text.find("res=1.0.0.1") != std::string::npos &&
           text.find("font=1.0.0.1") != std::string::npos;
  })) << OnDisk(versions)
      << "the updater's log:\n"
      << OnDisk(home_ / "novate.log") << "the centre's web:\n"
      << WebLines() << "the lobby's log:\n"
      << LobbyLog();
  const fs::path fixture = fs::path(TEST_SOURCE_DIR) / "tests/fixtures/centre/font";
  EXPECT_EQ(OnDisk(home_ / "Font" / "res" / kFontAlias), OnDisk(fixture / "res" / kFontAlias));
  EXPECT_EQ(OnDisk(home_ / "Font" / "Font"), OnDisk(fixture / "Font" / "Font"));
  EXPECT_FALSE(platform::FontFamilyInstalled(kSkinFont));
  EXPECT_TRUE(platform::TerminateOurProcess(lobby, home_.string() + "/"));
  EXPECT_EQ(platform::WaitProcess(lobby, 60000), std::optional<int>(0));
  Forget(lobby);

  lobby = StartAndSignIn();
  ASSERT_GT(lobby, 0);
  EXPECT_TRUE(WaitUntil([] { return platform::FontFamilyInstalled(kSkinFont); }))
      << "the lobby's log:\n"
      << LobbyLog();
  EXPECT_EQ(OnDisk(scratch_.Root() / "config" / "fontconfig" / "conf.d" / kFontAlias),
            OnDisk(fixture / "res" / kFontAlias));
  EXPECT_TRUE(platform::TerminateOurProcess(lobby, home_.string() + "/"));
  EXPECT_EQ(platform::WaitProcess(lobby, 60000), std::optional<int>(0));
  Forget(lobby);
  ExpectNothingBeside();
}

// The lobby's own update: an installed version older than the centre's makes the sign-in
// start the updater's copy instead of the login; it downloads the new lobby, the lobby
// ends, the copy installs it into the folder, records its version and starts it again.
TEST_F(ChineseFolderTest, TheLobbysOwnUpdateIsInstalledRecordedAndRestarted) {
  WriteVersions("1.0.0.0");
  ASSERT_NO_FATAL_FAILURE(InstallTheSkinsFont());
  // The new version: the same program and a data file the old one lacks.
  ASSERT_NO_FATAL_FAILURE(ServeLobbyUpdate("1.0.0.1", "lobby.dat", "new data"));

  const pid_t lobby = StartAndSignIn();
  ASSERT_GT(lobby, 0);
  EXPECT_EQ(platform::WaitProcess(lobby, 120000), std::optional<int>(0))
      << "the lobby ends for its update";
  Forget(lobby);
  EXPECT_FALSE(centre_.Saw("AUTH player1")) << "no login before the update";
  const std::string folder = home_.string() + "/";
  pid_t restarted = 0;
  EXPECT_TRUE(WaitUntil([&] {
    restarted = platform::FindProcessByName("Lobby", folder);
    return restarted != 0 && OnDisk(home_ / "lobby.dat") == "new data";
  })) << "the new lobby is installed and started";
  const std::string versions = OnDisk(home_ / "config" / "versions.dat");
  EXPECT_NE(versions.find("lobby=1.0.0.1"), std::string::npos) << versions;
  EXPECT_EQ(versions.find("lobby=1.0.0.0"), std::string::npos) << versions;
  EXPECT_TRUE(WaitUntil([&] { return !fs::exists(home_ / "SelfUpgrade"); }))
      << "the updater's copy deletes itself";
  // The restarted lobby shows its login panel again: from its folder, it finds its skin.
  Utility::PicturePtr login =
      Utility::LoadImageFile(platform::Utf8ToGbk(home_.string()) + "/resource/login/bkg.png");
  ASSERT_TRUE(login);
  EXPECT_TRUE(ShowsLoginPanel(*login, {(1280 - login->Width()) / 2, (1024 - login->Height()) / 2}));
  ExpectNothingBeside();
}

// 修复大厅 on a machine without the skins' font, twice in one run of the centre: the repair
// forgets the installed versions, so the sign-in finds the lobby's own update due while the
// font check has already started the updater for the font package. That updater is closed,
// its copy downloads the lobby's update (the first time a new note; the second time nothing
// new), the lobby ends, and the copy installs it, records the version and starts the lobby
// again at its login panel.
TEST_F(ChineseFolderTest, RepairWithoutTheSkinsFontUpdatesTheLobbyAndStartsItAgain) {
  IsolateFontconfig();
  ASSERT_FALSE(platform::FontFamilyInstalled(kSkinFont)) << "the test's fontconfig knows it";
  WriteVersions("1.0.0.1");
  // The centre's update: the same program and a note of this run, as scripts/run-lobby.sh
  // serves it.
  ASSERT_NO_FATAL_FAILURE(
      ServeLobbyUpdate("1.0.0.1", "demo-update.txt", "demo lobby update of this test"));
  const std::string folder = home_.string() + "/";
  const std::string gbkHome = platform::Utf8ToGbk(home_.string());
  Utility::PicturePtr login = Utility::LoadImageFile(gbkHome + "/resource/login/bkg.png");
  Utility::PicturePtr notice = Utility::LoadImageFile(gbkHome + "/resource/login/repairbox.png");
  ASSERT_TRUE(login && notice);
  const platform::Point panel{(1280 - login->Width()) / 2, (1024 - login->Height()) / 2};
  const platform::Point box{panel.x + (login->Width() - notice->Width()) / 2,
                            panel.y + (login->Height() - notice->Height()) / 2};
  auto click = [](platform::Point at) {
    const pid_t xdotool = platform::StartProcess(
        "/usr/bin/xdotool",
        {"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"});
    return xdotool > 0 && platform::WaitProcess(xdotool, 60000) == std::optional<int>(0);
  };

  pid_t lobby = Start((home_ / "Lobby").string(), {});
  ASSERT_GT(lobby, 0);
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(ShowsLoginPanel(*login, panel)) << "the lobby's log:\n" << LobbyLog();
    // 修复大厅 (its button at 465,21 of the panel), then the notice's OK (at 125,120 of it).
    ASSERT_TRUE(click({panel.x + 465 + 20, panel.y + 21 + 10}));
    EXPECT_TRUE(WaitUntil([&] { return !fs::exists(home_ / "config" / "versions.dat"); }));
    ASSERT_TRUE(
        Shows(*notice, box,
              {{12, 12}, {notice->Width() - 13, 12}, {12, notice->Height() - 13}, {60, 40}}));
    ASSERT_TRUE(click({box.x + 125 + 10, box.y + 120 + 8}));
    // The login button, with the account and digest the panel remembered.
    ASSERT_TRUE(click({panel.x + 426, panel.y + 332}));
    // The lobby ends for its update, and the copy starts it again. The copy can work only
    // once the updater the font check started when the configuration was read has let its
    // single-instance lock go (closed by the lobby if still at work): the install below shows
    // it has.
    EXPECT_TRUE(WaitUntil([&] { return platform::ProcessExecutable(lobby).empty(); }))
        << "the lobby ends for its update; the updater's log:\n"
        << OnDisk(home_ / "novate.log");
    if (round == 1) {
      EXPECT_EQ(platform::WaitProcess(lobby, 60000), std::optional<int>(0));
      Forget(lobby);
    }
    pid_t restarted = 0;
    EXPECT_TRUE(WaitUntil([&] {
      restarted = platform::FindProcessByName("Lobby", folder);
      return restarted != 0 && restarted != lobby;
    })) << "the updater's log:\n"
        << OnDisk(home_ / "novate.log") << "the centre's web:\n"
        << WebLines();
    EXPECT_EQ(OnDisk(home_ / "demo-update.txt"), "demo lobby update of this test");
    const std::string versions = OnDisk(home_ / "config" / "versions.dat");
    EXPECT_NE(versions.find("lobby=1.0.0.1"), std::string::npos) << versions;
    EXPECT_TRUE(WaitUntil([&] { return !fs::exists(home_ / "SelfUpgrade"); }))
        << "the updater's copy deletes itself";
    EXPECT_FALSE(centre_.Saw("AUTH player1")) << "no login before the update";
    lobby = restarted;
  }
  EXPECT_TRUE(ShowsLoginPanel(*login, panel)) << "the lobby is back at its login panel";
  ExpectNothingBeside();
}

}  // namespace

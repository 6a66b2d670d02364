// The per-user settings file: the defaults of a first sign-in, round trips of every key,
// damaged files kept as .bak, the default folders and the sealed table password.
#include "lobby/account/user_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "ini_entries.h"
#include "platform/files.h"
#include "utility/crypto/data_protection.h"

namespace fs = std::filesystem;
using namespace UserSettings;

namespace {

// The result of the read is dropped, so a failed read shows up only as a mismatch in the caller's
// comparison.
std::string ReadFile(const fs::path& path) {
  std::string bytes;
  platform::ReadWholeFile(path.string(), &bytes);
  return bytes;
}

// ASSERT_TRUE returns from this helper alone: after a failed write the test is marked as failed
// but goes on running. The macro is also why the helper has to return void.
void WriteFile(const fs::path& path, const std::string& bytes) {
  ASSERT_TRUE(platform::WriteWholeFile(path.string(), bytes));
}

using Entry = lobby_test::IniEntry;

std::vector<Entry> Entries(const fs::path& path) {
  return lobby_test::IniEntries(path.string());
}

class UserSettingsTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folders. What a broken run may have left under the same name is removed first.
    root_ =
        fs::temp_directory_path() / ("user_settings_" + std::to_string(getpid()) + "_" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "program");
    // The trailing slash is needed, because paths are made by appending to this string, as in
    // program_ + "save/alice".
    program_ = (root_ / "program").string() + "/";
    // Points the sealing key into the test's own folder, so that the tests do not use the key of
    // the account they run under.
    SetDataProtectionKeyPath((root_ / "home" / "data.key").string());
  }
  void TearDown() override {
    // The key path is a setting of the whole process, so it is reset before the folder it points
    // into goes away.
    SetDataProtectionKeyPath(std::string());
    fs::remove_all(root_);
  }
  // Spelled out by hand, not taken from FilePath. Tests that write through Path() and look at
  // File() therefore also check that FilePath leads to this place.
  fs::path File() const { return root_ / "program" / "UserConfig" / "alice.ini"; }
  std::string Path() const { return FilePath(program_, "alice"); }

  fs::path root_;
  std::string program_;
};

TEST_F(UserSettingsTest, FirstSignInWritesTheTwentyDefaultsInOrder) {
  EXPECT_EQ(Prepare(program_, "alice"), Prepared::kCreated);
  const std::vector<Entry> expected = {
      {"set", "openmail", "0"},    {"set", "sound", "1"},         {"set", "music", "0"},
      {"set", "volume", "50"},     {"set", "watch", "0"},         {"set", "fee", "0"},
      {"set", "autosave", "1"},    {"set", "savepath", ""},       {"set", "cutpath", ""},
      {"roomset", "withvip", "0"}, {"roomset", "psd", "0"},       {"roomset", "flagnet", "0"},
      {"roomset", "password", ""}, {"roomset", "net", "0"},       {"roomset", "flaggold", "0"},
      {"roomset", "gold", "0"},    {"roomset", "flagscore", "0"}, {"roomset", "score", "0"},
      {"roomset", "sameip", "1"},  {"roomset", "invite", "0"},
  };
  // The lists are compared entry by entry, as section, key and value, so the order counts as well:
  // nine keys in "set", then eleven in "roomset".
  EXPECT_EQ(Entries(File()), expected);
  const SetOptions o = ReadSetOptions(Path());
  EXPECT_TRUE(o.sound);
  EXPECT_FALSE(o.music);
  EXPECT_EQ(o.volume, 50);
  EXPECT_TRUE(o.autosave);
  EXPECT_FALSE(o.watch || o.fee);
}

// A file that can be read is left alone even if keys are missing, and a missing key reads as zero
// or off, not as its first sign-in default: volume is 0 here and not 50, and sound is off although
// a new file turns it on.
TEST_F(UserSettingsTest, AnExistingFileIsNotRewrittenAndMissingKeysReadZero) {
  fs::create_directories(File().parent_path());
  const std::string text = "[set]\r\nmusic=2\r\n[config]\r\nremind=100\r\n";
  WriteFile(File(), text);
  EXPECT_EQ(Prepare(program_, "alice"), Prepared::kFound);
  EXPECT_EQ(ReadFile(File()), text);
  const SetOptions o = ReadSetOptions(Path());
  EXPECT_TRUE(o.music);  // "2" reads as on
  EXPECT_FALSE(o.sound);
  EXPECT_EQ(o.volume, 0);
  EXPECT_FALSE(fs::exists(File().string() + ".bak"));
}

TEST_F(UserSettingsTest, ADamagedFileIsKeptAsBakAndTheDefaultsTakeItsPlace) {
  // The explicit length keeps the zeros, since building a string from the bare literal would stop
  // at the first one. The text takes 16 bytes, so 18 keeps two zeros after it.
  const std::string cases[] = {
      std::string("[set]\r\nmusic=1\r\n\0\0\0\0", 18),  // zeros after a crash
      "\x01\x02garbage\xFF",                            // no text at all
      "music=1\r\nsound=0\r\n",                         // no section
      "",                                               // empty
  };
  for (const std::string& damaged : cases) {
    // Each case starts without the folder, so the .bak compared below cannot be the one from the
    // case before.
    fs::remove_all(root_ / "program" / "UserConfig");
    fs::create_directories(File().parent_path());
    WriteFile(File(), damaged);
    EXPECT_EQ(Prepare(program_, "alice"), Prepared::kRecovered) << damaged;
    EXPECT_EQ(ReadFile(File().string() + ".bak"), damaged);
    // Nothing of the damaged file is merged in: even the one with a readable music=1 is replaced
    // by the full set of twenty.
    EXPECT_EQ(Entries(File()).size(), 20u);
    EXPECT_EQ(ReadSetOptions(Path()).volume, 50);
    EXPECT_EQ(Prepare(program_, "alice"), Prepared::kFound);  // the defaults stay
  }
}

// The numbers and switches all differ from the first sign-in defaults, so a key that was silently
// not written would read back as its old value and fail. The folder name in GBK checks that bytes
// outside ASCII come back unchanged.
TEST_F(UserSettingsTest, EverySettingRoundTrips) {
  ASSERT_EQ(Prepare(program_, "alice"), Prepared::kCreated);
  SetOptions o;
  o.music = true;
  o.sound = false;
  o.volume = 73;
  o.watch = true;
  o.fee = true;
  o.autosave = false;
  o.savePath = program_ + "\xB4\xE6\xC5\xCC";  // GBK folder name
  o.cutPath = program_ + "shots";
  for (SettingKey key : {kMusic, kSound, kVolume, kAutosave, kWatch, kSavePath, kCutPath, kFee})
    EXPECT_TRUE(WriteSetting(Path(), key, o)) << key;
  const SetOptions r = ReadSetOptions(Path());
  EXPECT_EQ(
      std::tie(r.music, r.sound, r.volume, r.watch, r.fee, r.autosave, r.savePath, r.cutPath),
      std::tie(o.music, o.sound, o.volume, o.watch, o.fee, o.autosave, o.savePath, o.cutPath));
  // Keys keep their places; the file still has twenty of them.
  EXPECT_EQ(Entries(File()).size(), 20u);
  // Entry 2 is music because openmail and sound come before it; a key written again at the end of
  // the section would move.
  EXPECT_EQ(std::get<2>(Entries(File())[2]), "1");  // music
}

TEST_F(UserSettingsTest, OneWriteTouchesOnlyItsKey) {
  ASSERT_EQ(Prepare(program_, "alice"), Prepared::kCreated);
  SetOptions o = ReadSetOptions(Path());
  o.music = true;
  // WriteSetting is given the whole structure but must store just the member named by the key, so
  // this change has to be lost.
  o.sound = false;  // not written below
  ASSERT_TRUE(WriteSetting(Path(), kMusic, o));
  const SetOptions r = ReadSetOptions(Path());
  EXPECT_TRUE(r.music);
  EXPECT_TRUE(r.sound);
}

// A stored folder is kept only if it is an absolute path to an existing folder. Otherwise the
// default, such as program_ + "save/alice", is created and also written back into the settings
// file. Both keys get the same stored value, so each case checks the save folder and the cut
// folder together.
TEST_F(UserSettingsTest, LoadedFoldersKeepThePlayersChoiceAndReplaceWhatIsGone) {
  const std::string chosen = (root_ / "chosen").string();
  fs::create_directories(chosen);
  WriteFile(root_ / "plain.txt", "x");
  struct Case {
    const char* name;
    std::string stored;  // "savepath" before the load
    bool kept;
  };
  const std::vector<Case> cases = {
      {"empty, as a first sign-in writes it", "", false},
      {"an existing folder the player chose", chosen, true},
      {"a folder deleted since", (root_ / "gone").string(), false},
      {"a file, not a folder", (root_ / "plain.txt").string(), false},
      {"a relative path", "chosen", false},
  };
  for (const Case& c : cases) {
    // Without the settings file Prepare has to report kCreated again, and without the two default
    // folders the last check can tell whether this case created them.
    fs::remove(File());
    fs::remove_all(root_ / "program" / "save");
    fs::remove_all(root_ / "program" / "cut");
    ASSERT_EQ(Prepare(program_, "alice"), Prepared::kCreated) << c.name;
    SetOptions o;
    o.savePath = c.stored;
    o.cutPath = c.stored;
    ASSERT_TRUE(WriteSetting(Path(), kSavePath, o));
    ASSERT_TRUE(WriteSetting(Path(), kCutPath, o));
    const Folders folders = LoadFolders(program_, "alice");
    const std::string save = c.kept ? c.stored : program_ + "save/alice";
    const std::string cut = c.kept ? c.stored : program_ + "cut/alice";
    EXPECT_EQ(folders.savePath, save) << c.name;
    EXPECT_EQ(folders.cutPath, cut) << c.name;
    EXPECT_TRUE(fs::is_directory(save)) << c.name;
    EXPECT_TRUE(fs::is_directory(cut)) << c.name;
    const SetOptions r = ReadSetOptions(Path());
    EXPECT_EQ(r.savePath, save) << c.name;
    EXPECT_EQ(r.cutPath, cut) << c.name;
    // A player's own folder must not cause the default one to be created beside it.
    EXPECT_EQ(fs::exists(root_ / "program" / "save"), !c.kept) << c.name;
  }
}

// The account becomes part of a file name, so separators and ".." could lead to another folder. A
// backslash is refused as well, although it is an ordinary character in names on this platform.
// Such an account gets an empty path and a failed Prepare, and LoadFolders creates no folder for
// it.
TEST_F(UserSettingsTest, AccountsThatAreNoPlainNameGetNoFile) {
  for (const char* account : {"", "..", "../alice", "a/b", "a\\b"}) {
    EXPECT_EQ(FilePath(program_, account), "") << account;
    EXPECT_EQ(Prepare(program_, account), Prepared::kFailed) << account;
    EXPECT_EQ(LoadFolders(program_, account).savePath, "") << account;
  }
  EXPECT_FALSE(fs::exists(root_ / "alice.ini"));
  EXPECT_FALSE(fs::exists(root_ / "program" / "save"));
}

TEST_F(UserSettingsTest, TablePasswordIsSealedAndReadsBack) {
  ASSERT_EQ(Prepare(program_, "alice"), Prepared::kCreated);
  RoomOptions o;
  o.psd = true;
  o.flagNet = true;
  o.password = "secret42";
  o.net = 30;
  o.flagGold = true;
  o.gold = 100000;
  o.flagScore = false;
  // The score is negative and its flag is off, yet it must come back: a switched-off limit keeps
  // its number.
  o.score = -5;
  o.invite = 2;
  ASSERT_TRUE(WriteRoomOptions(Path(), o));
  // Searches the raw bytes of the file, so the password would be found under whatever key it
  // stood.
  EXPECT_EQ(ReadFile(File()).find("secret42"), std::string::npos);
  const RoomOptions r = ReadRoomOptions(Path());
  EXPECT_EQ(std::tie(r.psd, r.flagNet, r.password, r.net, r.flagGold, r.gold, r.flagScore, r.score,
                     r.invite),
            std::tie(o.psd, o.flagNet, o.password, o.net, o.flagGold, o.gold, o.flagScore, o.score,
                     o.invite));
  // "withvip" and "sameip" are never written by a save.
  EXPECT_EQ(Entries(File()).size(), 20u);
}

// A password stored as plain text is returned as it stands, and writing the same options back
// replaces it by the sealed form, which must still read as "abc123".
TEST_F(UserSettingsTest, APlainTablePasswordStillReads) {
  fs::create_directories(File().parent_path());
  WriteFile(File(), "[roomset]\r\npassword=abc123\r\nnet=7\r\n");
  const RoomOptions r = ReadRoomOptions(Path());
  EXPECT_EQ(r.password, "abc123");
  EXPECT_EQ(r.net, 7);
  EXPECT_TRUE(WriteRoomOptions(Path(), r));  // the next save seals it
  EXPECT_EQ(ReadFile(File()).find("abc123"), std::string::npos);
  EXPECT_EQ(ReadRoomOptions(Path()).password, "abc123");
}

TEST_F(UserSettingsTest, APasswordThatCannotBeSealedIsNeverStored) {
  ASSERT_EQ(Prepare(program_, "alice"), Prepared::kCreated);
  // A key file that others may read is refused, so nothing can be sealed.
  const fs::path key = root_ / "open.key";
  WriteFile(key, std::string(32, 'k'));
  fs::permissions(key, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  SetDataProtectionKeyPath(key.string());
  // The whole file is compared with this copy, because a refused save must change nothing: net=9
  // is not stored either, although only the password is the obstacle.
  const std::string before = ReadFile(File());
  RoomOptions o;
  o.password = "secret42";
  o.net = 9;
  EXPECT_FALSE(WriteRoomOptions(Path(), o));
  EXPECT_EQ(ReadFile(File()), before);
  o.password.clear();  // no password: nothing to seal
  EXPECT_TRUE(WriteRoomOptions(Path(), o));
  EXPECT_EQ(ReadRoomOptions(Path()).net, 9);
}

}  // namespace

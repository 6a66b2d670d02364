// Saved accounts: the list order, the sealed user.data round trip, damaged and old files
// read as no saved account, the 2048-byte list block and the key file's mode.
#include "lobby/sign_in/saved_accounts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "tests/support/child_probe.h"
#include "utility/crypto/crypto_libraries_testing.h"
#include "utility/crypto/data_protection.h"
#include "utility/crypto/xor_scrambler.h"

namespace fs = std::filesystem;

namespace {

// Runs SavedAccounts against real files and checks both what it returns and the raw bytes it
// leaves on disk. Each fixture test has its own program folder and key path, calls Save, and then
// reads back through Load, ReadAccountList or ReadFile. The key path is shared state outside the
// fixture, set before a test body runs and reset after it. The missing-library case needs a
// process of its own, so the last test starts the probe as a child and hands it the folder and key
// through environment variables.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream closes at the end of the statement, so the bytes are on disk before the
// next call reads them. Truncation keeps the tail of an earlier, longer case out of a shorter one.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The list file's exact image: the text, then NULs up to the block size. "a,b,c" gives 5 bytes of
// text and 2043 NULs. The text must not be longer than the block, or the result grows past it.
std::string ListBlock(const std::string& text) {
  std::string block(SavedAccounts::kListBlockSize, '\0');
  block.replace(0, text.size(), text);
  return block;
}

class SavedAccountsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep concurrent runs and neighbouring tests out of each
    // other's files.
    root_ = fs::temp_directory_path() /
            ("saved_accounts_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "program");
    program_ = (root_ / "program").string() + "/";
    // Nothing here creates "home", so a key can be stored only if sealing makes the folder as
    // well.
    keyPath_ = (root_ / "home" / "data.key").string();
    SetDataProtectionKeyPath(keyPath_);
  }
  void TearDown() override {
    // The key path outlives the fixture, so it is replaced before the folder it points into is
    // removed.
    SetDataProtectionKeyPath(std::string());
    fs::remove_all(root_);
  }
  // Only names the path. Tests that plant files must create the folder first; the others leave
  // that to Save.
  fs::path Folder() const { return fs::path(program_) / "UserConfig"; }

  fs::path root_;
  std::string program_;
  std::string keyPath_;
};

// A FIFO where the account list or the saved account should be must not hang start-up:
// it reads as no list and no saved account.
TEST_F(SavedAccountsTest, FifoInPlaceOfTheFilesIsIgnored) {
  fs::create_directories(Folder());
  for (const char* name : {SavedAccounts::kListFile, SavedAccounts::kUserFile})
    ASSERT_EQ(::mkfifo((Folder() / name).c_str(), 0600), 0) << name;
  // The read runs on its own thread so that this one can time it. Without launch::async the call
  // could be deferred, and wait_for would then return at once without having run it.
  auto read = std::async(std::launch::async, [this] {
    return std::make_pair(SavedAccounts::ReadAccountList(program_),
                          SavedAccounts::Load(program_, "typed", "digest").account);
  });
  if (read.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
    ADD_FAILURE() << "reading the saved accounts blocked on a FIFO";
    for (const char* name : {SavedAccounts::kListFile, SavedAccounts::kUserFile}) {
      // Opening the write end releases a reader blocked in open, and closing it gives that reader
      // end of file, so that get() below can return. O_NONBLOCK makes this open fail instead of
      // blocking when no reader is there.
      const int writer = ::open((Folder() / name).c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0)
        ::close(writer);
    }
  }
  const auto [list, account] = read.get();
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(account, "typed");
}

TEST_F(SavedAccountsTest, SavedAccountGoesFirstAndOthersKeepTheirOrder) {
  // Saving "a" over "b,a,c" moves it to the front and leaves b and c in order; the unknown "d" is
  // put in front of all three. In "b,,c" the empty field counts as an entry and survives, hence
  // the closing comma in "c,b,".
  const struct {
    const char* oldList;  // nullptr: no file
    const char* account;
    const char* newList;
  } cases[] = {
      {"b,a,c", "a", "a,b,c"}, {"b,a,c", "d", "d,b,a,c"}, {nullptr, "a", "a"},
      {"", "a", "a"},          {"a", "a", "a"},           {"b,,c", "c", "c,b,"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.account);
    // Starts each case without the folder, so the nullptr case also shows that Save creates it.
    fs::remove_all(Folder());
    if (c.oldList) {
      fs::create_directories(Folder());
      WriteFile(Folder() / "recorduser.data", ListBlock(c.oldList));
    }
    SavedAccounts::Save(program_, c.account, "");
    EXPECT_EQ(ReadFile(Folder() / "recorduser.data"), ListBlock(c.newList));
  }
}

TEST_F(SavedAccountsTest, RememberedAccountAndDigestComeBack) {
  const std::string hash = "E10ADC3949BA59ABBE56E057F20F883E";
  SavedAccounts::Save(program_, "player1", hash);
  SavedAccounts::Save(program_, "玩家", "");
  SavedAccounts::Save(program_, "player2", hash);

  const std::string sealed = ReadFile(Folder() / "user.data");
  EXPECT_EQ(sealed.find(hash), std::string::npos) << "the digest is never stored in the clear";
  EXPECT_EQ(sealed.find("player2"), std::string::npos);

  const SavedAccounts::Loaded loaded = SavedAccounts::Load(program_);
  EXPECT_EQ(loaded.account, "player2");
  EXPECT_EQ(loaded.passwordHash, hash);
  EXPECT_EQ(loaded.comboItems, (std::vector<std::string>{"player2", "玩家", "player1"}));

  // Saving without the digest forgets it.
  SavedAccounts::Save(program_, "player2", "");
  // The arguments are deliberately different from the saved values: a readable file overrides
  // both, and its empty digest replaces "y" instead of leaving it.
  const SavedAccounts::Loaded forgotten = SavedAccounts::Load(program_, "x", "y");
  EXPECT_EQ(forgotten.account, "player2");
  EXPECT_EQ(forgotten.passwordHash, "");
}

TEST_F(SavedAccountsTest, UnusableUserFilesLeaveTheCallersValues) {
  fs::create_directories(Folder());
  SavedAccounts::Save(program_, "a,b", "HASH");  // a comma in the account: three fields
  // Read before the next Save, which writes the same file again.
  const std::string threeFields = ReadFile(Folder() / "user.data");
  SavedAccounts::Save(program_, "good", "HASH");
  std::string damaged = ReadFile(Folder() / "user.data");
  // One flipped bit in the middle of the sealed bytes must be enough to make the whole file
  // unusable.
  damaged[damaged.size() / 2] ^= 0x20;
  // The older form: the text scrambled with the shared key, which is no longer trusted.
  const std::string oldText = "good,HASH";
  std::string scrambled(oldText.size(), '\0');
  XorBuffer(oldText.size(), scrambled.data(), oldText.data(), SCRAMBLE_KEY);

  const std::string cases[] = {threeFields, damaged, scrambled, "", std::string(100000, 'x')};
  for (const std::string& bytes : cases) {
    WriteFile(Folder() / "user.data", bytes);
    const SavedAccounts::Loaded loaded = SavedAccounts::Load(program_, "typed", "digest");
    EXPECT_EQ(loaded.account, "typed");
    EXPECT_EQ(loaded.passwordHash, "digest");
    ASSERT_FALSE(loaded.comboItems.empty());
    // The account in use heads the choices even when it came from the caller and not from the
    // file.
    EXPECT_EQ(loaded.comboItems.front(), "typed");
  }
  // Another user's seal cannot be opened either.
  SavedAccounts::Save(program_, "mine", "HASH");
  // The file just saved was sealed under the first key; from here on a different key file is used.
  SetDataProtectionKeyPath((root_ / "other.key").string());
  const SavedAccounts::Loaded foreign = SavedAccounts::Load(program_, "", "");
  EXPECT_EQ(foreign.account, "");
  EXPECT_EQ(foreign.passwordHash, "");
}

TEST_F(SavedAccountsTest, AnAccountTooLongToRememberForgetsThePreviousOne) {
  SavedAccounts::Save(program_, "previous", "HASH");
  const std::string longAccount(SavedAccounts::kMaxUserText, 'a');  // with "," one too many
  SavedAccounts::Save(program_, longAccount, "");
  const SavedAccounts::Loaded loaded = SavedAccounts::Load(program_, "typed", "digest");
  EXPECT_EQ(loaded.account, "typed");
  EXPECT_EQ(loaded.passwordHash, "digest");
  // The list has its own, larger limit, so the name that could not be remembered still goes to its
  // front.
  EXPECT_EQ(SavedAccounts::ReadAccountList(program_).front(), longAccount);
}

TEST_F(SavedAccountsTest, FirstRunLeavesOutputsAndCreatesAnEmptyList) {
  fs::create_directories(Folder());
  const SavedAccounts::Loaded loaded = SavedAccounts::Load(program_);
  EXPECT_EQ(loaded.account, "");
  EXPECT_EQ(loaded.passwordHash, "");
  // The empty account is itself the one entry, so the choices are not an empty vector.
  EXPECT_EQ(loaded.comboItems, std::vector<std::string>{""});
  ASSERT_TRUE(fs::exists(Folder() / "recorduser.data"));
  // Load creates the list file with no bytes at all; the padded block appears only with a Save.
  EXPECT_EQ(fs::file_size(Folder() / "recorduser.data"), 0u);
  EXPECT_FALSE(fs::exists(Folder() / "user.data"));
}

TEST_F(SavedAccountsTest, ExistingLowerCaseFolderIsUsed) {
  fs::create_directories(fs::path(program_) / "userconfig");
  SavedAccounts::Save(program_, "lower", "H");
  EXPECT_TRUE(fs::exists(fs::path(program_) / "userconfig" / "user.data"));
  // Where names are case-sensitive both folders could stand side by side, and accounts would be
  // split between them.
  EXPECT_FALSE(fs::exists(fs::path(program_) / "UserConfig"));
  EXPECT_EQ(SavedAccounts::Load(program_).account, "lower");
}

TEST_F(SavedAccountsTest, FullListDropsTheOldestAccounts) {
  fs::create_directories(Folder());
  std::string oldList;
  std::vector<std::string> accounts;
  // Every name is 10 bytes, plus a comma from the second on. The loop stops at 187 names and 2056
  // bytes; cutting at the last comma leaves 186 names in 2045 bytes.
  for (int i = 0; oldList.size() < SavedAccounts::kListBlockSize - 1; ++i) {
    accounts.push_back("account" + std::to_string(100 + i));
    oldList += (oldList.empty() ? "" : ",") + accounts.back();
  }
  oldList.resize(oldList.rfind(','));  // whole accounts only, under 2048 bytes
  accounts.pop_back();
  WriteFile(Folder() / "recorduser.data", ListBlock(oldList));

  // These 32 bytes and a comma would make 2078, over the 2047 available, so at least three old
  // names of 11 bytes each have to go.
  const std::string newcomer = "newcomer_with_a_rather_long_name";
  SavedAccounts::Save(program_, newcomer, "");
  const std::string block = ReadFile(Folder() / "recorduser.data");
  ASSERT_EQ(block.size(), SavedAccounts::kListBlockSize);
  const std::string text = block.substr(0, block.find('\0'));
  // One byte of the block stays free for the NUL that ends the text.
  EXPECT_LE(text.size(), SavedAccounts::kListBlockSize - 1);
  const std::vector<std::string> list = SavedAccounts::ReadAccountList(program_);
  ASSERT_GE(list.size(), 2u);
  EXPECT_EQ(list.front(), newcomer);
  // The kept accounts are the most recent ones, in order; the dropped ones are the last.
  for (size_t i = 1; i < list.size(); ++i)
    EXPECT_EQ(list[i], accounts[i - 1]);
  EXPECT_LT(list.size() - 1, accounts.size());
}

TEST_F(SavedAccountsTest, KeyFileIsPrivate) {
  SavedAccounts::Save(program_, "someone", "HASH");
  struct stat st {};
  ASSERT_EQ(::stat(keyPath_.c_str(), &st), 0);
  // The mask drops the file type bits. Whoever can read this key can open user.data, so group and
  // others get no access.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The program folder and key file of the test that starts the probe below.
constexpr char kProbeProgram[] = "SAVED_ACCOUNTS_PROBE_PROGRAM";
constexpr char kProbeKey[] = "SAVED_ACCOUNTS_PROBE_KEY";

// Without libsodium: the remembered account cannot be read, and a sign-in's save keeps the
// file as it is rather than emptying it.
TEST(SavedAccountsWithoutSodium, Probe) {
  if (!testsupport::InProbeChild("SavedAccountsWithoutSodium.Probe"))
    GTEST_SKIP() << "runs in the child of TheSavedAccountOutlivesAMissingSodium";
  // Done only in the child, so the parent keeps libsodium for its own Save before and Load after.
  crypto_libraries::SetLibraryNamesForTesting(nullptr, "libsodium.so.missing-for-test");
  const char* program = std::getenv(kProbeProgram);
  const char* key = std::getenv(kProbeKey);
  if (!program || !key)
    testsupport::EndProbe(false);
  SetDataProtectionKeyPath(key);
  const SavedAccounts::Loaded loaded = SavedAccounts::Load(program, "typed", "");
  SavedAccounts::Save(program, "player2", "FEDCBA9876543210FEDCBA9876543210");
  // The child judges only what Load returned; whether Save left the file alone is for the parent
  // to compare.
  testsupport::EndProbe(loaded.account == "typed" && loaded.passwordHash.empty());
}

TEST_F(SavedAccountsTest, TheSavedAccountOutlivesAMissingSodium) {
  const std::string hash = "0123456789ABCDEF0123456789ABCDEF";
  SavedAccounts::Save(program_, "player1", hash);
  const std::string before = ReadFile(Folder() / SavedAccounts::kUserFile);
  // An empty file here would let the comparison after the probe pass without proving anything.
  ASSERT_FALSE(before.empty());
  setenv(kProbeProgram, program_.c_str(), 1);
  setenv(kProbeKey, keyPath_.c_str(), 1);
  const std::optional<int> code = testsupport::RunProbe("SavedAccountsWithoutSodium.Probe");
  unsetenv(kProbeProgram);
  unsetenv(kProbeKey);
  EXPECT_EQ(code, testsupport::kProbePassed);
  EXPECT_EQ(ReadFile(Folder() / SavedAccounts::kUserFile), before);
  // Back with the library, the account and its digest are still there.
  const SavedAccounts::Loaded loaded = SavedAccounts::Load(program_, "", "");
  EXPECT_EQ(loaded.account, "player1");
  EXPECT_EQ(loaded.passwordHash, hash);
}

}  // namespace

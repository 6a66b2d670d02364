// Per-user data protection: round trips, refusal of changed or foreign blocks, and the key
// file's creation, mode and checks.
#include "utility/crypto/data_protection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Gives each test a key path of its own under a fresh root. The path is a setting shared by the
// whole process, so tests here cannot run side by side in threads. Its two parent folders do not
// exist yet, so the first ProtectData has to make them along with the key.
class DataProtectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep parallel runs of the test program out of each other's
    // folders.
    root_ = fs::temp_directory_path() /
            ("dp_test_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that crashed under the same process id could have left a key here.
    fs::remove_all(root_);
    keyPath_ = (root_ / "nested" / "dir" / "user.key").string();
    SetDataProtectionKeyPath(keyPath_);
  }
  void TearDown() override {
    SetDataProtectionKeyPath(std::string());
    fs::remove_all(root_);
  }

  fs::path root_;
  std::string keyPath_;
};

TEST_F(DataProtectionTest, RoundTripsAnyBytes) {
  // The fourth text starts with a zero byte, so its length of 8 is given; without it the string
  // would end up empty.
  const std::string cases[] = {"", "abc,0123456789ABCDEF0123456789ABCDEF", "账号,",
                               std::string("\0\x01\xFF zero", 8), std::string(5000, 'x')};
  for (const std::string& plain : cases) {
    std::string sealed;
    ASSERT_EQ(ProtectData(plain, &sealed), Protection::kDone);
    // An empty text has no bytes to show; any two bytes searched for instead would turn up in
    // the random nonce and tag about once in 1,700 runs.
    if (!plain.empty()) {
      EXPECT_EQ(sealed.find(plain), std::string::npos) << "the bytes must not appear in the clear";
    }
    // Starting from a non-empty value proves that opening the sealed empty text really writes the
    // output.
    std::string back = "untouched";
    ASSERT_EQ(UnprotectData(sealed, &back), Protection::kDone);
    EXPECT_EQ(back, plain);
  }
}

TEST_F(DataProtectionTest, EqualInputsGiveDifferentBlocks) {
  std::string a, b;
  ASSERT_EQ(ProtectData("same", &a), Protection::kDone);
  ASSERT_EQ(ProtectData("same", &b), Protection::kDone);
  // Equal blocks would show a reader of the stored data that two texts are the same; the random
  // nonce in each block prevents it.
  EXPECT_NE(a, b);
}

TEST_F(DataProtectionTest, KeyFileIsCreatedOnceWithOwnerOnlyMode) {
  std::string sealed;
  ASSERT_EQ(ProtectData("x", &sealed), Protection::kDone);
  struct stat st {};
  ASSERT_EQ(::stat(keyPath_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);
  struct stat folder {};
  ASSERT_EQ(::stat((root_ / "nested" / "dir").c_str(), &folder), 0);
  // The mask 077 keeps only the group and other bits, so the owner's bits may be anything.
  EXPECT_EQ(folder.st_mode & 077, 0u) << "the key's folder is private too";
  const std::string before = [&] {
    std::ifstream in(keyPath_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  // The second call must reuse the key: with a replaced one, blocks sealed earlier could no longer
  // be opened.
  ASSERT_EQ(ProtectData("y", &sealed), Protection::kDone);
  std::ifstream in(keyPath_, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
  // No temporary files are left beside the key.
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "nested" / "dir"), {}), 1);
}

TEST_F(DataProtectionTest, ConcurrentFirstUsersShareOneKey) {
  // Sized before the threads start, so each thread writes its own element and needs no lock.
  std::vector<std::string> sealed(8);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < sealed.size(); ++i)
    threads.emplace_back([&sealed, i] { (void)ProtectData("t" + std::to_string(i), &sealed[i]); });
  for (auto& t : threads)
    t.join();
  // No key exists when the threads start, so they compete to create it. A thread that sealed with
  // a key other than the one left in the file shows up here as a block that does not open.
  for (size_t i = 0; i < sealed.size(); ++i) {
    std::string plain;
    EXPECT_EQ(UnprotectData(sealed[i], &plain), Protection::kDone) << i;
    EXPECT_EQ(plain, "t" + std::to_string(i));
  }
}

TEST_F(DataProtectionTest, RefusesChangedTruncatedAndForeignBlocks) {
  std::string sealed;
  ASSERT_EQ(ProtectData("account,HASH", &sealed), Protection::kDone);
  std::vector<std::string> bad;
  for (size_t i : {size_t(0), size_t(5), size_t(30), sealed.size() - 1}) {
    std::string changed = sealed;
    // Flipping the lowest bit always gives a different byte, so no changed block can equal the
    // original.
    changed[i] = static_cast<char>(changed[i] ^ 0x01);
    bad.push_back(changed);
  }
  bad.push_back(sealed.substr(0, sealed.size() - 1));
  bad.push_back(sealed.substr(0, 10));
  bad.push_back("");
  bad.push_back("account,HASH");  // a plain text is no block
  for (const std::string& block : bad) {
    std::string plain = "untouched";
    EXPECT_EQ(UnprotectData(block, &plain), Protection::kFailed);
    // The output is written only on success; a refused block leaves the caller's string as it was.
    EXPECT_EQ(plain, "untouched");
  }
  // Another user's key (another key file) cannot open it.
  SetDataProtectionKeyPath((root_ / "other.key").string());
  std::string other;
  // Sealing under the new path creates a key there, so the refusal below comes from a wrong key
  // and not from a missing one.
  ASSERT_EQ(ProtectData("z", &other), Protection::kDone);
  std::string plain;
  EXPECT_EQ(UnprotectData(sealed, &plain), Protection::kFailed);
}

TEST_F(DataProtectionTest, OpeningNeverCreatesAKey) {
  std::string sealed;
  ASSERT_EQ(ProtectData("x", &sealed), Protection::kDone);
  fs::remove(keyPath_);
  std::string plain;
  // A new key could not open the old block anyway, so a missing key is a plain failure.
  EXPECT_EQ(UnprotectData(sealed, &plain), Protection::kFailed);
  EXPECT_FALSE(fs::exists(keyPath_));
}

TEST_F(DataProtectionTest, KeyFilesOthersCouldReadOrOfWrongSizeAreNotUsed) {
  std::string sealed;
  ASSERT_EQ(ProtectData("x", &sealed), Protection::kDone);
  // The owner may lack write permission (0400), but one bit for group or others is enough for
  // refusal, even write without read (0620).
  const struct {
    mode_t mode;
    bool usable;
  } modes[] = {{0600, true}, {0400, true}, {0640, false}, {0604, false}, {0620, false}};
  for (const auto& m : modes) {
    ASSERT_EQ(::chmod(keyPath_.c_str(), m.mode), 0);
    std::string plain, resealed;
    EXPECT_EQ(UnprotectData(sealed, &plain) == Protection::kDone, m.usable) << std::oct << m.mode;
    // Sealing must fail too, and not put a new key in place of the refused one.
    EXPECT_EQ(ProtectData("x", &resealed) == Protection::kDone, m.usable) << std::oct << m.mode;
  }
  // Back to an accepted mode, so that only the size, now 32 + 4 = 36 bytes, can cause the failure.
  ASSERT_EQ(::chmod(keyPath_.c_str(), 0600), 0);
  { std::ofstream(keyPath_, std::ios::app) << "more"; }
  std::string plain;
  EXPECT_EQ(UnprotectData(sealed, &plain), Protection::kFailed);
  // A link in the key's place is not followed.
  fs::remove(keyPath_);
  // The target has the right size and mode, so the link itself is the only reason left to refuse.
  const std::string target = (root_ / "target.key").string();
  { std::ofstream(target, std::ios::binary) << std::string(32, 'k'); }
  ::chmod(target.c_str(), 0600);
  fs::create_symlink(target, keyPath_);
  EXPECT_EQ(ProtectData("x", &plain), Protection::kFailed);
}

}  // namespace

// The module catalogue the build writes into the program folder lets the player into the
// rooms of every sample game: the lobby's module check answers "go" for each of them, with
// the installed-version file a fresh installation has and without one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "lobby/room/room_entry.h"
#include "platform/ui/message_queue.h"
#include "tests/update/update_test_support.h"
#include "update/novate_proxy.h"

namespace {

namespace fs = std::filesystem;

class SampleGamesCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    updatetest::UsePrivateRuntimeFolder();
    folder_ = fs::temp_directory_path() / ("games-catalogue-" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "config");
    const fs::path built = fs::path(TEST_BINARY_DIR) / "bin" / "versioncombine.zip";
    ASSERT_TRUE(fs::exists(built)) << built;
    fs::copy_file(built, folder_ / "versioncombine.zip");
  }
  void TearDown() override {
    proxy_.reset();
    platform::MessageQueue::Current().PumpPending();
    platform::MessageQueue::Current().ClearQuit();
    fs::remove_all(folder_);
  }

  // The update client as the sign-in makes it once the configuration package is in.
  Novate::INovateProxy* Proxy() {
    proxy_.reset();
    platform::MessageQueue::Current().PumpPending();
    const std::string program = folder_.string() + "/";
    proxy_ = Novate::MakeNovateProxy(program);
    EXPECT_TRUE(proxy_->Init());
    proxy_->SetLowerCaseKeys(1);
    EXPECT_TRUE(proxy_->LoadVersionCombine(program + "versioncombine.zip"));
    return proxy_.get();
  }

  fs::path folder_;
  std::unique_ptr<Novate::INovateProxy> proxy_;
};

TEST_F(SampleGamesCatalogueTest, EverySampleGameIsCurrent) {
  // What the run script writes for a new installation, and no file at all.
  const struct {
    const char* versionsFile;
  } installs[] = {{"[VERSIONS]\r\nlobby=1.0.0.1\r\n"}, {nullptr}};
  const struct {
    const char* name;
    const char* key;
  } games[] = {{"比大小", "tablesample"}, {"录像比大小", "zelpo"}, {"示例程序", "exesample"}};
  for (const auto& install : installs) {
    fs::remove(folder_ / "config" / "versions.dat");
    if (install.versionsFile)
      std::ofstream(folder_ / "config" / "versions.dat", std::ios::binary) << install.versionsFile;
    Novate::INovateProxy* proxy = Proxy();
    for (const auto& game : games) {
      SCOPED_TRACE(std::string(game.key) + (install.versionsFile ? " installed" : " no file"));
      EXPECT_EQ(proxy->CheckModule(game.name, game.key, 0), Novate::kCheckCurrent);
      const lobby::ModuleCheck check = lobby::CheckGameModule(proxy, game.name, game.key);
      EXPECT_TRUE(check.go);
      EXPECT_EQ(check.text, "");
    }
    // A key the catalogue does not list still stops the player.
    const lobby::ModuleCheck unknown = lobby::CheckGameModule(proxy, "象棋", "chess");
    EXPECT_FALSE(unknown.go);
    EXPECT_EQ(unknown.text, "无法连接更新服务器");
  }
}

}  // namespace

// The game classes' pictures at the lobby's entry: the entry never waits for one (a picture
// still being decoded when the lobby is entered is drawn once it comes).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "lobby/room/class_show_wnd.h"
#include "lobby/room/room_wnd.h"
#include "platform/files.h"
#include "platform/gfx/picture_file.h"
#include "tests/lobby/main_window_fixture.h"
#include "utility/draw/picture_cache_testing.h"

namespace lobby {
namespace {

namespace fs = std::filesystem;

// Decodes of the bytes in `g_slow` wait until `g_release` is set.
std::mutex g_lock;
std::vector<std::string> g_slow;
std::atomic<bool> g_release{true};

void HoldSlowDecodes(std::string_view bytes) {
  {
    std::lock_guard<std::mutex> guard(g_lock);
    if (std::find(g_slow.begin(), g_slow.end(), bytes) == g_slow.end())
      return;
  }
  while (!g_release.load())
    std::this_thread::yield();
}

class EntryClassPicturesTest : public lobby_test::MainWindowTest {
 protected:
  void TearDown() override {
    g_release = true;
    Utility::SetDecodeHookForTesting(nullptr);
    MainWindowTest::TearDown();
  }
  // The program's skin "resource" is the build's, but for a gamepics folder of its own,
  // which the test writes into.
  std::string OwnGamePictures() {
    const fs::path skin = fs::path(scratch_.Program()) / "resource";
    const fs::path built = lobby_test::BinFolder() / "resource";
    fs::remove(skin);
    fs::create_directory(skin);
    for (const fs::directory_entry& entry : fs::directory_iterator(built))
      if (entry.path().filename() != "gamepics")
        fs::create_directory_symlink(entry.path(), skin / entry.path().filename());
    fs::create_directory(skin / "gamepics");
    return (skin / "gamepics").string() + "/";
  }
};

TEST_F(EntryClassPicturesTest, TheEntryDoesNotWaitForTheClassesPictures) {
  const std::string gamepics = OwnGamePictures();
  constexpr int kClasses = 3;
  std::ofstream list(scratch_.Program() + "gamelist.lua");
  list << "version = \"1.0.0.1\"\nclassnum = " << kClasses << "\n";
  for (int i = 1; i <= kClasses; ++i) {
    const std::string file = gamepics + "slow" + std::to_string(i) + ".png";
    platform::Surface picture(40, 40);
    picture.Fill(platform::Argb(255, uint8_t(40 * i), 90, 10));
    ASSERT_TRUE(platform::WritePngFile(file, picture));
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(file, &bytes));
    g_slow.push_back(bytes);
    list << "class0" << i << " = { id = " << i << ", type = 0, classname = \"c" << i
         << "\", pic = \"slow" << i << ".png\" }\n";
  }
  list.close();
  // Every class picture's decoding is held back until the entry is over, or until a minute
  // has passed: an entry that waits for one is then let go, and known to have waited.
  g_release = false;
  Utility::SetDecodeHookForTesting(HoldSlowDecodes);
  std::atomic<bool> entered{false}, watchdogLetGo{false};
  std::thread watchdog([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!entered && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!entered) {
      watchdogLetGo = true;
      g_release = true;
    }
  });

  Open("");
  dlg_->Build();
  // As a sign-in does it: the login reads the entry's pictures ahead, the game list its
  // classes'.
  dlg_->ReadEntryPicturesAhead();
  dlg_->ReadGameCatalogue();
  dlg_->LoadLobbyPictures();
  dlg_->PlaceAndFillClasses();
  dlg_->Show(platform::ShowMode::kShow);
  dlg_->UpdateNow();
  entered = true;
  const bool waited = watchdogLetGo;
  g_release = true;
  watchdog.join();
  EXPECT_FALSE(waited) << "the entry waited for the classes' pictures";

  ASSERT_NE(dlg_->RoomWnd(), nullptr);
  const CClassShowWnd* carousel = dlg_->RoomWnd()->Carousel();
  ASSERT_NE(carousel, nullptr);
  ASSERT_TRUE(lobby_test::PumpUntil([&] { return carousel->TilePicturesHeld() == kClasses; }));
  for (int i = 0; i < kClasses; ++i)
    EXPECT_EQ(carousel->TilePicture(i)->surface.PixelAt(20, 20),
              platform::Argb(255, uint8_t(40 * (i + 1)), 90, 10))
        << i;
}

}  // namespace
}  // namespace lobby

// A configuration package whose lists are far past any real one, signed in through the real
// main window against the local game centre: a face list of 16 MiB is left unread (the
// emoticon picker, built at the entry, has no faces and the log says why), and a game list
// of 999 classes of 999 rooms has its rooms cut at 9,999 long before the sign-in's script
// budget is spent, so the catalogues read after it still get their time.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "controls/face_config.h"
#include "lobby/main_window/sub_windows.h"
#include "lobby/room/face_dlg.h"
#include "lobby/sums/lobby_core.h"
#include "tests/lobby/centre_sign_in.h"
#include "tests/lobby/quiet_lobby_dlg.h"
#include "tests/support/log_capture.h"

namespace {

namespace fs = std::filesystem;

class HostileListsSignInTest : public lobby_test::CentreTest {
 protected:
  void TearDown() override {
    if (dlg_)
      dlg_->Destroy();
    dlg_.reset();
    CentreTest::TearDown();
  }
  // Signs player1 in with the centre's package `kind` ("package <kind>").
  bool SignInWith(const std::string& kind) {
    if (!centre.Order("package " + kind))
      return false;
    dlg_ = std::make_unique<lobby_test::QuietLobbyDlg>(scratch.Program());
    return dlg_->CreateDialog() && lobby_test::SignInPlayer1(*dlg_);
  }
  // The blue skin's folder as the program's own, but for a face folder of its own that a
  // package may write into (the scratch folder's skin is the build's, linked).
  void OwnFaceFolder() {
    const fs::path skin = fs::path(scratch.Program()) / "resource";
    const fs::path built = lobby_test::BinFolder() / "resource";
    fs::remove(skin);
    fs::create_directory(skin);
    for (const fs::directory_entry& entry : fs::directory_iterator(built))
      if (entry.path().filename() != "gif")
        fs::create_directory_symlink(entry.path(), skin / entry.path().filename());
    fs::create_directory(skin / "gif");
    for (const fs::directory_entry& entry : fs::directory_iterator(built / "gif"))
      fs::copy_file(entry.path(), skin / "gif" / entry.path().filename());
  }

  std::unique_ptr<lobby_test::QuietLobbyDlg> dlg_;
  testsupport::LogCapture log_;
};

TEST_F(HostileListsSignInTest, AFaceListOf16MiBIsLeftUnread) {
  OwnFaceFolder();
  ASSERT_TRUE(SignInWith("hugefaces"));
  const std::string list = scratch.Program() + "resource/gif/config.ini";
  ASSERT_GT(fs::file_size(list), controls::kMaxFaceListBytes) << "the package's list is in place";
  auto* picker = dynamic_cast<lobby::CFaceDlg*>(dlg_->SubWnd(lobby::SubWindow::kFace));
  ASSERT_NE(picker, nullptr);
  EXPECT_TRUE(picker->Faces().empty());
  EXPECT_NE(log_.Text().find("ReadFaceLines: " + list + " holds"), std::string::npos);
}

TEST_F(HostileListsSignInTest, AGameListOf999ClassesOf999RoomsLeavesTheBudgetToTheRest) {
  ASSERT_TRUE(SignInWith("hugegamelist"));
  lobby::LobbyCore& core = dlg_->Core();
  // The stock classes, read first, keep their rooms.
  EXPECT_EQ(core.store.GetGameRoomIds(1), (std::vector<int32_t>{101, 102}));
  size_t rooms = 0;
  for (const auto& game : core.store.GetGameInfos())
    rooms += core.store.GetGameRoomIds(game.id).size();
  EXPECT_LE(rooms, 9999u);
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizers make every read several times slower: on a loaded machine the budget
  // may be spent before the cut, which the log then says. Either way the reading stopped.
  const std::string log = log_.Text();
  EXPECT_TRUE(log.find("CLobbyDlg::InitGameList rooms cut at class") != std::string::npos ||
              log.find("CLobbyDlg::InitGameList time budget spent") != std::string::npos);
#else
  EXPECT_EQ(core.store.GetGameInfos().size(), 999u);
  EXPECT_NE(log_.Text().find("CLobbyDlg::InitGameList rooms cut at class"), std::string::npos);
  EXPECT_EQ(log_.Text().find("time budget spent"), std::string::npos);
  EXPECT_GT(core.scripts.LeftNs(), 0u) << "the catalogues after the list found its budget spent";
#endif
}

}  // namespace

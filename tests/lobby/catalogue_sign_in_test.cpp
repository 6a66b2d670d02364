// The module catalogue of the sign-in's configuration package is read off the
// user-interface thread, with the package: a large catalogue never stalls the window, and
// the update client is handed it read. The game list is read before the authentication's
// answer; the pictures only the lobby shows wait for the lobby login.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "lobby/main_window/main_window_paint.h"
#include "lobby/room/class_show_wnd.h"
#include "lobby/room/room_wnd.h"
#include "platform/files.h"
#include "utility/draw/picture.h"
#include "utility/draw/picture_cache.h"
#include "utility/draw/picture_cache_testing.h"

#include "lobby/sign_in/sign_in.h"
#include "lobby/sums/lobby_core.h"
#include "tests/lobby/centre_sign_in.h"
#include "tests/lobby/checking_novate_test.h"
#include "update/novate_proxy.h"

namespace {

class CatalogueSignInTest : public lobby_test::CentreTest {
 protected:
  void TearDown() override {
    if (dlg_)
      dlg_->Destroy();
    dlg_.reset();
    Novate::SetNovateProxyFactory({});
    CentreTest::TearDown();
  }
  std::unique_ptr<lobby_test::QuietLobbyDlg> dlg_;
};

TEST_F(CatalogueSignInTest, TheUpdateClientIsHandedTheCatalogueReadWithThePackage) {
  Novate::SetNovateProxyFactory([] { return std::make_unique<lobby_test::CheckingNovate>(); });
  dlg_ = std::make_unique<lobby_test::QuietLobbyDlg>(scratch.Program());
  ASSERT_TRUE(dlg_->CreateDialog());
  ASSERT_TRUE(lobby_test::SignInPlayer1(*dlg_));
  auto* client = dynamic_cast<lobby_test::CheckingNovate*>(dlg_->SignIn().UpdateClient());
  ASSERT_NE(client, nullptr);
  EXPECT_TRUE(client->cataloguesRead.empty()) << "the window's thread read the catalogue";
  ASSERT_TRUE(client->catalogue.has_value());
  // The centre's catalogue: the game list's classes and the font package "res", filed
  // under lower-cased keys as the lobby asks for them.
  EXPECT_TRUE(client->catalogue->LowerCaseKeys());
  ASSERT_NE(client->catalogue->Find("res"), nullptr);
  EXPECT_EQ(client->catalogue->Find("res")->localpath, "Font\\");
  EXPECT_GT(client->catalogue->Size(), 1u);
}

// The main window as the sign-in leaves it right after the authentication's answer, when the
// chain turns to the lobby server (the wait screen's text for that step).
class WatchingLobbyDlg : public lobby_test::QuietLobbyDlg {
 public:
  using QuietLobbyDlg::QuietLobbyDlg;
  void ShowWaitScreen(bool show, const std::string& text) override {
    if (!show || text != "正在加载数据，请稍候" || sawLobbyStep)
      return;
    sawLobbyStep = true;
    versionThen = Core().store.Version();
    classesThen = Core().store.GetGameInfos();
    backgroundThen = PaintState().background;
  }
  bool sawLobbyStep = false;
  std::string versionThen;
  std::vector<lobby::GameInfo> classesThen;
  const Utility::Picture* backgroundThen = nullptr;
};

// The carousel of the signed-in lobby, shown, once it holds the picture of each of the first
// `count` classes (it reads them when it first draws them); null when they did not come within
// a minute.
lobby::CClassShowWnd* CarouselWithPictures(lobby_test::QuietLobbyDlg& dlg, size_t count) {
  lobby::CClassShowWnd* carousel = dlg.RoomWnd() ? dlg.RoomWnd()->Carousel() : nullptr;
  if (!carousel)
    return nullptr;
  dlg.Show(platform::ShowMode::kShow);
  const bool all = lobby_test::PumpUntil([&] {
    for (size_t k = 0; k < count; ++k)
      if (!carousel->TilePicture(int(k)))
        return false;
    return true;
  });
  return all ? carousel : nullptr;
}

// Between the authentication's answer and the lobby login the game list is known (its
// version has been checked, its classes are in the store) but neither the lobby background nor
// a class picture has been decoded; once the lobby is entered both are there, the pictures
// the skin's own files, which the carousel shows.
TEST_F(CatalogueSignInTest, TheLobbysPicturesWaitForTheLobbyLogin) {
  auto watching = std::make_unique<WatchingLobbyDlg>(scratch.Program());
  WatchingLobbyDlg& dlg = *watching;
  dlg_ = std::move(watching);
  ASSERT_TRUE(dlg.CreateDialog());
  ASSERT_TRUE(lobby_test::SignInPlayer1(dlg));
  ASSERT_TRUE(dlg.sawLobbyStep);
  EXPECT_EQ(dlg.versionThen, "1.0.0.1");
  ASSERT_EQ(dlg.classesThen.size(), 5u);  // the centre's three games, the wheel and the matches
  for (const lobby::GameInfo& game : dlg.classesThen)
    EXPECT_EQ(game.picture, nullptr) << game.id;
  EXPECT_EQ(dlg.backgroundThen, nullptr);

  const Utility::Picture* background = dlg.PaintState().background;
  ASSERT_NE(background, nullptr);
  EXPECT_GT(background->Width(), 0);
  const std::vector<lobby::GameInfo> games = dlg.Core().store.GetGameInfos();
  const lobby::CClassShowWnd* carousel = CarouselWithPictures(dlg, games.size());
  ASSERT_NE(carousel, nullptr);
  for (size_t k = 0; k < games.size(); ++k) {
    SCOPED_TRACE(games[k].pic);
    auto expected = Utility::LoadImageFile(dlg.SkinRoot() + "gamepics/" + games[k].pic);
    ASSERT_NE(expected, nullptr);
    const Utility::Picture* shown = carousel->TilePicture(int(k));
    EXPECT_EQ(shown->Width(), expected->Width());
    EXPECT_EQ(shown->Height(), expected->Height());
  }
}

// The pictures the entry shows at once besides the backgrounds (the avatar frame, the left
// item background, the VIP strip and the picture of every class of the carousel's first page)
// are the picture cache's, so that the read-ahead started by the login can decode them: each
// is the picture the cache holds for its file, each is on a read-ahead's list, and the
// read-ahead and the lobby share one decoding of it (which of them decodes depends on how
// soon the lobby login answers).
std::mutex g_decodesLock;
std::vector<size_t> g_decodes;  // hashes of the bytes decoded

void NoteDecode(std::string_view bytes) {
  std::lock_guard<std::mutex> guard(g_decodesLock);
  g_decodes.push_back(std::hash<std::string_view>()(bytes));
}

TEST_F(CatalogueSignInTest, TheEntrysOwnPicturesAreTheCachesDecodedOnce) {
  dlg_ = std::make_unique<lobby_test::QuietLobbyDlg>(scratch.Program());
  ASSERT_TRUE(dlg_->CreateDialog());
  dlg_->Show(platform::ShowMode::kShow);  // as its modal run shows it
  g_decodes.clear();
  Utility::SetDecodeHookForTesting(NoteDecode);
  const bool signedIn = lobby_test::SignInPlayer1(*dlg_);
  const std::vector<lobby::GameInfo> games = dlg_->Core().store.GetGameInfos();
  // The classes' pictures the read-ahead had not decoded by the entry come after it.
  const lobby::CClassShowWnd* carousel =
      signedIn ? CarouselWithPictures(*dlg_, games.size()) : nullptr;
  Utility::SetDecodeHookForTesting(nullptr);
  ASSERT_TRUE(signedIn);
  ASSERT_NE(carousel, nullptr);

  const std::string root = dlg_->SkinRoot();
  const lobby::MainWindowPaint& paint = dlg_->PaintState();
  std::vector<std::pair<std::string, const Utility::Picture*>> shown{
      {root + "lobby/headbox.png", paint.avatarFrame.picture},
      {root + "lobby/LeftItembk.png", paint.leftItemBackground},
      {root + "common/vip.png", paint.vip.picture}};
  for (size_t k = 0; k < games.size(); ++k)
    shown.emplace_back(root + "gamepics/" + games[k].pic, carousel->TilePicture(int(k)));
  ASSERT_EQ(shown.size(), 8u);  // the centre's five classes
  // The login's read-ahead names the lobby's own pictures, the game list's the classes' the
  // carousel shows first.
  std::vector<std::string> ahead = dlg_->EntryPictureFiles();
  for (const std::string& file :
       dlg_->Core().store.ClassPictureFiles(root, lobby::CClassPages::kPerPage))
    ahead.push_back(file);
  for (const auto& [file, picture] : shown) {
    SCOPED_TRACE(file);
    EXPECT_NE(std::find(ahead.begin(), ahead.end(), file), ahead.end()) << "not read ahead";
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(Utility::LoadSharedPicture(file).get(), picture) << "the cache's picture";
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(file, &bytes));
    const size_t hash = std::hash<std::string_view>()(bytes);
    std::lock_guard<std::mutex> guard(g_decodesLock);
    EXPECT_EQ(std::count(g_decodes.begin(), g_decodes.end(), hash), 1);
  }
}

}  // namespace

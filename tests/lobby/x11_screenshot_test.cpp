// The programs on a real X server (Xvfb): the lobby opens with its login panel and the wait
// screen shows its picture, each where and as large as they should be, with the default
// skin's pixels in them; signed in against the local game centre, the main window shows
// its buttons and labels in the blue and in the red skin. Skipped when Xvfb is not
// installed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "../platform/x11_test_support.h"
#include "controls/btn_group.h"
#include "lobby/main_window/lobby_buttons.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/room/room_wnd.h"
#include "lobby/sign_in/sign_in.h"
#include "lobby/sums/lobby_core.h"
#include "lobby_test_support.h"
#include "platform/gfx/picture_file.h"
#include "platform/gfx/surface.h"
#include "platform/process.h"
#include "platform/web/helper_program.h"
#include "platform/x11/display.h"
#include "signin_centre.h"
#include "tests/lobby/quiet_lobby_dlg.h"
#include "utility/draw/picture.h"
#include "x11_programs_test.h"

namespace {

using lobby_test::ScratchFolder;
using x11_test::Screenshot;
using x11_test::Shot;

// The opaque colour of a picture's pixel as a screenshot shows it (0xRRGGBB).
uint32_t Rgb(const Utility::Picture& picture, int x, int y) {
  return picture.surface.PixelAt(x, y) & 0xFFFFFF;
}

class ProgramsOnX11 : public lobby_test::ProgramsOnXvfbTest {
 protected:
  void SetUp() override {
    ProgramsOnXvfbTest::SetUp();
    // The web views' helper, beside the programs in the program folder.
    platform::web::SetHelperProgramFolder(lobby_test::BinFolder().string() + "/");
  }
  void TearDown() override {
    platform::web::SetHelperProgramFolder({});
    ProgramsOnXvfbTest::TearDown();
  }
  ScratchFolder scratch_;
};

TEST_F(ProgramsOnX11, LobbyShowsItsLoginPanelAndTheWaitScreenGoesOnTop) {
  std::string lobby = scratch_.Link("Lobby");
  std::string splashy = scratch_.Link("Splashy");
  Utility::PicturePtr login = Utility::LoadImageFile(scratch_.Program() + "resource/login/bkg.png");
  Utility::PicturePtr wait = Utility::LoadImageFile(scratch_.Program() + "otherres/bkg_wait.png");
  ASSERT_TRUE(login);
  ASSERT_TRUE(wait);

  // The lobby: its main window has no size yet; the login panel is centred on the screen.
  pid_t lobbyPid = Start(lobby, {});
  ASSERT_GT(lobbyPid, 0);
  const platform::Point loginAt{(1280 - login->Width()) / 2, (1024 - login->Height()) / 2};
  // Samples of the panel's own background: corners, edges and the field area.
  const std::vector<platform::Point> loginSamples = {{0, 0},
                                                     {login->Width() - 1, 0},
                                                     {0, login->Height() - 1},
                                                     {login->Width() - 1, login->Height() - 1},
                                                     {300, 10},
                                                     {20, 420},
                                                     {470, 300}};
  ASSERT_TRUE(Shows(*login, loginAt, loginSamples)) << "login panel not seen";
  // Nothing of it lies outside its rectangle.
  EXPECT_EQ(shot_.At(loginAt.x - 1, loginAt.y + 100), 0u);
  EXPECT_EQ(shot_.At(loginAt.x + 100, loginAt.y - 1), 0u);
  EXPECT_EQ(shot_.At(loginAt.x + login->Width(), loginAt.y + 100), 0u);
  EXPECT_EQ(shot_.At(loginAt.x + 100, loginAt.y + login->Height()), 0u);

  // The wait screen as the lobby starts it: GBK caption, centred, above the panel.
  pid_t splashyPid = Start(splashy, {"0#60#正在加载游戏"});
  ASSERT_GT(splashyPid, 0);
  const platform::Point waitAt{(1280 - wait->Width()) / 2, (1024 - wait->Height()) / 2};
  const std::vector<platform::Point> waitSamples = {{0, 0},
                                                    {wait->Width() - 1, wait->Height() - 1},
                                                    {42, 22},
                                                    {42, wait->Height() / 2},
                                                    {wait->Width() - 5, 5},
                                                    {100, wait->Height() - 5}};
  ASSERT_TRUE(Shows(*wait, waitAt, waitSamples)) << "wait screen not seen";
  // Its caption was drawn: the caption's white appears in its rectangle.
  int white = 0;
  for (int y = 25; y < 47; ++y) {
    for (int x = 90; x < 330; ++x)
      white += shot_.At(waitAt.x + x, waitAt.y + y) == 0xFFFFFF;
  }
  EXPECT_GT(white, 20);
  // The login panel is still there around it.
  EXPECT_EQ(shot_.At(loginAt.x + 300, loginAt.y + 10), Rgb(*login, 300, 10));

  // Both are ended from outside and leave with exit code 0.
  EXPECT_TRUE(platform::TerminateOurProcess(splashyPid, scratch_.Program()));
  EXPECT_EQ(platform::WaitProcess(splashyPid, 60000), std::optional<int>(0));
  Forget(splashyPid);
  EXPECT_TRUE(platform::TerminateOurProcess(lobbyPid, scratch_.Program()));
  EXPECT_EQ(platform::WaitProcess(lobbyPid, 60000), std::optional<int>(0));
  Forget(lobbyPid);
}

using lobby_test::QuietLobbyDlg;

// Keeps a screenshot for the eye (beside the programs).
void WritePng(const Shot& shot, const std::filesystem::path& file) {
  platform::Surface surface(shot.width, shot.height);
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      surface.SetPixel(x, y, 0xFF000000u | shot.At(x, y));
  platform::WritePngFile(file.string(), surface);
}

// Opaque pixels of `cell` of `picture` (at most `count`, spread over the cell): what a
// screenshot shows unchanged wherever the picture is drawn.
std::vector<platform::Point> OpaqueSamples(const Utility::Picture& picture,
                                           const platform::Rect& cell, size_t count) {
  std::vector<platform::Point> all;
  for (int y = cell.top; y < cell.bottom; ++y)
    for (int x = cell.left; x < cell.right; ++x)
      if ((picture.surface.PixelAt(x, y) >> 24) == 0xFF)
        all.push_back({x, y});
  std::vector<platform::Point> spread;
  for (size_t i = 0; i < count && !all.empty(); ++i)
    spread.push_back(all[i * all.size() / count]);
  return spread;
}

TEST_F(ProgramsOnX11, SignedInMainWindowShowsItsButtonsAndLabelsInBothSkins) {
  std::filesystem::create_directory_symlink(lobby_test::BinFolder() / "res",
                                            scratch_.Program() + "res");
  signintest::GameCentre centre;
  ASSERT_TRUE(centre.Start());
  signintest::WriteStartConfig(scratch_.Program(), centre);
  lobby_test::ResetDesktop();
  std::unique_ptr<platform::x11::Display> display = platform::x11::Display::Connect(xvfb_.Name());
  ASSERT_NE(display, nullptr);
  auto dlg = std::make_unique<QuietLobbyDlg>(scratch_.Program());
  ASSERT_TRUE(dlg->CreateDialog());
  // What the modal run of the program does first.
  dlg->Show(platform::ShowMode::kShow);
  signintest::TypeLogin(*dlg->LoginDlg(), "player1", "123456");
  ASSERT_TRUE(lobby_test::PumpUntil(
      [&] { return dlg->SignIn().Entered() && !dlg->PaintState().gold.text.empty(); }));

  const platform::Rect window = dlg->WindowRect();
  const lobby::MainWindowLayout& layout = dlg->Layout();
  ASSERT_EQ(window.GetSize(), (platform::Size{layout.width, layout.height}));
  const lobby::LobbyButtonLayout buttons = lobby::MakeLobbyButtonLayout(
      layout.width, layout.height, layout.smallLayout, dlg->Core().store.Config());
  // The main window's own surface is what is checked: the room window it shows after
  // sign-in repaints on its own time and would cover most of it.
  if (dlg->RoomWnd())
    dlg->RoomWnd()->Show(platform::ShowMode::kHide);
  // Where each skin shows: every visible button's cell and the drawn labels.
  std::vector<Shot> shots;
  for (const char* skin : {"resource/", "res/"}) {
    ASSERT_EQ(dlg->SkinRoot(), scratch_.Program() + skin);
    const std::string root = dlg->SkinRoot();
    Utility::PicturePtr background = Utility::LoadImageFile(
        root + (layout.smallLayout ? "lobby/bkg_small.png" : "lobby/bkg.png"));
    ASSERT_TRUE(background) << skin;
    struct Expect {
      platform::Point at;  // on the screen
      uint32_t rgb;
    };
    std::vector<Expect> expects;
    int buttonsSeen = 0;
    for (const lobby::LobbyButtonPlace& place : buttons.buttons) {
      if (!dlg->LobbyButtons()->IsBtnVisible(place.id))
        continue;
      Utility::PicturePtr strip = Utility::LoadImageFile(root + place.picture);
      ASSERT_TRUE(strip) << place.picture;
      const platform::Rect cell = Utility::ButtonCellRect(
          strip->surface.GetSize(), dlg->LobbyButtons()->GetBtnState(place.id));
      const platform::Rect at = dlg->LobbyButtons()->GetBtnRect(place.id);
      // A badge button's count is drawn over its picture (the unread mails, the waiting
      // tasks): the picture shows around it.
      const platform::Rect badge =
          place.badge ? platform::Rect::FromXYWH(cell.left + lobby::kBadgeOffset.x,
                                                 cell.top + lobby::kBadgeOffset.y, 18, 14)
                      : platform::Rect{};
      for (platform::Point p : OpaqueSamples(*strip, cell, 6))
        if (!badge.Contains(p))
          expects.push_back(
              {{window.left + at.left + p.x - cell.left, window.top + at.top + p.y - cell.top},
               Rgb(*strip, p.x, p.y)});
      ++buttonsSeen;
    }
    EXPECT_GE(buttonsSeen, 15) << skin;
    // The window paints what the switch changed and hands it to the server before the first
    // look; should the screen still lag, the queue and the display run a while between
    // looks (a minute at most).
    dlg->UpdateNow();
    display->SyncNow();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    size_t wrong = expects.size();
    for (;;) {
      shot_ = Screenshot(xvfb_.Name());
      wrong = 0;
      for (const Expect& e : expects)
        wrong += shot_.At(e.at.x, e.at.y) != e.rgb;
      if (wrong == 0 || std::chrono::steady_clock::now() >= deadline)
        break;
      const auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
      lobby_test::PumpUntil([&] { return std::chrono::steady_clock::now() >= next; });
      display->SyncNow();
    }
    EXPECT_EQ(wrong, 0u) << skin << ": button pixels not on the screen";
    // Each label's text is drawn: its rectangle is not the bare background.
    const lobby::MainWindowPaint& paint = dlg->PaintState();
    for (const lobby::TextItem* item :
         {&paint.id, &paint.nickname, &paint.ingots, &paint.gold, &paint.tickets, &paint.wages}) {
      ASSERT_FALSE(item->text.empty()) << skin;
      int drawn = 0;
      for (int y = item->rect.top; y < item->rect.bottom; ++y)
        for (int x = item->rect.left; x < item->rect.right; ++x)
          drawn += shot_.At(window.left + x, window.top + y) != Rgb(*background, x, y);
      EXPECT_GT(drawn, 20) << skin << " " << item->text;
    }
    shots.push_back(shot_);
    WritePng(shot_, scratch_.Root() / (std::string("x11-main-window-") +
                                       (shots.size() == 1 ? "blue" : "red") + ".png"));
    dlg->SwitchSkin();
  }
  // The two skins differ in their colours: most of the window's frame changed.
  int changed = 0, total = 0;
  for (int y = window.top; y < window.bottom; y += 7) {
    for (int x = window.left; x < window.right; x += 7) {
      ++total;
      changed += shots[0].At(x, y) != shots[1].At(x, y);
    }
  }
  EXPECT_GT(changed, total / 2) << changed << " of " << total;
  dlg.reset();
  display->SyncNow();
}

}  // namespace

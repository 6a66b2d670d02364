// A newcomer's walk through a signed-in lobby on a real X server (Xvfb), against the local
// game centre: every button the main window shows is clicked with the X server's pointer,
// one after the other, and each must answer: a window or page appears and is not one flat
// colour, a request reaches the centre, a link reaches the opener, a notice or the quit
// dialog is shown, or the window minimises. A button whose window has not landed yet is
// listed as such; once it answers, the walk fails until it leaves the list. Skipped when
// Xvfb, xdotool or ImageMagick's import is missing.
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lobby/main_window/lobby_buttons.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/main_window/sub_windows.h"
#include "lobby/panels/msgbox.h"
#include "lobby/room/room_wnd.h"
#include "platform/process.h"
#include "platform/ui/message_queue.h"
#include "tests/lobby/x11_centre_test.h"

namespace lobby {
namespace {

using lobby_test::kXdotool;

// The main window as the walk drives it: the quit dialog, the link opener and the programs
// it starts are recorded instead of run.
class WalkedLobbyDlg : public lobby_test::QuietLobbyDlg {
 public:
  using QuietLobbyDlg::QuietLobbyDlg;
  int quitDialogs = 0;
  std::vector<std::string> opened;

 protected:
  int RunQuitDialog() override {
    ++quitDialogs;
    return 0;  // cancelled
  }
  bool StartLinkOpener(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
  bool StartProgram(const std::string&) override { return true; }
};

// How a button answers.
enum class Answer {
  kLink,        // a web link reaches the opener
  kWindow,      // the content panel `window` shows
  kSettings,    // the settings page shows
  kNotice,      // a message box shows
  kQuitDialog,  // the quit dialog is asked
  kMinimised,   // the main window minimises
  kRequest,     // the centre logs `centreLine` (the player's id follows it)
  kGameList,    // the game list shows
};

struct Expected {
  int id;
  Answer answer;
  SubWindow window = SubWindow::kFace;
  const char* centreLine = "";
};

const Expected kExpected[] = {
    {kBtnClose, Answer::kQuitDialog},
    {kBtnMinimise, Answer::kMinimised},
    {kBtnSettings, Answer::kSettings},
    {kBtnHelp, Answer::kLink},
    {kBtnBind, Answer::kNotice},
    {kBtnUnbind, Answer::kNotice},
    {kBtnSafety, Answer::kLink},
    {kBtnRefresh, Answer::kRequest, SubWindow::kFace, "REFRESH "},
    {kBtnService, Answer::kLink},
    {kBtnGameList, Answer::kGameList},
    {kBtnRecharge, Answer::kLink},
    {kBtnTicket, Answer::kLink},
    {kBtnTicket2, Answer::kLink},
    {kBtnTicket3, Answer::kLink},
    {kBtnAgent, Answer::kLink},
    {kBtnGet, Answer::kWindow, SubWindow::kQuickCharge},
    {kBtnQuickCharge, Answer::kWindow, SubWindow::kQuickCharge},
    {kBtnWages, Answer::kWindow, SubWindow::kGetPaid},
    {kBtnGetPaid, Answer::kWindow, SubWindow::kGetPaid},
    {kBtnGetLow, Answer::kWindow, SubWindow::kGetLow},
    {kBtnNoviceCard, Answer::kWindow, SubWindow::kRecharge},
    {kBtnActivity, Answer::kWindow, SubWindow::kActivity},
    {kBtnBank, Answer::kWindow, SubWindow::kBank},
    {kBtnMail, Answer::kWindow, SubWindow::kMail},
    {kBtnTask, Answer::kWindow, SubWindow::kTask},
    {kBtnPlayerData, Answer::kWindow, SubWindow::kPlayerData},
    {kBtnCopy, Answer::kNotice},
};

// Buttons whose windows belong to open issues (bag, shop, matches): expected to answer once
// their window lands. The list only shrinks.
const std::set<int> kNotYet = {kBtnBag, kBtnStore, kBtnExchange, kBtnMatch};

class LobbyWalkOnX11 : public lobby_test::X11CentreTest {
 protected:
  // The X server's pointer clicks at `at` (screen coordinates) while the windows are served.
  bool Click(platform::Point at) {
    const pid_t pid = platform::StartProcess(
        "/usr/bin/env", {"DISPLAY=" + xvfb_.Name(), kXdotool, "mousemove", std::to_string(at.x),
                         std::to_string(at.y), "click", "1"});
    if (pid <= 0)
      return false;
    bool ended = false;
    Serve([&] {
      ended = platform::WaitProcess(pid, 0).has_value();
      return ended;
    });
    return ended;
  }
  // More than one colour inside `area` of the screen.
  bool Painted(const platform::Rect& area) {
    const x11_test::Shot shot = x11_test::Screenshot(xvfb_.Name());
    const uint32_t first = shot.At(area.left, area.top);
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x)
        if (shot.At(x, y) != first)
          return true;
    return false;
  }
  static bool AnyNotice(const WalkedLobbyDlg& dlg) {
    const auto& boxes = dlg.MsgBoxPool();
    return std::any_of(boxes.begin(), boxes.end(),
                       [](const auto& box) { return box->IsVisible(); });
  }
};

TEST_F(LobbyWalkOnX11, EveryButtonOfTheMainWindowAnswers) {
  auto dlg = std::make_unique<WalkedLobbyDlg>(scratch.Program());
  ASSERT_TRUE(dlg->CreateDialog());
  ASSERT_TRUE(lobby_test::SignInPlayer1(*dlg));
  dlg->Show(platform::ShowMode::kShow);
  // The day's first login: the gift bag pops up; the newcomer closes it.
  ASSERT_TRUE(Serve([&] {
    controls::CSkinWnd* bag = dlg->SubWnd(SubWindow::kGiftBag);
    return bag && bag->IsVisible();
  }));
  dlg->SubWnd(SubWindow::kGiftBag)->Show(platform::ShowMode::kHide);
  const std::string uid = std::to_string(dlg->Session().userId);
  controls::IBtnGroup& buttons = *dlg->LobbyButtons();

  // A state where the last press's answer no longer shows.
  auto settle = [&] {
    for (const auto& box : dlg->MsgBoxPool())
      box->Show(platform::ShowMode::kHide);
    dlg->ShowContentPanel(nullptr);
    // The player data window lies over the panels.
    if (controls::CSkinWnd* data = dlg->SubWnd(SubWindow::kPlayerData))
      data->Show(platform::ShowMode::kHide);
    if (dlg->IsMinimized() || !dlg->IsVisible())
      dlg->Show(platform::ShowMode::kShow);
    dlg->opened.clear();
    dlg->quitDialogs = 0;
    buttons.SetBtnState(kBtnRefresh, controls::kBtnNormal);
    platform::MessageQueue::Current().PumpPending();
    display_->SyncNow();
  };
  // Whether the answer `e` shows (and, for a window, is painted).
  auto answered = [&](const Expected& e) {
    switch (e.answer) {
      case Answer::kLink:
        return !dlg->opened.empty() && dlg->opened.back().rfind("http", 0) == 0;
      case Answer::kWindow: {
        controls::CSkinWnd* wnd = dlg->SubWnd(e.window);
        return wnd && wnd->IsVisible() && Painted(wnd->WindowRect());
      }
      case Answer::kSettings: {
        controls::CSkinWnd* page = dlg->Settings().Page();
        return page && page->IsVisible() && Painted(page->WindowRect());
      }
      case Answer::kNotice:
        return AnyNotice(*dlg);
      case Answer::kQuitDialog:
        return dlg->quitDialogs == 1;
      case Answer::kMinimised:
        return dlg->IsMinimized();
      case Answer::kRequest:
        return !centre.WaitFor(e.centreLine + uid, std::chrono::milliseconds(5)).empty();
      case Answer::kGameList:
        return dlg->RoomWnd() && dlg->RoomWnd()->IsVisible();
    }
    return false;
  };
  // Any answer at all (for the buttons that are not expected to answer yet).
  auto anyAnswer = [&] {
    return !dlg->opened.empty() || AnyNotice(*dlg) || dlg->quitDialogs > 0 || dlg->IsMinimized() ||
           std::any_of(std::begin(kExpected), std::end(kExpected), [&](const Expected& e) {
             return e.answer == Answer::kWindow && dlg->SubWnd(e.window) &&
                    dlg->SubWnd(e.window)->IsVisible();
           });
  };

  std::vector<int> pressed;
  for (int id = kBtnClose; id <= kBtnActivity; ++id) {
    if (!buttons.IsBtnVisible(id))
      continue;
    SCOPED_TRACE("button " + std::to_string(id));
    settle();
    const platform::Rect window = dlg->WindowRect();
    const platform::Rect button = buttons.GetBtnRect(id);
    const platform::Point at{window.left + (button.left + button.right) / 2,
                             window.top + (button.top + button.bottom) / 2};
    ASSERT_TRUE(Click(at));
    pressed.push_back(id);
    if (kNotYet.count(id)) {
      // Give the press time to show something; an answer means the list must shrink.
      Serve(anyAnswer, std::chrono::seconds(2));
      EXPECT_FALSE(anyAnswer()) << "button " << id << " answers now: take it off kNotYet";
      continue;
    }
    const auto expected = std::find_if(std::begin(kExpected), std::end(kExpected),
                                       [&](const Expected& e) { return e.id == id; });
    ASSERT_NE(expected, std::end(kExpected)) << "button " << id << " has no expected answer";
    EXPECT_TRUE(Serve([&] { return answered(*expected); })) << "button " << id << " did not answer";
  }
  // The walk met the buttons a newcomer sees first.
  for (int id : {kBtnClose, kBtnSettings, kBtnRefresh, kBtnHelp, kBtnActivity})
    EXPECT_NE(std::find(pressed.begin(), pressed.end(), id), pressed.end()) << id;
  settle();
  dlg->Destroy();
}

}  // namespace
}  // namespace lobby

// A newcomer's walk through a signed-in lobby on a real X server (Xvfb), against the local
// game centre: every button the main window, the room list, the room's side panel, the
// table view and the game window show is clicked with the X server's pointer, one after the
// other, and each must answer: a window or page appears and is not one flat
// colour, a request reaches the centre, a link reaches the opener, a notice or the quit
// dialog is shown, or the window minimises. A button whose window has not landed yet is
// listed as such; once it answers, the walk fails until it leaves the list. Every window the
// main window's buttons open must lie inside its content area with each of its buttons in
// reach, on a big screen and on a laptop's (the small layout). Skipped when Xvfb, xdotool or
// ImageMagick's import is missing.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/scroll_wnd.h"
#include "lobby/account/account_pages.h"
#include "lobby/account/set_wnd.h"
#include "lobby/bank/gift_bag_dlg.h"
#include "lobby/chat/room_right_wnd.h"
#include "lobby/chat/speaker_dlg.h"
#include "lobby/core/caches.h"
#include "lobby/mail/mail_wnd.h"
#include "lobby/main_window/lobby_buttons.h"
#include "lobby/main_window/lobby_chat_windows.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/main_window/main_window_layout.h"
#include "lobby/main_window/sub_windows.h"
#include "lobby/main_window/user_settings_host.h"
#include "lobby/popups/msgbox.h"
#include "lobby/room/class_show_wnd.h"
#include "lobby/room/face_dlg.h"
#include "lobby/room/game_btn_dlg.h"
#include "lobby/room/game_chat_dlg.h"
#include "lobby/room/game_dlg.h"
#include "lobby/room/room_set_dlg.h"
#include "lobby/room/room_wnd.h"
#include "lobby/room/room_wnd_2d.h"
#include "lobby/room/table_wnd.h"
#include "lobby/shop/bag_dlg.h"
#include "lobby/sums/lobby_core.h"
#include "platform/encoding.h"
#include "platform/gfx/device_context.h"
#include "platform/process.h"
#include "platform/ui/edit_control.h"
#include "platform/ui/message_queue.h"
#include "tests/lobby/centre_tokens.h"
#include "tests/lobby/checking_novate_test.h"
#include "tests/lobby/linked_games.h"
#include "tests/lobby/x11_centre_test.h"
#include "utility/files/ini_profile.h"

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
  int giftBagTicks = 0;  // times the gift bag's timer fired (each shows or defers the bag)

 protected:
  int RunQuitDialog() override {
    ++quitDialogs;
    return 0;  // cancelled
  }
  bool StartLinkOpener(const std::string& url, const std::string&) override {
    opened.push_back(url);
    return true;
  }
  bool StartProgram(const std::string&) override { return true; }
  void OnTimer(uint32_t id) override {
    if (id == kTimerGiftBag)
      ++giftBagTicks;
    QuietLobbyDlg::OnTimer(id);
  }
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
    {kBtnBag, Answer::kWindow, SubWindow::kBag},
    {kBtnStore, Answer::kWindow, SubWindow::kShop},
    {kBtnExchange, Answer::kWindow, SubWindow::kShop},
    {kBtnPlayerData, Answer::kWindow, SubWindow::kPlayerData},
    {kBtnCopy, Answer::kNotice},
    // The match button (21) has no place in the main window's group, so it is not walked
    // here: the player reaches it through the get-gold page's 1005 (pressed by the gold
    // pages' road test) and the room window's match tile, class 2501.
};

// Buttons whose windows belong to open issues (matches): expected to answer once their
// window lands. The list only shrinks.
const std::set<int> kNotYet = {};

// Where the windows that the main window's buttons open belong, in screen coordinates: below
// the ticker, right of the left column of buttons, left of the right column (the right-top
// page and the room side panel) and inside the window.
platform::Rect ContentArea(const WalkedLobbyDlg& dlg) {
  return dlg.ClientToScreen(lobby::ContentArea(GetMainWindowLayout()));
}

std::string RectText(const platform::Rect& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" +
         std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}

// `wnd` and the shown windows in it.
std::vector<platform::Window*> ShownTree(platform::Window& wnd) {
  std::vector<platform::Window*> tree{&wnd};
  for (size_t i = 0; i < tree.size(); ++i)
    for (platform::Window* child : tree[i]->Children())
      if (child->IsShown())
        tree.push_back(child);
  return tree;
}

// What of `wnd` (and the shown windows in it) does not show whole: a text drawn wider than
// its rectangle while they paint again, an edit whose text runs out of its field, a list
// whose horizontal scroll bar shows (its columns are wider than the list).
std::vector<std::string> CutContent(platform::Window& wnd) {
  const std::vector<platform::Window*> tree = ShownTree(wnd);
  const std::set<const platform::Window*> painting(tree.begin(), tree.end());
  std::set<std::string> cut;
  platform::SetCutTextObserver([&](const platform::CutText& t) {
    if (painting.count(platform::Window::Painting()))
      cut.insert("text \"" + platform::GbkToUtf8(t.gbkText) + "\" (ink " + RectText(t.ink) +
                 ") cut by its rectangle " + RectText(t.rect));
  });
  for (platform::Window* w : tree)
    w->InvalidateAll(false);
  wnd.UpdateNow();
  platform::SetCutTextObserver({});
  std::vector<std::string> faults(cut.begin(), cut.end());
  for (platform::Window* w : tree) {
    if (!w->IsVisible())
      continue;
    if (auto* edit = dynamic_cast<platform::EditControl*>(w); edit && edit->TextRunsOut())
      faults.push_back("edit text \"" + platform::GbkToUtf8(edit->GetText()) +
                       "\" runs out of its field " + RectText(edit->WindowRect()));
    if (auto* bar = dynamic_cast<controls::CScrollWnd*>(w);
        bar && bar->Orient() == controls::CScrollWnd::kHorizontal)
      faults.push_back("a horizontal scroll bar at " + RectText(bar->WindowRect()) +
                       ": its list is cut");
  }
  return faults;
}

bool Inside(const platform::Rect& inner, const platform::Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

bool Overlap(const platform::Rect& a, const platform::Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Whether the screen rectangle `r` of window `wnd` shows: inside `wnd` and every window it
// lies in up to `top`, and under no shown window above it (a child of its own, or a later
// sibling of it or of a window it lies in).
bool Uncovered(const platform::Rect& r, const platform::Window& wnd, const platform::Window& top) {
  for (const platform::Window* child : wnd.Children())
    if (child->IsVisible() && Overlap(r, child->WindowRect()))
      return false;
  for (const platform::Window* w = &wnd; w; w = w->Parent()) {
    if (!Inside(r, w->WindowRect()))
      return false;
    if (w == &top || !w->Parent())
      break;
    const auto& siblings = w->Parent()->Children();
    auto after = std::find(siblings.begin(), siblings.end(), w);
    if (after == siblings.end())
      continue;
    for (++after; after != siblings.end(); ++after)
      if ((*after)->IsVisible() && Overlap(r, (*after)->WindowRect()))
        return false;
  }
  return true;
}

// Calls `fn` with the id and screen rectangle of each shown button of the skinned window `w`.
void ForEachShownButton(const platform::Window& w,
                        const std::function<void(int, const platform::Rect&)>& fn) {
  if (const auto* skinned = dynamic_cast<const controls::CSkinWnd*>(&w))
    for (controls::IInputPart* part : skinned->Parts())
      if (const auto* group = dynamic_cast<const controls::IBtnGroup*>(part))
        for (int id = 0; id <= 20000; ++id)
          if (group->IsBtnVisible(id))
            fn(id, w.ClientToScreen(group->GetBtnRect(id)));
}

// The faults of a window the walk opened: it lies outside `area`; a button of it (or of a
// shown window inside it) lies outside `area`, is cut by its own window's client area or is
// covered; or something of it is cut (CutContent). Empty when it is whole.
std::vector<std::string> Misplaced(platform::Window& wnd, const platform::Rect& area,
                                   const platform::Window& top) {
  std::vector<std::string> faults;
  if (!Inside(wnd.WindowRect(), area))
    faults.push_back("window " + RectText(wnd.WindowRect()) + " outside " + RectText(area));
  std::function<void(const platform::Window&)> visit = [&](const platform::Window& w) {
    ForEachShownButton(w, [&](int id, const platform::Rect& r) {
      if (!Inside(r, w.ClientToScreen(w.ClientRect())))
        faults.push_back("button " + std::to_string(id) + " at " + RectText(r) +
                         " cut by its own window " + RectText(w.WindowRect()));
      else if (!Inside(r, area) || !Uncovered(r, w, top))
        faults.push_back("button " + std::to_string(id) + " at " + RectText(r) + " cut or covered");
    });
    for (const platform::Window* child : w.Children())
      if (child->IsVisible())
        visit(*child);
  };
  visit(wnd);
  for (const std::string& fault : CutContent(wnd))
    faults.push_back(fault);
  return faults;
}

// The open mail's attachments whose amount (drawn right-aligned up to 16 pixels right of and
// below the prop's picture, which stands centred in its slot) leaves its slot's frame, 2
// pixels inside the slot, or lies under a shown button of the window.
std::vector<std::string> AmountsOffTheirSlots(const CMailWnd& mail) {
  std::vector<std::string> faults;
  const int shown = std::clamp(mail.Reader().attachmentCount, 0, CMailWnd::kSlots);
  for (int i = 0; i < shown; ++i) {
    const Utility::Picture* prop = GetPropImage(mail.Reader().attachments[i][0]);
    if (!prop)
      continue;
    const platform::Rect slot = mail.SlotRect(i);
    const platform::Rect frame = slot.Inflated(-2, -2);
    const platform::Point pictureEnd{slot.left + (slot.Width() + prop->Width()) / 2,
                                     slot.top + (slot.Height() + prop->Height()) / 2};
    const platform::Point amountEnd{pictureEnd.x + 16, pictureEnd.y + 16};
    if (amountEnd.x >= frame.right || amountEnd.y >= frame.bottom)
      faults.push_back("the amount of attachment " + std::to_string(i) + " ends at (" +
                       std::to_string(amountEnd.x) + ", " + std::to_string(amountEnd.y) +
                       "), on or past the frame of its slot " + RectText(slot));
    // The amount's last 16 pixels, inked by an amount of any length.
    const platform::Rect amount = mail.ClientToScreen(
        platform::Rect{amountEnd.x - 16, pictureEnd.y - 4, amountEnd.x, amountEnd.y});
    ForEachShownButton(mail, [&](int id, const platform::Rect& button) {
      if (Overlap(amount, button))
        faults.push_back("the amount of attachment " + std::to_string(i) + " at " +
                         RectText(amount) + " lies under button " + std::to_string(id) + " at " +
                         RectText(button));
    });
  }
  return faults;
}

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
  // The screen shows `main`'s own picture in `area`, but for `over` (a window above it).
  bool ShowsItsPicture(const platform::Window& main, const platform::Rect& area,
                       const platform::Rect& over) {
    const x11_test::Shot shot = x11_test::Screenshot(xvfb_.Name());
    const platform::Point origin = main.ClientToScreen(platform::Point{0, 0});
    const platform::Rect shown = area.Intersected(main.WindowRect());
    for (int y = shown.top; y < shown.bottom; ++y)
      for (int x = shown.left; x < shown.right; ++x)
        if (!over.Contains({x, y}) &&
            shot.At(x, y) != (main.GetSurface().PixelAt(x - origin.x, y - origin.y) & 0xFFFFFF))
          return false;
    return true;
  }
  // A main window signed in as player1 and shown; the day's first login pops the gift bag
  // up, and the newcomer closes it. Call with ASSERT_NO_FATAL_FAILURE.
  void SignIn(std::unique_ptr<WalkedLobbyDlg>& dlg) {
    dlg = std::make_unique<WalkedLobbyDlg>(scratch.Program());
    ASSERT_TRUE(dlg->CreateDialog());
    ASSERT_TRUE(lobby_test::SignInPlayer1(*dlg));
    dlg->Show(platform::ShowMode::kShow);
    ASSERT_TRUE(Serve([&] {
      controls::CSkinWnd* bag = dlg->SubWnd(SubWindow::kGiftBag);
      return bag && bag->IsVisible();
    }));
    dlg->SubWnd(SubWindow::kGiftBag)->Show(platform::ShowMode::kHide);
  }
  static bool AnyNotice(const WalkedLobbyDlg& dlg) {
    const auto& boxes = dlg.MsgBoxPool();
    return std::any_of(boxes.begin(), boxes.end(),
                       [](const auto& box) { return box->IsVisible(); });
  }
  // Presses every button of the main window and checks its answer.
  void WalkMainWindow();
  // Signs in with a new version's notes to show.
  void WalkUpdateNotes();
  // The shown bag's first prop is clicked: its prop panel shows whole on the screen, docked at
  // the bag's right edge (it may lie over the main window's right column), every button of it
  // in reach, and covering nothing of the bag.
  void WalkPropPanel(WalkedLobbyDlg& dlg) {
    auto& bag = *static_cast<CBagDlg*>(dlg.SubWnd(SubWindow::kBag));
    // The horns of the centre's sample mail, as if taken.
    if (bag.Props().Ids().empty())
      dlg.Core().bag.AddProp(22, 10);
    const platform::Rect cell = bag.CellHighlightRect(0);
    ASSERT_FALSE(cell.IsEmpty());
    ASSERT_TRUE(Click(bag.ClientToScreen(
        platform::Point{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2})));
    ASSERT_TRUE(Serve([&] { return bag.Tip().IsVisible() && Painted(bag.Tip().WindowRect()); }))
        << "the prop panel did not show";
    const platform::Rect tip = bag.Tip().WindowRect();
    const platform::Rect screen{0, 0, screen_.width, screen_.height};
    for (const std::string& fault : Misplaced(bag.Tip(), screen, dlg))
      ADD_FAILURE() << "the bag's prop panel: " << fault;
    EXPECT_EQ(tip, platform::Rect::FromXYWH(bag.WindowRect().right, bag.WindowRect().top, 228, 504))
        << "the prop panel " << RectText(tip) << " is not docked at the bag's right edge "
        << RectText(bag.WindowRect());
    // Over the main window, the panel shows above it (but for its round corners).
    EXPECT_TRUE(Serve([&] { return ShowsItsPicture(bag.Tip(), tip.Inflated(-3, -3), {}); }))
        << "the prop panel is not seen whole";
  }
};

// A laptop's screen, 1366 x 768: the lobby takes its small layout.
class LobbySmallWalkOnX11 : public LobbyWalkOnX11 {
 protected:
  LobbySmallWalkOnX11() { screen_ = {1366, 768}; }
};

void LobbyWalkOnX11::WalkMainWindow() {
  std::unique_ptr<WalkedLobbyDlg> dlg;
  ASSERT_NO_FATAL_FAILURE(SignIn(dlg));
  ASSERT_EQ(GetMainWindowLayout().smallLayout, screen_.width < 1227 || screen_.height < 960);
  const std::string uid = std::to_string(dlg->Session().userId);
  controls::IBtnGroup& buttons = *dlg->LobbyButtons();

  // A state where the last press's answer no longer shows.
  auto settle = [&] {
    for (const auto& box : dlg->MsgBoxPool())
      box->Show(platform::ShowMode::kHide);
    dlg->ShowContentPanel(nullptr);
    // Hidden only once made: the bag button makes it.
    if (auto* bag = static_cast<CBagDlg*>(dlg->BuiltSubWnd(SubWindow::kBag))) {
      bag->Show(platform::ShowMode::kHide);
      bag->Tip().Show(platform::ShowMode::kHide);
    }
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
    // The window it opened lies whole in the content area, every button of it in reach.
    platform::Window* opened = nullptr;
    if (expected->answer == Answer::kWindow)
      opened = dlg->SubWnd(expected->window);
    else if (expected->answer == Answer::kSettings)
      opened = dlg->Settings().Page();
    if (opened && opened->IsVisible())
      for (const std::string& fault : Misplaced(*opened, ContentArea(*dlg), *dlg))
        ADD_FAILURE() << "button " << id << ": " << fault;
    if (id == kBtnMail && dlg->MailWnd())
      for (const std::string& fault : AmountsOffTheirSlots(*dlg->MailWnd()))
        ADD_FAILURE() << "button " << id << ": " << fault;
    if (id == kBtnBag) {
      ASSERT_NO_FATAL_FAILURE(WalkPropPanel(*dlg));
    }
  }
  // The walk met the buttons a newcomer sees first.
  for (int id : {kBtnClose, kBtnSettings, kBtnRefresh, kBtnHelp, kBtnActivity})
    EXPECT_NE(std::find(pressed.begin(), pressed.end(), id), pressed.end()) << id;
  settle();
  dlg->Destroy();
}

TEST_F(LobbyWalkOnX11, EveryButtonOfTheMainWindowAnswers) {
  WalkMainWindow();
}

TEST_F(LobbySmallWalkOnX11, EveryButtonOfTheMainWindowAnswersInTheSmallLayout) {
  WalkMainWindow();
}

// A new version's notes at sign-in lie whole in the content area (off the ticker), their
// close button above their page; the day's gift bag, which stands above every window, waits
// until they are closed, and so it does for a notice (the font package's, say) shown before
// it. Closed with their button, the notes let it show.
void LobbyWalkOnX11::WalkUpdateNotes() {
  const std::string setLock = scratch.Program() + "set.lock";
  IniWriteString("lobby", "respath", "resource\\", setLock);
  IniWriteString("game", "respath", "game\\resource\\", setLock);
  IniWriteString("update", "show", "1", setLock);
  auto dlg = std::make_unique<WalkedLobbyDlg>(scratch.Program());
  ASSERT_TRUE(dlg->CreateDialog());
  ASSERT_TRUE(lobby_test::SignInPlayer1(*dlg));
  dlg->Show(platform::ShowMode::kShow);
  ASSERT_TRUE(Serve([&] {
    return dlg->UpdateNotes() && dlg->UpdateNotes()->IsVisible() &&
           Painted(dlg->UpdateNotes()->WindowRect());
  }));
  CUpdateDlg& notes = *dlg->UpdateNotes();
  for (const std::string& fault : Misplaced(notes, ContentArea(*dlg), *dlg))
    ADD_FAILURE() << "the update notes: " << fault;
  auto giftBag = [&] {
    controls::CSkinWnd* bag = dlg->BuiltSubWnd(SubWindow::kGiftBag);
    return bag && bag->IsVisible();
  };
  // The day's first login asks for the gift bag: it must defer itself, several times, while
  // the notes show (a shown bag ends its timer, and the wait fails).
  auto deferredWhile = [&](const char* what) {
    const int from = dlg->giftBagTicks;
    EXPECT_TRUE(Serve([&] { return giftBag() || dlg->giftBagTicks >= from + 3; }))
        << "the gift bag's timer stopped while " << what << " showed";
    EXPECT_FALSE(giftBag()) << "the gift bag covers " << what;
  };
  deferredWhile("the update notes");

  // A notice comes up while the notes show; the notes close with their close button.
  dlg->ShowNotice({kNoticePlain, 0, 0, kMsgBtnOk, "微软雅黑字体包更新完成\n请重新进入"});
  const platform::Rect close = notes.BtnGroup()->GetBtnRect(1001);
  ASSERT_TRUE(Click(notes.ClientToScreen(
      platform::Point{(close.left + close.right) / 2, (close.top + close.bottom) / 2})));
  ASSERT_TRUE(Serve([&] { return !notes.IsVisible(); })) << "the close button did not close";
  deferredWhile("the notice");
  for (const auto& box : dlg->MsgBoxPool())
    box->Show(platform::ShowMode::kHide);
  ASSERT_TRUE(Serve(giftBag)) << "the gift bag did not follow";

  // 领取: the bag and its frame hide and the answer's notice shows; the lobby under them
  // shows again whole at once, not when the notice closes.
  auto& gift = *static_cast<CGiftBagDlg*>(dlg->BuiltSubWnd(SubWindow::kGiftBag));
  ASSERT_TRUE(Serve([&] { return Painted(gift.WindowRect()); }));
  const platform::Rect former =
      gift.Frame() ? gift.WindowRect().United(gift.Frame()->WindowRect()) : gift.WindowRect();
  const platform::Rect get = gift.BtnGroup()->GetBtnRect(CGiftBagDlg::kGetButton);
  ASSERT_TRUE(Click(gift.ClientToScreen(
      platform::Point{(get.left + get.right) / 2, (get.top + get.bottom) / 2})));
  ASSERT_TRUE(Serve([&] { return AnyNotice(*dlg); })) << "no answer to the gift's request";
  platform::Rect notice;
  for (const auto& box : dlg->MsgBoxPool())
    if (box->IsVisible())
      notice = box->WindowRect();
  EXPECT_TRUE(Serve([&] { return ShowsItsPicture(*dlg, former, notice); }))
      << "the lobby under the former gift bag " << RectText(former) << " is not drawn";
  dlg->Destroy();
}

TEST_F(LobbyWalkOnX11, TheUpdateNotesAndANoticeComeBeforeTheGiftBag) {
  WalkUpdateNotes();
}

TEST_F(LobbySmallWalkOnX11, TheUpdateNotesAndANoticeComeBeforeTheGiftBagInTheSmallLayout) {
  WalkUpdateNotes();
}

// The sample game's room at the centre: a room of tables of three seats, two demo players
// waiting at table 0.
constexpr int32_t kSampleRoom = 101;

// How a button of the room windows is expected to behave when pressed.
enum class Expect {
  kAnswers,  // `answered` comes true
  kNotYet,   // its window belongs to an open issue: `answered` must stay false
  kSilent,   // the button does nothing, by design: `answered` (a notice or a request) stays false
};

struct Press {
  int id;
  Expect expect;
  std::function<bool()> answered;
  std::function<void()> prepare = [] {};  // run before the press (a text to send, a line)
  bool mayBeHidden = false;  // shown only to some players: skipped when it does not show
};

class LobbyRoomWalkOnX11 : public LobbyWalkOnX11 {
 protected:
  void SetUp() override {
    LobbyWalkOnX11::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    ReadySampleRooms();
  }
  // Walks the room list, the side panel, the table view and the game window.
  void WalkRooms();
  // The centre has logged a line that starts with `prefix`, in any order with the others
  // (what has arrived is read without waiting).
  bool Logged(const std::string& prefix) {
    centre.Drain(std::chrono::milliseconds(5));
    return centre.CountSeen(prefix) > 0;
  }
  // Presses the buttons of `group` (of window `owner`) in the order of `presses` and checks
  // each; a listed button must show at its turn unless it may be hidden (then it is skipped).
  // Then every button of the group between `first` and `last` that shows must have been
  // pressed.
  void Walk(const char* where, platform::Window& owner, controls::IBtnGroup& group, int first,
            int last, const std::vector<Press>& presses, const std::function<void()>& settle) {
    std::set<int> pressed;
    for (const Press& p : presses) {
      SCOPED_TRACE(std::string(where) + " button " + std::to_string(p.id));
      if (!group.IsBtnVisible(p.id)) {
        EXPECT_TRUE(p.mayBeHidden) << "does not show at its turn";
        continue;
      }
      settle();
      p.prepare();
      const platform::Rect button = group.GetBtnRect(p.id);
      ASSERT_TRUE(Click(owner.ClientToScreen(
          platform::Point{(button.left + button.right) / 2, (button.top + button.bottom) / 2})));
      pressed.insert(p.id);
      if (p.expect == Expect::kAnswers) {
        EXPECT_TRUE(Serve(p.answered)) << "did not answer";
      } else {
        // Give the press time to show something.
        Serve(p.answered, std::chrono::seconds(2));
        EXPECT_FALSE(p.answered())
            << (p.expect == Expect::kNotYet ? "answers now: make it an expected answer"
                                            : "a button that does nothing by design answered");
      }
    }
    settle();
    for (int id = first; id <= last; ++id)
      EXPECT_TRUE(!group.IsBtnVisible(id) || pressed.count(id))
          << where << " button " << id << " shows and was not walked";
  }
  // The room window shows the sample game's room list.
  bool OpenSampleClass(WalkedLobbyDlg& dlg) {
    CRoomWnd* rooms = dlg.RoomWnd();
    platform::PostMessage(rooms->Handle(), WM_GAME_CLICK, 1, 0);
    return Serve([&] { return rooms->ViewMode() == 1; });
  }
  // The first room's icon of the room list enters the room: its tables show with the demo
  // players. Call with ASSERT_NO_FATAL_FAILURE.
  void EnterFirstRoom(WalkedLobbyDlg& dlg) {
    CRoomWnd& rooms = *dlg.RoomWnd();
    CRoomShowWnd& list = *rooms.RoomList();
    const platform::Rect icon = list.Buttons()->GetBtnRect(CRoomShowWnd::kBtnFirstRoom);
    ASSERT_TRUE(Click(list.ClientToScreen(
        platform::Point{(icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2})));
    CTableWnd& tables = *rooms.Tables();
    ASSERT_TRUE(Serve([&] {
      return rooms.ViewMode() == 3 && tables.View2D()->Model().Ready() &&
             tables.View2D()->Model().Tables()[0].OccupiedSeats() == 2;
    }));
    EXPECT_TRUE(Serve(
        [&] { return Logged("GAMEENTER " + std::to_string(dlg.Session().userId) + " 101"); }));
  }
  // The player sits down at the demo table with a click on its free seat: the game window
  // shows with the game loaded. Call with ASSERT_NO_FATAL_FAILURE.
  void SitDown(WalkedLobbyDlg& dlg, game::CGameDlg*& game) {
    CRoomWnd2D& view = *dlg.RoomWnd()->Tables()->View2D();
    const SeatInfo& seat = view.Model().Tables()[0].seats[2];
    ASSERT_TRUE(Click(view.ClientToScreen(
        platform::Point{seat.seatRect.left + 2, seat.seatRect.top + 2 - view.ScrollOffset()})));
    ASSERT_TRUE(Serve([&] {
      game = dynamic_cast<game::CGameDlg*>(dlg.Core().store.FindGameDlg(kSampleRoom));
      return Logged("GAMELOADED " + std::to_string(dlg.Session().userId) + " 101") && game &&
             game->IsVisible();
    }));
  }
};

void LobbyRoomWalkOnX11::WalkRooms() {
  std::unique_ptr<WalkedLobbyDlg> dlg;
  ASSERT_NO_FATAL_FAILURE(SignIn(dlg));
  const std::string me = std::to_string(dlg->Session().userId);
  CRoomWnd* rooms = dlg->RoomWnd();
  ASSERT_NE(rooms, nullptr);
  auto openSampleClass = [&] { return OpenSampleClass(*dlg); };
  auto hideNotices = [&] {
    for (const auto& box : dlg->MsgBoxPool())
      box->Show(platform::ShowMode::kHide);
  };
  auto notice = [&] { return AnyNotice(*dlg); };

  // The sample game's room list: its rule link, the way back to the game classes.
  ASSERT_TRUE(openSampleClass());
  CRoomShowWnd& list = *rooms->RoomList();
  Walk("room list", list, *list.Buttons(), CRoomShowWnd::kBtnBack, CRoomShowWnd::kBtnRule,
       {{CRoomShowWnd::kBtnRule, Expect::kAnswers,
         [&] { return !dlg->opened.empty() && dlg->opened.back().rfind("http", 0) == 0; }},
        {CRoomShowWnd::kBtnBack, Expect::kAnswers, [&] { return rooms->ViewMode() == 0; }}},
       [&] {
         hideNotices();
         dlg->opened.clear();
         if (rooms->ViewMode() != 1) {
           ASSERT_TRUE(openSampleClass());
         }
       });
  ASSERT_NO_FATAL_FAILURE(EnterFirstRoom(*dlg));
  CTableWnd& tables = *rooms->Tables();

  // The side panel: horn, faces and clear answer; "say" does nothing, and the
  // administrators' console is not part of this lobby.
  CLobbyChatWindows& chat = *dlg->ChatWindows();
  CRoomRightWnd* right = chat.RoomRightWnd();
  ASSERT_NE(right, nullptr);
  ASSERT_TRUE(Serve([&] { return right->IsVisible(); }));
  // The room's players show whole in the side panel's list, their gold too.
  ASSERT_TRUE(Serve([&] { return right->PlayerList() && right->PlayerList()->RowCount() >= 3; }));
  for (const std::string& fault : CutContent(*right))
    ADD_FAILURE() << "side panel: " << fault;
  auto silent = [&] { return notice() || Logged("CHAT " + me); };
  Walk(
      "side panel", *right, *right->Buttons(), kRightBtnMore, kRightBtnAdmin,
      {{kRightBtnSay, Expect::kSilent, silent},
       {kRightBtnHorn, Expect::kAnswers,
        [&] {
          return chat.Speaker() && chat.Speaker()->IsVisible() &&
                 Painted(chat.Speaker()->WindowRect());
        }},
       {kRightBtnFace, Expect::kAnswers,
        [&] { return chat.FacePicker() && chat.FacePicker()->IsVisible(); }},
       {kRightBtnClear, Expect::kAnswers, [&] { return right->Chat()->GetTextWithFaces().empty(); },
        [&] { right->AddChatMsg("欢迎", 0xFFFFFF); }},
       {kRightBtnAdmin, Expect::kSilent, silent, [] {}, true}},
      [&] {
        hideNotices();
        if (chat.Speaker())
          chat.Speaker()->Show(platform::ShowMode::kHide);
        if (chat.FacePicker())
          chat.FacePicker()->Show(platform::ShowMode::kHide);
        platform::MessageQueue::Current().PumpPending();
      });

  // The table view: its settings dialog.
  auto hideTableSettings = [&] {
    hideNotices();
    if (tables.SettingsDlg())
      tables.SettingsDlg()->Show(platform::ShowMode::kHide);
  };
  Walk("table view", tables, *tables.Buttons(), kTableBtnSettings, kTableBtnSettings,
       {{kTableBtnSettings, Expect::kAnswers,
         [&] {
           return tables.SettingsDlg() && tables.SettingsDlg()->IsVisible() &&
                  Painted(tables.SettingsDlg()->WindowRect());
         }}},
       hideTableSettings);

  // The player sits down at the demo table with a click on its free seat: the game window
  // shows with the game loaded.
  game::CGameDlg* game = nullptr;
  ASSERT_NO_FATAL_FAILURE(SitDown(*dlg, game));
  // The sample game's own task-bar icon, as the skin generator drew it.
  EXPECT_FALSE(game->Icon().IsEmpty());
  // Centred on the main window, the game window covers it whole: no header above it, no
  // room tiles below.
  EXPECT_TRUE(Inside(dlg->WindowRect(), game->WindowRect()))
      << "game window " << RectText(game->WindowRect()) << ", main window "
      << RectText(dlg->WindowRect());

  // The game window's chat bar: the chat panel closes and opens again from the same spot
  // (the two buttons swap there, so the second press follows the first at once), closes
  // once more, the quick phrases list, a line typed into the chat field is sent, the chat
  // cleared.
  game::CBtnDlg& bar = game->Bar();
  ASSERT_TRUE(Serve([&] { return bar.IsVisible(); }));
  const std::string kTyped = "good game";
  auto gameChat = [&] { return game->Panel().ChatText()->GetTextWithFaces(); };
  auto settleGame = [&] {
    hideNotices();
    if (game->TipCard())
      game->TipCard()->Show(platform::ShowMode::kHide);
    if (game->SettingsDlg())
      game->SettingsDlg()->Show(platform::ShowMode::kHide);
    if (game->IsMinimized())
      game->Show(platform::ShowMode::kRestore);
    platform::MessageQueue::Current().PumpPending();
  };
  Walk("chat bar", bar, *bar.Buttons(), game::kBarOpenChat, game::kBarClear,
       {{game::kBarCloseChat, Expect::kAnswers, [&] { return !game->Panel().IsVisible(); }},
        {game::kBarOpenChat, Expect::kAnswers,
         [&] { return game->Panel().IsVisible() && Painted(game->Panel().WindowRect()); }},
        {game::kBarCloseChat, Expect::kAnswers, [&] { return !game->Panel().IsVisible(); }},
        {game::kBarPhrases, Expect::kAnswers,
         [&] { return game->TipCard() && game->TipCard()->IsVisible(); }},
        {game::kBarSend, Expect::kAnswers,
         [&] { return Logged("CHAT " + me + " 101 6 " + webtest::Hex(kTyped)); },
         [&] {
           // The player clicks the field (its prompt gives way to the caret) and types.
           ASSERT_TRUE(bar.Edit()->IsVisible());
           const platform::Rect field = bar.Edit()->WindowRect();
           ASSERT_TRUE(Click(platform::Point{field.left + 40, (field.top + field.bottom) / 2}));
           EXPECT_TRUE(Serve([&] { return !bar.Edit()->ShowsPrompt(); }));
           EXPECT_TRUE(Type(kTyped, [&] { return bar.Edit()->GetText() == kTyped; }));
         }},
        {game::kBarClear, Expect::kAnswers, [&] { return gameChat().empty(); },
         [&] { game->AddChatText("一行", 0x00FFFF); }}},
       settleGame);

  // The game window's own buttons: settings, screenshot, minimise; close stands up.
  Walk("game window", *game, *game->Buttons(), game::kGameClose, game::kGameSettings,
       {{game::kGameSettings, Expect::kAnswers,
         [&] {
           return game->SettingsDlg() && game->SettingsDlg()->IsVisible() &&
                  Painted(game->SettingsDlg()->WindowRect());
         }},
        {game::kGameScreenshot, Expect::kAnswers,
         [&] { return gameChat().find("截图已保存为") != std::string::npos; }},
        {game::kGameMinimise, Expect::kAnswers, [&] { return game->IsMinimized(); }},
        {game::kGameClose, Expect::kAnswers,
         [&] { return Logged("STAND " + me + " ") && !game->IsVisible(); }}},
       settleGame);

  // The table view's back button leaves the room.
  Walk("table view", tables, *tables.Buttons(), kTableBtnBack, kTableBtnBack,
       {{kTableBtnBack, Expect::kAnswers, [&] { return rooms->ViewMode() == 1; }}}, hideNotices);
  EXPECT_TRUE(Serve([&] { return Logged("GAMELEAVE " + me + " 101"); }));
  dlg->Destroy();
}

TEST_F(LobbyRoomWalkOnX11, EveryButtonOfTheRoomTheSidePanelAndTheGameWindowAnswers) {
  WalkRooms();
}

// A laptop's screen: the room list's buttons stay in reach in the small layout too.
class LobbySmallRoomWalkOnX11 : public LobbyRoomWalkOnX11 {
 protected:
  LobbySmallRoomWalkOnX11() { screen_ = {1366, 768}; }
};

TEST_F(LobbySmallRoomWalkOnX11, EveryButtonOfTheRoomAnswersInTheSmallLayout) {
  WalkRooms();
}

// A laptop's 1280 x 720 screen: the game window (1024 x 738, taller than the screen) shows its
// background all the same. Its title row and its frame, on the screen, are the skin's picture,
// not black.
class LobbyLaptopGameOnX11 : public LobbyRoomWalkOnX11 {
 protected:
  LobbyLaptopGameOnX11() { screen_ = {1280, 720}; }
};

TEST_F(LobbyLaptopGameOnX11, TheGameWindowTallerThanTheScreenShowsItsBackground) {
  std::unique_ptr<WalkedLobbyDlg> dlg;
  ASSERT_NO_FATAL_FAILURE(SignIn(dlg));
  ASSERT_TRUE(OpenSampleClass(*dlg));
  ASSERT_NO_FATAL_FAILURE(EnterFirstRoom(*dlg));
  game::CGameDlg* game = nullptr;
  ASSERT_NO_FATAL_FAILURE(SitDown(*dlg, game));
  ASSERT_GT(game->GetSize().height, screen_.height);
  const Utility::Picture* background = game->Background();
  ASSERT_NE(background, nullptr) << "the game window's background was thrown away";
  // The title row (its top 30 rows) and the frame's left and right columns, where they lie on
  // the screen: nearly every pixel is the picture's (the title's words and the buttons stand
  // on a few).
  const platform::Rect window = game->WindowRect();
  auto shows = [&] {
    const x11_test::Shot shot = x11_test::Screenshot(xvfb_.Name());
    int seen = 0, same = 0;
    auto look = [&](int x, int y) {
      const platform::Point at{window.left + x, window.top + y};
      if (at.x < 0 || at.y < 0 || at.x >= screen_.width || at.y >= screen_.height)
        return;
      ++seen;
      same += shot.At(at.x, at.y) == (background->surface.PixelAt(x, y) & 0xFFFFFF);
    };
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < background->Width(); ++x)
        look(x, y);
    for (int y = 30; y < background->Height(); ++y)
      for (int x : {1, 2, background->Width() - 3, background->Width() - 2})
        look(x, y);
    return seen > 0 && same * 10 >= seen * 9;
  };
  EXPECT_TRUE(Serve(shows, std::chrono::seconds(20)))
      << "the game window " << RectText(window) << " does not show its background";
  dlg->Destroy();
}

}  // namespace
}  // namespace lobby

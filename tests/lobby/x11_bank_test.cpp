// The bank on a real X server (Xvfb), signed in against the local game centre: lobby button
// 11 shows the panel with its bank gold drawn over its picture, and each tab's page shows on
// the screen (not blank); the reset dialog draws its own captions, edits and buttons on both
// steps, the gold receipt its labels after a transfer, the log and information tabs their web
// pages, and a game window's bank its gold and edits, each checked against the window's own
// background picture where the window draws its content. Every screenshot is kept in the
// test's scratch folder. Skipped when Xvfb (or, for the fixture's tests, xdotool or
// ImageMagick's import) is not installed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../platform/x11_test_support.h"
#include "centre_sign_in.h"
#include "controls/my_edit.h"
#include "lobby/account/user_settings.h"
#include "lobby/bank/bank_dlg.h"
#include "lobby/bank/bank_info_wnd.h"
#include "lobby/bank/bank_log_wnd.h"
#include "lobby/bank/bank_wnd.h"
#include "lobby/bank/give_recode_dlg.h"
#include "lobby/bank/reset_safe_psd_dlg.h"
#include "lobby/bank/transfer_wnd.h"
#include "lobby/core/ui_messages.h"
#include "lobby/main_window/lobby_buttons.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/main_window/sub_windows.h"
#include "lobby/popups/msgbox.h"
#include "lobby/room/class_show_wnd.h"
#include "lobby/room/game_dlg.h"
#include "lobby/room/room_wnd.h"
#include "lobby/room/room_wnd_2d.h"
#include "lobby/room/table_wnd.h"
#include "lobby/sign_in/sign_in.h"
#include "lobby/sums/lobby_core.h"
#include "lobby_test_support.h"
#include "platform/files.h"
#include "platform/gfx/picture_file.h"
#include "platform/ui/input.h"
#include "platform/ui/queue_state.h"
#include "platform/x11/display.h"
#include "signin_centre.h"
#include "tests/lobby/centre_road.h"
#include "tests/lobby/checking_novate_test.h"
#include "tests/lobby/linked_games.h"
#include "tests/lobby/modal_presser.h"
#include "tests/lobby/x11_centre_test.h"
#include "utility/draw/picture.h"

// Xlib last (its macros).
#include "tests/platform/x11_test_focus.h"

namespace {

using lobby_test::ScratchFolder;

using lobby_test::QuietLobbyDlg;

TEST(BankOnX11, ThePanelAndEachPageShowOnTheScreen) {
  if (access(x11_test::kXvfb, X_OK) != 0)
    GTEST_SKIP() << "Xvfb is not installed";
  x11_test::Xvfb xvfb;
  ASSERT_TRUE(xvfb.Start());
  const char* old = std::getenv("DISPLAY");
  const std::string oldDisplay = old ? old : "";
  setenv("DISPLAY", xvfb.Name().c_str(), 1);
  ScratchFolder scratch;
  {
    signintest::GameCentre centre;
    ASSERT_TRUE(centre.Start());
    signintest::WriteStartConfig(scratch.Program(), centre);
    lobby_test::ResetDesktop();
    std::unique_ptr<platform::x11::Display> display = platform::x11::Display::Connect(xvfb.Name());
    ASSERT_NE(display, nullptr);
    auto dlg = std::make_unique<QuietLobbyDlg>(scratch.Program());
    ASSERT_TRUE(dlg->CreateDialog());
    dlg->Show(platform::ShowMode::kShow);
    signintest::TypeLogin(*dlg->LoginDlg(), "player1", "123456");
    ASSERT_TRUE(lobby_test::PumpUntil([&] {
      return dlg->SignIn().Entered() && dlg->Session().values.value[PlayerValue::kGold] > 0 &&
             dlg->Session().bankTransfer.value[1] > 0;
    }));
    dlg->OnBtnClick(lobby::kBtnBank);
    auto* bank = static_cast<lobby::CBankWnd*>(dlg->SubWnd(lobby::SubWindow::kBank));
    ASSERT_NE(bank, nullptr);
    ASSERT_TRUE(bank->IsVisible());
    const bool small = dlg->Layout().smallLayout;
    Utility::PicturePtr background =
        Utility::LoadImageFile(dlg->SkinRoot() + (small ? "bank/bkg_small.png" : "bank/bkg.png"));
    ASSERT_TRUE(background);
    for (int tab : {lobby::kBankTabTakeOut, lobby::kBankTabStorage, lobby::kBankTabTransfer,
                    lobby::kBankTabChangePassword, lobby::kBankTabSetPassword}) {
      SCOPED_TRACE(tab);
      bank->OnBtnClick(tab);
      ASSERT_EQ(bank->ShownTab(), tab);
      controls::CSkinWnd* page = bank->Page(tab);
      const platform::Rect panel = bank->WindowRect();
      const platform::Rect area = page->WindowRect();
      // Until the page's many colours and the drawn bank gold are on the screen.
      x11_test::Shot shot;
      int colours = 0, drawn = 0;
      const platform::Rect label = bank->Labels()[1].rect;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
      do {
        dlg->UpdateNow();
        bank->UpdateNow();
        page->UpdateNow();
        display->SyncNow();
        shot = x11_test::Screenshot(xvfb.Name());
        std::set<uint32_t> seen;
        for (int y = area.top; y < area.bottom; y += 2)
          for (int x = area.left; x < area.right; x += 2)
            seen.insert(shot.At(x, y));
        colours = static_cast<int>(seen.size());
        drawn = 0;
        for (int y = label.top; y < label.bottom; ++y)
          for (int x = label.left; x < label.right; ++x)
            drawn += shot.At(panel.left + x, panel.top + y) !=
                     (background->surface.PixelAt(x, y) & 0xFFFFFF);
        if (colours > 20 && drawn > 20)
          break;
        lobby_test::PumpUntil([] { return false; }, std::chrono::milliseconds(100));
      } while (std::chrono::steady_clock::now() < deadline);
      EXPECT_GT(colours, 20) << "the page is not blank";
      EXPECT_GT(drawn, 20) << "the bank gold is drawn: " << bank->Labels()[1].text;
      EXPECT_TRUE(
          platform::WritePngFile(scratch.Root().string() + "/bank-" + std::to_string(tab) + ".png",
                                 x11_test::Cut(shot, panel)));
    }
    dlg.reset();
    display->SyncNow();
  }
  if (oldDisplay.empty())
    unsetenv("DISPLAY");
  else
    setenv("DISPLAY", oldDisplay.c_str(), 1);
}

// How many pixels of `area` (client coordinates of `wnd`) show on the screen something else
// than `background`, the window's own picture drawn at its client origin: what the window
// draws over its picture there. Pixels the picture leaves see-through are not counted.
int DrawnOver(const x11_test::Shot& shot, const platform::Window& wnd,
              const Utility::Picture& background, const platform::Rect& area) {
  const platform::Point origin = wnd.ClientToScreen(platform::Point{0, 0});
  int drawn = 0;
  for (int y = std::max(area.top, 0); y < std::min(area.bottom, background.Height()); ++y)
    for (int x = std::max(area.left, 0); x < std::min(area.right, background.Width()); ++x) {
      const uint32_t pixel = background.surface.PixelAt(x, y);
      if (pixel >> 24 == 0xFF)
        drawn += shot.At(origin.x + x, origin.y + y) != (pixel & 0xFFFFFF);
    }
  return drawn;
}

// Whether the screen shows `wnd`'s own picture: at least half of the picture's opaque
// pixels unchanged where the window lies (a window not yet drawn shows none of them).
bool ShowsPicture(const x11_test::Shot& shot, const platform::Window& wnd,
                  const Utility::Picture& background) {
  const platform::Rect all{0, 0, background.Width(), background.Height()};
  int opaque = 0;
  for (int y = 0; y < all.bottom; ++y)
    for (int x = 0; x < all.right; ++x)
      opaque += background.surface.PixelAt(x, y) >> 24 == 0xFF;
  return opaque > 0 && 2 * DrawnOver(shot, wnd, background, all) < opaque;
}

// The rectangle of `child` in the client coordinates of `wnd`.
platform::Rect Inside(const platform::Window& wnd, const platform::Window& child) {
  return wnd.ScreenToClient(child.WindowRect());
}

// Enough pixels for a caption, a value or a control's face; a stray pixel is not.
constexpr int kDrawn = 20;

class BankWindowsOnX11 : public lobby_test::X11CentreTest {
 protected:
  void TearDown() override {
    dlg_.reset();
    Novate::SetNovateProxyFactory({});
    X11CentreTest::TearDown();
  }
  // Signed in as player1 with the main window shown and the day's gift bag closed.
  // Call with ASSERT_NO_FATAL_FAILURE.
  void SignIn() {
    dlg_ = std::make_unique<QuietLobbyDlg>(scratch.Program());
    ASSERT_TRUE(dlg_->CreateDialog());
    ASSERT_TRUE(lobby_test::SignInPlayer1(*dlg_));
    dlg_->Show(platform::ShowMode::kShow);
    ASSERT_TRUE(Serve([&] {
      controls::CSkinWnd* bag = dlg_->SubWnd(lobby::SubWindow::kGiftBag);
      return bag && bag->IsVisible() && dlg_->Session().bankTransfer.value[1] > 0;
    }));
    dlg_->SubWnd(lobby::SubWindow::kGiftBag)->Show(platform::ShowMode::kHide);
    me_ = std::to_string(dlg_->Session().userId);
  }
  lobby::CBankWnd* OpenBank() {
    dlg_->OnBtnClick(lobby::kBtnBank);
    auto* bank = static_cast<lobby::CBankWnd*>(dlg_->SubWnd(lobby::SubWindow::kBank));
    return bank && bank->IsVisible() ? bank : nullptr;
  }
  // The bank's transfer page with a gift of `amount` gold to player2 (10002) typed in, the
  // safe password too; null when the bank did not open.
  lobby::CTransferWnd* TransferTo10002(const std::string& amount) {
    lobby::CBankWnd* bank = OpenBank();
    if (!bank)
      return nullptr;
    bank->OnBtnClick(lobby::kBankTabTransfer);
    lobby::CTransferWnd* transfer = bank->Transfer();
    transfer->ReceiverEdit()->SetText("10002");
    transfer->RepeatEdit()->SetText("10002");
    transfer->AmountEdit()->SetText(amount);
    transfer->PasswordEdit()->SetText("888888");
    return transfer;
  }
  // Screenshots of `wnd` painted until `seen` holds for one (a minute at most); the last one
  // is kept in the scratch folder as `name` and returned.
  x11_test::Shot ShootUntil(platform::Window& wnd, const std::string& name,
                            const std::function<bool(const x11_test::Shot&)>& seen) {
    x11_test::Shot shot;
    Serve([&] {
      wnd.UpdateNow();
      display_->SyncNow();
      shot = x11_test::Screenshot(xvfb_.Name());
      return seen(shot);
    });
    EXPECT_TRUE(platform::WritePngFile(scratch.Root().string() + "/" + name,
                                       x11_test::Cut(shot, wnd.WindowRect())));
    return shot;
  }

  std::unique_ptr<QuietLobbyDlg> dlg_;
  std::string me_;
};

TEST_F(BankWindowsOnX11, TheResetDialogDrawsItsCaptionsEditsAndButtonsOnBothSteps) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  lobby::CBankWnd* bank = OpenBank();
  ASSERT_NE(bank, nullptr);
  bank->OnBtnClick(lobby::kBankResetPassword);
  lobby::CResetSafePsdDlg* reset = bank->ResetDlg();
  ASSERT_NE(reset, nullptr);
  ASSERT_TRUE(reset->IsVisible());
  const Utility::Picture* background = reset->Background();
  ASSERT_NE(background, nullptr) << "resetpsd.png";
  const controls::IBtnGroup& buttons = *reset->BtnGroup();
  const platform::Rect codeCaption{40, 66, 170, 88};
  struct Area {
    const char* what;
    platform::Rect rect;
  };
  auto drawnEverywhere = [&](const std::vector<Area>& areas) {
    return [&, areas](const x11_test::Shot& shot) {
      if (!ShowsPicture(shot, *reset, *background))
        return false;
      for (const Area& a : areas)
        if (DrawnOver(shot, *reset, *background, a.rect) <= kDrawn)
          return false;
      return true;
    };
  };
  auto expectDrawn = [&](const x11_test::Shot& shot, const std::vector<Area>& areas) {
    EXPECT_TRUE(ShowsPicture(shot, *reset, *background)) << "resetpsd.png on the screen";
    for (const Area& a : areas)
      EXPECT_GT(DrawnOver(shot, *reset, *background, a.rect), kDrawn) << a.what;
  };

  // Step one: the code's caption, its edit with the prompt, both code buttons and "next".
  const std::vector<Area> first = {
      {"验证码：", codeCaption},
      {"the code edit", Inside(*reset, *reset->CodeEdit())},
      {"the mail code button", buttons.GetBtnRect(lobby::kResetMailCode)},
      {"the phone code button", buttons.GetBtnRect(lobby::kResetPhoneCode)},
      {"next", buttons.GetBtnRect(lobby::kResetNext)},
  };
  x11_test::Shot shot = ShootUntil(*reset, "bank-reset-1.png", drawnEverywhere(first));
  expectDrawn(shot, first);

  // Step two, as the server's acceptance of the code shows it: the new password's two
  // captions and edits; the code's caption is gone.
  reset->ShowStep(true, "");
  const std::vector<Area> second = {
      {"新安全密码：", {40, 96, 170, 118}},
      {"重复新密码：", {40, 132, 170, 154}},
      {"the new password edit", Inside(*reset, *reset->PasswordEdit(0))},
      {"the repeated password edit", Inside(*reset, *reset->PasswordEdit(1))},
      {"ok", buttons.GetBtnRect(lobby::kResetOk)},
  };
  shot = ShootUntil(*reset, "bank-reset-2.png", [&](const x11_test::Shot& s) {
    return drawnEverywhere(second)(s) && DrawnOver(s, *reset, *background, codeCaption) == 0;
  });
  expectDrawn(shot, second);
  EXPECT_EQ(DrawnOver(shot, *reset, *background, codeCaption), 0) << "step one's caption";
}

// Finds the gold receipt while it runs modally, shoots it until its labels are drawn over
// its picture, then saves its copy.
class ReceiptShooter : public platform::Window {
 public:
  ReceiptShooter(platform::x11::Display& display, const std::string& name, const std::string& file)
      : display_(display), name_(name), file_(file) {}
  ~ReceiptShooter() override { Destroy(); }
  bool Start() {
    CreateParams params;
    params.className = "ReceiptShooter";
    if (!Create(params))
      return false;
    SetTimer(1, 50);
    deadline_ = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    return true;
  }
  // The labels with text and how many pixels each drew; the copy's file.
  std::vector<std::pair<std::string, int>> drawn;
  std::string saved;
  bool picture = false;  // its background picture showed
  bool done = false;

 protected:
  void OnTimer(uint32_t) override {
    for (platform::WindowHandle top : platform::TopLevelWindows()) {
      auto* receipt = dynamic_cast<lobby::CGoldGiveRecodeDlg*>(platform::detail::LookupWindow(top));
      if (!receipt || !receipt->IsVisible() || !receipt->Background())
        continue;
      receipt->UpdateNow();
      display_.SyncNow();
      const x11_test::Shot shot = x11_test::Screenshot(name_);
      drawn.clear();
      picture = ShowsPicture(shot, *receipt, *receipt->Background());
      bool all = picture;
      for (const controls::EditPrompt& label : receipt->Labels()) {
        if (label.text.empty())
          continue;
        drawn.emplace_back(label.text,
                           DrawnOver(shot, *receipt, *receipt->Background(), label.rect));
        all = all && drawn.back().second > kDrawn;
      }
      if (!all && std::chrono::steady_clock::now() < deadline_)
        return;
      KillTimer(1);
      platform::WritePngFile(file_, x11_test::Cut(shot, receipt->WindowRect()));
      receipt->OnBtnClick(lobby::kReceiptCopy);
      saved = receipt->SavedPath();
      done = true;
      return;
    }
  }

 private:
  platform::x11::Display& display_;
  std::string name_, file_;
  std::chrono::steady_clock::time_point deadline_;
};

TEST_F(BankWindowsOnX11, TheGoldReceiptDrawsItsLabelsAndIsSaved) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  lobby::CTransferWnd* transfer = TransferTo10002("1500");
  ASSERT_NE(transfer, nullptr);
  transfer->OnBtnClick(lobby::kTransferConfirm);
  lobby::CMsgbox* confirm = lobby_test::BoxShowing(*dlg_, "确定赠送 player2 [10002]\n1500金币吗？");
  ASSERT_NE(confirm, nullptr);
  ReceiptShooter shooter(*display_, xvfb_.Name(), scratch.Root().string() + "/bank-receipt.png");
  ASSERT_TRUE(shooter.Start());
  confirm->OnBtnClick(lobby::kMsgIdOk);
  ASSERT_TRUE(Serve([&] { return shooter.done; })) << "the receipt ran";
  EXPECT_TRUE(shooter.picture) << "bkggold.png on the screen";
  ASSERT_FALSE(shooter.drawn.empty());
  for (const auto& [text, pixels] : shooter.drawn)
    EXPECT_GT(pixels, kDrawn) << "label " << text;
  const std::string cut =
      UserSettings::ReadSetOptions(UserSettings::FilePath(scratch.Program(), "player1")).cutPath;
  EXPECT_EQ(std::filesystem::path(shooter.saved).parent_path(), std::filesystem::path(cut));
  EXPECT_TRUE(platform::PathExists(shooter.saved)) << shooter.saved;
}

// Return held on the keyboard in the transfer's safe-password field, as a player leaning on
// the key: its first press asks the centre, whose answer brings up the confirmation while the
// key is still down. The key's auto-repeat is no answer to it: the box stays, and no
// confirmed transfer leaves; Return pressed anew on the box confirms.
TEST_F(BankWindowsOnX11, AHeldReturnIsNoAnswerToTheTransfersConfirmation) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  lobby::CTransferWnd* filled = TransferTo10002("100");
  ASSERT_NE(filled, nullptr);
  lobby::CTransferWnd& transfer = *filled;
  // The gold receipt runs modally: it is closed once it shows.
  lobby_test::ModalPresser<lobby::CGoldGiveRecodeDlg> receipt;
  std::string receiver;
  receipt.step = [&](lobby::CGoldGiveRecodeDlg& dlg) {
    receiver = dlg.Labels()[3].text;
    dlg.OnBtnClick(lobby::kReceiptClose);
  };
  ASSERT_TRUE(receipt.Start());
  auto xdotool = [&](const std::vector<std::string>& args) {
    std::vector<std::string> all = {"DISPLAY=" + xvfb_.Name(), lobby_test::kXdotool};
    all.insert(all.end(), args.begin(), args.end());
    const pid_t pid = platform::StartProcess("/usr/bin/env", all);
    std::optional<int> code;
    Serve([&] { return pid > 0 && (code = platform::WaitProcess(pid, 0)).has_value(); });
    return code == std::optional<int>(0);
  };
  // The player clicks into the field, and the keyboard is the main window's.
  const platform::Rect field = transfer.PasswordEdit()->WindowRect();
  ASSERT_TRUE(xdotool({"mousemove", std::to_string(field.left + field.Width() / 2),
                       std::to_string(field.top + field.Height() / 2), "click", "1"}));
  ASSERT_TRUE(x11_test::UntilFocused(xvfb_.Name(), "CLobbyDlg", [&] {
    display_->SyncNow();
    platform::MessageQueue::Current().PumpPending();
  }));
  ASSERT_TRUE(Serve([&] {
    const platform::Window* focus = platform::detail::LookupWindow(platform::GetFocus());
    return focus &&
           (focus == transfer.PasswordEdit() || focus->IsDescendantOf(transfer.PasswordEdit()));
  }));

  const std::string check = "TRANSFER " + me_ + " 0 10002 100 0";
  const std::string confirmed = "TRANSFER " + me_ + " 1";
  const std::string question = "确定赠送 player2 [10002]\n100金币吗？";
  ASSERT_TRUE(xdotool({"keydown", "Return"}));
  EXPECT_EQ(lobby_test::NextCentreLine(centre, "TRANSFER " + me_), check);
  lobby::CMsgbox* confirm = nullptr;
  ASSERT_TRUE(
      Serve([&] { return (confirm = lobby_test::BoxShowing(*dlg_, question)) != nullptr; }));
  // Held on for two seconds with the box up: some fifty repeats at the server's rate.
  const auto held = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  Serve([&] { return std::chrono::steady_clock::now() >= held; });
  ASSERT_TRUE(xdotool({"keyup", "Return"}));
  display_->SyncNow();
  platform::MessageQueue::Current().PumpPending();
  EXPECT_TRUE(confirm->IsShown()) << "the held key answered the confirmation";
  EXPECT_FALSE(receipt.seen) << "a receipt came up";

  // On a loaded machine a repeat can reach the page before the centre's answer: the page
  // then refuses its emptied fields with a notice, which the player closes, and he clicks
  // the confirmation to give it the keyboard again.
  for (const auto& box : dlg_->MsgBoxPool())
    if (box.get() != confirm && box->IsShown())
      box->OnBtnClick(lobby::kMsgIdOk);
  if (!confirm->IsActive()) {
    const platform::Rect face = confirm->WindowRect();
    ASSERT_TRUE(xdotool({"mousemove", std::to_string(face.left + 30), std::to_string(face.top + 30),
                         "click", "1"}));
    ASSERT_TRUE(Serve([&] { return confirm->IsActive(); }));
  }
  // Pressed anew, Return is the box's OK: the transfer is confirmed and its receipt shows.
  ASSERT_TRUE(xdotool({"key", "Return"}));
  EXPECT_EQ(lobby_test::NextCentreLine(centre, confirmed), confirmed + " 10002 100 0");
  ASSERT_TRUE(Serve([&] { return receipt.seen; })) << "no receipt";
  EXPECT_EQ(receiver, "10002");
  EXPECT_FALSE(confirm->IsShown());
  // Everything the centre logged up to the confirmation: one check, and the one confirmation
  // is the fresh press's.
  EXPECT_EQ(centre.CountSeen("TRANSFER " + me_ + " 0"), 1) << "one confirmation was asked";
  EXPECT_EQ(centre.CountSeen(confirmed), 1);
}

// The test centre's web pages: cream, with a red heading.
constexpr uint32_t kPageColour = 0xFFF8E8;

TEST_F(BankWindowsOnX11, TheLogAndInformationTabsShowTheirWebPages) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  lobby::CBankWnd* bank = OpenBank();
  ASSERT_NE(bank, nullptr);
  ASSERT_TRUE(Serve([&] { return bank->BtnGroup()->IsBtnVisible(lobby::kBankTabLog); }));
  const struct {
    int tab;
    lobby::CWebPageWnd* page;
    const char* file;
  } pages[] = {{lobby::kBankTabLog, bank->Log(), "bank-log.png"},
               {lobby::kBankTabInfo, bank->Info(), "bank-info.png"}};
  for (const auto& p : pages) {
    SCOPED_TRACE(p.file);
    bank->OnBtnClick(p.tab);
    ASSERT_EQ(bank->ShownTab(), p.tab);
    platform::web::WebView* view = p.page->View();
    ASSERT_NE(view, nullptr);
    // Not blank: the browser has drawn the centre's page, whose own colour (cream) fills
    // most of the view and whose red heading stands on it.
    struct Seen {
      bool pageColour;
      int heading;
    };
    auto look = [&](const x11_test::Shot& shot) {
      const platform::Rect r = view->WindowRect();
      std::map<uint32_t, int> counts;
      int heading = 0;
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
          const uint32_t c = shot.At(x, y);
          ++counts[c];
          heading += (c >> 16 & 0xFF) > 0x90 && (c >> 8 & 0xFF) < 0x50 && (c & 0xFF) < 0x50;
        }
      const auto most = std::max_element(counts.begin(), counts.end(),
                                         [](auto& a, auto& b) { return a.second < b.second; });
      return Seen{most != counts.end() && most->first == kPageColour, heading};
    };
    const x11_test::Shot shot = ShootUntil(*bank, p.file, [&](const x11_test::Shot& s) {
      const Seen seen = look(s);
      return seen.pageColour && seen.heading > 50;
    });
    EXPECT_TRUE(view->HasBrowser());
    EXPECT_FALSE(view->ShowsFailure());
    const Seen seen = look(shot);
    EXPECT_TRUE(seen.pageColour) << "the page's own colour fills the view";
    EXPECT_GT(seen.heading, 50) << "the page's heading is drawn";
  }
}

TEST_F(BankWindowsOnX11, TheGameWindowsBankDrawsTheBankGoldAndItsEdits) {
  // The sample games beside the lobby, every module current, the demo players quick.
  lobby_test::LinkGames(scratch);
  Novate::SetNovateProxyFactory([] { return std::make_unique<lobby_test::CheckingNovate>(); });
  ASSERT_TRUE(centre.Order("pace 100"));
  ASSERT_NO_FATAL_FAILURE(SignIn());
  lobby::CRoomWnd* rooms = dlg_->RoomWnd();
  ASSERT_NE(rooms, nullptr);
  platform::PostMessage(rooms->Handle(), lobby::WM_GAME_CLICK, 1, 0);
  ASSERT_TRUE(Serve([&] { return rooms->ViewMode() == 1; }));
  lobby::CRoomShowWnd* list = rooms->RoomList();
  lobby_test::ClickIn(*list, list->Buttons()->GetBtnRect(lobby::CRoomShowWnd::kBtnFirstRoom));
  lobby::CRoomWnd2D& view = *rooms->Tables()->View2D();
  ASSERT_TRUE(Serve([&] {
    return rooms->ViewMode() == 3 && view.Model().Ready() &&
           view.Model().Tables()[0].OccupiedSeats() == 2;
  }));
  const lobby::SeatInfo& seat = view.Model().Tables()[0].seats[2];
  lobby_test::ClickAt(view, {seat.seatRect.left + 2, seat.seatRect.top + 2 - view.ScrollOffset()});
  EXPECT_EQ(lobby_test::NextCentreLine(centre, "SIT "), "SIT " + me_ + " 0 2 0");
  auto* game = dynamic_cast<lobby::game::CGameDlg*>(dlg_->Core().store.FindGameDlg(101));
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(Serve([&] { return game->IsVisible(); }));

  // The module's bank button, bottom left of its area.
  platform::Window* module = game->Child(2001);
  ASSERT_NE(module, nullptr);
  lobby_test::ClickAt(*module, {50, module->GetSize().height - 27});
  lobby::CBankDlg* bank = game->Bank();
  ASSERT_NE(bank, nullptr);
  ASSERT_TRUE(Serve([&] { return bank->IsVisible(); }));
  const Utility::Picture* background = bank->Background();
  ASSERT_NE(background, nullptr) << "bankdlg.png";
  const std::string gold = std::to_string(dlg_->Session().values.value[PlayerValue::kBankGold]);
  ASSERT_EQ(bank->Label().text, gold);
  const struct {
    const char* what;
    platform::Rect rect;
  } areas[] = {
      {"the bank gold", bank->Label().rect},
      {"the amount edit", Inside(*bank, *bank->AmountEdit())},
      {"the password edit", Inside(*bank, *bank->PasswordEdit())},
      {"all", bank->BtnGroup()->GetBtnRect(lobby::kBankDlgAll)},
      {"ok", bank->BtnGroup()->GetBtnRect(lobby::kBankDlgOk)},
  };
  auto drawn = [&](const x11_test::Shot& shot) {
    if (!ShowsPicture(shot, *bank, *background))
      return false;
    for (const auto& a : areas)
      if (DrawnOver(shot, *bank, *background, a.rect) <= kDrawn)
        return false;
    return true;
  };
  const x11_test::Shot shot = ShootUntil(*bank, "bank-game.png", drawn);
  EXPECT_TRUE(ShowsPicture(shot, *bank, *background)) << "bankdlg.png on the screen";
  for (const auto& a : areas)
    EXPECT_GT(DrawnOver(shot, *bank, *background, a.rect), kDrawn) << a.what;
}

}  // namespace

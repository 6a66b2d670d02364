// The player's own windows of a signed-in lobby on a real X server (Xvfb), against the local
// game centre, checked on the screen where each draws its own content: the mail window with
// the gift open (its body in the reader, the unread count on the mail button), the task
// window with a task under way and then done, and the player data window with its values,
// avatar and VIP badge, and its login-password page. Each screenshot is kept in the test's
// scratch folder. Skipped when Xvfb, xdotool or ImageMagick's import is missing.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "controls/btn_group.h"
#include "controls/control_messages.h"
#include "controls/task_list_wnd.h"
#include "lobby/account/chg_psd_wnd.h"
#include "lobby/account/player_base_data_wnd.h"
#include "lobby/account/player_data_wnd.h"
#include "lobby/mail/mail_wnd.h"
#include "lobby/main_window/lobby_buttons.h"
#include "lobby/main_window/lobby_dlg.h"
#include "lobby/main_window/sub_windows.h"
#include "lobby/sign_in/sign_in.h"
#include "lobby/tasks/task_states.h"
#include "lobby/tasks/task_wnd.h"
#include "platform/color_channels.h"
#include "platform/gfx/picture_file.h"
#include "platform/gfx/surface.h"
#include "platform/ui/message_queue.h"
#include "tests/lobby/x11_centre_test.h"
#include "utility/draw/picture.h"

namespace lobby {
namespace {

using Shot = x11_test::Shot;

// A skin colour (red in the low byte) as a screenshot gives it (0xRRGGBB).
uint32_t ScreenRgb(platform::ColorRef c) {
  return (uint32_t(platform::RedOf(c)) << 16) | (uint32_t(platform::GreenOf(c)) << 8) |
         uint32_t(platform::BlueOf(c));
}

// The pixels of the screen's rectangle `r` that `match`.
int CountPixels(const Shot& shot, const platform::Rect& r,
                const std::function<bool(uint32_t)>& match) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      n += match(shot.At(x, y));
  return n;
}

int CountColour(const Shot& shot, const platform::Rect& r, uint32_t rgb) {
  return CountPixels(shot, r, [&](uint32_t c) { return c == rgb; });
}

// The pixels of the screen's rectangle `r` that differ between two screenshots.
int CountChanged(const Shot& before, const Shot& after, const platform::Rect& r) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      n += before.At(x, y) != after.At(x, y);
  return n;
}

// Of the opaque pixels of `picture` drawn unscaled with its top left at `at` on the screen:
// how many there are, and how many the screen shows unchanged.
struct PictureSeen {
  int opaque = 0, shown = 0;
};
PictureSeen SeenOnScreen(const Shot& shot, const Utility::Picture& picture,
                         const platform::Rect& cell, platform::Point at) {
  PictureSeen seen;
  for (int y = cell.top; y < cell.bottom; ++y)
    for (int x = cell.left; x < cell.right; ++x) {
      const uint32_t pixel = picture.surface.PixelAt(x, y);
      if ((pixel >> 24) != 0xFF)
        continue;
      ++seen.opaque;
      seen.shown += shot.At(at.x + x - cell.left, at.y + y - cell.top) == (pixel & 0xFFFFFF);
    }
  return seen;
}

class PlayerPanelsOnX11 : public lobby_test::X11CentreTest {
 protected:
  // A demo account (player1 unless named) signed in, the main window shown; the day's first
  // login pops the gift bag up, and the player closes it. Call with ASSERT_NO_FATAL_FAILURE.
  void SignIn(const std::string& account = "player1", const std::string& password = "123456") {
    dlg_ = std::make_unique<lobby_test::QuietLobbyDlg>(scratch.Program());
    ASSERT_TRUE(dlg_->CreateDialog());
    ASSERT_TRUE(lobby_test::SignInAs(*dlg_, account, password));
    dlg_->Show(platform::ShowMode::kShow);
    ASSERT_TRUE(Serve([&] {
      controls::CSkinWnd* bag = dlg_->SubWnd(SubWindow::kGiftBag);
      return bag && bag->IsVisible();
    }));
    dlg_->SubWnd(SubWindow::kGiftBag)->Show(platform::ShowMode::kHide);
  }
  void TearDown() override {
    dlg_.reset();
    X11CentreTest::TearDown();
  }
  // Screenshots of the served windows until `seen` holds on one (a minute at most): the
  // last one, kept as `name` in the scratch folder.
  Shot ShotUntil(const std::string& name, const std::function<bool(const Shot&)>& seen) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    Shot shot;
    for (;;) {
      platform::MessageQueue::Current().PumpPending();
      dlg_->UpdateNow();
      display_->SyncNow();
      shot = x11_test::Screenshot(xvfb_.Name());
      if (seen(shot) || std::chrono::steady_clock::now() >= deadline)
        break;
      Serve([] { return false; }, std::chrono::milliseconds(100));
    }
    Keep(shot, name);
    return shot;
  }
  void Keep(const Shot& shot, const std::string& name) {
    const platform::Rect window = dlg_->WindowRect();
    platform::Surface cut(window.Width(), window.Height());
    for (int y = 0; y < window.Height(); ++y)
      for (int x = 0; x < window.Width(); ++x)
        cut.SetPixel(x, y, 0xFF000000u | shot.At(window.left + x, window.top + y));
    EXPECT_TRUE(platform::WritePngFile((scratch.Root() / name).string(), cut)) << name;
  }
  // The main window's client rectangle `r` on the screen.
  platform::Rect OnScreen(const platform::Rect& r) const {
    const platform::Rect window = dlg_->WindowRect();
    return r.Translated(window.left, window.top);
  }

  std::unique_ptr<lobby_test::QuietLobbyDlg> dlg_;
};

TEST_F(PlayerPanelsOnX11, TheMailWindowShowsTheOpenBodyAndTheUnreadCount) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  CMailWnd* mail = dlg_->MailWnd();
  ASSERT_NE(mail, nullptr);
  ASSERT_TRUE(Serve([&] { return mail->List().Count() == 2; }));
  Utility::PicturePtr badge = Utility::LoadImageFile(dlg_->SkinRoot() + kBadgePicture);
  ASSERT_TRUE(badge);
  const platform::Rect button = OnScreen(dlg_->LobbyButtons()->GetBtnRect(kBtnMail));
  const platform::Point badgeAt{button.left + kBadgeOffset.x, button.top + kBadgeOffset.y};
  // The badge picture's left edge, beside the count drawn over its middle.
  const platform::Rect badgeEdge{0, 0, 4, badge->Height()};

  // The mail button opens the gift, the newer mail: one is left unread.
  dlg_->OnBtnClick(kBtnMail);
  ASSERT_TRUE(mail->IsShown());
  ASSERT_EQ(mail->List().OpenId(), 2);
  ASSERT_EQ(dlg_->LobbyButtons()->GetBtnBadge(kBtnMail), 1);
  ASSERT_NE(mail->ReaderView(), nullptr);
  const platform::Rect reader = mail->ReaderView()->WindowRect();
  const uint32_t body = 0x048B9C;  // the reader's page colour
  // The body's text on it: dark pixels (black, smoothed at the edges).
  auto dark = [](uint32_t c) {
    return ((c >> 16) & 0xFF) < 0x50 && ((c >> 8) & 0xFF) < 0x50 && (c & 0xFF) < 0x50;
  };
  const int area = reader.Width() * reader.Height();
  // The sender's label: its first, nearly white colour on the picture's dark band.
  const platform::Rect mailAt = mail->WindowRect();
  const platform::Rect sender = (mail->GetSize().width >= 892 ? platform::Rect{384, 120, 524, 140}
                                                              : platform::Rect{315, 120, 455, 140})
                                    .Translated(mailAt.left, mailAt.top);
  const uint32_t senderColour = ScreenRgb(0xFBFBFF);
  auto darkBand = [](uint32_t c) {
    return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 384;
  };
  auto senderRead = [&](const Shot& shot) {
    return CountColour(shot, sender, senderColour) > 10 &&
           CountPixels(shot, sender, darkBand) > sender.Width() * sender.Height() / 2;
  };
  // The gift's ten horns: the scratch program folder has no prop picture, the amount shows
  // in the slot all the same, in the blue skin's first amount colour.
  const platform::Rect slot = mail->SlotRect(0).Translated(mailAt.left, mailAt.top);
  const uint32_t amountColour = ScreenRgb(0xFF8833);
  const Shot open = ShotUntil("mail-open.png", [&](const Shot& shot) {
    return CountColour(shot, reader, body) > area / 2 && CountPixels(shot, reader, dark) > 40 &&
           senderRead(shot) && CountColour(shot, slot, amountColour) > 5 &&
           SeenOnScreen(shot, *badge, badgeEdge, badgeAt).shown ==
               SeenOnScreen(shot, *badge, badgeEdge, badgeAt).opaque;
  });
  EXPECT_GT(CountColour(open, reader, body), area / 2) << "the body's page fills the reader";
  EXPECT_GT(CountPixels(open, reader, dark), 40) << "the body's text is drawn on it";
  EXPECT_TRUE(senderRead(open)) << "the sender's light label on a dark ground";
  EXPECT_GT(CountColour(open, slot, amountColour), 5) << "the attachment's amount";
  const PictureSeen shown = SeenOnScreen(open, *badge, badgeEdge, badgeAt);
  EXPECT_GT(shown.opaque, 20);
  EXPECT_EQ(shown.shown, shown.opaque) << "the unread badge on the mail button";
  // Its count is drawn over the badge's middle: it differs from the bare picture there.
  const platform::Rect middle{badgeAt.x + 3, badgeAt.y + 3, badgeAt.x + badge->Width() - 3,
                              badgeAt.y + badge->Height() - 3};
  int differs = 0;
  for (int y = middle.top; y < middle.bottom; ++y)
    for (int x = middle.left; x < middle.right; ++x)
      differs += open.At(x, y) != (badge->surface.PixelAt(x - badgeAt.x, y - badgeAt.y) & 0xFFFFFF);
  EXPECT_GT(differs, 5) << "the count on the badge";

  // The welcome, the last unread: the badge goes, the mail button's own picture shows again.
  mail->OnBtnClick(CMailWnd::kBtnNextMail);
  ASSERT_EQ(dlg_->LobbyButtons()->GetBtnBadge(kBtnMail), 0);
  // The reader and the title above it show the welcome now, not the gift.
  const platform::Rect title = (mail->GetSize().width >= 892 ? platform::Rect{374, 80, 879, 102}
                                                             : platform::Rect{255, 70, 760, 92})
                                   .Translated(mailAt.left, mailAt.top);
  auto welcomeShown = [&](const Shot& shot) {
    return CountPixels(shot, reader, dark) > 40 && CountChanged(open, shot, reader) > 40 &&
           CountChanged(open, shot, title) > 20;
  };
  const Shot read = ShotUntil("mail-all-read.png", [&](const Shot& shot) {
    return SeenOnScreen(shot, *badge, badgeEdge, badgeAt).shown <
               SeenOnScreen(shot, *badge, badgeEdge, badgeAt).opaque / 2 &&
           welcomeShown(shot);
  });
  EXPECT_LT(SeenOnScreen(read, *badge, badgeEdge, badgeAt).shown, shown.opaque / 2)
      << "no badge once every mail is read";
  EXPECT_GT(CountPixels(read, reader, dark), 40) << "the welcome's text";
  EXPECT_GT(CountChanged(open, read, reader), 40) << "the reader no longer shows the gift's body";
  EXPECT_GT(CountChanged(open, read, title), 20) << "the welcome's title";
}

TEST_F(PlayerPanelsOnX11, TheTaskWindowShowsATaskUnderWayAndThenDone) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  auto* tasks = static_cast<CTaskWnd*>(dlg_->SubWnd(SubWindow::kTask));
  ASSERT_NE(tasks, nullptr);
  ASSERT_TRUE(Serve([&] { return tasks->States().Count(TaskTab::kAll) > 0; }));
  dlg_->OnBtnClick(kBtnTask);
  ASSERT_TRUE(tasks->IsShown());
  controls::CTaskListWnd& list = *tasks->List();
  const int32_t id = list.Tasks().begin()->first;
  const int32_t total = list.Tasks().begin()->second.total;
  ASSERT_GT(total, 2);
  platform::PostMessage(tasks->Handle(), controls::WM_TASKLIST_NOTIFY,
                        static_cast<platform::WParam>(id), controls::kTaskButtonInState0);
  ASSERT_TRUE(Serve([&] { return tasks->States().Count(TaskTab::kGot) == 1; }));
  ASSERT_TRUE(centre.Order("played player1 2"));
  ASSERT_TRUE(Serve([&] { return list.Tasks().count(id) && list.Tasks().at(id).progress == 2; }));
  tasks->OnBtnClick(CTaskWnd::kBtnGot);

  Utility::PicturePtr buttons = Utility::LoadImageFile(tasks->SkinFolder() + "btn.png");
  ASSERT_TRUE(buttons);
  // Four looks of the button a row, a row for each state.
  const int cellWidth = buttons->Width() / 4, cellHeight = buttons->Height() / 5;
  // The blue skin's name and progress colours.
  const uint32_t nameColour = ScreenRgb(0x0034DF), progressColour = ScreenRgb(0xFF8F00);
  // Where the row's parts are on the screen.
  auto rowOnScreen = [&](const platform::Rect& r) {
    const platform::Rect at = list.WindowRect();
    return r.Translated(at.left, at.top - list.ScrollOffset());
  };
  struct RowSeen {
    int name, progress;
    PictureSeen button;
  };
  auto look = [&](const Shot& shot) {
    const controls::TaskItem& row = list.Tasks().at(id);
    const platform::Rect r = rowOnScreen(row.rowRect);
    const platform::Rect button = rowOnScreen(row.buttonRect);
    const platform::Rect cell = platform::Rect::FromXYWH(
        row.buttonState * cellWidth, row.state * cellHeight, cellWidth, cellHeight);
    return RowSeen{
        CountColour(shot, {r.left + 108, r.top + 8, r.left + 308, r.top + 28}, nameColour),
        CountColour(shot, {r.left + 150, r.top + 53, r.left + 400, r.top + 73}, progressColour),
        SeenOnScreen(shot, *buttons, cell, button.TopLeft())};
  };
  auto drawn = [&](const RowSeen& s) {
    return s.name > 10 && s.progress > 5 && s.button.opaque > 0 &&
           s.button.shown == s.button.opaque;
  };
  const Shot underWay =
      ShotUntil("tasks-under-way.png", [&](const Shot& s) { return drawn(look(s)); });
  const RowSeen first = look(underWay);
  EXPECT_GT(first.name, 10) << "the task's name";
  EXPECT_GT(first.progress, 5) << "its progress, 2/" << total;
  EXPECT_EQ(first.button.shown, first.button.opaque) << "the taken task's button look";
  const platform::Rect row = rowOnScreen(list.Tasks().at(id).rowRect);
  const platform::Rect progress{row.left + 150, row.top + 53, row.left + 400, row.top + 73};

  // The remaining rounds: done, on the finish tab, with the whole count and the claim look.
  ASSERT_TRUE(centre.Order("played player1 " + std::to_string(total - 2)));
  ASSERT_TRUE(Serve([&] { return tasks->States().Count(TaskTab::kFinish) == 1; }));
  tasks->OnBtnClick(CTaskWnd::kBtnFinish);
  ASSERT_EQ(list.Tasks().size(), 1u);
  ASSERT_EQ(list.Tasks().at(id).state, kTaskToClaim);
  const Shot done = ShotUntil("tasks-done.png", [&](const Shot& s) { return drawn(look(s)); });
  const RowSeen second = look(done);
  EXPECT_GT(second.progress, 5);
  EXPECT_EQ(second.button.shown, second.button.opaque) << "the claim look";
  int changed = 0;
  for (int y = progress.top; y < progress.bottom; ++y)
    for (int x = progress.left; x < progress.right; ++x)
      changed += underWay.At(x, y) != done.At(x, y);
  EXPECT_GT(changed, 5) << "the count went from 2/" << total << " to " << total << "/" << total;
}

TEST_F(PlayerPanelsOnX11, TheDataWindowShowsTheValuesAvatarVipBadgeAndPasswordPage) {
  // The centre's VIP of the second level, until a day after it started.
  ASSERT_NO_FATAL_FAILURE(SignIn("vipper", "vip888"));
  dlg_->OnBtnClick(kBtnPlayerData);
  auto* data = static_cast<CPlayerDataWnd*>(dlg_->SubWnd(SubWindow::kPlayerData));
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->IsShown());
  CPlayerBaseDataWnd& page = *data->BasePage();
  ASSERT_TRUE(page.IsShown());
  ASSERT_FALSE(page.LabelText(CPlayerBaseDataWnd::kNickname).empty());
  const Utility::Picture* background = page.Skin("basedata.png");
  const Utility::Picture* vip = page.VipPicture();
  ASSERT_NE(background, nullptr);
  ASSERT_NE(vip, nullptr);
  const platform::Rect at = page.WindowRect();
  const uint32_t text = ScreenRgb(0xFAFAFA);
  // The values' column, and the background picture's own pixels of their colour there.
  const platform::Rect values{240, 29, 490, 215};
  int textInPicture = 0;
  for (int y = values.top; y < values.bottom; ++y)
    for (int x = values.left; x < values.right; ++x)
      textInPicture += (background->surface.PixelAt(x, y) & 0xFFFFFF) == text;
  const platform::Rect head = CPlayerBaseDataWnd::kHeadRect.Translated(at.left, at.top);
  auto headDrawn = [&](const Shot& shot) {
    int n = 0;
    for (int y = head.top; y < head.bottom; ++y)
      for (int x = head.left; x < head.right; ++x)
        n += shot.At(x, y) != (background->surface.PixelAt(x - at.left, y - at.top) & 0xFFFFFF);
    return n;
  };
  const int vipWidth = vip->Width() / 3;
  const platform::Rect vipCell = platform::Rect::FromXYWH(vipWidth, 0, vipWidth, vip->Height());
  const platform::Point vipAt{at.left + CPlayerBaseDataWnd::kVipAt.x,
                              at.top + CPlayerBaseDataWnd::kVipAt.y};
  auto seen = [&](const Shot& shot) {
    const PictureSeen badge = SeenOnScreen(shot, *vip, vipCell, vipAt);
    return CountColour(shot, values.Translated(at.left, at.top), text) > textInPicture + 100 &&
           headDrawn(shot) > head.Width() * head.Height() / 2 && badge.opaque > 0 &&
           badge.shown == badge.opaque;
  };
  const Shot shot = ShotUntil("player-data.png", seen);
  EXPECT_GT(CountColour(shot, values.Translated(at.left, at.top), text), textInPicture + 100)
      << "the session's values are drawn";
  EXPECT_GT(headDrawn(shot), head.Width() * head.Height() / 2) << "the avatar";
  const PictureSeen badge = SeenOnScreen(shot, *vip, vipCell, vipAt);
  EXPECT_GT(badge.opaque, 0);
  EXPECT_EQ(badge.shown, badge.opaque) << "the second level's VIP badge";

  // The login-password page: its three edits, the first typed into (white bullets on the
  // edits' colour), the others showing their prompts.
  data->OnBtnClick(CPlayerDataWnd::kBtnChgPsd);
  CChgPsdWnd& password = *data->PasswordPage();
  ASSERT_TRUE(password.IsShown());
  ASSERT_FALSE(page.IsShown());
  password.Edit(CChgPsdWnd::kOld)->SetText("secret12");
  const platform::Rect old = password.Edit(CChgPsdWnd::kOld)->WindowRect();
  const platform::Rect fresh = password.Edit(CChgPsdWnd::kNew)->WindowRect();
  const platform::Rect repeat = password.Edit(CChgPsdWnd::kRepeat)->WindowRect();
  const uint32_t editColour = ScreenRgb(0x793518), prompt = ScreenRgb(0x7D7D7D);
  auto typed = [&](const Shot& s) {
    return CountColour(s, old, editColour) > 50 && CountColour(s, old, 0xFFFFFF) > 5;
  };
  auto prompts = [&](const Shot& s) {
    return CountColour(s, fresh, prompt) > 5 && CountColour(s, repeat, prompt) > 5;
  };
  const Shot page2 =
      ShotUntil("player-password.png", [&](const Shot& s) { return typed(s) && prompts(s); });
  EXPECT_TRUE(typed(page2)) << "the typed password's bullets on the edit";
  EXPECT_TRUE(prompts(page2)) << "the prompts of the empty edits";
}

}  // namespace
}  // namespace lobby

// The default skin where the windows place it: the main window's buttons stay inside the
// window and clear of its labels and avatar, the room side panel's "more" button shows
// between its two pages, a locked table's mark leaves the table's caption readable, a
// class page's title stands on its header and the dialogs carry their controls' captions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "lobby/main_window/lobby_buttons.h"
#include "lobby/main_window/main_window_paint.h"
#include "main_window_fixture.h"
#include "platform/color_channels.h"
#include "platform/gfx/device_context.h"
#include "platform/gfx/surface.h"
#include "utility/draw/picture.h"
#include "utility/files/ini_profile.h"

namespace lobby {
namespace {

using platform::Rect;

std::string Generated(const std::string& path) {
  return (lobby_test::BinFolder() / path).string();
}

// Where a four-state button of `picture` (below `root`) is drawn at `at`.
Rect ButtonRect(const std::string& root, const LobbyButtonPlace& b) {
  Utility::PicturePtr p = Utility::LoadImageFile(Generated(root + b.picture));
  if (!p)
    return {};
  return Rect::FromXYWH(b.at.x, b.at.y, p->Width() / 4, p->Height());
}

bool Inside(const Rect& inner, const Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

LobbyConfig EveryFlag() {
  LobbyConfig c;
  c.help = c.lsg = c.kscz = c.bag = c.mall = c.ldb = c.task = c.acitivity = c.quvo = true;
  return c;
}

bool InLeftColumn(int id) {
  for (int left : {kBtnHelp, kBtnGetPaid, kBtnQuickCharge, kBtnBag, kBtnMail, kBtnGetLow,
                   kBtnNoviceCard, kBtnActivity})
    if (id == left)
      return true;
  return false;
}

TEST(MainWindowSkinTest, TheLeftColumnStaysInsideTheWindowInBothLayouts) {
  struct Case {
    bool small;
    int width, height;
  };
  for (const char* root : {"resource/", "res/"}) {
    for (const Case& c : {Case{true, 1024, 728}, Case{false, 1227, 909}}) {
      const LobbyButtonLayout layout =
          MakeLobbyButtonLayout(c.width, c.height, c.small, EveryFlag());
      std::vector<Rect> column;
      for (const LobbyButtonPlace& b : layout.buttons)
        if (InLeftColumn(b.id))
          column.push_back(ButtonRect(root, b));
      ASSERT_EQ(column.size(), 8u) << root << c.small;
      for (size_t i = 0; i < column.size(); ++i) {
        ASSERT_FALSE(column[i].IsEmpty()) << root << i;
        EXPECT_TRUE(Inside(column[i], Rect{0, 0, c.width, c.height}))
            << root << (c.small ? " small" : " big") << " button " << i << " ends at "
            << column[i].bottom;
        if (i > 0) {
          EXPECT_GE(column[i].top, column[i - 1].bottom) << root << c.small << i;
        }
      }
    }
  }
}

using lobby_test::MainWindowTest;

TEST_F(MainWindowTest, TheHeaderButtonsKeepClearOfTheLabelsAndTheAvatar) {
  Open("[main]\nwindowtext=dromu\n");
  const MainWindowPaint& paint = dlg_->PaintState();
  const MainWindowLayout& window = dlg_->Layout();
  const LobbyButtonLayout layout =
      MakeLobbyButtonLayout(window.width, window.height, window.smallLayout, EveryFlag());
  // What the header shows besides its buttons: the value labels (the wages' place is taken
  // with the game list) and the avatar with the frame it gets under the pointer.
  platform::Surface probe(1, 1);
  platform::DeviceContext measure(probe);
  struct Part {
    const char* name;
    Rect rect;
  };
  // The id's label is wide, its text short: the copy button stands after the longest id.
  const Rect idText =
      Rect::FromXYWH(paint.id.rect.left, paint.id.rect.top,
                     measure.MeasureText("999999999", paint.id.font).width, paint.id.rect.Height());
  Utility::PicturePtr head = Utility::LoadImageFile(Generated("head/1.png"));
  Utility::PicturePtr frame = Utility::LoadImageFile(Generated("resource/lobby/headbox.png"));
  ASSERT_NE(head, nullptr);
  ASSERT_NE(frame, nullptr);
  const Part parts[] = {
      {"nickname", paint.nickname.rect},
      {"id", idText},
      {"ingots", paint.ingots.rect},
      {"gold", paint.gold.rect},
      {"tickets", paint.tickets.rect},
      {"wages", Rect{290, 108, 410, 128}},
      {"avatar", Rect::FromXYWH(kAvatarAt.x, kAvatarAt.y, head->Width(), head->Height())},
      {"avatar frame",
       Rect::FromXYWH(kAvatarFrameAt.x, kAvatarFrameAt.y, frame->Width(), frame->Height())},
  };
  int checked = 0;
  for (const char* root : {"resource/", "res/"}) {
    for (const LobbyButtonPlace& b : layout.buttons) {
      const Rect r = ButtonRect(root, b);
      // The header's buttons as they show at the start (the blinking safety button stands
      // over the avatar on purpose, and the player data button beside the id only with it).
      if (r.IsEmpty() || r.top >= 138 || InLeftColumn(b.id) || !b.visible)
        continue;
      ++checked;
      for (const Part& p : parts) {
        ASSERT_FALSE(p.rect.IsEmpty()) << p.name;
        EXPECT_FALSE(r.Intersects(p.rect))
            << root << b.picture << " at (" << r.left << ", " << r.top << ")-(" << r.right << ", "
            << r.bottom << ") covers the " << p.name;
      }
    }
  }
  EXPECT_GE(checked, 2 * 10);
}

TEST(MainWindowSkinTest, TheSidePanelsMoreButtonShowsBetweenItsPages) {
  // The ranking page ends and the link page begins where the panel's layouts put them; the
  // page windows cover whatever of the button lies under them. Across, the button stands
  // whole inside the panel's background in both layouts.
  struct Case {
    const char* layout;
    const char* background;
    int x, y;
    int rankBottom, linkTop;
  };
  const Case cases[] = {{"normal", "roomright/bkg.png", 186, 615, 615, 625},
                        {"small", "roomright/bkg_small.png", 186, 463, 464, 474}};
  for (const char* root : {"resource/", "res/"}) {
    Utility::PicturePtr more =
        Utility::LoadImageFile(Generated(std::string(root) + "roomright/btn_more.png"));
    ASSERT_NE(more, nullptr) << root;
    const int cellWidth = more->Width() / 4;
    for (const Case& c : cases) {
      Utility::PicturePtr panel =
          Utility::LoadImageFile(Generated(std::string(root) + c.background));
      ASSERT_NE(panel, nullptr) << root << c.background;
      EXPECT_LE(c.x + cellWidth, panel->Width()) << root << c.layout;
      int drawnRows = 0;
      for (int y = 0; y < more->Height(); ++y) {
        bool drawn = false;
        for (int x = 0; x < cellWidth && !drawn; ++x)
          drawn = platform::AlphaOf(more->surface.PixelAt(x, y)) != 0;
        if (!drawn)
          continue;
        ++drawnRows;
        EXPECT_GE(c.y + y, c.rankBottom) << root << c.layout << " row " << y;
        EXPECT_LT(c.y + y, c.linkTop) << root << c.layout << " row " << y;
      }
      EXPECT_GE(drawnRows, 8) << root << c.layout;
    }
  }
}

TEST(MainWindowSkinTest, ALockedTablesMarkLeavesItsCaptionClear) {
  // The lock and the caption ("3倍", 100 x 20) are both centred on the table.
  Utility::PicturePtr table = Utility::LoadImageFile(Generated("games/tablesample/room/table.png"));
  Utility::PicturePtr lock = Utility::LoadImageFile(Generated("games/tablesample/room/lock.png"));
  ASSERT_NE(table, nullptr);
  ASSERT_NE(lock, nullptr);
  const int tableWidth = table->Width() / 3, tableHeight = table->Height();
  const int cx = tableWidth / 2, cy = tableHeight / 2;
  const Rect caption{cx - 50, cy - 10, cx + 50, cy + 10};
  const int left = cx - lock->Width() / 2, top = cy - lock->Height() / 2;
  int drawn = 0;
  for (int y = 0; y < lock->Height(); ++y)
    for (int x = 0; x < lock->Width(); ++x) {
      if (platform::AlphaOf(lock->surface.PixelAt(x, y)) == 0)
        continue;
      ++drawn;
      EXPECT_FALSE(caption.Contains({left + x, top + y})) << "lock pixel " << x << ", " << y;
    }
  EXPECT_GT(drawn, 50) << "the lock shows";
}

TEST(MainWindowSkinTest, AClassPagesTitleStandsOnItsHeader) {
  // The class name is drawn in (315, 9)-(575, 39), on the header band of the page's picture.
  const Rect caption{315, 9, 575, 39};
  for (const char* root : {"resource/", "res/"})
    for (const char* page : {"room/bkg_room.png", "room/bkg_room_small.png"}) {
      Utility::PicturePtr p = Utility::LoadImageFile(Generated(std::string(root) + page));
      ASSERT_NE(p, nullptr) << root << page;
      const uint32_t header = p->surface.PixelAt(caption.left + 10, 2);
      const uint32_t face = p->surface.PixelAt(p->Width() / 2, p->Height() / 2);
      ASSERT_NE(header, face) << root << page << ": a header band of its own";
      for (int y = caption.top; y < caption.bottom; ++y)
        for (int x : {caption.left, (caption.left + caption.right) / 2, caption.right - 1})
          EXPECT_EQ(p->surface.PixelAt(x, y), header) << root << page << " at " << x << ", " << y;
    }
}

// How many pixels of `rect` differ from the colour at `ground`.
int PixelsApart(const Utility::Picture& p, const Rect& rect, platform::Point ground) {
  const uint32_t g = p.surface.PixelAt(ground.x, ground.y);
  int n = 0;
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x)
      n += p.surface.PixelAt(x, y) != g ? 1 : 0;
  return n;
}

int Luminance(uint32_t argb) {
  return (299 * int((argb >> 16) & 0xFF) + 587 * int((argb >> 8) & 0xFF) + 114 * int(argb & 0xFF)) /
         1000;
}

TEST(MainWindowSkinTest, DialogsCarryTheCaptionsAndGroundsTheirControlsNeed) {
  for (const char* root : {"resource/", "res/"}) {
    // The table settings' six boxes carry no text: their captions are in the picture,
    // right of each box's square.
    Utility::PicturePtr settings =
        Utility::LoadImageFile(Generated(std::string(root) + "room/setdlg.png"));
    ASSERT_NE(settings, nullptr) << root;
    const Rect boxes[] = {{30, 76, 180, 96},    {220, 81, 320, 101}, {220, 123, 320, 143},
                          {220, 161, 320, 181}, {32, 195, 192, 215}, {32, 222, 192, 242}};
    for (const Rect& box : boxes)
      EXPECT_GT(PixelsApart(*settings, Rect{box.left + 24, box.top, box.right, box.bottom},
                            {box.right - 1, box.bottom - 1}),
                40)
          << root << " the caption of the box at " << box.left << ", " << box.top;

    // The horn dialog writes its two counts in near-white below its title bar.
    Utility::PicturePtr horn =
        Utility::LoadImageFile(Generated(std::string(root) + "speaker/bkg.png"));
    ASSERT_NE(horn, nullptr) << root;
    const uint32_t titleBar = horn->surface.PixelAt(200, 10);
    for (const Rect& count : {Rect{105, 29, 138, 49}, Rect{108, 50, 141, 70}})
      for (int y = count.top; y < count.bottom; y += 4) {
        const uint32_t ground = horn->surface.PixelAt(count.left + 10, y);
        EXPECT_NE(ground, titleBar) << root << " count at y " << y << " on the title bar";
        EXPECT_LT(Luminance(ground), 160) << root << " count at y " << y << " on a light ground";
      }
    EXPECT_GT(PixelsApart(*horn, Rect{8, 29, 103, 70}, {104, 69}), 40) << root << " its captions";
  }

  // The quit dialog's event banner (at (5, 29)) stands below the title bar and above the
  // two buttons (at y 275) inside the dialog.
  Utility::PicturePtr quit = Utility::LoadImageFile(Generated("resource/quitlobby/bkg.png"));
  Utility::PicturePtr event = Utility::LoadImageFile(Generated("resource/quitlobby/btn_event.png"));
  ASSERT_NE(quit, nullptr);
  ASSERT_NE(event, nullptr);
  EXPECT_NE(quit->surface.PixelAt(300, 5), quit->surface.PixelAt(300, 29)) << "a title bar";
  EXPECT_EQ(quit->surface.PixelAt(300, 29), quit->surface.PixelAt(300, 200))
      << "the title bar ends above the banner";
  EXPECT_LE(29 + event->Height(), 275);
  EXPECT_LE(5 + event->Width() / 4, quit->Width());
  EXPECT_GE(event->Height(), 150) << "the banner fills the dialog";

  // The settings page's volume slider draws only its channel over its whole window: an
  // opaque channel leaves no earlier thumb behind.
  Utility::PicturePtr channel = Utility::LoadImageFile(Generated("resource/set/channel.png"));
  ASSERT_NE(channel, nullptr);
  for (int y = 0; y < channel->Height(); ++y)
    for (int x = 0; x < channel->Width(); ++x)
      ASSERT_EQ(platform::AlphaOf(channel->surface.PixelAt(x, y)), 255) << x << ", " << y;

  // The gift bag's shaped frame shows around its dialog (at (80, 65), 357 x 170), not a
  // hollow outline.
  Utility::PicturePtr wrap = Utility::LoadImageFile(Generated("resource/giftbag/pngbkg.png"));
  ASSERT_NE(wrap, nullptr);
  const Rect dialog = Rect::FromXYWH(80, 65, 357, 170);
  int around = 0, shown = 0;
  for (int y = 0; y < wrap->Height(); ++y)
    for (int x = 0; x < wrap->Width(); ++x) {
      if (dialog.Contains({x, y}))
        continue;
      ++around;
      shown += platform::AlphaOf(wrap->surface.PixelAt(x, y)) != 0 ? 1 : 0;
    }
  EXPECT_GT(shown * 2, around) << shown << " of " << around;
}

// The mail and task buttons carry their count badge at (20, 10): their word stands clear of
// it, and the badge is solid, so that its white number does not mix with the button below.
TEST(MainWindowSkinTest, TheCountBadgeCoversNoWordOfItsButton) {
  for (const char* root : {"resource/", "res/"}) {
    Utility::PicturePtr badge =
        Utility::LoadImageFile(Generated(std::string(root) + kBadgePicture));
    ASSERT_NE(badge, nullptr) << root;
    const Rect under = Rect::FromXYWH(20, 10, badge->Width(), badge->Height());
    for (const char* button : {"lobby/btn_task.png", "lobby/btn_mail.png"}) {
      Utility::PicturePtr p = Utility::LoadImageFile(Generated(std::string(root) + button));
      ASSERT_NE(p, nullptr) << root << button;
      // The normal cell, inside its frame: one colour under the badge, a word elsewhere.
      const Rect cell{2, 2, p->Width() / 4 - 2, p->Height() - 2};
      const Rect covered{under.left, under.top, std::min(under.right, cell.right),
                         std::min(under.bottom, cell.bottom)};
      EXPECT_EQ(PixelsApart(*p, covered, {covered.left, covered.top}), 0) << root << button;
      EXPECT_GT(PixelsApart(*p, cell, {covered.left, covered.top}), 40) << root << button;
    }
  }
}

// The relative luminance of a colour (sRGB, 0 to 1) and the contrast ratio of two: 1 for the
// same colour, 21 for black on white.
double RelativeLuminance(int r, int g, int b) {
  auto linear = [](int c) {
    const double v = c / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

double Contrast(platform::ColorRef text, platform::ColorRef ground) {
  const double a =
      RelativeLuminance(platform::RedOf(text), platform::GreenOf(text), platform::BlueOf(text));
  const double b = RelativeLuminance(platform::RedOf(ground), platform::GreenOf(ground),
                                     platform::BlueOf(ground));
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The pixel most of `rect` of the picture shows: the ground a text written there stands on
// (the picture's own captions in it are fewer pixels).
uint32_t GroundOf(const Utility::Picture& p, const Rect& rect) {
  std::map<uint32_t, int> counts;
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x)
      ++counts[p.surface.PixelAt(x, y)];
  uint32_t most = 0;
  int best = -1;
  for (const auto& [argb, n] : counts)
    if (n > best) {
      most = argb;
      best = n;
    }
  return most;
}

platform::ColorRef ColourOf(uint32_t argb) {
  return platform::MakeRgb(int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF));
}

// Text a window writes over a picture of the default skin in a colour of its own (or of its
// skin's settings) stands out from the ground of its place: a contrast of 3 at least, what
// text of 18 pixels and more needs to be read.
TEST(MainWindowSkinTest, TextStandsOutFromItsGround) {
  constexpr double kLeast = 3.0;
  struct Case {
    const char* picture;
    Rect rect;
    platform::ColorRef text;
    const char* what;
  };
  const Case cases[] = {
      // The safe password's reset: captions in warm yellow, countdown and step text white.
      {"resource/bank/resetpsd.png", {40, 66, 170, 88}, 0x78DCFF, "reset caption"},
      {"resource/bank/resetpsd.png", {40, 158, 380, 180}, 0xFFFFFF, "reset countdown"},
      {"resource/bank/resetpsd.png", {40, 44, 380, 66}, 0xFFFFFF, "reset step text"},
      {"res/bank/resetpsd.png", {40, 158, 380, 180}, 0xFFFFFF, "red reset countdown"},
      // The sign-up card: yellow captions, black values (blue skin), cyan values (red skin);
      // the values of the right column start left of the action button.
      {"resource/room/bkg_signup.png", {35, 48, 115, 68}, 0x00FFFF, "sign-up caption"},
      {"resource/room/bkg_signup.png", {35, 98, 115, 118}, 0x00FFFF, "sign-up reward caption"},
      {"resource/room/bkg_signup.png", {110, 48, 260, 68}, 0x000000, "sign-up value"},
      {"resource/room/bkg_signup.png", {290, 73, 400, 93}, 0x000000, "sign-up condition"},
      {"resource/room/bkg_signup.png", {110, 98, 560, 118}, 0x000000, "sign-up reward"},
      {"res/room/bkg_signup.png", {35, 73, 115, 93}, 0x00FFFF, "red sign-up caption"},
      {"res/room/bkg_signup.png", {110, 98, 560, 118}, 0xFFFF00, "red sign-up reward"},
      // The sale dialog's value in bright yellow.
      {"resource/sale/bkg.png", {215, 78, 365, 98}, 0x00F8FF, "sale value"},
      {"res/sale/bkg.png", {215, 78, 365, 98}, 0x00F8FF, "red sale value"},
      // The transfer page's two limits in red.
      {"resource/bank/transfer.png", {260, 212, 400, 237}, 0x0000FF, "transfer limit"},
      {"resource/bank/transfer.png", {380, 212, 520, 237}, 0x0000FF, "transfer share"},
      {"res/bank/transfer.png", {380, 212, 520, 237}, 0x0000FF, "red transfer share"},
      // The count badge of the mail and task buttons, its number white.
      {"resource/lobby/btnnumbkg.png", {2, 2, 18, 14}, 0xFFFFFF, "count badge"},
      {"res/lobby/btnnumbkg.png", {2, 2, 18, 14}, 0xFFFFFF, "red count badge"},
  };
  for (const Case& c : cases) {
    Utility::PicturePtr p = Utility::LoadImageFile(Generated(c.picture));
    ASSERT_NE(p, nullptr) << c.picture;
    const uint32_t ground = GroundOf(*p, c.rect);
    // A see-through ground would leave the text on whatever lies below the picture.
    EXPECT_EQ(platform::AlphaOf(ground), 255) << c.what << " has a ground of its own";
    EXPECT_GE(Contrast(c.text, ColourOf(ground)), kLeast) << c.what;
  }

  // A game window's own skin: the bank dialog's gold in its settings' colour, and the chat
  // box's lines in the colours of their kinds (the players' lines and quick phrases
  // 0xFAFAFA, the notices and horns 0xE2D06F) on the box's colour. The system notices' dark
  // red (0x38386C) is left out: no one ground stands it and the near-white apart.
  for (const char* dlg : {"games/tablesample/dlg/", "games/zelpo/dlg/"}) {
    const std::string config = Generated(std::string(dlg) + "config.ini");
    Utility::PicturePtr bank = Utility::LoadImageFile(Generated(std::string(dlg) + "bankdlg.png"));
    ASSERT_NE(bank, nullptr) << dlg;
    const Rect gold{130, 56, 276, 78};  // its "textrc"
    EXPECT_GE(
        Contrast(IniGetColor("bankdlg", "textcolor", config), ColourOf(GroundOf(*bank, gold))),
        kLeast)
        << dlg << " bank gold";
    for (const std::string& file : {config, Generated(std::string(dlg) + "config_big.ini")}) {
      const platform::ColorRef box = IniGetColor("richedit", "bkgcolor", file);
      for (platform::ColorRef line : {0xFAFAFAu, 0xE2D06Fu})
        EXPECT_GE(Contrast(line, box), kLeast) << file << " chat line " << std::hex << line;
    }
  }
}

}  // namespace
}  // namespace lobby

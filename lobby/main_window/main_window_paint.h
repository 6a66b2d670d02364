// The main window's own painting: its pictures, its text items and the lobby buttons, drawn
// in a fixed order so that later items cover earlier ones. The main window keeps what is
// drawn (pictures, texts, flags) and hands a MainWindowPaint describing it to
// DrawMainWindow from its paint handler; the painting itself keeps no state.
//
// User-interface thread only (the thread that owns the device context).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/gfx/font.h"
#include "utility/draw/picture.h"

namespace platform {
class DeviceContext;
}  // namespace platform

namespace controls {
class IBtnGroup;
}  // namespace controls

namespace lobby {

// One text the main window draws itself (GBK text; font from the font cache, the null font
// meaning the device context's current one; DrawText format bits; client coordinates).
struct TextItem {
  std::string text;
  platform::Font font;
  platform::ColorRef color = 0;
  uint32_t format = 0;
  platform::Rect rect;
};

// A loaded picture (not owned) and the rectangle it is drawn into. A picture that did not
// load is null and its rectangle is left empty; either makes the picture skipped.
struct PlacedPicture {
  const Utility::Picture* picture = nullptr;
  platform::Rect rect;
};

// Where the main window's pictures go.
inline constexpr platform::Point kBackgroundAt{0, 0};
inline constexpr platform::Point kLogoAt{33, 40};
inline constexpr platform::Point kGirlAt{920, 42};
inline constexpr platform::Point kAvatarFrameAt{2, 39};
inline constexpr platform::Point kAvatarAt{6, 43};
inline constexpr platform::Point kLevelAt{5, 80};
inline constexpr platform::Point kVipAt{98, 314};
inline constexpr int kVipCells = 3;

// The nickname is cut when it is wider than its rectangle: to at most this many bytes,
// never splitting a double-byte character, with kNicknameMore appended.
inline constexpr size_t kNicknameCutBytes = 10;
inline constexpr char kNicknameMore[] = "...";

// A picture at `at` in its own size; an empty placement for a null picture.
PlacedPicture PlaceAt(const Utility::Picture* picture, platform::Point at);
// The VIP strip: one cell (width / 3 of the strip, its full height) at kVipAt.
PlacedPicture PlaceVipStrip(const Utility::Picture* strip);

// Everything the main window's surface shows, in the order it is painted.
struct MainWindowPaint {
  // 1-2. Background (the big or small layout's), logo and girl, each at its point.
  const Utility::Picture* background = nullptr;
  const Utility::Picture* logo = nullptr;
  const Utility::Picture* girl = nullptr;
  // 3-4. The avatar frame, only while the pointer is over the avatar, then the avatar.
  PlacedPicture avatarFrame;
  bool pointerOverAvatar = false;
  PlacedPicture avatar;
  // 5. The player's level badge at kLevelAt.
  const Utility::Picture* level = nullptr;
  // 6. The left item background behind each shown left-column button, in button order.
  const Utility::Picture* leftItemBackground = nullptr;
  std::vector<platform::Point> leftItemPoints;
  // 7. The VIP strip (PlaceVipStrip), the VIP level shown and whether the VIP time runs.
  PlacedPicture vip;
  int vipLevel = 0;
  bool vipTimeRuns = false;
  // 8. Text items, drawn in this order; the nickname shortened (ShortenNickname). The
  // online count is drawn after the tickets: its rectangle is redrawn on every change.
  TextItem title;
  TextItem id;
  TextItem nickname;
  TextItem ingots;
  TextItem gold;
  TextItem tickets;
  TextItem online;
  // 9. The wages item, only while the game list's LobbyConfig.quvo flag is set.
  TextItem wages;
  bool quvo = false;
  // 10. The lobby buttons (not owned; none: skipped).
  controls::IBtnGroup* buttons = nullptr;
};

// Paints the main window's surface into `dc` (the paint handler's off-screen context).
// Pictures are blended with their per-pixel alpha at full opacity; a missing picture or an
// empty text is skipped.
void DrawMainWindow(platform::DeviceContext& dc, const MainWindowPaint& paint);

// The cell of the VIP strip to draw: VIP level - 1 for levels 1 to 3 while the VIP time
// runs; -1 (no badge) otherwise. The strip has no cell for a higher level.
int VipBadgeCell(int vipLevel, bool vipTimeRuns);

// The nickname as drawn: whole when its width in `font` fits `width`, else its first bytes
// up to kNicknameCutBytes on a character boundary followed by kNicknameMore.
std::string ShortenNickname(const platform::DeviceContext& dc, const platform::Font& font,
                            std::string_view nickname, int width);

}  // namespace lobby

/*
 * Turns a description of the main window into drawing calls on one device context, back to front.
 * The placement helpers run beforehand, when a picture is chosen, and keep its rectangle beside it
 * for DrawMainWindow to read. The VIP level check and the nickname's shortening happen at paint
 * time instead, so the description holds the plain values and a change to them needs only a
 * repaint. Pictures are borrowed pointers and must outlive each paint that uses them.
 */
#include "lobby/main_window/main_window_paint.h"

#include "controls/btn_group.h"
#include "platform/gfx/device_context.h"
#include "utility/draw/draw.h"
#include "utility/text/gbk_text.h"

namespace lobby {

namespace {

using platform::DeviceContext;
using platform::Point;
using platform::Rect;

void DrawPicture(DeviceContext& dc, const Utility::Picture* picture, Point at) {
  if (!picture || picture->surface.IsEmpty())
    return;
  dc.DrawSurface(picture->surface, picture->Bounds(), at, 255);
}

// The whole picture into its rectangle (stretched when a later picture of another size
// was put in the same place).
void DrawPlaced(DeviceContext& dc, const PlacedPicture& placed) {
  if (!placed.picture || placed.picture->surface.IsEmpty() || placed.rect.IsEmpty())
    return;
  dc.DrawSurface(placed.picture->surface, placed.picture->Bounds(), placed.rect, 255);
}

// The text comes apart from its item so that a shortened nickname can be drawn with the item's own
// font, colour and rectangle.
void DrawItem(DeviceContext& dc, const TextItem& item, std::string_view text) {
  if (text.empty())
    return;
  Utility::DrawTextInRect(dc, item.font, item.rect, item.format, text, item.color);
}

void DrawItem(DeviceContext& dc, const TextItem& item) {
  DrawItem(dc, item, item.text);
}

}  // namespace

PlacedPicture PlaceAt(const Utility::Picture* picture, Point at) {
  if (!picture || picture->surface.IsEmpty())
    return {};
  return {picture, Rect::FromXYWH(at.x, at.y, picture->Width(), picture->Height())};
}

PlacedPicture PlaceVipStrip(const Utility::Picture* strip) {
  if (!strip || strip->surface.IsEmpty())
    return {};
  // Whole-number division: a strip 100 wide gives a rectangle 33 wide.
  return {strip, Rect::FromXYWH(kVipAt.x, kVipAt.y, strip->Width() / kVipCells, strip->Height())};
}

int VipBadgeCell(int vipLevel, bool vipTimeRuns) {
  // Level 3 gives cell 2, the last one; level 4 would give cell 3, outside the strip.
  if (!vipTimeRuns || vipLevel < 1 || vipLevel > kVipCells)
    return -1;
  return vipLevel - 1;
}

std::string ShortenNickname(const platform::DeviceContext& dc, const platform::Font& font,
                            std::string_view nickname, int width) {
  if (dc.MeasureText(nickname, font).width <= width)
    return std::string(nickname);
  // The cut can fall short of ten bytes: one single-byte letter followed by double-byte characters
  // stops at 9, since the next character would end at 11.
  return Utility::CutGbk(nickname, kNicknameCutBytes) + kNicknameMore;
}

void DrawMainWindow(DeviceContext& dc, const MainWindowPaint& paint) {
  // 1-2. Background, logo, girl.
  DrawPicture(dc, paint.background, kBackgroundAt);
  DrawPicture(dc, paint.logo, kLogoAt);
  DrawPicture(dc, paint.girl, kGirlAt);

  // 3-4. The avatar frame under the avatar, shown while the pointer is over the avatar.
  if (paint.pointerOverAvatar)
    DrawPlaced(dc, paint.avatarFrame);
  DrawPlaced(dc, paint.avatar);

  // 5. The level badge.
  DrawPicture(dc, paint.level, kLevelAt);

  // 6. Behind each shown left-column button.
  if (paint.leftItemBackground) {
    for (const Point& at : paint.leftItemPoints)
      DrawPicture(dc, paint.leftItemBackground, at);
  }

  // 7. One cell of the VIP strip.
  const int cell = VipBadgeCell(paint.vipLevel, paint.vipTimeRuns);
  // The cell is tested first because -1 means no badge and must not reach CellRect.
  if (cell >= 0 && paint.vip.picture && !paint.vip.rect.IsEmpty()) {
    const Utility::Picture& strip = *paint.vip.picture;
    const Rect source = Utility::CellRect(strip.surface.GetSize(), kVipCells, 1, cell, 0);
    if (!source.IsEmpty())
      dc.DrawSurface(strip.surface, source, paint.vip.rect, 255);
  }

  // 8. Text items.
  DrawItem(dc, paint.title);
  DrawItem(dc, paint.id);
  if (!paint.nickname.text.empty()) {
    // The shortened copy lives until this call ends, long enough for the view DrawItem takes; the
    // stored nickname stays whole.
    DrawItem(
        dc, paint.nickname,
        ShortenNickname(dc, paint.nickname.font, paint.nickname.text, paint.nickname.rect.Width()));
  }
  DrawItem(dc, paint.ingots);
  DrawItem(dc, paint.gold);
  DrawItem(dc, paint.tickets);
  DrawItem(dc, paint.online);

  // 9. Wages.
  if (paint.quvo)
    DrawItem(dc, paint.wages);

  // 10. The lobby buttons on top of everything.
  if (paint.buttons)
    paint.buttons->Draw(dc);
}

}  // namespace lobby

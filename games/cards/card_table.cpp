/*
 * Draws a card table for up to four seats from a TableView, and gives callers the rectangles of
 * the plates and buttons. PaintTable works from the background up, since later shapes cover
 * earlier ones. Places are worked out afresh from the area: TableRect fits the table, Sides turns
 * the seats so the own one is at the bottom, and PlaceAt sets plate and card against the table.
 * SeatPlateRect takes the same steps, so its answer matches the painted plate while area, seat
 * count and own seat are the same.
 */
#include "games/cards/card_table.h"

#include <algorithm>

#include "platform/gfx/device_context.h"
#include "platform/gfx/font.h"

namespace sample_cards {
namespace {

using platform::MakeRgb;
using platform::Point;
using platform::Rect;

const platform::ColorRef kFelt = MakeRgb(32, 90, 32);
const platform::ColorRef kTableFelt = MakeRgb(47, 143, 47);
const platform::ColorRef kTableEdge = MakeRgb(96, 192, 96);
const platform::ColorRef kWhite = MakeRgb(255, 255, 255);
const platform::ColorRef kGold = MakeRgb(255, 215, 0);
const platform::ColorRef kPaleYellow = MakeRgb(255, 255, 170);
const platform::ColorRef kPaleRed = MakeRgb(255, 170, 160);
const platform::ColorRef kOwnPlate = MakeRgb(48, 112, 192);
const platform::ColorRef kPlate = MakeRgb(64, 64, 64);
const platform::ColorRef kTurnFrame = MakeRgb(255, 215, 0);
const platform::ColorRef kCardEdge = MakeRgb(120, 120, 120);
const platform::ColorRef kCardBack = MakeRgb(32, 64, 176);
const platform::ColorRef kCardBackLine = MakeRgb(120, 150, 230);
const platform::ColorRef kInk = MakeRgb(20, 20, 20);
const platform::ColorRef kRedInk = MakeRgb(200, 20, 20);
const platform::ColorRef kButton = MakeRgb(32, 96, 224);
const platform::ColorRef kButtonOff = MakeRgb(96, 96, 96);

constexpr uint32_t kCentred = platform::kTextCenter | platform::kTextVCenter |
                              platform::kTextSingleLine | platform::kTextNoPrefix;
constexpr int kCardWidth = 48, kCardHeight = 68;

// Where a seat sits: its name plate outside the table, its card on the table in front of it.
struct SeatPlace {
  Rect plate;
  Rect card;
};

enum class Side { kBottom, kRight, kTop, kLeft };

// Plates are 120 by 26 and cards 48 by 68 on all four sides. The side plates reach 130 pixels
// beyond a table 300 wide, so the area has to be 560 wide to hold them.
SeatPlace PlaceAt(Side side, const Rect& table) {
  const int cx = (table.left + table.right) / 2, cy = (table.top + table.bottom) / 2;
  const int w = kCardWidth / 2, h = kCardHeight / 2;
  switch (side) {
    case Side::kBottom:
      return {{cx - 60, table.bottom + 12, cx + 60, table.bottom + 38},
              {cx - w, table.bottom - 10 - kCardHeight, cx + w, table.bottom - 10}};
    case Side::kTop:
      return {{cx - 60, table.top - 38, cx + 60, table.top - 12},
              {cx - w, table.top + 10, cx + w, table.top + 10 + kCardHeight}};
    case Side::kLeft:
      return {{table.left - 130, cy - 13, table.left - 10, cy + 13},
              {table.left + 12, cy - h, table.left + 12 + kCardWidth, cy + h}};
    case Side::kRight:
      return {{table.right + 10, cy - 13, table.right + 130, cy + 13},
              {table.right - 12 - kCardWidth, cy - h, table.right - 12, cy + h}};
  }
  return {};
}

// The sides of the seats in seat order, the own seat (or seat 0) at the bottom.
std::vector<Side> Sides(int count, int ownSeat) {
  static const std::vector<Side> kTwo = {Side::kBottom, Side::kTop};
  static const std::vector<Side> kThree = {Side::kBottom, Side::kRight, Side::kLeft};
  static const std::vector<Side> kFour = {Side::kBottom, Side::kRight, Side::kTop, Side::kLeft};
  const std::vector<Side>& around = count <= 2 ? kTwo : count == 3 ? kThree : kFour;
  const int bottom = ownSeat >= 0 && ownSeat < count ? ownSeat : 0;
  std::vector<Side> sides(size_t(count), Side::kBottom);
  // The seat's distance from the bottom one picks its side; adding count keeps the remainder from
  // going negative. With four seats and own seat 2, seat 0 gives (0 - 2 + 4) % 4 = 2, the top, and
  // seat 3 gives 1, the right. With no seats the loop does not run, so nothing is divided by zero.
  for (int seat = 0; seat < count; ++seat)
    sides[size_t(seat)] = around[size_t((seat - bottom + count) % count) % around.size()];
  return sides;
}

void DrawCardBack(platform::DeviceContext& dc, const Rect& card) {
  dc.RoundRect(card, 8, 8, {true, kCardBack, true, kWhite, 2});
  const Rect inner = card.Inflated(-6, -6);
  dc.FrameRect(inner, kCardBackLine);
  for (int x = inner.left + 6; x < inner.right; x += 8)
    dc.Line({x, inner.top + 1}, {x, inner.bottom - 1}, kCardBackLine);
}

void DrawCardFace(platform::DeviceContext& dc, const Rect& card, int value) {
  dc.RoundRect(card, 8, 8, {true, kWhite, true, kCardEdge, 1});
  // The picture cards and the ace in red, the numbers in black.
  const platform::ColorRef ink = value == 1 || value > 10 ? kRedInk : kInk;
  const std::string name = CardName(value);
  const platform::Font corner = platform::Font::Create("微软雅黑", -13, platform::kFontWeightBold);
  dc.DrawText(name, corner, Rect{card.left + 4, card.top + 2, card.right, card.top + 18},
              platform::kTextSingleLine | platform::kTextNoPrefix, ink);
  dc.DrawText(name, platform::Font::Create("微软雅黑", -26, platform::kFontWeightBold),
              card.Inflated(0, -8), kCentred, ink);
}

// The felt table in the middle of the game area.
Rect TableRect(const Rect& area) {
  const int cx = (area.left + area.right) / 2;
  // At least 166 high, so that the top and bottom cards, each 10 from the edge, keep 10 between
  // them. An area 500 high gives 175; one 400 high gives 140, raised to 166. A card height above
  // 80 would put the lower bound over the upper, which std::clamp does not allow.
  const int tableHeight = std::clamp(area.Height() * 35 / 100, kCardHeight * 2 + 30, 190);
  // Centres the table between the top 58 pixels, kept for caption and status, and the bottom 110,
  // kept for result and buttons. For a height of 500 that is 58 + 332 / 2 = 224 below the top.
  const int cy = area.top + 58 + (area.Height() - 58 - 110) / 2;
  return {cx - 150, cy - tableHeight / 2, cx + 150, cy + tableHeight / 2};
}

}  // namespace

std::string CardName(int card) {
  static const char* const kNames[] = {"A", "2", "3",  "4", "5", "6", "7",
                                       "8", "9", "10", "J", "Q", "K"};
  // kNames has 13 entries starting with card 1, so both limits must stay within 1 to 13.
  return card >= kLowestCard && card <= kHighestCard ? kNames[card - 1] : "";
}

std::string GainLine(long gain, const std::string& winner) {
  if (gain == 0)
    return "你不输不赢";
  if (gain > 0)
    return "你赢了 " + std::to_string(gain) + " 金币";
  std::string line = "你输了 " + std::to_string(-gain) + " 金币";
  if (!winner.empty())
    line += "，" + winner + " 赢了";
  return line;
}

// Depends on the area alone, so a rectangle comes back even when the view has no button text and
// PaintTable draws no button.
Rect ButtonRect(const Rect& area) {
  return {area.right - 110, area.bottom - 44, area.right - 10, area.bottom - 10};
}

// Shares its rows with ButtonRect; the two stay apart while the area is at least 200 wide.
Rect BankButtonRect(const Rect& area) {
  return {area.left + 10, area.bottom - 44, area.left + 90, area.bottom - 10};
}

Rect SeatPlateRect(const Rect& area, int seatCount, int ownSeat, int seat) {
  const int count = std::min(seatCount, 4);
  // This check guards the index into Sides and also keeps a seat count of zero or less from
  // reaching it.
  if (seat < 0 || seat >= count)
    return {};
  return PlaceAt(Sides(count, ownSeat)[size_t(seat)], TableRect(area)).plate;
}

void PaintTable(platform::DeviceContext& dc, const Rect& area, const TableView& view) {
  dc.FillRect(area, kFelt);
  const platform::Font text = platform::Font::Create("微软雅黑", -14);
  const platform::Font bold = platform::Font::Create("微软雅黑", -14, platform::kFontWeightBold);
  dc.DrawText(view.caption, bold,
              Rect{area.left + 10, area.top + 8, area.right - 10, area.top + 28},
              platform::kTextSingleLine | platform::kTextNoPrefix, kWhite);
  dc.DrawText(view.status, text,
              Rect{area.left + 10, area.top + 32, area.right - 10, area.top + 54}, kCentred,
              kPaleYellow);

  const Rect table = TableRect(area);
  dc.RoundRect(table, 40, 40, {true, kTableFelt, true, kTableEdge, 2});

  // Capped because Sides would give a fifth seat the bottom place again, over the first.
  const int count = std::min<int>(int(view.seats.size()), 4);
  const std::vector<Side> sides = Sides(count, view.ownSeat);
  for (int seat = 0; seat < count; ++seat) {
    const SeatView& s = view.seats[size_t(seat)];
    const SeatPlace place = PlaceAt(sides[size_t(seat)], table);
    dc.FillRect(place.plate, seat == view.ownSeat ? kOwnPlate : kPlate);
    if (seat == view.turn)
      dc.FrameRect(place.plate.Inflated(2, 2), kTurnFrame, 2);
    std::string label = s.name.empty() ? "空位" : s.name;
    if (s.ready)
      label += " 准备";
    dc.DrawText(label, text, place.plate, kCentred | platform::kTextEndEllipsis, kWhite);
    // A face value wins over cardDown; with neither, the seat's place on the table stays bare.
    if (s.card > 0)
      DrawCardFace(dc, place.card, s.card);
    else if (s.cardDown)
      DrawCardBack(dc, place.card);
  }

  dc.DrawText(view.result, platform::Font::Create("微软雅黑", -20, platform::kFontWeightBold),
              Rect{area.left + 10, area.bottom - 100, area.right - 10, area.bottom - 70}, kCentred,
              view.won ? kGold : kPaleRed);
  if (!view.button.empty()) {
    const Rect button = ButtonRect(area);
    dc.RoundRect(button, 10, 10,
                 {true, view.buttonEnabled ? kButton : kButtonOff, true, kWhite, 1});
    dc.DrawText(view.button, bold, button, kCentred, kWhite);
  }
  if (!view.bankButton.empty()) {
    const Rect button = BankButtonRect(area);
    dc.RoundRect(button, 10, 10, {true, kButton, true, kWhite, 1});
    dc.DrawText(view.bankButton, bold, button, kCentred, kWhite);
  }
}

}  // namespace sample_cards

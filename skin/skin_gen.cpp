// Writes the default skin: every picture and INI file the programs read from their skin
// folders, drawn in flat colours with clear state changes and Chinese labels in the bundled
// font. Run by the build with the program folder as its argument:
//   SkinGen <program folder>
// To add a picture, add a row to kPictures (and, for a new shape, a Draw function).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "platform/gfx/device_context.h"
#include "platform/gfx/font.h"
#include "platform/gfx/gif_animation.h"
#include "platform/gfx/picture_file.h"
#include "platform/gfx/surface.h"

namespace fs = std::filesystem;
using platform::ColorRef;
using platform::DeviceContext;
using platform::Font;
using platform::MakeRgb;
using platform::Point;
using platform::Rect;
using platform::Surface;

namespace {

// ---- colours ------------------------------------------------------------------------

struct Scheme {
  ColorRef face;   // panels
  ColorRef bar;    // title bars and normal buttons
  ColorRef hover;  // hovered buttons
  ColorRef press;  // pressed buttons
  ColorRef line;   // frames
  ColorRef text;   // text on bars and buttons
  ColorRef ink;    // text on panels
};

// The blue scheme of the default skin ("resource/") and the red one of the wait screen's
// second look.
constexpr Scheme kBlue{MakeRgb(236, 242, 250), MakeRgb(40, 110, 200),  MakeRgb(70, 145, 235),
                       MakeRgb(25, 80, 150),   MakeRgb(150, 175, 210), MakeRgb(255, 255, 255),
                       MakeRgb(40, 50, 70)};
constexpr Scheme kRed{MakeRgb(60, 20, 20),   MakeRgb(170, 40, 40),  MakeRgb(205, 70, 60),
                      MakeRgb(120, 25, 25),  MakeRgb(220, 150, 90), MakeRgb(255, 240, 200),
                      MakeRgb(255, 240, 200)};
constexpr ColorRef kDisabledFace = MakeRgb(190, 190, 190);
constexpr ColorRef kDisabledText = MakeRgb(120, 120, 120);
constexpr ColorRef kWhite = MakeRgb(255, 255, 255);

Font LabelFont(int height, bool bold = false) {
  return Font::Create("微软雅黑", height, bold ? platform::kFontWeightBold : 400);
}

void CentredText(DeviceContext& dc, const std::string& text, const Rect& r, ColorRef color,
                 const Font& font) {
  if (text.empty())
    return;
  dc.DrawText(text, font, r,
              platform::kTextCenter | platform::kTextVCenter | platform::kTextSingleLine, color);
}

void Rounded(DeviceContext& dc, const Rect& r, int radius, ColorRef fill, ColorRef frame) {
  DeviceContext::RoundRectStyle style;
  style.hasFill = true;
  style.fill = fill;
  style.hasFrame = true;
  style.frame = frame;
  dc.RoundRect(r, radius, radius, style);
}

// ---- shapes -------------------------------------------------------------------------

struct Row {
  const char* path;  // below the program folder
  int cellWidth;     // one cell (one state) of the picture
  int cellHeight;
  const char* label;  // GBK; for cell strips the labels of the cells joined by '|'
  const Scheme* scheme;
  void (*draw)(DeviceContext&, const Row&);
  int columns = 1;  // cells side by side
  int rows = 1;     // cells one below the other
};

std::vector<std::string> Labels(const Row& row) {
  std::vector<std::string> out;
  std::string all = row.label ? row.label : "";
  size_t start = 0;
  for (;;) {
    size_t bar = all.find('|', start);
    out.push_back(all.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos)
      break;
    start = bar + 1;
  }
  return out;
}

// A button strip of four states side by side: normal, hover, pressed, disabled.
void DrawButton4(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const int w = row.cellWidth, h = row.cellHeight;
  const ColorRef faces[4] = {s.bar, s.hover, s.press, kDisabledFace};
  const ColorRef texts[4] = {s.text, s.text, s.text, kDisabledText};
  // The label's height follows the button's, and shrinks until the word fits its width
  // (a double-byte character is about as wide as the font is high).
  int size = h >= 36 ? 20 : (h >= 26 ? 16 : 14);
  const int columns = std::max<int>(1, int(std::string(row.label ? row.label : "").size()) / 2);
  while (size > 11 && size * columns > w - 12)
    --size;
  Font font = LabelFont(size, h >= 36);
  for (int i = 0; i < 4; ++i) {
    Rect cell = Rect::FromXYWH(i * w, 0, w, h);
    Rounded(dc, cell.Inflated(-1, -1), 6, faces[i], i == 1 ? kWhite : s.line);
    Rect text = cell;
    if (i == 2)
      text = text.Translated(1, 1);
    std::string label = row.label ? row.label : "";
    if (label == "X") {
      // A close cross instead of a word.
      Rect c = text.Inflated(-w / 3, -h / 3);
      dc.Line({c.left, c.top}, {c.right, c.bottom}, texts[i], 2);
      dc.Line({c.right, c.top}, {c.left, c.bottom}, texts[i], 2);
    } else {
      CentredText(dc, label, text, texts[i], font);
    }
  }
}

// A slim four-state strip for a button that sits in a gap of nine to ten pixels between two
// pages (the room side panel's "more"): its top and bottom rows stay clear, as the pages
// may cover them.
void DrawSlimButton4(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const ColorRef faces[4] = {s.bar, s.hover, s.press, kDisabledFace};
  const ColorRef texts[4] = {s.text, s.text, s.text, kDisabledText};
  const Font font = Font::Create("微软雅黑", -9);
  for (int i = 0; i < 4; ++i) {
    const Rect cell{i * row.cellWidth, 1, (i + 1) * row.cellWidth, row.cellHeight - 1};
    Rounded(dc, cell, 4, faces[i], i == 1 ? kWhite : s.line);
    CentredText(dc, row.label, cell, texts[i], font);
  }
}

// A check box strip: four states across, unchecked in row 0 and checked in row 1.
void DrawCheck4x2(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const int w = row.cellWidth, h = row.cellHeight;
  const ColorRef frames[4] = {s.line, s.hover, s.press, kDisabledText};
  for (int checked = 0; checked < 2; ++checked) {
    for (int i = 0; i < 4; ++i) {
      Rect box = Rect::FromXYWH(i * w + 1, checked * h + 1, w - 2, h - 2);
      dc.FillRect(box, i == 3 ? kDisabledFace : kWhite);
      dc.FrameRect(box, frames[i], 2);
      if (checked) {
        ColorRef tick = i == 3 ? kDisabledText : s.bar;
        Point a{box.left + 3, box.top + box.Height() / 2};
        Point b{box.left + box.Width() / 2 - 1, box.bottom - 4};
        Point c{box.right - 3, box.top + 3};
        dc.Line(a, b, tick, 2);
        dc.Line(b, c, tick, 2);
      }
    }
  }
}

// An edit background of three states one below the other: normal, hover, focus.
void DrawEdit1x3(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const int w = row.cellWidth, h = row.cellHeight;
  const ColorRef frames[3] = {s.line, s.hover, s.bar};
  for (int i = 0; i < 3; ++i) {
    Rect cell = Rect::FromXYWH(0, i * h, w, h).Inflated(-1, -1);
    Rounded(dc, cell, 6, kWhite, frames[i]);
    if (i == 2)
      dc.FrameRect(cell.Inflated(-1, -1), frames[i], 1);
    // The label is the field's icon text at the left (e.g. 帐号).
    if (row.label && *row.label) {
      CentredText(dc, row.label, Rect{cell.left + 2, cell.top, cell.left + 38, cell.bottom}, s.line,
                  LabelFont(14));
    }
  }
}

// Cells side by side, each a rounded badge with its own label.
void DrawBadges(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  std::vector<std::string> labels = Labels(row);
  const ColorRef fills[3] = {s.bar, MakeRgb(230, 170, 30), kDisabledFace};
  for (int i = 0; i < row.columns; ++i) {
    Rect cell = Rect::FromXYWH(i * row.cellWidth, 0, row.cellWidth, row.cellHeight);
    Rounded(dc, cell.Inflated(-1, -1), 8, fills[i % 3], s.line);
    CentredText(dc, i < int(labels.size()) ? labels[i] : "", cell,
                i % 3 == 2 ? kDisabledText : kWhite,
                LabelFont(row.cellHeight >= 40 ? 24 : 13, true));
  }
}

// A panel with a title bar `bar` pixels high that carries the row's label.
void DrawTitledPanel(DeviceContext& dc, const Row& row, int bar) {
  const Scheme& s = *row.scheme;
  Rect all{0, 0, row.cellWidth, row.cellHeight};
  dc.FillRect(all, s.face);
  dc.FillRect(Rect{0, 0, all.right, bar}, s.bar);
  dc.FrameRect(all, s.line, 1);
  if (row.label && *row.label) {
    dc.DrawText(row.label, LabelFont(18, true), Rect{12, 0, all.right - 12, bar},
                platform::kTextVCenter | platform::kTextSingleLine, s.text);
  }
}

// A window background: a panel with a title bar that carries the label.
void DrawPanel(DeviceContext& dc, const Row& row) {
  DrawTitledPanel(dc, row, row.cellHeight >= 600 ? 30 : 36);
}

// A notice that draws no text of its own: the title bar carries the first label, the face
// the others, one a line, centred between the bar and the notice's button row (the bottom
// 56 pixels).
void DrawNoticePanel(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const std::vector<std::string> labels = Labels(row);
  Row titled = row;
  titled.label = labels[0].c_str();
  DrawTitledPanel(dc, titled, 36);
  const int lines = int(labels.size()) - 1, step = 24;
  const int top = 36 + (row.cellHeight - 56 - 36 - lines * step) / 2;
  for (int i = 0; i < lines; ++i)
    CentredText(dc, labels[size_t(i + 1)],
                Rect{8, top + i * step, row.cellWidth - 8, top + (i + 1) * step}, s.ink,
                LabelFont(15));
}

// A game class's page in the room window: its header band holds the class name, drawn in a
// 30-pixel font from y 9 to 39 in the middle of the page.
void DrawClassPage(DeviceContext& dc, const Row& row) {
  DrawTitledPanel(dc, row, 46);
}

// The horn dialog: a title bar of 28 pixels (the horn's badge stands at (4, 2)), then a dark
// face on which the dialog writes its two counts in near-white, right of their captions:
// the horns held from x 105 on y 29-49, the characters left from x 108 on y 50-70.
void DrawSpeakerPanel(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const Rect all{0, 0, row.cellWidth, row.cellHeight};
  dc.FillRect(all, s.press);
  dc.FillRect(Rect{0, 0, all.right, 28}, s.bar);
  dc.FrameRect(all, s.line, 1);
  const uint32_t right = platform::kTextRight | platform::kTextVCenter | platform::kTextSingleLine;
  dc.DrawText("拥有小喇叭：", LabelFont(16), Rect{8, 29, 103, 49}, right, s.text);
  dc.DrawText("剩余字数：", LabelFont(16), Rect{8, 50, 106, 70}, right, s.text);
}

// The quit dialog: a title bar above the event banner (at y 29), the face below it.
void DrawQuitPanel(DeviceContext& dc, const Row& row) {
  DrawTitledPanel(dc, row, 27);
}

// The main window's background: the drag bar with the title, then a darker header band
// under the player's labels (white text in both skins) down to the online count's row,
// which stands on the panel's face (dark text in the blue skin).
void DrawLobbyBackground(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  Rect all{0, 0, row.cellWidth, row.cellHeight};
  dc.FillRect(all, s.face);
  dc.FillRect(Rect{0, 0, all.right, 138}, s.press);
  dc.FillRect(Rect{0, 0, all.right, 30}, s.bar);
  dc.FrameRect(all, s.line, 1);
  dc.DrawText(row.label, LabelFont(18, true), Rect{12, 0, all.right - 12, 30},
              platform::kTextVCenter | platform::kTextSingleLine, s.text);
}

// The login panel's background: a header band that carries the link buttons (y 21 to 49)
// and the close button, the advertisement's place and the field area below.
void DrawLoginPanel(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  Rect all{0, 0, row.cellWidth, row.cellHeight};
  dc.FillRect(all, s.face);
  dc.FillRect(Rect{0, 0, all.right, 56}, s.bar);
  dc.FillRect(Rect{5, 60, 444, 283}, kWhite);
  dc.FrameRect(Rect{5, 60, 444, 283}, s.line, 1);
  if (row.label && *row.label) {
    dc.DrawText(row.label, LabelFont(18, true), Rect{456, 60, all.right - 10, 283},
                platform::kTextCenter | platform::kTextVCenter | platform::kTextSingleLine, s.bar);
  }
  dc.FrameRect(all, s.line, 1);
}

// The wait screen's picture: a rounded bar with a ring of dots at the left; the caption is
// drawn by the program into (90, 25, 330, 47).
void DrawWaitBar(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  Rect all{0, 0, row.cellWidth, row.cellHeight};
  dc.FillRect(all, s.bar);
  dc.FrameRect(all, s.line, 1);
  Rounded(dc, Rect{80, 18, all.right - 14, all.bottom - 18}, 10, s.press, s.press);
  static const int kDx[8] = {0, 10, 14, 10, 0, -10, -14, -10};
  static const int kDy[8] = {-14, -10, 0, 10, 14, 10, 0, -10};
  const int cx = 42, cy = all.bottom / 2;
  for (int i = 0; i < 8; ++i) {
    Rect dot = Rect::FromXYWH(cx + kDx[i] - 3, cy + kDy[i] - 3, 7, 7);
    Rounded(dc, dot, 7, i < 3 ? kWhite : s.hover, i < 3 ? kWhite : s.hover);
  }
}

// A plain frame (the avatar frame, the left items' background).
// A round dot filling the picture (the popup menu's default icon).
void DrawDot(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  Rounded(dc, Rect{1, 1, row.cellWidth - 1, row.cellHeight - 1}, row.cellHeight, s.line, s.bar);
}

void DrawFrame(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  Rect all{0, 0, row.cellWidth, row.cellHeight};
  dc.FrameRect(all, s.hover, 3);
  dc.FrameRect(all.Inflated(-3, -3), kWhite, 1);
}

void DrawStripe(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  Rect all{0, 0, row.cellWidth, row.cellHeight};
  dc.FillRect(all, s.face);
  dc.FillRect(Rect{0, 0, 4, all.bottom}, s.bar);
  dc.Line({0, all.bottom - 1}, {all.right, all.bottom - 1}, s.line);
}

// The left column's item background: a shelf under each button (65 pixels below its top),
// as wide as the button, so that nothing of it reaches into the content panels' area.
void DrawShelf(DeviceContext& dc, const Row& row) {
  Rounded(dc, Rect{0, 0, row.cellWidth, row.cellHeight}, 4, row.scheme->line, row.scheme->press);
}

// A default avatar: a head and shoulders.
void DrawAvatar(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const int w = row.cellWidth, h = row.cellHeight;
  dc.FillRect(Rect{0, 0, w, h}, s.line);
  Rounded(dc, Rect{w / 2 - w / 6, h / 6, w / 2 + w / 6, h / 6 + w / 3}, w / 3, kWhite, kWhite);
  Rounded(dc, Rect{w / 5, h / 2 + 4, w - w / 5, h + w / 5}, w / 3, kWhite, kWhite);
}

// A text-only picture (the logo).
void DrawWord(DeviceContext& dc, const Row& row) {
  CentredText(dc, row.label, Rect{0, 0, row.cellWidth, row.cellHeight}, row.scheme->bar,
              LabelFont(row.cellHeight - 12, true));
}

// One tile of a face strip: the message box's three faces. Face 0 is the lobby's plain notice: a
// success, but also every question ("您确定要绑定本机吗？") and news such as a lost connection, so
// it carries a neutral "i", not a tick; face 1 is a failure.
void DrawFaces(DeviceContext& dc, const Row& row) {
  const ColorRef fills[3] = {MakeRgb(30, 150, 170), MakeRgb(210, 60, 50), MakeRgb(40, 110, 200)};
  const char* marks[3] = {"i", "×", "?"};
  for (int i = 0; i < 3; ++i) {
    Rect cell = Rect::FromXYWH(i * row.cellWidth, 0, row.cellWidth, row.cellHeight);
    Rounded(dc, cell.Inflated(-2, -2), row.cellWidth, fills[i], fills[i]);
    CentredText(dc, marks[i], cell, kWhite, LabelFont(row.cellHeight - 16, true));
  }
}

// The scroll bar: 7 columns (up, down, vertical thumb, track, left, right, horizontal thumb)
// by 3 rows (normal, hover, pressed) of square cells. The track column holds the vertical
// groove in row 0 and the horizontal one in row 1. Thumbs and grooves look the same along
// their length, so the bar can stretch them by tiling the middle between 4-pixel caps.
void DrawScrollBar(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const int w = row.cellWidth, h = row.cellHeight;
  const ColorRef looks[3] = {s.line, s.hover, s.bar};
  // A solid triangle pointing up (0), down (1), left (2) or right (3), drawn as stacked lines.
  auto arrow = [&](int column, int rowIndex, int direction) {
    const Rect cell = Rect::FromXYWH(column * w, rowIndex * h, w, h);
    const ColorRef fills[3] = {s.face, kWhite, s.bar};
    const ColorRef marks[3] = {s.line, s.hover, kWhite};
    const ColorRef mark = marks[rowIndex];
    Rounded(dc, cell.Inflated(-1, -1), 4, fills[rowIndex], looks[rowIndex]);
    const int cx = cell.left + w / 2, cy = cell.top + h / 2;
    const int depth = std::max(2, std::min(w, h) / 3);
    for (int i = 0; i < depth; ++i) {
      // i: distance from the tip; the line widens by one pixel on each side per step.
      const int tip = depth / 2;
      switch (direction) {
        case 0:
          dc.FillRect(Rect{cx - i, cy - tip + i, cx + i + 1, cy - tip + i + 1}, mark);
          break;
        case 1:
          dc.FillRect(Rect{cx - i, cy + tip - i, cx + i + 1, cy + tip - i + 1}, mark);
          break;
        case 2:
          dc.FillRect(Rect{cx - tip + i, cy - i, cx - tip + i + 1, cy + i + 1}, mark);
          break;
        default:
          dc.FillRect(Rect{cx + tip - i, cy - i, cx + tip - i + 1, cy + i + 1}, mark);
          break;
      }
    }
  };
  for (int r = 0; r < 3; ++r) {
    arrow(0, r, 0);
    arrow(1, r, 1);
    arrow(4, r, 2);
    arrow(5, r, 3);
    // Thumbs: a bar across the cell's middle, full length so that tiling joins up.
    const Rect vertical = Rect::FromXYWH(2 * w, r * h, w, h);
    dc.FillRect(Rect{vertical.left + 3, vertical.top, vertical.right - 3, vertical.bottom},
                looks[r]);
    const Rect horizontal = Rect::FromXYWH(6 * w, r * h, w, h);
    dc.FillRect(Rect{horizontal.left, horizontal.top + 3, horizontal.right, horizontal.bottom - 3},
                looks[r]);
  }
  // The grooves the thumbs run in, drawn only while the pointer is over the bar.
  const ColorRef groove = MakeRgb(100, 104, 110);
  dc.FillRect(Rect{3 * w + w / 2 - 1, 0, 3 * w + w / 2 + 1, h}, groove);
  dc.FillRect(Rect{3 * w, h + h / 2 - 1, 4 * w, h + h / 2 + 1}, groove);
}

// ---- the table ----------------------------------------------------------------------

// The gift bag's shaped frame: a wrapped gift with its ribbon and bow, around the dialog
// that stands on it at (80, 65)-(437, 235); its corners stay clear (the window's shape).
void DrawGiftWrap(DeviceContext& dc, const Row& row) {
  const int w = row.cellWidth, h = row.cellHeight;
  const ColorRef ribbon = MakeRgb(250, 200, 60), edge = MakeRgb(150, 40, 30);
  Rounded(dc, Rect{24, 40, w - 24, h - 10}, 28, MakeRgb(215, 60, 50), edge);
  dc.FillRect(Rect{w / 2 - 18, 40, w / 2 + 18, h - 10}, ribbon);
  dc.FillRect(Rect{24, h / 2 - 14, w - 24, h / 2 + 14}, ribbon);
  // The bow on top of the lid.
  Rounded(dc, Rect{w / 2 - 70, 2, w / 2 - 4, 48}, 40, ribbon, edge);
  Rounded(dc, Rect{w / 2 + 4, 2, w / 2 + 70, 48}, 40, ribbon, edge);
  Rounded(dc, Rect{w / 2 - 14, 14, w / 2 + 14, 42}, 14, MakeRgb(230, 160, 40), edge);
}

// The get-gold panel: the ways to gold, one framed row each, their words left of the buttons
// the panel puts there (前往 at (348, 199) recharges, 充值 and 商城 at y 284, 前往 at (401, 429)
// opens the matches). The rows end at x 700: the small layout shows the panel 712 wide.
void DrawGetGoldPanel(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  DrawPanel(dc, row);
  dc.DrawText("获取金币的途径", LabelFont(22, true), Rect{60, 100, 700, 150},
              platform::kTextVCenter | platform::kTextSingleLine, s.ink);
  struct Way {
    const char* text;
    Rect box;  // the framed row
    Rect words;
  };
  static const Way kWays[] = {
      {"在线充值，金币即时到帐", {50, 186, 700, 244}, {70, 186, 340, 244}},
      {"充值购买，或到商城选购道具", {50, 272, 700, 336}, {70, 272, 378, 336}},
      {"参加比赛，赢取金币奖励", {50, 416, 700, 474}, {70, 416, 395, 474}},
  };
  for (const Way& w : kWays) {
    DeviceContext::RoundRectStyle frame;
    frame.hasFrame = true;
    frame.frame = s.line;
    dc.RoundRect(w.box, 8, 8, frame);
    dc.DrawText(w.text, LabelFont(18), w.words, platform::kTextVCenter | platform::kTextSingleLine,
                s.ink);
  }
}

// The frames of the web pages among the lobby's panels: the page itself fills the middle.
#define WEB_PAGE_SKIN(root, scheme)                                               \
  {root "quickchg/bkg.png", 892, 697, "快速充值", scheme, DrawPanel},             \
      {root "recharge/bkg.png", 892, 697, "充值", scheme, DrawPanel},             \
      {root "activity/bkg.png", 892, 697, "活动", scheme, DrawPanel},             \
      {root "getpaid/bkg.png", 892, 697, "领工资", scheme, DrawPanel},            \
      {root "getlow/bkg.png", 892, 697, "低保", scheme, DrawPanel},               \
      {root "getlow/btn_get.png", 80, 22, "领取低保", scheme, DrawButton4, 4},    \
      {root "brnn/bkg.png", 549, 535, "详情", scheme, DrawPanel},                 \
      {root "giftbag/bkg.png", 357, 170, "每日礼包", scheme, DrawPanel},          \
      {root "giftbag/btn_get.png", 100, 36, "领取", scheme, DrawButton4, 4},      \
      {root "giftbag/pngbkg.png", 517, 300, "", scheme, DrawGiftWrap},            \
      {root "getgold/bkg.png", 892, 697, "获取金币", scheme, DrawGetGoldPanel},   \
      {root "getgold/btn_recharge.png", 120, 40, "充值", scheme, DrawButton4, 4}, \
      {root "getgold/btn_shop.png", 120, 40, "商城", scheme, DrawButton4, 4}, {   \
    root "getgold/btn_go.png", 80, 32, "前往", scheme, DrawButton4, 4             \
  }

// Every picture of the default skin. cellWidth x cellHeight is one cell; the picture is
// columns x rows cells.
const Row kPictures[] = {
    // The wait screen (program folder + "otherres/").
    {"otherres/bkg_wait.png", 440, 72, "", &kBlue, DrawWaitBar},
    {"otherres/bkg_wait_a.png", 440, 72, "", &kRed, DrawWaitBar},

    // Avatars beside the program (head picture 0 is the default one).
    {"head/0.png", 60, 60, "", &kBlue, DrawAvatar},

    // The main window.
    {"resource/lobby/bkg.png", 1227, 909, "dromu游戏中心", &kBlue, DrawLobbyBackground},
    {"resource/lobby/bkg_small.png", 1024, 728, "dromu游戏中心", &kBlue, DrawLobbyBackground},
    {"resource/lobby/headbox.png", 68, 68, "", &kBlue, DrawFrame},
    {"resource/lobby/LeftItembk.png", 64, 6, "", &kBlue, DrawShelf},
    {"resource/lobby/lv/1.png", 24, 24, "1", &kBlue, DrawBadges},
    {"resource/lobby/lv/2.png", 24, 24, "2", &kBlue, DrawBadges},
    {"resource/lobby/lv/3.png", 24, 24, "3", &kBlue, DrawBadges},
    {"resource/lobby/lv/4.png", 24, 24, "4", &kBlue, DrawBadges},
    {"resource/lobby/lv/5.png", 24, 24, "5", &kBlue, DrawBadges},
    {"resource/lobby/lv/6.png", 24, 24, "6", &kBlue, DrawBadges},
    {"resource/lobby/lv/7.png", 24, 24, "7", &kBlue, DrawBadges},
    {"resource/lobby/lv/8.png", 24, 24, "8", &kBlue, DrawBadges},
    {"resource/lobby/lv/9.png", 24, 24, "9", &kBlue, DrawBadges},
    {"resource/lobby/lv/10.png", 24, 24, "10", &kBlue, DrawBadges},
    {"resource/lobby/lv/11.png", 24, 24, "11", &kBlue, DrawBadges},
    {"resource/lobby/lv/12.png", 24, 24, "12", &kBlue, DrawBadges},

    // The login panel ("login/").
    {"resource/login/bkg.png", 600, 440, "游戏中心", &kBlue, DrawLoginPanel},
    {"resource/login/logo.png", 160, 40, "游戏中心", &kBlue, DrawWord},
    {"resource/login/btn_close.png", 32, 28, "X", &kBlue, DrawButton4, 4},
    {"resource/login/btn_login.png", 140, 40, "登  录", &kBlue, DrawButton4, 4},
    {"resource/login/btn_regist.png", 80, 26, "注册帐号", &kBlue, DrawButton4, 4},
    {"resource/login/btn_find.png", 64, 26, "找回密码", &kBlue, DrawButton4, 4},
    {"resource/login/btn_main.png", 72, 28, "官方网站", &kBlue, DrawButton4, 4},
    {"resource/login/btn_recharge.png", 72, 28, "充值中心", &kBlue, DrawButton4, 4},
    {"resource/login/btn_news.png", 72, 28, "新闻公告", &kBlue, DrawButton4, 4},
    {"resource/login/btn_repair.png", 72, 28, "修复大厅", &kBlue, DrawButton4, 4},
    {"resource/login/btn_cmbx.png", 22, 22, "▼", &kBlue, DrawButton4, 4},
    {"resource/login/editbkg.png", 244, 36, "帐号", &kBlue, DrawEdit1x3, 1, 3},
    {"resource/login/editbkg_a.png", 244, 36, "密码", &kBlue, DrawEdit1x3, 1, 3},
    {"resource/login/check.png", 18, 18, "", &kBlue, DrawCheck4x2, 4, 2},

    // The pooled message box ("msgbox/") and the shared close button ("common/").
    {"resource/msgbox/msgbox.png", 360, 200, "提示", &kBlue, DrawPanel},
    {"resource/msgbox/face.png", 48, 48, "", &kBlue, DrawFaces, 3},
    {"resource/common/btn_cls.png", 28, 28, "X", &kBlue, DrawButton4, 4},
    {"resource/msgbox/btn_ok.png", 80, 30, "确定", &kBlue, DrawButton4, 4},
    {"resource/speaker/bkg.png", 359, 289, "小喇叭", &kBlue, DrawSpeakerPanel},
    {"resource/speaker/channel.png", 96, 24, "频道|喇叭", &kBlue, DrawBadges, 2},
    {"resource/speaker/btn_send.png", 80, 30, "发送", &kBlue, DrawButton4, 4},
    {"resource/msgbox/btn_cancel.png", 80, 30, "取消", &kBlue, DrawButton4, 4},
    {"resource/msgbox/btn_recharge.png", 80, 30, "充值", &kBlue, DrawButton4, 4},
    {"resource/msgbox/btn_getlow.png", 80, 30, "领取低保", &kBlue, DrawButton4, 4},
    {"resource/msgbox/btn_buy.png", 80, 30, "购买", &kBlue, DrawButton4, 4},
    {"resource/msgbox/btn_quitlobby.png", 80, 30, "退出大厅", &kBlue, DrawButton4, 4},
    {"resource/msgbox/btn_chgact.png", 80, 30, "切换帐号", &kBlue, DrawButton4, 4},

    // The same message box in the red skin ("res/"), which the skin switch turns to.
    {"res/msgbox/msgbox.png", 360, 200, "提示", &kRed, DrawPanel},
    {"res/msgbox/face.png", 48, 48, "", &kRed, DrawFaces, 3},
    {"res/common/btn_cls.png", 28, 28, "X", &kRed, DrawButton4, 4},
    {"res/msgbox/btn_ok.png", 80, 30, "确定", &kRed, DrawButton4, 4},
    {"res/msgbox/btn_cancel.png", 80, 30, "取消", &kRed, DrawButton4, 4},
    {"res/msgbox/btn_recharge.png", 80, 30, "充值", &kRed, DrawButton4, 4},
    {"res/msgbox/btn_getlow.png", 80, 30, "领取低保", &kRed, DrawButton4, 4},
    {"res/msgbox/btn_buy.png", 80, 30, "购买", &kRed, DrawButton4, 4},
    {"res/msgbox/btn_quitlobby.png", 80, 30, "退出大厅", &kRed, DrawButton4, 4},
    {"res/msgbox/btn_chgact.png", 80, 30, "切换帐号", &kRed, DrawButton4, 4},

    // The web pages' frames: the page itself fills the middle. The back button is 22 high:
    // it stands at y 2 over a page whose view starts at y 26.
    {"resource/common/btn_back.png", 40, 22, "返回", &kBlue, DrawButton4, 4},
    {"resource/login/bkg_register.png", 843, 557, "注册帐号", &kBlue, DrawPanel},
    {"resource/login/repairbox.png", 330, 170,
     "修复大厅|已清除本机记录的游戏版本。|重新登录后，大厅会检查并更新全部内容。", &kBlue,
     DrawNoticePanel},
    {"resource/lobby/updatebkg.png", 417, 389, "更新说明", &kBlue, DrawPanel},
    // The web pages the lobby shows among its panels, in both skins (the skin switch turns
    // them to "res/").
    WEB_PAGE_SKIN("resource/", &kBlue),
    WEB_PAGE_SKIN("res/", &kRed),

    // The scroll bar of the list views: 14-pixel cells to fill the views' 14-pixel strip.
    {"resource/common/scrollbar.png", 14, 14, "", &kBlue, DrawScrollBar, 7, 3},
    {"res/common/scrollbar.png", 14, 14, "", &kRed, DrawScrollBar, 7, 3},
};
#undef WEB_PAGE_SKIN

// ---- the main window after sign-in -------------------------------------------------
// The lobby buttons, the main window's pictures and the quit dialog, in both skins: the
// blue one ("resource/") and the red one the skin switch goes to ("res/").

// The count badge of the mail and task buttons: a solid red pill under the white number the
// button group writes into it (16 pixels high, centred across the picture's width).
void DrawCountBadge(DeviceContext& dc, const Row& row) {
  const ColorRef red = MakeRgb(215, 45, 40);
  Rounded(dc, Rect{0, 0, row.cellWidth, row.cellHeight}, row.cellHeight, red, kWhite);
}

// The mail button of the left column: its badge of unread mails stands at (20, 10), so the word
// stands in the button's lower part, below it.
void DrawMailButton(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const int w = row.cellWidth, h = row.cellHeight;
  const ColorRef faces[4] = {s.bar, s.hover, s.press, kDisabledFace};
  const ColorRef texts[4] = {s.text, s.text, s.text, kDisabledText};
  const Font font = LabelFont(18, true);
  for (int i = 0; i < 4; ++i) {
    const Rect cell = Rect::FromXYWH(i * w, 0, w, h);
    Rounded(dc, cell.Inflated(-1, -1), 6, faces[i], i == 1 ? kWhite : s.line);
    CentredText(dc, row.label, Rect{cell.left, cell.top + 28, cell.right, cell.bottom - 4},
                texts[i], font);
  }
}

// The task button: its badge of waiting tasks stands at (20, 10) and would cover a word in
// the middle, so the word stands right of the badge and a small list mark left of it.
void DrawTaskButton(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const int w = row.cellWidth, h = row.cellHeight;
  const ColorRef faces[4] = {s.bar, s.hover, s.press, kDisabledFace};
  const ColorRef texts[4] = {s.text, s.text, s.text, kDisabledText};
  const Font font = LabelFont(14);
  for (int i = 0; i < 4; ++i) {
    const Rect cell = Rect::FromXYWH(i * w, 0, w, h);
    Rounded(dc, cell.Inflated(-1, -1), 6, faces[i], i == 1 ? kWhite : s.line);
    for (int line = 0; line < 3; ++line) {
      const int y = cell.top + 7 + line * 4;
      dc.FillRect(Rect{cell.left + 6, y, cell.left + 8, y + 2}, texts[i]);
      dc.FillRect(Rect{cell.left + 10, y, cell.left + 17, y + 2}, texts[i]);
    }
    CentredText(dc, row.label, Rect{cell.left + 38, cell.top, cell.right - 2, cell.bottom},
                texts[i], font);
  }
}

struct SkinPicture {
  const char* path;  // below the skin root
  int cellWidth;
  int cellHeight;
  const char* label;
  void (*draw)(DeviceContext&, const Row&);
  int columns;
};

const SkinPicture kMainWindowSkin[] = {
    {"lobby/btn_cls.png", 36, 26, "X", DrawButton4, 4},
    {"lobby/btn_min.png", 36, 26, "-", DrawButton4, 4},
    {"lobby/btn_set.png", 36, 26, "设", DrawButton4, 4},
    {"lobby/btn_lock.png", 76, 26, "绑定本机", DrawButton4, 4},
    {"lobby/btn_unlock.png", 76, 26, "解除绑定", DrawButton4, 4},
    {"lobby/btn_ban.png", 60, 26, "安全", DrawButton4, 4},
    {"lobby/btn_refresh.png", 44, 22, "刷新", DrawButton4, 4},
    {"lobby/btn_copy.png", 44, 22, "复制", DrawButton4, 4},
    {"lobby/btn_info.png", 36, 22, "资料", DrawButton4, 4},
    {"lobby/btn_exchange.png", 44, 24, "兑换", DrawButton4, 4},
    {"lobby/btn_get.png", 44, 24, "获取", DrawButton4, 4},
    {"lobby/btn_gettick.png", 44, 24, "奖券", DrawButton4, 4},
    {"lobby/btn_getsaray.png", 44, 24, "工资", DrawButton4, 4},
    {"lobby/btn_lobby.png", 84, 36, "大厅", DrawButton4, 4},
    {"lobby/btn_recharge.png", 84, 36, "充值", DrawButton4, 4},
    {"lobby/btn_store.png", 84, 36, "商城", DrawButton4, 4},
    {"lobby/btn_bank.png", 84, 36, "银行", DrawButton4, 4},
    {"lobby/btn_service.png", 84, 36, "客服", DrawButton4, 4},
    {"lobby/btn_help.png", 64, 60, "帮助", DrawButton4, 4},
    {"lobby/btn_getpaid.png", 64, 60, "工资", DrawButton4, 4},
    {"lobby/btn_quickchg.png", 64, 60, "快充", DrawButton4, 4},
    {"lobby/btn_bag.png", 64, 60, "背包", DrawButton4, 4},
    {"lobby/btn_mail.png", 64, 60, "邮件", DrawMailButton, 4},
    {"lobby/btn_task.png", 72, 24, "任务", DrawTaskButton, 4},
    {"lobby/btn_getlow.png", 64, 60, "低保", DrawButton4, 4},
    {"lobby/btn_novicecard.png", 64, 60, "新手", DrawButton4, 4},
    {"lobby/btn_activity.png", 64, 60, "活动", DrawButton4, 4},
    {"lobby/btnnumbkg.png", 20, 16, "", DrawCountBadge, 1},
    // The VIP badge: the strip of the opening ("vip.png") and of the skin switch ("vipa.png").
    {"common/vip.png", 40, 20, "VIP|VIP|VIP", DrawBadges, 3},
    {"common/vipa.png", 40, 20, "VIP|VIP|VIP", DrawBadges, 3},
    // The popup menu's icon for an item without a picture of its own.
    {"common/round.png", 14, 14, "", DrawDot, 1},
    {"quitlobby/bkg.png", 600, 340, "确定要退出游戏中心吗？", DrawQuitPanel, 1},
    {"quitlobby/btn_chgact.png", 150, 44, "切换帐号", DrawButton4, 4},
    {"quitlobby/btn_quit.png", 150, 44, "退出大厅", DrawButton4, 4},
    // The banner fills the dialog between its title bar and its two buttons; pressing it
    // closes the dialog and opens the wages window, so it names that and nothing else.
    {"quitlobby/btn_event.png", 590, 240, "领工资  点击打开工资页面", DrawButton4, 4},
};

struct SkinRoot {
  const char* folder;
  const Scheme* scheme;
};
const SkinRoot kSkinRoots[] = {{"resource/", &kBlue}, {"res/", &kRed}};

// The two skins' rows; the red skin also gets its own main-window backgrounds.
std::vector<Row> MainWindowRows() {
  static std::vector<std::string> paths;
  paths.clear();
  paths.reserve(2 * std::size(kMainWindowSkin) + 4);
  std::vector<Row> rows;
  for (const SkinRoot& root : kSkinRoots) {
    for (const SkinPicture& p : kMainWindowSkin) {
      paths.push_back(std::string(root.folder) + p.path);
      rows.push_back({paths.back().c_str(), p.cellWidth, p.cellHeight, p.label, root.scheme, p.draw,
                      p.columns});
    }
  }
  paths.push_back("res/lobby/bkg.png");
  rows.push_back({paths.back().c_str(), 1227, 909, "dromu游戏中心", &kRed, DrawLobbyBackground});
  paths.push_back("res/lobby/bkg_small.png");
  rows.push_back({paths.back().c_str(), 1024, 728, "dromu游戏中心", &kRed, DrawLobbyBackground});
  paths.push_back("res/lobby/headbox.png");
  rows.push_back({paths.back().c_str(), 68, 68, "", &kRed, DrawFrame});
  paths.push_back("res/lobby/LeftItembk.png");
  rows.push_back({paths.back().c_str(), 64, 6, "", &kRed, DrawShelf});
  return rows;
}

// ---- list views ---------------------------------------------------------------------
// The pictures of the list views (game list, match list, player list, task list, avatar
// grid) and of the skinned scroll bars of the chat boxes.

const ColorRef kListColors[] = {MakeRgb(40, 110, 200), MakeRgb(60, 170, 80), MakeRgb(230, 140, 30),
                                MakeRgb(170, 70, 190)};

// Kind icons side by side: a rounded square per kind, with the cell's label.
void DrawKindIcons(DeviceContext& dc, const Row& row) {
  const std::vector<std::string> labels = Labels(row);
  for (int i = 0; i < row.columns; ++i) {
    const Rect cell = Rect::FromXYWH(i * row.cellWidth, 0, row.cellWidth, row.cellHeight);
    const ColorRef fill = kListColors[i % 4];
    Rounded(dc, cell.Inflated(-1, -1), 5, fill, fill);
    if (size_t(i) < labels.size())
      CentredText(dc, labels[size_t(i)], cell, kWhite, LabelFont(row.cellHeight - 8, true));
  }
}

// Two halves: a closed group's arrow pointing right, an open group's pointing down.
void DrawSpread(DeviceContext& dc, const Row& row) {
  const int w = row.cellWidth, h = row.cellHeight;
  const ColorRef mark = row.scheme->bar;
  for (int i = 0; i < std::min(w, h) / 2; ++i) {
    // Right-pointing: a column per step, narrowing towards the tip.
    dc.FillRect(Rect{w / 4 + i, h / 2 - (h / 2 - i) + 1, w / 4 + i + 1, h / 2 + (h / 2 - i) - 1},
                mark);
    // Down-pointing in the second half.
    dc.FillRect(Rect{w + 1 + i, h / 4 + i, 2 * w - 1 - i, h / 4 + i + 1}, mark);
  }
}

// Buttons in a grid: with one label per row the columns are the looks (normal, hover,
// pressed, disabled) and the rows the states; otherwise one label per column and the rows
// are the looks.
void DrawButtonGrid(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const ColorRef faces[4] = {s.bar, s.hover, s.press, kDisabledFace};
  const std::vector<std::string> labels = Labels(row);
  const bool labelPerRow = row.rows > 1 && int(labels.size()) == row.rows;
  Font font = LabelFont(std::min(16, row.cellHeight - 8));
  for (int r = 0; r < row.rows; ++r)
    for (int c = 0; c < row.columns; ++c) {
      const Rect cell =
          Rect::FromXYWH(c * row.cellWidth, r * row.cellHeight, row.cellWidth, row.cellHeight);
      const int look = (labelPerRow ? c : r) % 4;
      const size_t label = size_t(labelPerRow ? r : c);
      Rounded(dc, cell.Inflated(-1, -1), 5, faces[look], look == 1 ? kWhite : s.line);
      if (label < labels.size())
        CentredText(dc, labels[label], look == 2 ? cell.Translated(1, 1) : cell,
                    look == 3 ? kDisabledText : s.text, font);
    }
}

// A thin separator line.
void DrawSeparator(DeviceContext& dc, const Row& row) {
  dc.FillRect(Rect{0, 0, row.cellWidth, row.cellHeight}, row.scheme->line);
}

// The player list's header over its columns of 20, 160 and 100 pixels.
// A list's column headers over the columns of `widths` (the list's configured widths).
void DrawColumnHeaders(DeviceContext& dc, const Row& row, std::initializer_list<int> widths,
                       int size) {
  const Scheme& s = *row.scheme;
  const Rect all{0, 0, row.cellWidth, row.cellHeight};
  dc.FillRect(all, s.bar);
  dc.Line({0, all.bottom - 1}, {all.right, all.bottom - 1}, s.line);
  const std::vector<std::string> labels = Labels(row);
  int x = 0;
  size_t i = 0;
  for (int width : widths) {
    if (i < labels.size())
      CentredText(dc, labels[i++], Rect{x, 0, x + width, all.bottom}, s.text,
                  LabelFont(size, true));
    x += width;
  }
}

void DrawListHeader(DeviceContext& dc, const Row& row) {
  // The small layout's narrower list gives the nickname less room and the gold its whole.
  if (row.cellWidth < 280)
    DrawColumnHeaders(dc, row, {20, 100, 96}, 14);
  else
    DrawColumnHeaders(dc, row, {20, 160, 100}, 14);
}

// The game window's player lists: a table's players ("itemwidth" of its configuration) and a
// match's ("matchitemwidth").
void DrawTablePlayersHeader(DeviceContext& dc, const Row& row) {
  DrawColumnHeaders(dc, row, {24, 40, 90, 56}, 12);
}
void DrawMatchPlayersHeader(DeviceContext& dc, const Row& row) {
  DrawColumnHeaders(dc, row, {24, 34, 34, 84, 34}, 12);
}

// The task rows: one per task type, one below the other, each a panel with a coloured edge.
void DrawTaskRows(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  for (int r = 0; r < row.rows; ++r) {
    const Rect cell = Rect::FromXYWH(0, r * row.cellHeight, row.cellWidth, row.cellHeight);
    Rounded(dc, cell.Inflated(-2, -2), 8, kWhite, s.line);
    dc.FillRect(Rect{cell.left + 2, cell.top + 8, cell.left + 8, cell.bottom - 8},
                kListColors[r % 4]);
    // A badge where the row's kind shows, left of the name.
    Rounded(dc, Rect::FromXYWH(cell.left + 20, cell.top + 14, 72, 72), 12, kListColors[r % 4],
            kListColors[r % 4]);
    const std::vector<std::string> labels = Labels(row);
    if (size_t(r) < labels.size())
      CentredText(dc, labels[size_t(r)], Rect::FromXYWH(cell.left + 20, cell.top + 14, 72, 72),
                  kWhite, LabelFont(18, true));
  }
}

// Avatar frames side by side: normal, hot, selected.
void DrawHeadFrames(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const ColorRef frames[3] = {s.line, s.hover, MakeRgb(255, 140, 0)};
  for (int i = 0; i < 3; ++i) {
    const Rect cell = Rect::FromXYWH(i * row.cellWidth, 0, row.cellWidth, row.cellHeight);
    for (int t = 0; t < (i == 0 ? 1 : 3); ++t)
      dc.FrameRect(cell.Inflated(-t, -t), frames[i], 1);
  }
}

// The chat boxes' own scroll bars: 210 x 42 in cells of 14. Row 0 the vertical bar, row 1
// the horizontal one: first arrow and second arrow in four looks (normal, hot, pressed,
// disabled), thumb and gripper in three, the track; row 2 the size boxes.
void DrawSystemScrollBar(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  constexpr int c = 14;
  const ColorRef faces[4] = {s.face, kWhite, s.bar, kDisabledFace};
  const ColorRef marks[4] = {s.line, s.hover, kWhite, kDisabledText};
  const ColorRef thumbs[3] = {s.line, s.hover, s.bar};
  dc.FillRect(Rect{0, 0, 15 * c, 3 * c}, s.face);
  for (int bar = 0; bar < 2; ++bar) {
    const int y = bar * c;
    for (int look = 0; look < 4; ++look)
      for (int second = 0; second < 2; ++second) {
        const Rect cell = Rect::FromXYWH((second * 4 + look) * c, y, c, c);
        Rounded(dc, cell.Inflated(-1, -1), 3, faces[look], marks[look]);
        // A small triangle: up / down on the vertical bar, left / right on the horizontal.
        for (int i = 0; i < 4; ++i) {
          const int tip = second ? 9 - i : 5 + i;
          const Rect line = bar == 0 ? Rect{cell.left + 7 - i, cell.top + tip,
                                            cell.left + 7 + i + 1, cell.top + tip + 1}
                                     : Rect{cell.left + tip, cell.top + 7 - i, cell.left + tip + 1,
                                            cell.top + 7 + i + 1};
          dc.FillRect(line, marks[look]);
        }
      }
    for (int look = 0; look < 3; ++look) {
      const Rect thumb = Rect::FromXYWH((8 + look) * c, y, c, c);
      dc.FillRect(bar == 0 ? Rect{thumb.left + 3, thumb.top, thumb.right - 3, thumb.bottom}
                           : Rect{thumb.left, thumb.top + 3, thumb.right, thumb.bottom - 3},
                  thumbs[look]);
      const Rect grip = Rect::FromXYWH((11 + look) * c, y, c, c);
      dc.FillRect(bar == 0 ? Rect{grip.left + 3, grip.top, grip.right - 3, grip.bottom}
                           : Rect{grip.left, grip.top + 3, grip.right, grip.bottom - 3},
                  thumbs[look]);
      for (int k = 0; k < 3; ++k)
        dc.FillRect(
            bar == 0
                ? Rect{grip.left + 5, grip.top + 4 + 2 * k, grip.right - 5, grip.top + 5 + 2 * k}
                : Rect{grip.left + 4 + 2 * k, grip.top + 5, grip.left + 5 + 2 * k, grip.bottom - 5},
            kWhite);
    }
    const Rect track = Rect::FromXYWH(14 * c, y, c, c);
    dc.FillRect(track, MakeRgb(225, 230, 238));
  }
  for (int i = 0; i < 2; ++i)
    dc.FillRect(Rect::FromXYWH(i * c, 2 * c, c, c), s.face);
}

const Row kListViewPictures[] = {
    // The game list view (its own folder: no window of the lobby shows one).
    {"resource/gamelist/gamelist_icon.png", 20, 20, "G|2|3|4", &kBlue, DrawKindIcons, 4},
    {"resource/gamelist/gamelist_spread.png", 12, 12, "", &kBlue, DrawSpread, 2},
    {"resource/gamelist/gamelist_btn.png", 48, 20, "进入|下载|报名|退赛", &kBlue, DrawButtonGrid,
     4},
    {"resource/gamelist/scrollbar.png", 14, 14, "", &kBlue, DrawScrollBar, 7, 3},
    // The match list of the room window.
    {"resource/room/matchlist_icon.png", 24, 24, "满|时|桌|防", &kBlue, DrawKindIcons, 4},
    {"resource/room/matchlist_spread.png", 16, 16, "", &kBlue, DrawSpread, 2},
    {"resource/room/matchlist_status.png", 64, 26, "进入|报名|已报名|退赛|等待|比赛中|已结束|详情",
     &kBlue, DrawButtonGrid, 8, 2},
    {"resource/room/line.png", 860, 1, "", &kBlue, DrawSeparator},
    // The player list of the room's right panel.
    {"resource/roomright/title.png", 280, 24, "|昵称|金币", &kBlue, DrawListHeader},
    {"resource/roomright/title_small.png", 216, 24, "|昵称|金币", &kBlue, DrawListHeader},
    {"resource/common/icon.png", 16, 16, "1|2|3|4|5|6", &kBlue, DrawKindIcons, 6},
    // The task list: rows by task type, buttons by task state.
    {"resource/task/type.png", 500, 110, "日常|限时|成就", &kBlue, DrawTaskRows, 1, 3},
    {"resource/task/btn.png", 72, 28, "接受|进行中|已完成|已领取|领奖", &kBlue, DrawButtonGrid, 4,
     5},
    // The avatar grid of the avatar picker: frames around the avatars (60 pixels).
    {"resource/common/headbkg.png", 90, 90, "", &kBlue, DrawHeadFrames, 3},
};

// ---- settings windows ---------------------------------------------------------------

// A caption of a settings window's background, at its place.
struct Caption {
  const char* text;  // GBK
  Rect rect;
};

// The lobby settings page ("set/"): a dark panel (the boxes' captions are near-white) with
// the captions of its boxes, its slider and its folder fields; the page draws its own
// title into the top band.
constexpr ColorRef kSettingsPageFace = MakeRgb(24, 52, 96);

void DrawSettingsPage(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const Rect all{0, 0, row.cellWidth, row.cellHeight};
  dc.FillRect(all, kSettingsPageFace);
  dc.FillRect(Rect{0, 0, all.right, 30}, s.press);
  dc.FrameRect(all, s.line, 1);
  static const Caption kGroups[] = {
      {"声音", {40, 60, 240, 90}},
      {"游戏", {40, 227, 240, 257}},
      {"录像与截图", {40, 347, 240, 377}},
  };
  static const Caption kLabels[] = {
      {"背景音乐", {290, 62, 420, 88}},     {"游戏音效", {568, 62, 700, 88}},
      {"音量", {268, 112, 332, 140}},       {"允许旁观", {290, 229, 420, 255}},
      {"显示服务费", {568, 229, 720, 255}}, {"自动录像", {398, 349, 520, 375}},
      {"录像文件夹", {268, 402, 416, 430}}, {"截图文件夹", {268, 520, 416, 548}},
  };
  for (const Caption& c : kGroups) {
    dc.DrawText(c.text, LabelFont(18, true), c.rect,
                platform::kTextVCenter | platform::kTextSingleLine, MakeRgb(255, 220, 120));
    dc.Line({c.rect.left, c.rect.bottom + 2}, {all.right - 40, c.rect.bottom + 2}, s.line);
  }
  // The small layout's page brings the screenshot folder 60 pixels up.
  const int cutUp = row.cellHeight < 610 ? 60 : 0;
  for (const Caption& c : kLabels) {
    const bool cut = c.rect.top >= 520;
    dc.DrawText(c.text, LabelFont(16), cut ? c.rect.Translated({0, -cutUp}) : c.rect,
                platform::kTextVCenter | platform::kTextSingleLine, kWhite);
  }
}

// The volume slider's channel: a groove along the middle, tick marks drawn by the slider.
void DrawSliderChannel(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const int mid = row.cellHeight / 2;
  // Opaque in the page's colour: the slider draws the channel over its whole window and
  // nothing else, so what the channel leaves clear would keep the thumb's earlier places.
  dc.FillRect(Rect{0, 0, row.cellWidth, row.cellHeight}, kSettingsPageFace);
  Rounded(dc, Rect{2, mid - 3, row.cellWidth - 2, mid + 3}, 6, s.line, s.press);
}

// The in-game bank: a title band to drag it by and the captions of the bank gold, the amount
// and the safe password, left of the places its config.ini gives their label and edits.
void DrawGameBankDlg(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const Rect all{0, 0, row.cellWidth, row.cellHeight};
  dc.FillRect(all, s.face);
  dc.FillRect(Rect{0, 0, all.right, 40}, s.bar);
  dc.FrameRect(all, s.line, 1);
  dc.DrawText(row.label, LabelFont(18, true), Rect{12, 0, all.right - 12, 40},
              platform::kTextVCenter | platform::kTextSingleLine, s.text);
  static const Caption kLabels[] = {
      {"银行金币：", {24, 56, 124, 78}},
      {"取出金币：", {24, 92, 124, 114}},
      {"安全密码：", {24, 128, 124, 150}},
  };
  for (const Caption& c : kLabels)
    dc.DrawText(c.text, LabelFont(15), c.rect, platform::kTextVCenter | platform::kTextSingleLine,
                s.ink);
}

// The in-game settings dialog: a title band to drag it by and the captions of its boxes at
// the places its config.ini gives them.
void DrawGameSetDlg(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const Rect all{0, 0, row.cellWidth, row.cellHeight};
  dc.FillRect(all, s.face);
  dc.FillRect(Rect{0, 0, all.right, 40}, s.bar);
  dc.FrameRect(all, s.line, 1);
  dc.DrawText(row.label, LabelFont(18, true), Rect{12, 0, all.right - 12, 40},
              platform::kTextVCenter | platform::kTextSingleLine, s.text);
  static const Caption kLabels[] = {
      {"背景音乐", {64, 62, 160, 86}},
      {"游戏音效", {194, 62, 290, 86}},
      {"允许旁观", {64, 104, 160, 128}},
      {"显示服务费", {194, 104, 300, 128}},
  };
  for (const Caption& c : kLabels)
    dc.DrawText(c.text, LabelFont(15), c.rect, platform::kTextVCenter | platform::kTextSingleLine,
                s.ink);
}

// A game's settings dialog, in a game skin folder: the shared game skin ("game/resource/dlg/")
// and each game window's own folder, which the game window builds it from.
#define GAME_SET_DLG_SKIN(dlg)                                      \
  {dlg "setdlg.png", 320, 210, "游戏设置", &kBlue, DrawGameSetDlg}, \
      {dlg "check.png", 18, 18, "", &kBlue, DrawCheck4x2, 4, 2},    \
      {dlg "btn_setcls.png", 28, 28, "X", &kBlue, DrawButton4, 4},  \
      {dlg "btn_ok.png", 80, 30, "确定", &kBlue, DrawButton4, 4}, { \
    dlg "btn_cancel.png", 80, 30, "取消", &kBlue, DrawButton4, 4    \
  }
// A game window's bank dialog, in each game window's own skin folder.
#define GAME_BANK_DLG_SKIN(dlg)                                          \
  {dlg "bankdlg.png", 300, 200, "银行取款", &kBlue, DrawGameBankDlg},    \
      {dlg "btn_bankcls.png", 28, 28, "X", &kBlue, DrawButton4, 4},      \
      {dlg "btn_bankall.png", 50, 24, "全部", &kBlue, DrawButton4, 4}, { \
    dlg "btn_bankok.png", 80, 30, "取出", &kBlue, DrawButton4, 4         \
  }
// Its layout: colours r, g, b; rectangles left, top, right, bottom; points x, y.
#define GAME_BANK_DLG_INI(dlg)                                       \
  {dlg "config.ini", "bankdlg", "editbkgcolor", "20,40,70"},         \
      {dlg "config.ini", "bankdlg", "edittextcolor", "255,255,255"}, \
      {dlg "config.ini", "bankdlg", "editgoldrc", "130,92,228,114"}, \
      {dlg "config.ini", "bankdlg", "editpsdrc", "130,128,276,150"}, \
      {dlg "config.ini", "bankdlg", "textrc", "130,56,276,78"},      \
      {dlg "config.ini", "bankdlg", "textcolor", "20,60,120"},       \
      {dlg "config.ini", "bankdlg", "textfont", "微软雅黑,18,0"},    \
      {dlg "config.ini", "bankdlg", "btnclspt", "266,6"},            \
      {dlg "config.ini", "bankdlg", "btnallpt", "234,91"}, {         \
    dlg "config.ini", "bankdlg", "btnokpt", "110,162"                \
  }
// Its layout: rectangles left, top, right, bottom; points x, y.
#define GAME_SET_DLG_INI(dlg)                                         \
  {dlg "config.ini", "setdlg", "checkmusicrc", "40,64,140,84"},       \
      {dlg "config.ini", "setdlg", "checksoundrc", "170,64,270,84"},  \
      {dlg "config.ini", "setdlg", "checkwatchrc", "40,106,140,126"}, \
      {dlg "config.ini", "setdlg", "checkfeerc", "170,106,290,126"},  \
      {dlg "config.ini", "setdlg", "btnclosept", "286,6"},            \
      {dlg "config.ini", "setdlg", "btnokpt", "60,160"}, {            \
    dlg "config.ini", "setdlg", "btncancelpt", "180,160"              \
  }

const Row kSettingsPictures[] = {
    // The lobby settings page and the pictures it shares with other pages ("common/").
    {"resource/set/bkg.png", 880, 610, "", &kBlue, DrawSettingsPage},
    {"resource/set/bkg_small.png", 712, 543, "", &kBlue, DrawSettingsPage},
    {"resource/set/channel.png", 220, 28, "", &kBlue, DrawSliderChannel},
    {"resource/set/thumb.png", 12, 24, "", &kBlue, DrawButton4, 4},
    {"resource/set/btn_ok.png", 110, 36, "确定", &kBlue, DrawButton4, 4},
    {"resource/set/btn_cancel.png", 110, 36, "取消", &kBlue, DrawButton4, 4},
    {"resource/set/check.png", 18, 18, "", &kBlue, DrawCheck4x2, 4, 2},
    {"resource/set/editbkg.png", 216, 22, "", &kBlue, DrawEdit1x3, 1, 3},
    {"resource/set/btn_browse.png", 24, 20, "...", &kBlue, DrawButton4, 4},
    {"resource/common/btn_back.png", 40, 22, "返回", &kBlue, DrawButton4, 4},
    {"resource/common/check.png", 18, 18, "", &kBlue, DrawCheck4x2, 4, 2},
    // The games' settings dialog, in the game skin.
    GAME_SET_DLG_SKIN("game/resource/dlg/"),
};

// The chat boxes' scroll-bar pictures are bitmaps: 24-bit BMP, bottom-up rows padded to
// four bytes.
bool WriteBmp(const Surface& s, const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  const uint32_t stride = (uint32_t(s.Width()) * 3 + 3) & ~3u;
  const uint32_t pixels = stride * uint32_t(s.Height());
  std::string out(54, '\0');
  auto put = [&](size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
      out[at + size_t(i)] = char((value >> (8 * i)) & 0xFF);
  };
  out[0] = 'B', out[1] = 'M';
  put(2, 54 + pixels, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, uint32_t(s.Width()), 4);
  put(22, uint32_t(s.Height()), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  put(34, pixels, 4);
  for (int y = s.Height() - 1; y >= 0; --y) {
    std::string line(stride, '\0');
    for (int x = 0; x < s.Width(); ++x) {
      const uint32_t argb = s.PixelAt(x, y);
      line[size_t(x) * 3] = char(argb & 0xFF);
      line[size_t(x) * 3 + 1] = char((argb >> 8) & 0xFF);
      line[size_t(x) * 3 + 2] = char((argb >> 16) & 0xFF);
    }
    out += line;
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << out;
  return bool(file);
}

const Row kBitmapPictures[] = {
    {"resource/common/scroll.bmp", 210, 42, "", &kBlue, DrawSystemScrollBar},
    {"res/common/scroll.bmp", 210, 42, "", &kRed, DrawSystemScrollBar},
};

// INI files of the skin set: {file, section, key, value}, written in table order.
struct IniRow {
  const char* path;
  const char* section;
  const char* key;
  const char* value;
};
const IniRow kIniValues[] = {
    // The skin folders the lobby and the game windows use.
    {"set.lock", "lobby", "respath", "resource\\"},
    {"set.lock", "game", "respath", "game\\resource\\"},
    // The chat faces: code, picture file.
    {"resource/gif/config.ini", "config", "num", "8"},
    {"resource/gif/config.ini", "config", "key0", "[:1],1.gif"},
    {"resource/gif/config.ini", "config", "key1", "[:2],2.gif"},
    {"resource/gif/config.ini", "config", "key2", "[:3],3.gif"},
    {"resource/gif/config.ini", "config", "key3", "[:4],4.gif"},
    {"resource/gif/config.ini", "config", "key4", "[:5],5.gif"},
    {"resource/gif/config.ini", "config", "key5", "[:6],6.gif"},
    {"resource/gif/config.ini", "config", "key6", "[:7],7.gif"},
    {"resource/gif/config.ini", "config", "key7", "[:8],8.gif"},
    {"res/gif/config.ini", "config", "num", "8"},
    {"res/gif/config.ini", "config", "key0", "[:1],1.gif"},
    {"res/gif/config.ini", "config", "key1", "[:2],2.gif"},
    {"res/gif/config.ini", "config", "key2", "[:3],3.gif"},
    {"res/gif/config.ini", "config", "key3", "[:4],4.gif"},
    {"res/gif/config.ini", "config", "key4", "[:5],5.gif"},
    {"res/gif/config.ini", "config", "key5", "[:6],6.gif"},
    {"res/gif/config.ini", "config", "key6", "[:7],7.gif"},
    {"res/gif/config.ini", "config", "key7", "[:8],8.gif"},
};

// The games' settings dialog in the game skin.
const IniRow kSettingsIniValues[] = {GAME_SET_DLG_INI("game/resource/dlg/")};

// ---- chat faces -----------------------------------------------------------------------

// Eight animated 22 x 22 faces "<skin>/gif/<n>.gif" in both skins: a round face in its own
// colour that blinks, and whose mouth moves, over four frames.
constexpr int kFaceSide = 22;
constexpr int kFaceCount = 8;

Surface DrawFaceFrame(int face, int frame) {
  const ColorRef fills[kFaceCount] = {MakeRgb(250, 205, 40),  MakeRgb(250, 160, 60),
                                      MakeRgb(120, 200, 90),  MakeRgb(110, 170, 240),
                                      MakeRgb(240, 120, 150), MakeRgb(200, 150, 240),
                                      MakeRgb(250, 230, 120), MakeRgb(180, 180, 180)};
  const ColorRef ink = MakeRgb(60, 40, 20);
  Surface s(kFaceSide, kFaceSide);
  DeviceContext dc(s);
  Rounded(dc, Rect{1, 1, kFaceSide - 1, kFaceSide - 1}, kFaceSide, fills[face], ink);
  const bool blink = frame == 2;
  for (int eyeX : {7, 13}) {
    dc.FillRect(Rect::FromXYWH(eyeX, blink ? 8 : 6, 2, blink ? 1 : 3), ink);
  }
  // The mouth: wider or narrower with the frame, and each face a little different.
  const int half = 2 + (frame + face) % 3;
  dc.FillRect(Rect{11 - half, 14 + face % 2, 11 + half, 16 + face % 2}, ink);
  return s;
}

bool WriteFaces(const fs::path& root) {
  for (const char* skin : {"resource/gif", "res/gif"}) {
    std::error_code ec;
    fs::create_directories(root / skin, ec);
    for (int face = 0; face < kFaceCount; ++face) {
      std::vector<platform::GifFrame> frames;
      for (int frame = 0; frame < 4; ++frame)
        frames.push_back({DrawFaceFrame(face, frame), frame == 2 ? 150 : 300});
      const fs::path path = root / skin / (std::to_string(face + 1) + ".gif");
      if (!platform::WriteGifFile(path.string(), frames))
        return false;
    }
  }
  return true;
}

// ---- rooms and tables ---------------------------------------------------------------
// The room window's pictures (carousel with the sample games' pictures, room list, table
// view, table dialogs, hot games), the seat heads beside the program, and the demo game's
// room folder with its layout.

// A round table, one cell per state: idle, waiting, playing.
void DrawTables(DeviceContext& dc, const Row& row) {
  const ColorRef tops[4] = {MakeRgb(60, 130, 70), MakeRgb(70, 150, 170), MakeRgb(190, 120, 40),
                            MakeRgb(120, 90, 160)};
  for (int i = 0; i < row.columns; ++i) {
    const Rect cell = Rect::FromXYWH(i * row.cellWidth, 0, row.cellWidth, row.cellHeight);
    Rounded(dc, cell.Inflated(-4, -4), row.cellHeight / 2, tops[i % 4], MakeRgb(90, 60, 30));
  }
}

// Chairs: one column per seat, the second row hovered.
void DrawChairs(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  for (int r = 0; r < row.rows; ++r)
    for (int c = 0; c < row.columns; ++c) {
      const Rect cell =
          Rect::FromXYWH(c * row.cellWidth, r * row.cellHeight, row.cellWidth, row.cellHeight);
      Rounded(dc, cell.Inflated(-5, -5), 8, r == 0 ? s.bar : s.hover, s.line);
      CentredText(dc, "坐", cell, kWhite, LabelFont(row.cellHeight / 3, true));
    }
}

// The waiting animation: a ring of dots, the lit dot moving one place a frame.
void DrawSpinner(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  static const int kDx[8] = {0, 10, 14, 10, 0, -10, -14, -10};
  static const int kDy[8] = {-14, -10, 0, 10, 14, 10, 0, -10};
  for (int f = 0; f < row.columns; ++f) {
    const int cx = f * row.cellWidth + row.cellWidth / 2, cy = row.cellHeight / 2;
    for (int i = 0; i < 8; ++i) {
      const ColorRef c = i == f % 8 ? kWhite : s.hover;
      Rounded(dc, Rect::FromXYWH(cx + kDx[i] - 3, cy + kDy[i] - 3, 7, 7), 7, c, c);
    }
  }
}

// Page dots: normal, current.
void DrawDots(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  for (int i = 0; i < row.columns; ++i) {
    const Rect cell = Rect::FromXYWH(i * row.cellWidth, 0, row.cellWidth, row.cellHeight);
    Rounded(dc, cell.Inflated(-3, -3), row.cellHeight, i == 0 ? s.line : kWhite, s.line);
  }
}

// A labelled mark over a tile or a seat (lock, ready, not installed, class types).
void DrawMarks(DeviceContext& dc, const Row& row) {
  const std::vector<std::string> labels = Labels(row);
  for (int i = 0; i < row.columns; ++i) {
    const Rect cell = Rect::FromXYWH(i * row.cellWidth, 0, row.cellWidth, row.cellHeight);
    const Rect band{cell.left, cell.top, cell.right, cell.top + std::max(12, cell.Height() / 4)};
    Rounded(dc, row.cellHeight > 40 ? band : cell, 6, MakeRgb(200, 60, 40), kWhite);
    CentredText(dc, i < int(labels.size()) ? labels[i] : "", row.cellHeight > 40 ? band : cell,
                kWhite, LabelFont(std::min(16, std::max(10, row.cellHeight - 4)), true));
  }
}

// A locked table's mark, as large as the table and centred on it like the table's caption:
// a small padlock in the top-right corner, clear of the caption in the middle, of the top
// chair and of the join button below.
void DrawTableLock(DeviceContext& dc, const Row& row) {
  const int w = row.cellWidth;
  const Rect body{w - 19, 9, w - 3, 21};
  DeviceContext::RoundRectStyle shackle;
  shackle.hasFrame = true;
  shackle.frame = MakeRgb(90, 60, 30);
  dc.RoundRect(Rect{w - 16, 1, w - 6, 15}, 8, 8, shackle);
  Rounded(dc, body, 3, MakeRgb(240, 190, 50), MakeRgb(90, 60, 30));
  dc.FillRect(Rect{body.left + 7, body.top + 4, body.left + 9, body.top + 9}, MakeRgb(90, 60, 30));
}

// A tile frame: a bright border around a transparent middle.
void DrawTileFrame(DeviceContext& dc, const Row& row) {
  const Rect all{0, 0, row.cellWidth, row.cellHeight};
  dc.FrameRect(all, MakeRgb(255, 200, 60), 3);
}

// A numbered head: the default avatar over a colour of its own.
void DrawNumberedHead(DeviceContext& dc, const Row& row) {
  const int n = std::atoi(row.label);
  const int w = row.cellWidth, h = row.cellHeight;
  dc.FillRect(Rect{0, 0, w, h}, MakeRgb(60 + 15 * n, 150 - 9 * n, 90 + 13 * n));
  Rounded(dc, Rect{w / 2 - w / 6, h / 6, w / 2 + w / 6, h / 6 + w / 3}, w / 3, kWhite, kWhite);
  Rounded(dc, Rect{w / 5, h / 2 + 4, w - w / 5, h + w / 5}, w / 3, kWhite, kWhite);
}

// The table settings dialog: the panel with the captions of its six boxes, each beside the
// box's square (the boxes carry no text; their fields stand right of the three conditions).
void DrawTableSettingsDlg(DeviceContext& dc, const Row& row) {
  DrawPanel(dc, row);
  static const Caption kBoxes[] = {
      {"设置桌子密码", {54, 76, 180, 96}},   {"网络限制", {244, 81, 320, 101}},
      {"金币限制", {244, 123, 320, 143}},    {"积分限制", {244, 161, 320, 181}},
      {"任何人可加入", {56, 195, 192, 215}}, {"仅受邀者可加入", {56, 222, 192, 242}},
  };
  for (const Caption& c : kBoxes)
    dc.DrawText(c.text, LabelFont(14), c.rect, platform::kTextVCenter | platform::kTextSingleLine,
                row.scheme->ink);
}

// A room icon of the demo game.
void DrawRoomIcon(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const ColorRef faces[4] = {s.bar, s.hover, s.press, kDisabledFace};
  for (int i = 0; i < row.columns; ++i) {
    const Rect cell = Rect::FromXYWH(i * row.cellWidth, 0, row.cellWidth, row.cellHeight);
    Rounded(dc, cell.Inflated(-2, -2), 16, faces[i % 4], s.line);
    CentredText(dc, row.label, cell, kWhite, LabelFont(28, true));
  }
}

#define ROOM_SKIN(root, scheme)                                                     \
  {root "room/bkg.png", 895, 700, "", scheme, DrawPanel},                           \
      {root "room/bkg_room.png", 895, 700, "", scheme, DrawClassPage},              \
      {root "room/bkg_room_small.png", 710, 520, "", scheme, DrawClassPage},        \
      {root "gamepics/tablesample.png", 140, 140, "比大小", scheme, DrawRoomIcon},  \
      {root "gamepics/exesample.png", 140, 140, "示例程序", scheme, DrawRoomIcon},  \
      {root "gamepics/zelpo.png", 140, 140, "录像", scheme, DrawRoomIcon},          \
      {root "gamepics/bigwheel.png", 140, 140, "幸运轮盘", scheme, DrawRoomIcon},   \
      {root "gamepics/match.png", 140, 140, "比赛", scheme, DrawRoomIcon},          \
      {root "room/btn_set.png", 72, 26, "设置", scheme, DrawButton4, 4},            \
      {root "room/btn_join.png", 86, 26, "快速加入", scheme, DrawButton4, 4},       \
      {root "room/btn_rule.png", 52, 26, "规则", scheme, DrawButton4, 4},           \
      {root "room/btn_back.png", 52, 26, "返回", scheme, DrawButton4, 4},           \
      {root "room/btn_cmbx.png", 20, 20, "▼", scheme, DrawButton4, 4},              \
      {root "room/btn_indexback.png", 40, 80, "<", scheme, DrawButton4, 4},         \
      {root "room/btn_indexnext.png", 40, 80, ">", scheme, DrawButton4, 4},         \
      {root "room/btn_ok.png", 100, 32, "确定", scheme, DrawButton4, 4},            \
      {root "room/btn_cancel.png", 100, 32, "取消", scheme, DrawButton4, 4},        \
      {root "room/vip.png", 22, 14, "VIP", scheme, DrawBadges},                     \
      {root "room/setdlg.png", 520, 330, "桌子设置", scheme, DrawTableSettingsDlg}, \
      {root "room/editbkg.png", 70, 22, "", scheme, DrawEdit1x3, 1, 3},             \
      {root "room/editbkg_a.png", 90, 22, "", scheme, DrawEdit1x3, 1, 3},           \
      {root "room/class_type.png", 150, 150, "开发中|热门", scheme, DrawMarks, 2},  \
      {root "room/box.png", 150, 150, "", scheme, DrawTileFrame},                   \
      {root "room/nodown.png", 150, 150, "未下载", scheme, DrawMarks},              \
      {root "room/point.png", 16, 16, "", scheme, DrawDots, 2},                     \
      {root "common/btn_back.png", 40, 22, "返回", scheme, DrawButton4, 4},         \
      {root "common/btn_roomtemp.png", 160, 200, "房间", scheme, DrawRoomIcon, 4},  \
      {root "common/check.png", 18, 18, "", scheme, DrawCheck4x2, 4, 2},            \
      {root "psd/bkg.png", 350, 170, "桌子密码", scheme, DrawPanel},                \
      {root "psd/editbkg.png", 220, 22, "", scheme, DrawEdit1x3, 1, 3},             \
      {root "psd/btn_ok.png", 90, 30, "确定", scheme, DrawButton4, 4},              \
      {root "psd/btn_cancel.png", 90, 30, "取消", scheme, DrawButton4, 4},          \
      {root "hotgamewnd/bkg.png", 200, 180, "热门游戏", scheme, DrawPanel},         \
      {root "hotgamewnd/itembkg.png", 198, 34, "", scheme, DrawStripe},             \
      {root "hotgamewnd/icon.png", 20, 20, "热", scheme, DrawBadges}, {             \
    root "hotgamewnd/btn_quickjoin.png", 40, 24, "进入", scheme, DrawButton4, 4     \
  }

// The room folder of a game that plays at tables of three; `first` names its first room.
#define GAME_ROOM_SKIN(game, first)                                         \
  {game "room/table.png", 90, 70, "", &kBlue, DrawTables, 3},               \
      {game "room/chair.png", 48, 48, "", &kBlue, DrawChairs, 3, 2},        \
      {game "room/status.png", 28, 16, "准备", &kBlue, DrawMarks},          \
      {game "room/lock.png", 90, 70, "", &kBlue, DrawTableLock},            \
      {game "room/btn_join.png", 60, 26, "加入", &kBlue, DrawButton4, 4},   \
      {game "room/show.png", 60, 60, "", &kBlue, DrawSpinner, 12},          \
      {game "room/room_0.png", 160, 200, first, &kBlue, DrawRoomIcon, 4}, { \
    game "room/room_1.png", 160, 200, "防作弊", &kBlue, DrawRoomIcon, 4     \
  }
#define GAME_ROOM_INI(game)                                                  \
  {game "room/config.ini", "config", "unitsize", "220,200"},                 \
      {game "room/config.ini", "config", "chair", "-96,-24'-24,-70'48,-24"}, \
      {game "room/config.ini", "config", "status", "-96,-42'26,-70'48,-42"}, \
      {game "room/config.ini", "config", "nicknamepose", "0'1'0"},           \
      {game "room/config.ini", "config", "join", "-30,30"}, {                \
    game "room/config.ini", "config", "playernum", "-25,-55"                 \
  }

const Row kRoomPictures[] = {
    ROOM_SKIN("resource/", &kBlue),
    ROOM_SKIN("res/", &kRed),
    {"head/1.png", 60, 60, "1", &kBlue, DrawNumberedHead},
    {"head/2.png", 60, 60, "2", &kBlue, DrawNumberedHead},
    {"head/3.png", 60, 60, "3", &kBlue, DrawNumberedHead},
    {"head/4.png", 60, 60, "4", &kBlue, DrawNumberedHead},
    {"head/5.png", 60, 60, "5", &kBlue, DrawNumberedHead},
    {"head/6.png", 60, 60, "6", &kBlue, DrawNumberedHead},
    {"head/7.png", 60, 60, "7", &kBlue, DrawNumberedHead},
    {"head/8.png", 60, 60, "8", &kBlue, DrawNumberedHead},
    {"head/9.png", 60, 60, "9", &kBlue, DrawNumberedHead},
    {"head/10.png", 60, 60, "10", &kBlue, DrawNumberedHead},
    {"head/11.png", 60, 60, "11", &kBlue, DrawNumberedHead},
    // The demo games' room folders: three seats a table (left, top, right).
    GAME_ROOM_SKIN("games/tablesample/", "新手场"),
    GAME_ROOM_SKIN("games/zelpo/", "录像场"),
};
#undef ROOM_SKIN

// ---- the room's chat panel -----------------------------------------------------------
// The room side panel (player list, chat and its buttons), in both skins, and what the red
// skin needs besides for chat: its faces, the horn dialog and the chat's scroll bars.

#define CHAT_SKIN(root, scheme)                                                      \
  {root "roomright/bkg.png", 256, 740, "", scheme, DrawPanel},                       \
      {root "roomright/bkg_small.png", 228, 560, "", scheme, DrawPanel},             \
      {root "roomright/bkg_brnn.png", 256, 740, "", scheme, DrawPanel},              \
      {root "roomright/bkg_brnn_small.png", 228, 560, "", scheme, DrawPanel},        \
      {root "roomright/btn_more.png", 40, 11, "更多>>", scheme, DrawSlimButton4, 4}, \
      {root "common/btn_say.png", 46, 24, "发言", scheme, DrawButton4, 4},           \
      {root "common/btn_bighorn.png", 46, 24, "喇叭", scheme, DrawButton4, 4},       \
      {root "common/btn_face.png", 46, 24, "表情", scheme, DrawButton4, 4},          \
      {root "common/btn_clear.png", 46, 24, "清屏", scheme, DrawButton4, 4}, {       \
    root "common/btn_gm.png", 40, 22, "管理", scheme, DrawButton4, 4                 \
  }

const Row kChatPictures[] = {
    CHAT_SKIN("resource/", &kBlue),
    CHAT_SKIN("res/", &kRed),
    {"res/roomright/title.png", 280, 24, "|昵称|金币", &kRed, DrawListHeader},
    {"res/roomright/title_small.png", 216, 24, "|昵称|金币", &kRed, DrawListHeader},
    {"res/common/icon.png", 16, 16, "1|2|3|4|5|6", &kRed, DrawKindIcons, 6},
    {"res/common/vip.png", 40, 20, "VIP|VIP|VIP", &kRed, DrawBadges, 3},
    {"res/speaker/bkg.png", 359, 289, "小喇叭", &kRed, DrawSpeakerPanel},
    {"res/speaker/channel.png", 96, 24, "频道|喇叭", &kRed, DrawBadges, 2},
    {"res/speaker/btn_send.png", 80, 30, "发送", &kRed, DrawButton4, 4},
};
#undef CHAT_SKIN

const IniRow kRoomIniValues[] = {GAME_ROOM_INI("games/tablesample/"),
                                 GAME_ROOM_INI("games/zelpo/")};
#undef GAME_ROOM_SKIN
#undef GAME_ROOM_INI

// ---- mail ---------------------------------------------------------------------------
// The mail window: its background in both layouts, the list's rows (normal, hovered, open,
// unread or with attachments), the row's icon, check box, envelope and attachment marker,
// the attachment slot (normal, hovered) and the buttons.

// Row backgrounds: four frames side by side.
void DrawMailRows(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const ColorRef fills[4] = {s.face, MakeRgb(222, 234, 250), MakeRgb(196, 218, 246),
                             MakeRgb(252, 246, 222)};
  for (int i = 0; i < 4; ++i) {
    const Rect cell = Rect::FromXYWH(i * row.cellWidth, 0, row.cellWidth, row.cellHeight);
    Rounded(dc, cell.Inflated(-2, -2), 6, fills[i], i == 2 ? s.bar : s.line);
  }
}

// An attachment slot: a framed square, the second frame lit.
void DrawMailSlots(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  for (int i = 0; i < 2; ++i) {
    const Rect cell = Rect::FromXYWH(i * row.cellWidth, 0, row.cellWidth, row.cellHeight);
    Rounded(dc, cell.Inflated(-2, -2), 8, kWhite, i == 1 ? s.hover : s.line);
  }
}

// The window's background: on a light panel, a dark band under the open mail's title,
// sender and time, whose labels are light (the blue skin's first sender colour is nearly
// white); a dark panel carries them as it is.
void DrawMailPanel(DeviceContext& dc, const Row& row) {
  DrawPanel(dc, row);
  const Scheme& s = *row.scheme;
  const int light = platform::RedOf(s.face) + platform::GreenOf(s.face) + platform::BlueOf(s.face);
  if (light < 3 * 128)
    return;
  const bool large = row.cellWidth >= 892;
  const Rect band = large ? Rect{370, 76, 883, 146} : Rect{251, 66, 708, 142};
  Rounded(dc, band, 6, s.press, s.line);
}

#define MAIL_SKIN(root, scheme)                                               \
  {root "mail/bkg.png", 892, 697, "邮件", scheme, DrawMailPanel},             \
      {root "mail/bkg_small.png", 712, 520, "邮件", scheme, DrawMailPanel},   \
      {root "mail/mailbkg.png", 362, 82, "", scheme, DrawMailRows, 4},        \
      {root "mail/mailbkg_small.png", 245, 60, "", scheme, DrawMailRows, 4},  \
      {root "mail/icon.png", 32, 32, "新|阅", scheme, DrawBadges, 2},         \
      {root "mail/check.png", 16, 16, "", scheme, DrawCheck4x2, 4, 2},        \
      {root "mail/mail.png", 40, 22, "未读|已读", scheme, DrawBadges, 2},     \
      {root "mail/annex.png", 30, 22, "附件", scheme, DrawBadges, 1},         \
      {root "mail/atbkg.png", 100, 100, "", scheme, DrawMailSlots, 2},        \
      {root "mail/btn_lastpage.png", 30, 16, "<", scheme, DrawButton4, 4},    \
      {root "mail/btn_nextpage.png", 30, 16, ">", scheme, DrawButton4, 4},    \
      {root "mail/btn_lastmail.png", 46, 24, "上封", scheme, DrawButton4, 4}, \
      {root "mail/btn_nextmail.png", 46, 24, "下封", scheme, DrawButton4, 4}, \
      {root "mail/btn_delete.png", 36, 24, "删除", scheme, DrawButton4, 4}, { \
    root "mail/btn_get.png", 90, 32, "领取附件", scheme, DrawButton4, 4       \
  }

const Row kMailPictures[] = {MAIL_SKIN("resource/", &kBlue), MAIL_SKIN("res/", &kRed)};
#undef MAIL_SKIN

// The page the mail reader shows while no mail is open, in GBK as the reader takes it.
bool WriteMailEmptyPage(const fs::path& root) {
  std::error_code ec;
  fs::create_directories(root / "mail", ec);
  std::ofstream file(root / "mail" / "0.html", std::ios::binary | std::ios::trunc);
  file << "<body style=\"background:#048B9C;color:#FFFFFF;font-size:14px;\">"
          "<p style=\"margin-top:80px;text-align:center;\">没有打开的邮件。请在左边的列表中"
          "选择一封邮件阅读。</p></body>";
  return bool(file);
}

// ---- tasks --------------------------------------------------------------------------
// The task window around the task list: its background, the four tab buttons with their
// count badges; the red skin also gets the list's own pictures.

#define TASK_SKIN(root, scheme)                                              \
  {root "task/bkg.png", 550, 530, "任务", scheme, DrawPanel},                \
      {root "task/btn_all.png", 110, 34, "全部", scheme, DrawButton4, 4},    \
      {root "task/btn_wait.png", 110, 34, "可接", scheme, DrawButton4, 4},   \
      {root "task/btn_got.png", 110, 34, "已接", scheme, DrawButton4, 4},    \
      {root "task/btn_finish.png", 110, 34, "完成", scheme, DrawButton4, 4}, \
      {root "task/allnumbkg.png", 18, 14, "", scheme, DrawBadges, 1},        \
      {root "task/waitnumbkg.png", 18, 14, "", scheme, DrawBadges, 1},       \
      {root "task/gotnumbkg.png", 18, 14, "", scheme, DrawBadges, 1}, {      \
    root "task/finishnumbkg.png", 18, 14, "", scheme, DrawBadges, 1          \
  }

const Row kTaskPictures[] = {
    TASK_SKIN("resource/", &kBlue),
    TASK_SKIN("res/", &kRed),
    {"res/task/type.png", 500, 110, "日常|限时|成就", &kRed, DrawTaskRows, 1, 3},
    {"res/task/btn.png", 72, 28, "接受|进行中|已完成|已领取|领奖", &kRed, DrawButtonGrid, 4, 5},
};
#undef TASK_SKIN

// ---- player data ---------------------------------------------------------------------
// The player data window ("playerdata/"): the window with its two tab buttons, the safe-
// password and close buttons, and its two pages, whose white outlined texts stand on a
// dark face; the avatar picker's pictures come from "common/".

// A page inside a window: the dark face with a thin frame.
void DrawDarkPage(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const Rect all{0, 0, row.cellWidth, row.cellHeight};
  dc.FillRect(all, s.press);
  dc.FrameRect(all, s.line, 1);
}

// The base-data page: the captions of the values the page writes from x 240 on (the gold
// bars right of the tickets), right of the avatar and its button.
void DrawBaseDataPage(DeviceContext& dc, const Row& row) {
  DrawDarkPage(dc, row);
  static const Caption kLines[] = {
      {"帐号：", {150, 29, 238, 49}},   {"用户ID：", {150, 64, 238, 84}},
      {"昵称：", {150, 93, 238, 113}},  {"性别：", {150, 127, 238, 147}},
      {"金币：", {150, 160, 238, 180}}, {"奖券：", {150, 195, 238, 215}},
      {"金条：", {333, 195, 383, 215}},
  };
  for (const Caption& c : kLines)
    dc.DrawText(c.text, LabelFont(16), c.rect, platform::kTextVCenter | platform::kTextSingleLine,
                MakeRgb(255, 220, 120));
}

#define PLAYERDATA_SKIN(root, scheme)                                                    \
  {root "playerdata/bkg.png", 570, 500, "个人资料", scheme, DrawPanel},                  \
      {root "playerdata/btn_basedata.png", 110, 34, "基本资料", scheme, DrawButton4, 4}, \
      {root "playerdata/btn_chgpsd.png", 110, 34, "登录密码", scheme, DrawButton4, 4},   \
      {root "playerdata/btn_safe.png", 120, 30, "安全密码", scheme, DrawButton4, 4},     \
      {root "playerdata/btn_close.png", 32, 28, "X", scheme, DrawButton4, 4},            \
      {root "playerdata/basedata.png", 520, 290, "", scheme, DrawBaseDataPage},          \
      {root "playerdata/chgpsd.png", 520, 290, "", scheme, DrawDarkPage},                \
      {root "playerdata/btn_modify.png", 64, 26, "换头像", scheme, DrawButton4, 4},      \
      {root "playerdata/btn_ok.png", 90, 32, "确定", scheme, DrawButton4, 4},            \
      {root "playerdata/btn_reset.png", 90, 32, "重置", scheme, DrawButton4, 4},         \
      {root "playerdata/btn_copy.png", 56, 24, "复制", scheme, DrawButton4, 4}, {        \
    root "playerdata/editbkg.png", 176, 22, "", scheme, DrawEdit1x3, 1, 3                \
  }

const Row kPlayerDataPictures[] = {
    PLAYERDATA_SKIN("resource/", &kBlue),
    PLAYERDATA_SKIN("res/", &kRed),
    {"res/common/check.png", 18, 18, "", &kRed, DrawCheck4x2, 4, 2},
    {"res/common/headbkg.png", 90, 90, "", &kRed, DrawHeadFrames, 3},
    // The VIP badge the data page takes at a switch to this skin.
    {"res/common/vipa.png", 40, 20, "VIP|VIP|VIP", &kRed, DrawBadges, 3},
};
#undef PLAYERDATA_SKIN

// ---- reward reminder -------------------------------------------------------------------
// The reminder at the main window's left edge ("complete/"): a rounded card whose alpha
// shapes the pop-up, and the claim dialog over it with the put-off box's caption.

void DrawReminderCard(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const Rect all{0, 0, row.cellWidth, row.cellHeight};
  Rounded(dc, all.Inflated(-1, -1), 12, s.bar, s.line);
  dc.DrawText(row.label, LabelFont(14, true), Rect{10, 2, all.right - 10, 26},
              platform::kTextVCenter | platform::kTextSingleLine, s.text);
}

void DrawClaimCard(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const Rect all{0, 0, row.cellWidth, row.cellHeight};
  dc.FillRect(all, s.face);
  dc.FrameRect(all, s.line, 1);
  dc.DrawText(row.label, LabelFont(14, false), Rect{10, 34, all.right - 10, 120},
              platform::kTextWordBreak, s.ink);
  dc.DrawText("一周内不再提醒", LabelFont(12, false), Rect{66, 127, all.right - 4, 147},
              platform::kTextVCenter | platform::kTextSingleLine, s.ink);
}

#define COMPLETE_SKIN(root, scheme)                                                                 \
  {root "complete/bkg.png", 200, 225, "完善资料有奖", scheme, DrawReminderCard},                    \
      {root "complete/bkg_a.png", 188, 192, "完善帐号资料，领取丰厚奖励！", scheme, DrawClaimCard}, \
      {root "complete/btn_cls.png", 30, 24, "X", scheme, DrawButton4, 4}, {                         \
    root "complete/btn_get.png", 138, 32, "立即领取", scheme, DrawButton4, 4                        \
  }

const Row kCompletePictures[] = {COMPLETE_SKIN("resource/", &kBlue), COMPLETE_SKIN("res/", &kRed)};
#undef COMPLETE_SKIN

// ---- game windows -------------------------------------------------------------------
// The game window of a module game ("games/<key>/dlg/"): the window with its title
// buttons around the module's place, the chat panel on its right with its tabs, player
// list, match pane and chat box, the module to its left and the chat input bar below the
// module. The player card opens at the panel's left edge, so with the panel on the right it
// lies over the game, on the screen however small. Each layout's window also holds the
// lobby's shop of that layout, centred on it: the panel then covers only the shop's right
// margin and frame below its bag button, never a card, and the bar lies below the shop.

#define GAME_DLG_SKIN(dlg, title)                                                                 \
  {dlg "bkg.png", 1022, 727, title, &kBlue, DrawPanel},                                           \
      {dlg "bkg_big.png", 1223, 799, title, &kBlue, DrawPanel},                                   \
      {dlg "btn_min.png", 26, 22, "-", &kBlue, DrawButton4, 4},                                   \
      {dlg "btn_cut.png", 40, 22, "截图", &kBlue, DrawButton4, 4},                                \
      {dlg "btn_set.png", 40, 22, "设置", &kBlue, DrawButton4, 4},                                \
      {dlg "btn_cls.png", 26, 22, "X", &kBlue, DrawButton4, 4},                                   \
      {dlg "chatbkg.png", 240, 480, "", &kBlue, DrawPanel},                                       \
      {dlg "btn_chat.png", 44, 28, "聊天", &kBlue, DrawButton4, 4},                               \
      {dlg "btn_playerlist.png", 44, 28, "玩家", &kBlue, DrawButton4, 4},                         \
      {dlg "btn_match.png", 44, 28, "比赛", &kBlue, DrawButton4, 4},                              \
      {dlg "btn_rank.png", 44, 28, "排名", &kBlue, DrawButton4, 4},                               \
      {dlg "btn_info.png", 44, 28, "信息", &kBlue, DrawButton4, 4},                               \
      {dlg "title.png", 224, 22, "VIP|等级|昵称|金币", &kBlue, DrawTablePlayersHeader},           \
      {dlg "matchtitle.png", 224, 22, "VIP|名次|积分|昵称|局数", &kBlue, DrawMatchPlayersHeader}, \
      {dlg "playerlistscrollbar.png", 14, 14, "", &kBlue, DrawScrollBar, 7, 3},                   \
      {dlg "btnbkg.png", 640, 36, "", &kBlue, DrawStripe},                                        \
      {dlg "editbkg.png", 400, 26, "", &kBlue, DrawEdit1x3, 1, 3},                                \
      {dlg "btn_pun.png", 52, 26, "短语", &kBlue, DrawButton4, 4},                                \
      {dlg "btn_send.png", 52, 26, "发送", &kBlue, DrawButton4, 4},                               \
      {dlg "btn_clear.png", 52, 26, "清屏", &kBlue, DrawButton4, 4},                              \
      {dlg "btn_open.png", 26, 26, "<", &kBlue, DrawButton4, 4},                                  \
      {dlg "btn_close.png", 26, 26, ">", &kBlue, DrawButton4, 4}, GAME_SET_DLG_SKIN(dlg)

// Its layout: points x,y; "rc" and "rect" values x,y,width,height; "gamewndrc" left, top,
// right, bottom; colours r,g,b. What both layouts share, then where each places its parts.
#define GAME_DLG_COMMON_INI(ini)                                                                   \
  {ini, "config", "titlefont", "微软雅黑,16,1"}, {ini, "config", "titlecolor", "255,255,255"},     \
      {ini, "config", "titlemode", "36"}, {ini, "tipdlg", "bkgcolor", "27,50,68"},                 \
      {ini, "tipdlg", "shadowcolor", "0,87,161"}, {ini, "tipdlg", "textfont", "微软雅黑,18,0"},    \
      {ini, "tipdlg", "linefont", "微软雅黑,18,0,1"}, {ini, "btndlg", "editpt", "4,5"},            \
      {ini, "btndlg", "editrc", "6,4,388,18"}, {ini, "btndlg", "btnpunpt", "404,5"},               \
      {ini, "btndlg", "btnsendpt", "460,5"}, {ini, "btndlg", "btnclearpt", "516,5"},               \
      {ini, "btndlg", "btnopenpt", "610,5"}, {ini, "btndlg", "btnclosept", "610,5"},               \
      {ini, "chatdlg", "btnchatpt", "4,40"}, {ini, "chatdlg", "btnlistpt", "52,40"},               \
      {ini, "chatdlg", "btnmatchpt", "4,40"}, {ini, "chatdlg", "btnrankpt", "52,40"},              \
      {ini, "chatdlg", "btninfopt", "100,40"}, {ini, "chatdlg", "canmove", "0"},                   \
      {ini, "playerlist", "listrect", "8,72,224,200"},                                             \
      {ini, "playerlist", "bkgcolor", "236,242,250"},                                              \
      {ini, "playerlist", "onbkgcolor", "200,220,245"},                                            \
      {ini, "playerlist", "optcolor", "160,195,240"},                                              \
      {ini, "playerlist", "textcolor", "30,40,60"},                                                \
      {ini, "playerlist", "viptextcolor", "200,60,40"},                                            \
      {ini, "playerlist", "textfont", "微软雅黑,16,0"},                                            \
      {ini, "richedit", "richeditrc", "8,280,224,190"}, {ini, "richedit", "bkgcolor", "27,50,68"}, \
      {ini, "matchwnd", "matchwndrc", "4,72,232,100"},                                             \
      {ini, "matchwnd", "bkgcolor", "236,242,250"},                                                \
      {ini, "matchwnd", "titlefont", "微软雅黑,18,1"},                                             \
      {ini, "matchwnd", "titlecolor", "20,60,120"},                                                \
      {ini, "matchwnd", "textfont", "微软雅黑,16,0"}, {ini, "matchwnd", "textcolor", "30,40,60"},  \
      {ini, "cartoonlistdlg", "bkgcolor", "27,50,68"},                                             \
      {ini, "cartoonlistdlg", "shadowcolor", "0,87,161"},                                          \
      {ini, "cartoonlistdlg", "oncolor", "54,106,145"},                                            \
      {ini, "cartoonlistdlg", "textcolor", "214,241,241"}, {                                       \
    ini, "cartoonlistdlg", "textfont", "微软雅黑,16,0"                                         \
  }

// The window of 1023 x 728 (for screens of 1024 x 768, above a 40-pixel task bar): the
// small shop, centred, takes (156, 104) to (866, 624); the panel (779, 200)-(1020, 681)
// starts below its bag button, right of its fourth card.
#define GAME_DLG_INI(dlg)                                                                   \
  GAME_DLG_COMMON_INI(dlg "config.ini"), {dlg "config.ini", "config", "btnminpt", "874,4"}, \
      {dlg "config.ini", "config", "btncutpt", "904,4"},                                    \
      {dlg "config.ini", "config", "btnsetpt", "948,4"},                                    \
      {dlg "config.ini", "config", "btnclspt", "992,4"},                                    \
      {dlg "config.ini", "config", "gamewndrc", "8,40,772,682"},                            \
      {dlg "config.ini", "config", "titlerect", "361,4,300,22"},                            \
      {dlg "config.ini", "btndlg", "btndlgpt", "250,686"},                                  \
      {dlg "config.ini", "chatdlg", "chatdlgpt", "779,200"}, GAME_SET_DLG_INI(dlg)

// The window of 1224 x 800: the shop, centred, takes (164, 50) to (1059, 750); the panel
// (979, 236)-(1220, 717) starts below its bag button, right of its fifth column.
#define GAME_DLG_BIG_INI(dlg)                                        \
  GAME_DLG_COMMON_INI(dlg "config_big.ini"),                         \
      {dlg "config_big.ini", "config", "btnminpt", "1075,4"},        \
      {dlg "config_big.ini", "config", "btncutpt", "1105,4"},        \
      {dlg "config_big.ini", "config", "btnsetpt", "1149,4"},        \
      {dlg "config_big.ini", "config", "btnclspt", "1193,4"},        \
      {dlg "config_big.ini", "config", "gamewndrc", "8,40,972,752"}, \
      {dlg "config_big.ini", "config", "titlerect", "412,4,400,22"}, \
      {dlg "config_big.ini", "btndlg", "btndlgpt", "250,760"}, {     \
    dlg "config_big.ini", "chatdlg", "chatdlgpt", "979,236"          \
  }

// The player list's columns, one width per text of a row: the VIP badge, the level, the
// nickname and the gold in table rooms; the badge, two match values, the nickname and a third
// in match rooms. Each set fills the 224-pixel list less its scroll bar.
#define GAME_PLAYER_COLUMNS_INI(ini)                      \
  {ini, "playerlist", "itemwidth", "24,40,90,56"}, {      \
    ini, "playerlist", "matchitemwidth", "24,34,34,84,34" \
  }

const Row kGameDlgPictures[] = {GAME_DLG_SKIN("games/tablesample/dlg/", "比大小"),
                                GAME_DLG_SKIN("games/zelpo/dlg/", "录像比大小")};
// Each game's task-bar icon ("games/<key>/pics/taskicon.ico"), the game window's own.
void DrawTaskIcon(DeviceContext& dc, const Row& row) {
  const Rect cell{0, 0, row.cellWidth, row.cellHeight};
  Rounded(dc, cell.Inflated(-1, -1), 8, row.scheme->bar, row.scheme->line);
  CentredText(dc, row.label, cell, kWhite, LabelFont(row.cellHeight * 5 / 8, true));
}
const Row kGameIcons[] = {
    {"games/tablesample/pics/taskicon.ico", 32, 32, "比", &kBlue, DrawTaskIcon},
    {"games/zelpo/pics/taskicon.ico", 32, 32, "录", &kBlue, DrawTaskIcon}};
// Each game window's bank dialog.
const Row kGameBankPictures[] = {GAME_BANK_DLG_SKIN("games/tablesample/dlg/"),
                                 GAME_BANK_DLG_SKIN("games/zelpo/dlg/")};
const IniRow kGameBankIniValues[] = {GAME_BANK_DLG_INI("games/tablesample/dlg/"),
                                     GAME_BANK_DLG_INI("games/zelpo/dlg/")};
// The sign-up card: the title (outlined in black) on the card's face, then the band of the
// match's values, whose captions the card writes in yellow and its values in black (blue skin)
// or cyan (red skin): the bar's middle tone carries both. The detail page lies below it.
void DrawSignUpCard(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const Rect all{0, 0, row.cellWidth, row.cellHeight};
  dc.FillRect(all, s.face);
  // The band leaves the action button (405, 55, 110 x 36) on the face, so that it shows.
  dc.FillRect(Rect{8, 40, 400, 128}, s.bar);
  dc.FillRect(Rect{8, 94, all.right - 8, 128}, s.bar);
  dc.FrameRect(all, s.line, 1);
}
// The room list's sign-up card, in both skins' room folders.
#define SIGN_UP_SKIN(root, scheme)                                              \
  {root "room/bkg_signup.png", 567, 547, "", scheme, DrawSignUpCard},           \
      {root "room/btn_close.png", 28, 28, "X", scheme, DrawButton4, 4},         \
      {root "room/btn_ready.png", 110, 36, "未开始", scheme, DrawButton4, 4},   \
      {root "room/btn_sign.png", 110, 36, "报名", scheme, DrawButton4, 4},      \
      {root "room/btn_out.png", 110, 36, "退赛", scheme, DrawButton4, 4},       \
      {root "room/btn_start.png", 110, 36, "已开赛", scheme, DrawButton4, 4}, { \
    root "room/btn_over.png", 110, 36, "已结束", scheme, DrawButton4, 4         \
  }
const Row kSignUpPictures[] = {SIGN_UP_SKIN("resource/", &kBlue), SIGN_UP_SKIN("res/", &kRed)};
#undef SIGN_UP_SKIN
// The leave-match confirmation of a match's game window.
const Row kOutMatchPictures[] = {
    {"games/tablesample/dlg/outmatch.png", 410, 200, "比赛尚未结束，确定退出比赛吗？", &kBlue,
     DrawPanel},
    {"games/tablesample/dlg/btn_matchcls.png", 28, 28, "X", &kBlue, DrawButton4, 4},
    {"games/zelpo/dlg/outmatch.png", 410, 200, "比赛尚未结束，确定退出比赛吗？", &kBlue, DrawPanel},
    {"games/zelpo/dlg/btn_matchcls.png", 28, 28, "X", &kBlue, DrawButton4, 4},
};
// The games' quick phrases ("games/<key>/pun.ini") beside their windows' layouts.
const IniRow kGameDlgIniValues[] = {
    GAME_DLG_INI("games/tablesample/dlg/"),
    GAME_DLG_INI("games/zelpo/dlg/"),
    GAME_DLG_BIG_INI("games/tablesample/dlg/"),
    GAME_DLG_BIG_INI("games/zelpo/dlg/"),
    GAME_PLAYER_COLUMNS_INI("games/tablesample/dlg/config.ini"),
    GAME_PLAYER_COLUMNS_INI("games/zelpo/dlg/config.ini"),
    GAME_PLAYER_COLUMNS_INI("games/tablesample/dlg/config_big.ini"),
    GAME_PLAYER_COLUMNS_INI("games/zelpo/dlg/config_big.ini"),
    {"games/tablesample/pun.ini", "pun", "punnum", "3"},
    {"games/tablesample/pun.ini", "pun", "pun0", "快点吧，我等得花儿都谢了"},
    {"games/tablesample/pun.ini", "pun", "pun1", "大家好，很高兴见到各位"},
    {"games/tablesample/pun.ini", "pun", "pun2", "不好意思，我要走了"},
    {"games/zelpo/pun.ini", "pun", "punnum", "1"},
    {"games/zelpo/pun.ini", "pun", "pun0", "大家好，很高兴见到各位"},
};
#undef GAME_DLG_SKIN
#undef GAME_DLG_INI
#undef GAME_DLG_BIG_INI
#undef GAME_DLG_COMMON_INI
#undef GAME_PLAYER_COLUMNS_INI
#undef GAME_SET_DLG_SKIN
#undef GAME_SET_DLG_INI
#undef GAME_BANK_DLG_SKIN
#undef GAME_BANK_DLG_INI

// ---- the save manager ---------------------------------------------------------------
// Its pictures lie in the program folder's "otherres/" beside the wait screen's: a dark
// window whose title bar, tabs, combo boxes, folder tree, information panel and file grid
// sit where the main window places them.
constexpr Scheme kDark{MakeRgb(40, 48, 52),   MakeRgb(33, 40, 42),   MakeRgb(70, 85, 90),
                       MakeRgb(22, 28, 30),   MakeRgb(90, 110, 120), MakeRgb(233, 233, 233),
                       MakeRgb(205, 234, 255)};

// The tree's arrows stand out on every row colour.
constexpr Scheme kDarkMarks{
    kDark.face, MakeRgb(150, 200, 230), kDark.hover, kDark.press, kDark.line, kDark.text,
    kDark.ink};

void DrawSaveManagerBackground(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const Rect all{0, 0, row.cellWidth, row.cellHeight};
  dc.FillRect(all, s.face);
  dc.FillRect(Rect{0, 0, all.right, 31}, s.bar);
  dc.DrawText(row.label, LabelFont(16, true), Rect{8, 0, 60, 31},
              platform::kTextVCenter | platform::kTextSingleLine, s.text);
  // The strip under the tabs holding the combo boxes, the tree's place, the panel's frame.
  dc.FillRect(Rect{1, 66, 266, 122}, s.press);
  dc.DrawText("用户", LabelFont(12), Rect{14, 70, 120, 90}, platform::kTextSingleLine, s.ink);
  dc.DrawText("游戏", LabelFont(12), Rect{146, 70, 250, 90}, platform::kTextSingleLine, s.ink);
  dc.FillRect(Rect{2, 124, 265, 574}, MakeRgb(51, 63, 69));
  dc.FrameRect(Rect{6, 577, 263, 738}, s.line, 1);
  dc.FillRect(Rect{268, 34, 1022, 736}, MakeRgb(84, 133, 170));
  dc.FrameRect(all, s.line, 1);
}

// Tabs: normal, hover, pressed, and the chosen tab in the fourth cell.
void DrawTab4(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const int w = row.cellWidth, h = row.cellHeight;
  const ColorRef faces[4] = {s.press, s.hover, s.bar, MakeRgb(51, 63, 69)};
  for (int i = 0; i < 4; ++i) {
    const Rect cell = Rect::FromXYWH(i * w, 0, w, h);
    dc.FillRect(cell, faces[i]);
    if (i == 3)
      dc.FillRect(Rect{cell.left, cell.top, cell.right, cell.top + 3}, MakeRgb(57, 167, 229));
    CentredText(dc, row.label, cell, i == 3 ? kWhite : s.text, LabelFont(16, i == 3));
  }
}

// The day folders' icon.
void DrawFolderIcon(DeviceContext& dc, const Row& row) {
  const int w = row.cellWidth, h = row.cellHeight;
  const ColorRef fill = MakeRgb(230, 180, 70);
  dc.FillRect(Rect{1, 2, w / 2, 5}, fill);
  dc.FillRect(Rect{1, 4, w - 1, h - 2}, fill);
  dc.FrameRect(Rect{1, 4, w - 1, h - 2}, MakeRgb(170, 120, 30), 1);
}

// A recording: a strip of film with a play mark; a screenshot: a landscape in a frame.
void DrawSaveFileIcon(DeviceContext& dc, const Row& row) {
  const int w = row.cellWidth, h = row.cellHeight;
  const Rect body{6, 10, w - 6, h - 10};
  Rounded(dc, body, 6, MakeRgb(35, 40, 45), MakeRgb(20, 20, 20));
  for (int x = body.left + 4; x + 5 < body.right; x += 9) {
    dc.FillRect(Rect{x, body.top + 3, x + 5, body.top + 8}, kWhite);
    dc.FillRect(Rect{x, body.bottom - 8, x + 5, body.bottom - 3}, kWhite);
  }
  const int cx = w / 2, cy = h / 2;
  for (int i = 0; i < 12; ++i)
    dc.FillRect(Rect{cx - 6 + i, cy - 12 + i, cx - 5 + i, cy + 12 - i}, MakeRgb(230, 90, 60));
}

void DrawCutFileIcon(DeviceContext& dc, const Row& row) {
  const int w = row.cellWidth, h = row.cellHeight;
  const Rect frame{6, 10, w - 6, h - 10};
  dc.FillRect(frame, kWhite);
  dc.FrameRect(frame, MakeRgb(60, 60, 60), 2);
  const Rect sky{frame.left + 4, frame.top + 4, frame.right - 4, frame.bottom - 4};
  dc.FillRect(sky, MakeRgb(120, 180, 235));
  for (int i = 0; i < sky.Height() / 2; ++i)
    dc.FillRect(Rect{sky.left + 8 + i, sky.bottom - 1 - i, sky.right - 12 - i, sky.bottom - i},
                MakeRgb(70, 150, 70));
  Rounded(dc, Rect::FromXYWH(sky.right - 16, sky.top + 4, 10, 10), 10, MakeRgb(250, 210, 60),
          MakeRgb(250, 210, 60));
}

// The highlight behind a selected or hovered cell.
void DrawFileHighlight(DeviceContext& dc, const Row& row) {
  Rounded(dc, Rect{0, 0, row.cellWidth, row.cellHeight}, 10, MakeRgb(140, 185, 220),
          MakeRgb(230, 240, 250));
}

const Row kSaveManagerPictures[] = {
    {"otherres/bkg.png", 1024, 742, "存档", &kDark, DrawSaveManagerBackground},
    {"otherres/btn_min.png", 30, 24, "—", &kDark, DrawButton4, 4},
    {"otherres/btn_cls.png", 30, 24, "X", &kDark, DrawButton4, 4},
    {"otherres/btn_save.png", 130, 32, "游戏录像", &kDark, DrawTab4, 4},
    {"otherres/btn_screen.png", 130, 32, "游戏截图", &kDark, DrawTab4, 4},
    {"otherres/btn_cmbx.png", 18, 20, "▼", &kDark, DrawButton4, 4},
    {"otherres/icon.png", 16, 16, "", &kDark, DrawFolderIcon},
    {"otherres/spread.png", 12, 12, "", &kDarkMarks, DrawSpread, 2},
    {"otherres/scrollbar.png", 14, 14, "", &kDark, DrawScrollBar, 7, 3},
    {"otherres/folder_scrollbar.png", 14, 14, "", &kDark, DrawScrollBar, 7, 3},
    {"otherres/savefile.png", 64, 64, "", &kDark, DrawSaveFileIcon},
    {"otherres/cutfile.png", 64, 64, "", &kDark, DrawCutFileIcon},
    {"otherres/filebkg.png", 100, 90, "", &kDark, DrawFileHighlight},
};

// ---- the bank and the receipts ---------------------------------------------------------
// The receipts of gifts ("giverecode/"), in both skins.

// A dark page with a title band and the captions of its lines; the program draws the
// values beside them.
void DrawCaptionedPage(DeviceContext& dc, const Row& row, const Caption* captions, size_t count,
                       int titleHeight) {
  const Scheme& s = *row.scheme;
  const Rect all{0, 0, row.cellWidth, row.cellHeight};
  dc.FillRect(all, s.press);
  if (titleHeight > 0) {
    dc.FillRect(Rect{0, 0, all.right, titleHeight}, s.bar);
    dc.DrawText(row.label, LabelFont(18, true), Rect{12, 0, all.right - 12, titleHeight},
                platform::kTextVCenter | platform::kTextSingleLine, s.text);
  }
  dc.FrameRect(all, s.line, 1);
  for (size_t i = 0; i < count; ++i)
    dc.DrawText(captions[i].text, LabelFont(16), captions[i].rect,
                platform::kTextVCenter | platform::kTextSingleLine, MakeRgb(255, 220, 120));
}

void DrawPropReceipt(DeviceContext& dc, const Row& row) {
  static const Caption kLines[] = {
      {"赠送人：", {30, 105, 128, 125}},   {"赠送人ID：", {30, 136, 128, 156}},
      {"道具：", {30, 163, 128, 183}},     {"数量：", {30, 191, 128, 211}},
      {"凭证编号：", {30, 220, 128, 240}}, {"获赠人：", {30, 249, 128, 269}},
      {"获赠人ID：", {30, 279, 128, 299}}, {"时间：", {30, 308, 128, 328}},
      {"结果：", {30, 337, 128, 357}},
  };
  DrawCaptionedPage(dc, row, kLines, std::size(kLines), 40);
}

void DrawGoldReceipt(DeviceContext& dc, const Row& row) {
  static const Caption kLines[] = {
      {"赠送人：", {30, 105, 133, 125}},   {"赠送人ID：", {30, 135, 133, 155}},
      {"获赠人：", {30, 165, 133, 185}},   {"获赠人ID：", {30, 195, 133, 215}},
      {"金币：", {30, 225, 133, 245}},     {"大写：", {30, 255, 133, 275}},
      {"凭证编号：", {30, 286, 133, 306}}, {"时间：", {30, 317, 133, 337}},
  };
  DrawCaptionedPage(dc, row, kLines, std::size(kLines), 46);
}

// The stamp over a receipt: a red ring with its word, the middle left clear.
void DrawStamp(DeviceContext& dc, const Row& row) {
  const ColorRef red = MakeRgb(220, 40, 40);
  const Rect all{0, 0, row.cellWidth, row.cellHeight};
  DeviceContext::RoundRectStyle ring;
  ring.hasFrame = true;
  ring.frame = red;
  ring.penWidth = 4;
  dc.RoundRect(all.Inflated(-3, -3), row.cellWidth, row.cellHeight, ring);
  CentredText(dc, row.label, all, red, LabelFont(22, true));
}

// The bank panel: the captions of its four values over the places the panel draws them at,
// in both layouts.
void DrawBankPanel(DeviceContext& dc, const Row& row) {
  static const Caption kBig[] = {
      {"现持金币", {81, 90, 221, 112}},
      {"银行金币", {294, 90, 434, 112}},
      {"金条", {512, 90, 652, 112}},
      {"奖券", {724, 90, 864, 112}},
  };
  static const Caption kSmall[] = {
      {"现持金币", {21, 60, 161, 82}},
      {"银行金币", {184, 60, 324, 82}},
      {"金条", {365, 60, 505, 82}},
      {"奖券", {520, 60, 660, 82}},
  };
  const bool small = row.cellWidth < 800;
  DrawCaptionedPage(dc, row, small ? kSmall : kBig, 4, 30);
}

// The bank's pages: the captions of their edits (the small layout paints the pictures from
// about (90, 40) on, so the captions stand where both layouts show them).
void DrawStoragePage(DeviceContext& dc, const Row& row) {
  static const Caption kLines[] = {{"存入金额：", {200, 155, 305, 177}}};
  DrawCaptionedPage(dc, row, kLines, std::size(kLines), 0);
}

void DrawTakeOutPage(DeviceContext& dc, const Row& row) {
  static const Caption kLines[] = {{"取出金额：", {200, 153, 305, 175}},
                                   {"安全密码：", {200, 185, 305, 207}}};
  DrawCaptionedPage(dc, row, kLines, std::size(kLines), 0);
}

void DrawTransferPage(DeviceContext& dc, const Row& row) {
  static const Caption kLines[] = {
      {"获赠人ID：", {170, 69, 280, 91}},
      {"重复ID：", {170, 106, 280, 128}},
      {"赠送金币：", {170, 140, 280, 162}},
      {"安全密码：", {170, 182, 280, 204}},
  };
  DrawCaptionedPage(dc, row, kLines, std::size(kLines), 0);
  // The page writes its two limits in red, right-aligned in (260..400) and (380..520): they
  // stand on a pale strip with their captions.
  const Rect strip{166, 209, 526, 240};
  Rounded(dc, strip, 6, MakeRgb(250, 246, 235), row.scheme->line);
  static const Caption kLimits[] = {{"单笔上限：", {172, 212, 260, 237}},
                                    {"手续费：", {406, 212, 476, 237}}};
  for (const Caption& c : kLimits)
    dc.DrawText(c.text, LabelFont(16), c.rect, platform::kTextVCenter | platform::kTextSingleLine,
                MakeRgb(60, 60, 60));
}

void DrawSetPasswordPage(DeviceContext& dc, const Row& row) {
  static const Caption kLines[] = {{"安全密码：", {190, 108, 298, 130}},
                                   {"重复密码：", {190, 144, 298, 166}}};
  DrawCaptionedPage(dc, row, kLines, std::size(kLines), 0);
}

void DrawChangePasswordPage(DeviceContext& dc, const Row& row) {
  static const Caption kLines[] = {{"旧安全密码：", {210, 87, 330, 109}},
                                   {"新安全密码：", {210, 122, 330, 144}},
                                   {"重复新密码：", {210, 156, 330, 178}}};
  DrawCaptionedPage(dc, row, kLines, std::size(kLines), 0);
}

// The forgotten safe password's reset: the dialog writes its captions in warm yellow and its
// countdown and step text in white, so it stands on the dark face of the bank's pages.
void DrawResetPanel(DeviceContext& dc, const Row& row) {
  DrawCaptionedPage(dc, row, nullptr, 0, 36);
}

#define BANK_SKIN(root, scheme)                                                       \
  {root "bank/bkg.png", 895, 700, "银行", scheme, DrawBankPanel},                     \
      {root "bank/bkg_small.png", 710, 520, "银行", scheme, DrawBankPanel},           \
      {root "bank/btn_storage.png", 110, 36, "存入", scheme, DrawButton4, 4},         \
      {root "bank/btn_takeout.png", 110, 36, "取出", scheme, DrawButton4, 4},         \
      {root "bank/btn_transfer.png", 110, 36, "赠送", scheme, DrawButton4, 4},        \
      {root "bank/btn_bankpsd.png", 110, 36, "修改密码", scheme, DrawButton4, 4},     \
      {root "bank/btn_setbankpsd.png", 110, 36, "设置密码", scheme, DrawButton4, 4},  \
      {root "bank/btn_log.png", 110, 36, "银行日志", scheme, DrawButton4, 4},         \
      {root "bank/btn_bankinfo.png", 80, 36, "说明", scheme, DrawButton4, 4},         \
      {root "bank/btn_findbankpsd.png", 120, 30, "忘记密码", scheme, DrawButton4, 4}, \
      {root "bank/btn_resetpsd.png", 120, 30, "重置密码", scheme, DrawButton4, 4},    \
      {root "bank/btn_recharge.png", 100, 36, "充值", scheme, DrawButton4, 4},        \
      {root "bank/refresh_btn.png", 80, 30, "刷新", scheme, DrawButton4, 4},          \
      {root "bank/storage.png", 873, 380, "", scheme, DrawStoragePage},               \
      {root "bank/takeout.png", 873, 380, "", scheme, DrawTakeOutPage},               \
      {root "bank/transfer.png", 873, 340, "", scheme, DrawTransferPage},             \
      {root "bank/setpsd.png", 873, 360, "", scheme, DrawSetPasswordPage},            \
      {root "bank/psd.png", 873, 380, "", scheme, DrawChangePasswordPage},            \
      {root "bank/log.png", 873, 358, "", scheme, DrawPanel},                         \
      {root "bank/editbkg.png", 164, 22, "", scheme, DrawEdit1x3, 1, 3},              \
      {root "bank/btn_50w.png", 70, 30, "50万", scheme, DrawButton4, 4},              \
      {root "bank/btn_100w.png", 70, 30, "100万", scheme, DrawButton4, 4},            \
      {root "bank/btn_500w.png", 70, 30, "500万", scheme, DrawButton4, 4},            \
      {root "bank/btn_1000w.png", 88, 30, "1000万", scheme, DrawButton4, 4},          \
      {root "bank/btn_5000w.png", 88, 30, "5000万", scheme, DrawButton4, 4},          \
      {root "bank/btn_1y.png", 70, 30, "1亿", scheme, DrawButton4, 4},                \
      {root "bank/btn_all.png", 70, 24, "全部", scheme, DrawButton4, 4},              \
      {root "bank/btn_storageok.png", 120, 40, "确定存入", scheme, DrawButton4, 4},   \
      {root "bank/btn_takeoutok.png", 120, 40, "确定取出", scheme, DrawButton4, 4},   \
      {root "bank/btn_transferok.png", 120, 40, "确定赠送", scheme, DrawButton4, 4},  \
      {root "bank/resetpsd.png", 420, 256, "重置安全密码", scheme, DrawResetPanel},   \
      {root "bank/btn_mailcode.png", 120, 30, "邮箱获取", scheme, DrawButton4, 4},    \
      {root "bank/btn_phonecode.png", 120, 30, "手机获取", scheme, DrawButton4, 4},   \
      {root "bank/btn_next.png", 120, 40, "下一步", scheme, DrawButton4, 4},          \
      {root "bank/btn_webpsd.png", 100, 26, "网页找回", scheme, DrawButton4, 4}, {    \
    root "bank/btn_ok.png", 120, 40, "确定", scheme, DrawButton4, 4                   \
  }

#define RECEIPT_SKIN(root, scheme)                                                        \
  {root "giverecode/bkg.png", 400, 420, "赠送凭证", scheme, DrawPropReceipt},             \
      {root "giverecode/bkggold.png", 360, 440, "金币赠送凭证", scheme, DrawGoldReceipt}, \
      {root "giverecode/stamp.png", 110, 110, "赠送成功", scheme, DrawStamp},             \
      {root "giverecode/btn_copy.png", 100, 30, "复制凭证", scheme, DrawButton4, 4}, {    \
    root "giverecode/btn_cancel.png", 100, 30, "取消", scheme, DrawButton4, 4             \
  }

const Row kBankPictures[] = {
    RECEIPT_SKIN("resource/", &kBlue),
    RECEIPT_SKIN("res/", &kRed),
    BANK_SKIN("resource/", &kBlue),
    BANK_SKIN("res/", &kRed),
};
#undef RECEIPT_SKIN
#undef BANK_SKIN

// ---- the ticket exchange ------------------------------------------------------------
// The wheel's folder of the program folder holds the ticket exchange's pictures.
const Row kTicketPictures[] = {
    {"bigwheel/bkg_ticket.png", 390, 300, "奖券兑换", &kRed, DrawPanel},
    {"bigwheel/btn_8w.png", 110, 80, "8万金币", &kRed, DrawButton4, 4},
    {"bigwheel/btn_29w.png", 110, 80, "29万金币", &kRed, DrawButton4, 4},
    {"bigwheel/btn_40w.png", 110, 80, "40万金币", &kRed, DrawButton4, 4},
    {"bigwheel/btn_shop.png", 110, 80, "奖券商城", &kRed, DrawButton4, 4},
    {"bigwheel/btn_cls.png", 28, 28, "X", &kRed, DrawButton4, 4},
};

// ---- the lucky wheel ---------------------------------------------------------------------
// The wheel's sectors: the award id the lobby server grants, the pointer angle (degrees
// clockwise from straight up) at the sector's middle, the name drawn on the wheel and the
// text shown to the winner. config.lua beside the pictures carries them.
struct WheelSector {
  int id;
  int angle;
  const char* name;
  const char* dsp;
};
constexpr WheelSector kWheelSectors[] = {
    {1, 0, "1000金币", "恭喜您抽中1000金币"},
    {2, 90, "5000金币", "恭喜您抽中5000金币"},
    {3, 180, "2万金币", "恭喜您抽中2万金币"},
    {4, 270, "10万金币", "恭喜您抽中10万金币"},
};
constexpr int kWheelCentreX = 279, kWheelCentreY = 252, kWheelRadius = 185;

uint32_t Opaque(ColorRef c) {
  // COLORREF is 0x00BBGGRR; a surface pixel is 0xAARRGGBB.
  return 0xFF000000u | (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
}

// The panel with the wheel: four sectors, each centred on its award's angle, a gold rim and
// the prizes' names.
void DrawWheelBackground(DeviceContext& dc, const Row& row) {
  DrawPanel(dc, row);
  Surface& s = dc.Target();
  const ColorRef faces[] = {MakeRgb(215, 60, 50), MakeRgb(245, 190, 60), MakeRgb(200, 45, 90),
                            MakeRgb(250, 140, 40)};
  const ColorRef rim = MakeRgb(250, 215, 110);
  for (int y = kWheelCentreY - kWheelRadius - 8; y <= kWheelCentreY + kWheelRadius + 8; ++y) {
    for (int x = kWheelCentreX - kWheelRadius - 8; x <= kWheelCentreX + kWheelRadius + 8; ++x) {
      const double dx = x + 0.5 - kWheelCentreX, dy = y + 0.5 - kWheelCentreY;
      const double r = std::sqrt(dx * dx + dy * dy);
      if (r > kWheelRadius + 8)
        continue;
      if (r > kWheelRadius) {
        s.SetPixel(x, y, Opaque(rim));
        continue;
      }
      double degrees = std::atan2(dx, -dy) * 180.0 / 3.14159265358979;
      if (degrees < 0)
        degrees += 360.0;
      const int sector = int((degrees + 45.0) / 90.0) % 4;
      s.SetPixel(x, y, Opaque(faces[sector]));
    }
  }
  // The names stand beyond the pointer's tip, so that the pointer at rest leaves its prize's
  // name readable.
  const Font font = LabelFont(18, true);
  for (const WheelSector& w : kWheelSectors) {
    const double a = w.angle * 3.14159265358979 / 180.0;
    const int cx = kWheelCentreX + int(std::lround(148 * std::sin(a)));
    const int cy = kWheelCentreY - int(std::lround(148 * std::cos(a)));
    CentredText(dc, w.name, Rect{cx - 45, cy - 15, cx + 45, cy + 15}, kWhite, font);
  }
}

// The pointer: an arrow standing on the middle of its bottom edge, pointing up.
void DrawWheelPointer(DeviceContext& dc, const Row& row) {
  Surface& s = dc.Target();
  const int w = row.cellWidth, h = row.cellHeight, head = 36, shaft = 10;
  const uint32_t fill = Opaque(MakeRgb(255, 250, 230)), edge = Opaque(MakeRgb(90, 30, 20));
  for (int y = 0; y < h; ++y) {
    // Half the arrow's width on this row: the head widens to the whole width, then the shaft.
    const double half = y < head ? (w / 2.0) * (y + 1) / head : shaft / 2.0;
    for (int x = 0; x < w; ++x) {
      const double d = std::fabs(x + 0.5 - w / 2.0);
      if (d > half)
        continue;
      s.SetPixel(x, y, d > half - 2 || y == h - 1 ? edge : fill);
    }
  }
}

// A round button of four states side by side (the wheel's hub).
void DrawRoundButton4(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const int w = row.cellWidth, h = row.cellHeight;
  const ColorRef faces[4] = {s.bar, s.hover, s.press, kDisabledFace};
  const ColorRef texts[4] = {s.text, s.text, s.text, kDisabledText};
  for (int i = 0; i < 4; ++i) {
    const Rect cell = Rect::FromXYWH(i * w, 0, w, h).Inflated(-2, -2);
    Rounded(dc, cell, std::min(cell.Width(), cell.Height()), faces[i], MakeRgb(250, 215, 110));
    CentredText(dc, row.label, i == 2 ? cell.Translated(1, 1) : cell, texts[i],
                LabelFont(30, true));
  }
}

// The rules: a panel with the rules' lines.
void DrawWheelRules(DeviceContext& dc, const Row& row) {
  DrawPanel(dc, row);
  const char* lines[] = {"1. 每次抽奖消耗1张幸运券，幸运券可在道具商城购买。",
                         "2. 指针停在哪个奖项，即获得该奖项。",
                         "3. 金币奖励即时到账，请留意您的金币。"};
  int top = 60;
  for (const char* line : lines) {
    dc.DrawText(line, LabelFont(16), Rect{24, top, row.cellWidth - 20, top + 30},
                platform::kTextVCenter | platform::kTextSingleLine, row.scheme->ink);
    top += 44;
  }
}

const Row kWheelPictures[] = {
    {"bigwheel/bkg.png", 552, 545, "幸运轮盘", &kRed, DrawWheelBackground},
    {"bigwheel/pointer.png", 32, 102, "", &kRed, DrawWheelPointer},
    {"bigwheel/btn_start.png", 142, 144, "开始", &kRed, DrawRoundButton4, 4},
    {"bigwheel/btn_stop.png", 142, 144, "停止", &kRed, DrawRoundButton4, 4},
    {"bigwheel/btn_detail.png", 100, 32, "活动规则", &kRed, DrawButton4, 4},
    {"bigwheel/btn_ticket.png", 120, 32, "奖券兑换", &kRed, DrawButton4, 4},
    {"bigwheel/detail.png", 440, 300, "幸运轮盘规则", &kRed, DrawWheelRules},
    {"bigwheel/btn_ok.png", 80, 32, "确定", &kRed, DrawButton4, 4},
};

// The wheel's config.lua (GBK, as the lobby reads it).
bool WriteWheelConfig(const fs::path& root) {
  std::string text =
      "-- The lucky wheel's sectors.\nawardnum = " + std::to_string(std::size(kWheelSectors)) +
      "\n";
  int i = 0;
  for (const WheelSector& w : kWheelSectors) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "awardinfo%02d = { id = %d, angle = %d, name = \"%s\", dsp = \"%s\" }\n", ++i,
                  w.id, w.angle, w.name, w.dsp);
    text += line;
  }
  std::error_code ec;
  fs::create_directories(root / "bigwheel", ec);
  std::ofstream file(root / "bigwheel" / "config.lua", std::ios::binary | std::ios::trunc);
  file << text;
  return bool(file);
}

// ---- the shop, the bag and the prop dialogs ---------------------------------------------

// A goods card: normal and hover side by side, a name band on top and a frame round the
// picture area. 136 wide: the prices of the last column (from x 73, 90 wide) then end left
// of a game window's chat panel, which stands over the right of the centred shop.
void DrawGoodsCards(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  for (int i = 0; i < 2; ++i) {
    const Rect cell = Rect::FromXYWH(i * row.cellWidth, 0, row.cellWidth, row.cellHeight);
    Rounded(dc, cell.Inflated(-1, -1), 8, i == 0 ? s.press : s.hover, s.line);
    dc.FillRect(Rect{cell.left + 10, 16, cell.right - 10, 44}, s.bar);
    dc.FrameRect(Rect{cell.left + 30, 59, cell.left + 124, 152}, s.line, 1);
  }
}

// A goods card whose labels are dark: the shop draws "价  格 :" and "折扣价:" from x 24 at y
// 166 and 189 in a dark colour in the blue skin, and the prices after them in bright ones
// (until a skin reload darkens them too). Each label gets a light plate up to where its
// price begins (x 73 and 74): the "折扣价:" rectangle runs on to x 84, under the discounted
// price, which must keep the card's dark face to be read.
void DrawGoodsCardsLightLabels(DeviceContext& dc, const Row& row) {
  DrawGoodsCards(dc, row);
  for (int i = 0; i < 2; ++i) {
    const int left = i * row.cellWidth;
    Rounded(dc, Rect{left + 20, 164, left + 72, 187}, 5, row.scheme->face, row.scheme->line);
    Rounded(dc, Rect{left + 20, 188, left + 73, 211}, 5, row.scheme->face, row.scheme->line);
  }
}

// A cell highlight of the bag: a translucent rounded frame.
void DrawHighlight(DeviceContext& dc, const Row& row) {
  Rounded(dc, Rect{1, 1, row.cellWidth - 1, row.cellHeight - 1}, 10, MakeRgb(255, 230, 120),
          MakeRgb(255, 160, 0));
}

// The bag: a panel with a frame round each of its twelve cells (four by three from (20, 45),
// 160 x 130, 10 and 5 pixels apart, as its config.ini says).
void DrawBagPanel(DeviceContext& dc, const Row& row) {
  DrawPanel(dc, row);
  for (int i = 0; i < 12; ++i) {
    const Rect cell = Rect::FromXYWH(20 + (i % 4) * 170, 45 + (i / 4) * 135, 160, 130);
    dc.FrameRect(cell, row.scheme->line, 1);
  }
}

// A prop's picture: a coloured tile with its name.
void DrawPropIcon(DeviceContext& dc, const Row& row) {
  const Rect all{0, 0, row.cellWidth, row.cellHeight};
  Rounded(dc, all.Inflated(-2, -2), 14, row.scheme->hover, row.scheme->line);
  CentredText(dc, row.label, all, kWhite, LabelFont(20, true));
}

// The sale dialog: the prop's name stands outlined on the title band; its quantity edit and
// its value, which the dialog writes in bright yellow, on a dark face with their captions.
void DrawSalePanel(DeviceContext& dc, const Row& row) {
  static const Caption kLines[] = {{"出售数量：", {120, 44, 212, 66}},
                                   {"价值：", {120, 77, 212, 99}}};
  DrawCaptionedPage(dc, row, kLines, std::size(kLines), 36);
}

#define SHOP_SKIN(root, scheme, cards)                                              \
  {root "shop/bkg.png", 894, 699, "道具商城", scheme, DrawPanel},                   \
      {root "shop/bkg_small.png", 709, 519, "道具商城", scheme, DrawPanel},         \
      {root "shop/goodsbkg.png", 136, 260, "", scheme, cards, 2},                   \
      {root "shop/btn_buy.png", 72, 30, "购买", scheme, DrawButton4, 4},            \
      {root "shop/btn_left.png", 40, 26, "<", scheme, DrawButton4, 4},              \
      {root "shop/btn_right.png", 40, 26, ">", scheme, DrawButton4, 4},             \
      {root "shop/btn_bag.png", 80, 30, "背包", scheme, DrawButton4, 4},            \
      {root "shop/btn_all.png", 110, 32, "全部商品", scheme, DrawButton4, 4},       \
      {root "shop/btn_gold.png", 110, 32, "金币商品", scheme, DrawButton4, 4},      \
      {root "shop/btn_ingot.png", 110, 32, "金条商品", scheme, DrawButton4, 4},     \
      {root "shop/buybkg.png", 349, 169, "", scheme, DrawPanel},                    \
      {root "shop/btn_close.png", 28, 28, "X", scheme, DrawButton4, 4},             \
      {root "shop/btn_sub.png", 24, 24, "-", scheme, DrawButton4, 4},               \
      {root "shop/btn_add.png", 24, 24, "+", scheme, DrawButton4, 4},               \
      {root "shop/btn_ok.png", 80, 30, "确定", scheme, DrawButton4, 4},             \
      {root "shop/btn_cancel.png", 80, 30, "取消", scheme, DrawButton4, 4},         \
      {root "shop/editbkg.png", 58, 22, "", scheme, DrawEdit1x3, 1, 3},             \
      {root "bag/bkg.png", 718, 499, "我的背包", scheme, DrawBagPanel},             \
      {root "bag/onbkg.png", 150, 120, "", scheme, DrawHighlight},                  \
      {root "bag/btn_left.png", 40, 26, "<", scheme, DrawButton4, 4},               \
      {root "bag/btn_right.png", 40, 26, ">", scheme, DrawButton4, 4},              \
      {root "bag/bagtipbkg.png", 228, 504, "道具信息", scheme, DrawPanel},          \
      {root "bag/btn_use.png", 70, 30, "使用", scheme, DrawButton4, 4},             \
      {root "bag/btn_tranf.png", 70, 30, "赠送", scheme, DrawButton4, 4},           \
      {root "sale/bkg.png", 379, 169, "", scheme, DrawSalePanel},                   \
      {root "sale/btn_ok.png", 80, 30, "出售", scheme, DrawButton4, 4},             \
      {root "sale/btn_cancel.png", 80, 30, "取消", scheme, DrawButton4, 4},         \
      {root "sale/btn_all.png", 60, 26, "全部", scheme, DrawButton4, 4},            \
      {root "sale/editbkg.png", 68, 22, "", scheme, DrawEdit1x3, 1, 3},             \
      {root "propgiving/bkg.png", 380, 180, "", scheme, DrawPanel},                 \
      {root "propgiving/btn_ok.png", 80, 30, "赠送", scheme, DrawButton4, 4},       \
      {root "propgiving/btn_cancel.png", 80, 30, "取消", scheme, DrawButton4, 4}, { \
    root "propgiving/editbkg.png", 124, 22, "", scheme, DrawEdit1x3, 1, 3           \
  }

const Row kShopPictures[] = {
    SHOP_SKIN("resource/", &kBlue, DrawGoodsCardsLightLabels),
    SHOP_SKIN("res/", &kRed, DrawGoodsCards),
    // The props' pictures of the program folder, shared by both skins.
    {"prop/22.png", 80, 80, "喇叭", &kBlue, DrawPropIcon},
    {"prop/51.png", 80, 80, "记牌器", &kBlue, DrawPropIcon},
    {"prop/200.png", 80, 80, "幸运券", &kBlue, DrawPropIcon},
    {"prop/1200.png", 80, 80, "金壶", &kRed, DrawPropIcon},
    {"prop/1201.png", 80, 80, "银壶", &kBlue, DrawPropIcon},
    {"prop/1.png", 80, 80, "鲜花", &kRed, DrawPropIcon},
};
#undef SHOP_SKIN

// The bag's grid: twelve cells of 160 x 130, four by three.
#define BAG_GRID_INI(root)                                        \
  {root "bag/config.ini", "config", "gridsize", "160,130"},       \
      {root "bag/config.ini", "config", "gridnum", "12"},         \
      {root "bag/config.ini", "config", "gridpt00", "20,45"},     \
      {root "bag/config.ini", "config", "gridpt01", "190,45"},    \
      {root "bag/config.ini", "config", "gridpt02", "360,45"},    \
      {root "bag/config.ini", "config", "gridpt03", "530,45"},    \
      {root "bag/config.ini", "config", "gridpt04", "20,180"},    \
      {root "bag/config.ini", "config", "gridpt05", "190,180"},   \
      {root "bag/config.ini", "config", "gridpt06", "360,180"},   \
      {root "bag/config.ini", "config", "gridpt07", "530,180"},   \
      {root "bag/config.ini", "config", "gridpt08", "20,315"},    \
      {root "bag/config.ini", "config", "gridpt09", "190,315"},   \
      {root "bag/config.ini", "config", "gridpt10", "360,315"}, { \
    root "bag/config.ini", "config", "gridpt11", "530,315"        \
  }
const IniRow kBagIniValues[] = {BAG_GRID_INI("resource/"), BAG_GRID_INI("res/")};
#undef BAG_GRID_INI

// ---- cursors --------------------------------------------------------------------------
// The arrow cursor the windows load from "common/arrow.cur" of the skin set: a 32 x 32
// cursor file with one 32-bit picture and its mask, the hot spot at the tip (0, 0).
// 'X' outline, '.' fill, anything else transparent.
const char* const kArrow[] = {
    "X",         "XX",        "X.X",        "X..X",        "X...X",        "X....X",   "X.....X",
    "X......X",  "X.......X", "X........X", "X.........X", "X......XXXXX", "X...X..X", "X..XX..X",
    "X.X  X..X", "XX   X..X", "X     X..X", "      X..X",  "       XX",
};

void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out += char((value >> (8 * i)) & 0xFF);
}

bool WriteIconFile(const fs::path& path, int type, int width, int height, int field1, int field2,
                   const std::string& image);

bool WriteArrowCursor(const fs::path& path) {
  constexpr int kSide = 32;
  std::string image;
  PutLe(image, 40, 4);  // the picture's header; the height counts picture and mask
  PutLe(image, kSide, 4);
  PutLe(image, 2 * kSide, 4);
  PutLe(image, 1, 2);
  PutLe(image, 32, 2);
  PutLe(image, 0, 4);
  PutLe(image, kSide * kSide * 4 + kSide * 4, 4);
  for (int i = 0; i < 4; ++i)
    PutLe(image, 0, 4);
  auto at = [](int x, int y) {
    const int rows = int(std::size(kArrow));
    return y < rows && x < int(std::strlen(kArrow[y])) ? kArrow[y][x] : ' ';
  };
  for (int y = kSide - 1; y >= 0; --y)  // bottom-up, blue green red alpha
    for (int x = 0; x < kSide; ++x) {
      const char c = at(x, y);
      const uint32_t pixel = c == 'X' ? 0xFF000000u : c == '.' ? 0xFFFFFFFFu : 0u;
      PutLe(image, pixel, 4);
    }
  for (int y = kSide - 1; y >= 0; --y) {  // the mask: 1 where the screen shows through
    uint32_t bits = 0;
    for (int x = 0; x < kSide; ++x)
      if (at(x, y) != 'X' && at(x, y) != '.')
        bits |= 0x80000000u >> x;
    for (int b = 3; b >= 0; --b)
      image += char((bits >> (8 * b)) & 0xFF);
  }
  // A cursor's entry holds its hot spot (0, 0) where an icon's holds planes and bits.
  return WriteIconFile(path, 2, kSide, kSide, 0, 0, image);
}

// A picture as an icon file of one 32-bit picture stored as PNG, which icon readers take
// since Windows Vista (and ours always).
bool WriteIcon(const Surface& s, const fs::path& path) {
  char* bytes = nullptr;
  size_t size = 0;
  FILE* stream = open_memstream(&bytes, &size);
  const bool encoded = stream && platform::WritePngStream(stream, s);
  if (stream)
    std::fclose(stream);
  const std::string png = encoded ? std::string(bytes, size) : std::string();
  std::free(bytes);
  return encoded && WriteIconFile(path, 1, s.Width(), s.Height(), 1, 32, png);
}

// An icon (type 1) or cursor (type 2) file of one picture: the directory, its one entry
// (sides of 256 written as 0) and the picture's bytes.
bool WriteIconFile(const fs::path& path, int type, int width, int height, int field1, int field2,
                   const std::string& image) {
  std::string file;
  PutLe(file, 0, 2);
  PutLe(file, uint32_t(type), 2);
  PutLe(file, 1, 2);
  file += char(width & 0xFF);
  file += char(height & 0xFF);
  file += '\0';  // colours
  file += '\0';
  PutLe(file, uint32_t(field1), 2);
  PutLe(file, uint32_t(field2), 2);
  PutLe(file, uint32_t(image.size()), 4);
  PutLe(file, 6 + 16, 4);
  file += image;
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << file;
  return bool(out);
}

// ---- output -------------------------------------------------------------------------

// Pictures are written with the platform's own PNG writer, as straight-alpha RGBA.
bool WritePng(const Surface& s, const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  return platform::WritePngFile(path.string(), s);
}

bool WriteIniFiles(const fs::path& root) {
  std::map<std::string, std::vector<const IniRow*>> files;
  std::vector<std::string> order;
  auto add = [&](const IniRow& row) {
    if (!files.count(row.path))
      order.push_back(row.path);
    files[row.path].push_back(&row);
  };
  for (const IniRow& row : kIniValues)
    add(row);
  for (const IniRow& row : kSettingsIniValues)
    add(row);
  for (const IniRow& row : kRoomIniValues)
    add(row);
  for (const IniRow& row : kGameDlgIniValues)
    add(row);
  for (const IniRow& row : kBagIniValues)
    add(row);
  for (const IniRow& row : kGameBankIniValues)
    add(row);
  for (const std::string& file : order) {
    // A section is written once, with every row a table gives it, wherever the row stands:
    // a reader takes only the first of two sections of one name.
    std::vector<std::string> sections;
    std::map<std::string, std::string> body;
    for (const IniRow* row : files[file]) {
      if (!body.count(row->section))
        sections.push_back(row->section);
      body[row->section] += std::string(row->key) + "=" + row->value + "\r\n";
    }
    std::string text;
    for (const std::string& section : sections) {
      if (!text.empty())
        text += "\r\n";
      text += "[" + section + "]\r\n" + body[section];
    }
    fs::create_directories((root / file).parent_path());
    std::ofstream out(root / file, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
      return false;
  }
  return true;
}

// ---- the updater's sprite sheets ------------------------------------------------------

// The updater draws from one picture per window and a sprite file that names rectangles of
// it ("<group>.<name>"), beside the picture in skin/. Set 2 has the same sprites in a light
// look.
struct UpdaterLook {
  const char* suffix;  // "" or "2"
  ColorRef band;       // title strip and header
  ColorRef body;
  ColorRef frame;
  ColorRef button, buttonHot, buttonPressed, buttonText;
  ColorRef bar;  // the install window's progress bar
};
constexpr UpdaterLook kUpdaterLooks[] = {
    {"", MakeRgb(28, 64, 110), MakeRgb(16, 38, 64), MakeRgb(70, 120, 180), MakeRgb(40, 110, 200),
     MakeRgb(70, 145, 235), MakeRgb(25, 80, 150), MakeRgb(255, 255, 255), MakeRgb(60, 200, 90)},
    {"2", MakeRgb(120, 190, 230), MakeRgb(236, 246, 252), MakeRgb(90, 150, 200),
     MakeRgb(60, 140, 210), MakeRgb(90, 170, 235), MakeRgb(40, 105, 170), MakeRgb(255, 255, 255),
     MakeRgb(60, 170, 80)},
};

struct Sprite {
  std::string name;
  Rect rect;
};

// Writes `group`.png and `group`<suffix>.xml into skin/.
bool WriteSpriteSheet(const fs::path& root, const std::string& group, const char* suffix,
                      const Surface& sheet, const std::vector<Sprite>& sprites) {
  const std::string picture = group + suffix + ".png";
  if (!WritePng(sheet, root / "skin" / picture))
    return false;
  std::string xml =
      "<Skin Imagefile=\"img\\" + picture + "\" Name=\"" + group + "\" RelativePath=\"1\">\n";
  for (const Sprite& sp : sprites)
    xml += "  <Sprite Name=\"" + sp.name + "\" XPos=\"" + std::to_string(sp.rect.left) +
           "\" YPos=\"" + std::to_string(sp.rect.top) + "\" Width=\"" +
           std::to_string(sp.rect.Width()) + "\" Height=\"" + std::to_string(sp.rect.Height()) +
           "\"/>\n";
  xml += "</Skin>\n";
  std::ofstream out(root / "skin" / (group + suffix + ".xml"), std::ios::binary | std::ios::trunc);
  out << xml;
  return bool(out);
}

// A button's four states side by side from x, each w x h, named base.normal ... .disable.
void UpdaterButton(DeviceContext& dc, const UpdaterLook& look, const std::string& base, int x,
                   int y, int w, int h, const std::string& label,
                   void (*glyph)(DeviceContext&, const Rect&, ColorRef),
                   std::vector<Sprite>* sprites) {
  static const char* const kStates[4] = {"normal", "hot", "pushed", "disable"};
  const ColorRef faces[4] = {look.button, look.buttonHot, look.buttonPressed, kDisabledFace};
  for (int i = 0; i < 4; ++i) {
    const Rect cell = Rect::FromXYWH(x + i * w, y, w, h);
    Rounded(dc, cell, 4, faces[i], look.frame);
    const ColorRef ink = i == 3 ? kDisabledText : look.buttonText;
    if (glyph)
      glyph(dc, cell, ink);
    else
      CentredText(dc, label, cell, ink, LabelFont(12));
    sprites->push_back({base + "." + kStates[i], cell});
  }
}

void CloseGlyph(DeviceContext& dc, const Rect& c, ColorRef ink) {
  const int cx = c.left + c.Width() / 2, cy = c.top + c.Height() / 2;
  for (int d = -4; d <= 4; ++d) {
    dc.FillRect(Rect::FromXYWH(cx + d - 1, cy + d - 1, 2, 2), ink);
    dc.FillRect(Rect::FromXYWH(cx + d - 1, cy - d - 1, 2, 2), ink);
  }
}

void MinimiseGlyph(DeviceContext& dc, const Rect& c, ColorRef ink) {
  const int cx = c.left + c.Width() / 2, cy = c.top + c.Height() / 2;
  dc.FillRect(Rect{cx - 5, cy + 2, cx + 5, cy + 4}, ink);
}

bool WriteUpdaterSkin(const fs::path& root) {
  bool ok = true;
  for (const UpdaterLook& look : kUpdaterLooks) {
    {  // the panel: background with its title strip, close, minimise and cancel buttons
      Surface sheet(4 * 68, 130);
      DeviceContext dc(sheet);
      std::vector<Sprite> sprites;
      const Rect bkg{0, 0, 60, 60};
      Rounded(dc, bkg, 8, look.body, look.frame);
      dc.FillRect(Rect{2, 2, 58, 27}, look.band);
      sprites.push_back({"bkg", bkg});
      UpdaterButton(dc, look, "btnclose", 0, 62, 22, 18, "", CloseGlyph, &sprites);
      UpdaterButton(dc, look, "btnminimum", 0, 82, 22, 18, "", MinimiseGlyph, &sprites);
      UpdaterButton(dc, look, "btncommon", 0, 102, 68, 24, "取消", nullptr, &sprites);
      ok = WriteSpriteSheet(root, "mainframe", look.suffix, sheet, sprites) && ok;
    }
    {  // the scroll bar: 14 x 14 cells, the horizontal bar's row above the vertical one's
      constexpr int kCell = 14;
      Surface sheet(14 * kCell, 2 * kCell);
      DeviceContext dc(sheet);
      std::vector<Sprite> sprites;
      const ColorRef states[3] = {look.button, look.buttonHot, look.buttonPressed};
      for (int v = 0; v < 2; ++v) {
        const std::string bar = v ? "vert." : "horz.";
        const int y = v * kCell;
        auto cell = [&](int i) { return Rect::FromXYWH(i * kCell, y, kCell, kCell); };
        dc.FillRect(cell(0), look.body);
        dc.FillRect(cell(1), look.band);
        sprites.push_back({bar + "back0", cell(0)});
        sprites.push_back({bar + "back1", cell(1)});
        for (int st = 0; st < 3; ++st) {
          const Rect grip = cell(2 + st), thumb = cell(5 + st), a = cell(8 + st), b = cell(11 + st);
          for (int line = 0; line < 3; ++line)  // three ridges across the bar
            dc.FillRect(v ? Rect{grip.left + 3, grip.top + 4 + 3 * line, grip.right - 3,
                                 grip.top + 5 + 3 * line}
                          : Rect{grip.left + 4 + 3 * line, grip.top + 3, grip.left + 5 + 3 * line,
                                 grip.bottom - 3},
                        look.buttonText);
          Rounded(dc, thumb, 4, states[st], look.frame);
          for (const Rect& arrow : {a, b}) {
            Rounded(dc, arrow, 4, states[st], look.frame);
            const bool first = arrow == a;
            const int cx = arrow.left + kCell / 2, cy = arrow.top + kCell / 2;
            for (int i = 0; i < 4; ++i) {  // a small triangle pointing out of the bar
              const int reach = first ? -i : i;
              if (v)
                dc.FillRect(Rect{cx - 3 + i, cy - reach, cx + 4 - i, cy - reach + 1},
                            look.buttonText);
              else
                dc.FillRect(Rect{cx - reach, cy - 3 + i, cx - reach + 1, cy + 4 - i},
                            look.buttonText);
            }
          }
          const std::string n = std::to_string(st);
          sprites.push_back({bar + "item" + n, grip});
          sprites.push_back({bar + "thumb" + n, thumb});
          sprites.push_back({bar + (v ? "arrowup" : "arrowleft") + n, a});
          sprites.push_back({bar + (v ? "arrowdown" : "arrowright") + n, b});
        }
      }
      ok = WriteSpriteSheet(root, "scrollbar", look.suffix, sheet, sprites) && ok;
    }
    {  // the task list: header band over the body, and the line between columns
      Surface sheet(44, 60);
      DeviceContext dc(sheet);
      const Rect bkg{0, 0, 40, 60};
      dc.FillRect(bkg, look.body);
      dc.FillRect(Rect{0, 0, 40, 26}, look.band);
      dc.FrameRect(bkg, look.frame);
      dc.FillRect(Rect{41, 0, 43, 16}, look.frame);
      ok = WriteSpriteSheet(root, "listctrl_bkg", look.suffix, sheet,
                            {{"bkg", bkg}, {"columnline", Rect{41, 0, 43, 16}}}) &&
           ok;
    }
    {  // the install window: background, watermark and the progress bar's pieces
      Surface sheet(265, 100);
      DeviceContext dc(sheet);
      // A light body, so that the window's black text reads well on either look.
      const Rect bkg{0, 0, 40, 30};
      Rounded(dc, bkg, 8, MakeRgb(225, 235, 245), look.frame);
      const Rect mark{0, 32, 265, 92};
      for (int x = 0; x < 265; x += 16)  // a faint stripe pattern
        dc.FillRect(Rect{x, mark.top, x + 8, mark.bottom}, look.band, 18);
      const Rect left{40, 0, 44, 10}, middle{44, 0, 48, 10}, right{48, 0, 52, 10},
          bar{52, 0, 56, 10};
      dc.FillRect(left, look.frame);
      dc.FillRect(middle, MakeRgb(210, 215, 220));
      dc.FillRect(Rect{middle.left, middle.top + 1, middle.right, middle.bottom - 1},
                  MakeRgb(245, 245, 245));
      dc.FillRect(right, look.frame);
      dc.FillRect(bar, look.bar);
      ok = WriteSpriteSheet(root, "install", look.suffix, sheet,
                            {{"bkg", bkg},
                             {"watermark", mark},
                             {"bar.left", left},
                             {"bar.middle", middle},
                             {"bar.right", right},
                             {"bar.bg", bar}}) &&
           ok;
    }
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: SkinGen <program folder>\n");
    return 2;
  }
  const fs::path root = argv[1];
  int failures = 0;
  auto draw = [&](const Row& row, bool (*write)(const Surface&, const fs::path&)) {
    Surface surface(row.cellWidth * row.columns, row.cellHeight * row.rows);
    DeviceContext dc(surface);
    row.draw(dc, row);
    if (!write(surface, root / row.path)) {
      std::fprintf(stderr, "SkinGen: cannot write %s\n", row.path);
      ++failures;
    }
  };
  for (const Row& row : kPictures)
    draw(row, WritePng);
  for (const Row& row : kListViewPictures)
    draw(row, WritePng);
  for (const Row& row : kSettingsPictures)
    draw(row, WritePng);
  for (const Row& row : MainWindowRows())
    draw(row, WritePng);
  for (const Row& row : kBitmapPictures)
    draw(row, WriteBmp);
  for (const Row& row : kRoomPictures)
    draw(row, WritePng);
  for (const Row& row : kChatPictures)
    draw(row, WritePng);
  for (const Row& row : kMailPictures)
    draw(row, WritePng);
  for (const Row& row : kTaskPictures)
    draw(row, WritePng);
  for (const Row& row : kPlayerDataPictures)
    draw(row, WritePng);
  for (const Row& row : kCompletePictures)
    draw(row, WritePng);
  for (const Row& row : kGameDlgPictures)
    draw(row, WritePng);
  for (const Row& row : kGameBankPictures)
    draw(row, WritePng);
  for (const Row& row : kGameIcons)
    draw(row, WriteIcon);
  for (const Row& row : kOutMatchPictures)
    draw(row, WritePng);
  for (const Row& row : kSignUpPictures)
    draw(row, WritePng);
  for (const Row& row : kSaveManagerPictures)
    draw(row, WritePng);
  for (const Row& row : kBankPictures)
    draw(row, WritePng);
  for (const Row& row : kTicketPictures)
    draw(row, WritePng);
  for (const Row& row : kShopPictures)
    draw(row, WritePng);
  for (const Row& row : kWheelPictures)
    draw(row, WritePng);
  if (!WriteWheelConfig(root)) {
    std::fprintf(stderr, "SkinGen: cannot write bigwheel/config.lua\n");
    ++failures;
  }
  for (const SkinRoot& skin : kSkinRoots)
    if (!WriteArrowCursor(root / skin.folder / "common/arrow.cur")) {
      std::fprintf(stderr, "SkinGen: cannot write %scommon/arrow.cur\n", skin.folder);
      ++failures;
    }
  if (!WriteFaces(root)) {
    std::fprintf(stderr, "SkinGen: cannot write the faces\n");
    ++failures;
  }
  if (!WriteUpdaterSkin(root)) {
    std::fprintf(stderr, "SkinGen: cannot write the updater's skin\n");
    ++failures;
  }
  if (!WriteMailEmptyPage(root)) {
    std::fprintf(stderr, "SkinGen: cannot write mail/0.html\n");
    ++failures;
  }
  if (!WriteIniFiles(root)) {
    std::fprintf(stderr, "SkinGen: cannot write the INI files\n");
    ++failures;
  }
  return failures == 0 ? 0 : 1;
}

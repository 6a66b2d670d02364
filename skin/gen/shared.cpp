// The pictures every window of the default skin draws from: the message boxes, the scroll
// bars, the arrow cursor and the skin folders' names; and the wait screen's bar.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "skin/gen/families.h"
#include "skin/gen/shapes.h"
#include "skin/gen/writers.h"

namespace skin_gen {
namespace {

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

// The arrow cursor the windows load from "common/arrow.cur" of the skin set: a 32 x 32
// cursor file with one 32-bit picture and its mask, the hot spot at the tip (0, 0).
// 'X' outline, '.' fill, anything else transparent.
const char* const kArrow[] = {
    "X",         "XX",        "X.X",        "X..X",        "X...X",        "X....X",   "X.....X",
    "X......X",  "X.......X", "X........X", "X.........X", "X......XXXXX", "X...X..X", "X..XX..X",
    "X.X  X..X", "XX   X..X", "X     X..X", "      X..X",  "       XX",
};

// The message boxes' background: the boxes write their text outlined in black, in white or
// yellow (the modal box always yellow), so the face under the title bar is dark in both
// skins.
void DrawMessageBoxPanel(DeviceContext& dc, const Row& row) {
  Scheme dark = *row.scheme;
  const auto channel = [](ColorRef c, int shift) { return int((c >> shift) & 0xFF); };
  if (channel(dark.face, 0) + channel(dark.face, 8) + channel(dark.face, 16) > 3 * 96)
    dark.face = MakeRgb(24, 52, 96);
  Row titled = row;
  titled.scheme = &dark;
  DrawTitledPanel(dc, titled, 36);
}

const Row kPictures[] = {
    // The wait screen (program folder + "otherres/").
    {"otherres/bkg_wait.png", 440, 72, "", &kBlue, DrawWaitBar},
    {"otherres/bkg_wait_a.png", 440, 72, "", &kRed, DrawWaitBar},

    // The pooled message box ("msgbox/") and the shared close button ("common/"). The
    // close button is 20 x 20: the prop panel puts it 21 pixels left of its right edge
    // (207, 5 of 228) and the update notes 22 pixels above their page (393, 3 over 25).
    {"resource/msgbox/msgbox.png", 360, 200, "提示", &kBlue, DrawMessageBoxPanel},
    {"resource/msgbox/face.png", 48, 48, "", &kBlue, DrawFaces, 3},
    {"resource/common/btn_cls.png", 20, 20, "X", &kBlue, DrawButton4, 4},
    {"resource/msgbox/btn_ok.png", 80, 30, "确定", &kBlue, DrawButton4, 4},
    {"resource/msgbox/btn_cancel.png", 80, 30, "取消", &kBlue, DrawButton4, 4},
    {"resource/msgbox/btn_recharge.png", 80, 30, "充值", &kBlue, DrawButton4, 4},
    {"resource/msgbox/btn_getlow.png", 80, 30, "领取低保", &kBlue, DrawButton4, 4},
    {"resource/msgbox/btn_buy.png", 80, 30, "购买", &kBlue, DrawButton4, 4},
    {"resource/msgbox/btn_quitlobby.png", 80, 30, "退出大厅", &kBlue, DrawButton4, 4},
    {"resource/msgbox/btn_chgact.png", 80, 30, "切换帐号", &kBlue, DrawButton4, 4},

    // The same message box in the red skin ("res/"), which the skin switch turns to.
    {"res/msgbox/msgbox.png", 360, 200, "提示", &kRed, DrawMessageBoxPanel},
    {"res/msgbox/face.png", 48, 48, "", &kRed, DrawFaces, 3},
    {"res/common/btn_cls.png", 20, 20, "X", &kRed, DrawButton4, 4},
    {"res/msgbox/btn_ok.png", 80, 30, "确定", &kRed, DrawButton4, 4},
    {"res/msgbox/btn_cancel.png", 80, 30, "取消", &kRed, DrawButton4, 4},
    {"res/msgbox/btn_recharge.png", 80, 30, "充值", &kRed, DrawButton4, 4},
    {"res/msgbox/btn_getlow.png", 80, 30, "领取低保", &kRed, DrawButton4, 4},
    {"res/msgbox/btn_buy.png", 80, 30, "购买", &kRed, DrawButton4, 4},
    {"res/msgbox/btn_quitlobby.png", 80, 30, "退出大厅", &kRed, DrawButton4, 4},
    {"res/msgbox/btn_chgact.png", 80, 30, "切换帐号", &kRed, DrawButton4, 4},

    // The back button of the pages: 22 high, it stands at y 2 over a page whose view
    // starts at y 26.
    {"resource/common/btn_back.png", 40, 22, "返回", &kBlue, DrawButton4, 4},

    // The scroll bar of the list views: 14-pixel cells to fill the views' 14-pixel strip.
    {"resource/common/scrollbar.png", 14, 14, "", &kBlue, DrawScrollBar, 7, 3},
    {"res/common/scrollbar.png", 14, 14, "", &kRed, DrawScrollBar, 7, 3},

    // The chat boxes' own scroll bars, as bitmaps.
    {"resource/common/scroll.bmp", 210, 42, "", &kBlue, DrawSystemScrollBar},
    {"res/common/scroll.bmp", 210, 42, "", &kRed, DrawSystemScrollBar},
};

const IniRow kIni[] = {
    // The skin folders the lobby and the game windows use.
    {"set.lock", "lobby", "respath", "resource\\"},
    {"set.lock", "game", "respath", "game\\resource\\"},
};

}  // namespace

Family SharedSkin() {
  return {"shared", kPictures, kIni};
}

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

}  // namespace skin_gen

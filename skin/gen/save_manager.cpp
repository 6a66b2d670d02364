// The save manager's window. Its pictures lie in the program folder's "otherres/" beside the
// wait screen's: a dark window whose title bar, tabs, combo boxes, folder tree, information
// panel and file grid sit where the main window places them.
#include "skin/gen/families.h"
#include "skin/gen/shapes.h"

namespace skin_gen {
namespace {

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

const Row kPictures[] = {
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

}  // namespace

Family SaveManagerSkin() {
  return {"save manager", kPictures, {}};
}

}  // namespace skin_gen

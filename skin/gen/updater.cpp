// The updater's sprite sheets: one picture per window and a sprite file that names
// rectangles of it ("<group>.<name>"), beside the picture in skin/. Set 2 has the same
// sprites in a light look.
#include <fstream>
#include <string>
#include <vector>

#include "skin/gen/families.h"
#include "skin/gen/shapes.h"
#include "skin/gen/writers.h"

namespace skin_gen {
namespace {

// Paints the updater's windows in two looks and saves each as a picture with a list of named
// rectangles. WriteUpdaterSkin walks the look table and paints four sheets per look, each on a
// surface of its own. While painting, it collects the rectangles, either directly or through
// UpdaterButton, which draws and records in one step. WriteSpriteSheet then saves both, so sprites
// must be recorded, in the sheet's own pixels, before that call.
struct UpdaterLook {
  const char* suffix;  // "" or "2"
  ColorRef band;       // title strip and header
  ColorRef body;
  ColorRef frame;
  ColorRef button, buttonHot, buttonPressed, buttonText;
  ColorRef bar;  // the install window's progress bar
};
// The values are positional: after the suffix come band, body, frame, the four button colours and
// the bar, so a field added to the struct needs its value at the same place in both entries.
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
  // The suffix goes into the file names but not into the Name attribute, so both looks offer their
  // sprites under one group name: scrollbar.xml and scrollbar2.xml both say scrollbar.
  const std::string picture = group + suffix + ".png";
  // The picture goes first because WritePng creates skin/, which the stream below needs. If it
  // fails, no sprite file is written.
  if (!WritePng(sheet, root / "skin" / picture))
    return false;
  std::string xml =
      "<Skin Imagefile=\"img\\" + picture + "\" Name=\"" + group + "\" RelativePath=\"1\">\n";
  // Corners become position and size: the rectangle 41, 0, 43, 16 is written as XPos 41, YPos 0,
  // Width 2, Height 16. Names are not escaped, so they must hold no quotes, ampersands or angle
  // brackets.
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
    // A glyph wins over the label, so callers that pass one leave the label empty.
    if (glyph)
      glyph(dc, cell, ink);
    else
      CentredText(dc, label, cell, ink, LabelFont(12));
    sprites->push_back({base + "." + kStates[i], cell});
  }
}

// Each of nine steps puts a 2 x 2 square on both diagonals. Neighbours overlap by a pixel, so the
// strokes have no gaps. The cross reaches 5 pixels each way from the centre: 10 x 10 in a 22 x 18
// cell.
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

}  // namespace

bool WriteUpdaterSkin(const fs::path& root) {
  bool ok = true;
  for (const UpdaterLook& look : kUpdaterLooks) {
    {  // the panel: background with its title strip, close, minimise and cancel buttons
      // The widest strip sets the width: four btncommon cells of 68 make 272. The rows start at y
      // 0, 62, 82 and 102, each 2 pixels below the one before, and the last ends at 126.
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
      // The write stands before the test of ok so that it still runs after an earlier sheet has
      // failed. Turned round, one failure would skip all later sheets.
      ok = WriteSpriteSheet(root, "mainframe", look.suffix, sheet, sprites) && ok;
    }
    {  // the scroll bar: 14 x 14 cells, the horizontal bar's row above the vertical one's
      constexpr int kCell = 14;
      // Fourteen columns: two backgrounds, then grip, thumb, first arrow and second arrow in three
      // states each, 2 + 4 x 3.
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
          // State st picks one cell from each group of three: for st 1 these are columns 3, 6, 9
          // and 12.
          const Rect grip = cell(2 + st), thumb = cell(5 + st), a = cell(8 + st), b = cell(11 + st);
          // The ridges do not depend on st, so the grip looks the same in its three states. On the
          // vertical bar they lie 4, 7 and 10 pixels below the cell's top.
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
      // Drawn after both fills, which would otherwise paint over the border.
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
      // The last stripe starts at 256 and ends at 264, inside the 265-pixel picture.
      for (int x = 0; x < 265; x += 16)  // a faint stripe pattern
        dc.FillRect(Rect{x, mark.top, x + 8, mark.bottom}, look.band, 18);
      const Rect left{40, 0, 44, 10}, middle{44, 0, 48, 10}, right{48, 0, 52, 10},
          bar{52, 0, 56, 10};
      dc.FillRect(left, look.frame);
      dc.FillRect(middle, MakeRgb(210, 215, 220));
      // One pixel shorter at top and bottom, so the grey beneath stays as a line along both edges.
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

}  // namespace skin_gen

// The text helpers and the shapes more than one window family of the default skin draws.
#include "skin/gen/shapes.h"

#include <algorithm>
#include <string>

namespace skin_gen {

Font LabelFont(int height, bool bold) {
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

namespace {

// A button's label: its height follows the button's, and shrinks until the word fits its
// width (a double-byte character is about as wide as the font is high).
int ButtonLabelSize(const Row& row) {
  const int h = row.cellHeight;
  int size = h >= 36 ? 20 : (h >= 26 ? 16 : 14);
  const int columns = std::max<int>(1, int(std::string(row.label ? row.label : "").size()) / 2);
  while (size > 11 && size * columns > row.cellWidth - 12)
    --size;
  return size;
}

}  // namespace

// A button strip of four states side by side: normal, hover, pressed, disabled.
void DrawButton4(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const int w = row.cellWidth, h = row.cellHeight;
  const ColorRef faces[4] = {s.bar, s.hover, s.press, kDisabledFace};
  const ColorRef texts[4] = {s.text, s.text, s.text, kDisabledText};
  Font font = LabelFont(ButtonLabelSize(row), h >= 36);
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

// A tab strip: normal, hover and pressed as a button's, and in the fourth cell the chosen tab
// (its window puts the tab of the page on show in state 3): a tint of the hover colour under
// a bold label, framed in the bar colour with a bar along its foot; never the grey of a
// button that cannot be pressed.
void DrawTabButton4(DeviceContext& dc, const Row& row) {
  DrawButton4(dc, row);
  const Scheme& s = *row.scheme;
  const int w = row.cellWidth, h = row.cellHeight;
  const auto mix = [](ColorRef a, ColorRef b, int percentOfB) {
    const auto channel = [&](int shift) {
      const int x = int((a >> shift) & 0xFF), y = int((b >> shift) & 0xFF);
      return ColorRef((x * (100 - percentOfB) + y * percentOfB) / 100) << shift;
    };
    return channel(0) | channel(8) | channel(16);
  };
  const Rect cell = Rect::FromXYWH(3 * w, 0, w, h);
  dc.FillArgb(cell, 0);  // the disabled look drawn above goes whole, its corners too
  Rounded(dc, cell.Inflated(-1, -1), 6, mix(s.face, s.hover, 30), s.bar);
  dc.FrameRect(cell.Inflated(-2, -2), s.bar, 1);
  dc.FillRect(Rect{cell.left + 3, cell.bottom - 5, cell.right - 3, cell.bottom - 2}, s.bar);
  CentredText(dc, row.label ? row.label : "", cell.Inflated(0, -2).Translated(0, -1), s.ink,
              LabelFont(ButtonLabelSize(row), true));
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

// The frame of a dark edit whose window gives the field its colours (the fill under the
// picture and the inner edit's background): three looks stacked, normal, hover and
// focused, each a rounded frame around the same middle, which darkens the fill by the
// same measure in every look, enough for the grey prompt to stand on it. A field so has one
// colour whatever its look, and only its frame tells the focused field from the others.
void DrawFieldFrame1x3(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const int w = row.cellWidth, h = row.cellHeight;
  const ColorRef frames[3] = {s.line, s.hover, MakeRgb(255, 190, 60)};
  for (int i = 0; i < 3; ++i) {
    const Rect cell = Rect::FromXYWH(0, i * h, w, h);
    dc.FillRect(cell.Inflated(-2, -2), 0, 150);
    DeviceContext::RoundRectStyle frame;
    frame.frame = frames[i];
    dc.RoundRect(cell, 6, 6, frame);
    if (i == 2)
      dc.RoundRect(cell.Inflated(-1, -1), 6, 6, frame);
  }
}

// The frame of an edit whose text box covers all of it but its outermost ring (the table
// password's): three looks stacked, normal, hover and focused, each a line on the cell's very
// edge, where the box leaves it in sight on all four sides. The middle stays clear: the
// edit's own colour shows there.
void DrawEdgeField1x3(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  const int w = row.cellWidth, h = row.cellHeight;
  const ColorRef frames[3] = {s.line, s.hover, s.bar};
  for (int i = 0; i < 3; ++i)
    dc.FrameRect(Rect::FromXYWH(0, i * h, w, h), frames[i], 1);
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

// A round dot filling the picture (the popup menu's default icon).
void DrawDot(DeviceContext& dc, const Row& row) {
  const Scheme& s = *row.scheme;
  Rounded(dc, Rect{1, 1, row.cellWidth - 1, row.cellHeight - 1}, row.cellHeight, s.line, s.bar);
}

// A plain frame (the avatar frame, the left items' background).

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

// The room side panel's player list header, as wide as the list (246 pixels, 216 in the
// small layout), over the program's columns: the list less its vertical scroll bar (the
// room window's kPlayerColumns and kSmallPlayerColumns).
void DrawListHeader(DeviceContext& dc, const Row& row) {
  if (row.cellWidth < 246)
    DrawColumnHeaders(dc, row, {20, 86, 96}, 14);
  else
    DrawColumnHeaders(dc, row, {20, 112, 100}, 14);
}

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

}  // namespace skin_gen

// What the window families of the default skin share: the colour schemes, a picture's row
// in a family's table, an INI row, the text helpers and the shapes more than one family
// draws. Every shape draws one row's picture: cellWidth x cellHeight is one cell (one state)
// and the picture is columns x rows cells.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/gfx/device_context.h"
#include "platform/gfx/font.h"
#include "platform/gfx/surface.h"

namespace skin_gen {

using platform::ColorRef;
using platform::DeviceContext;
using platform::Font;
using platform::MakeRgb;
using platform::Point;
using platform::Rect;
using platform::Surface;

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
inline constexpr Scheme kBlue{
    MakeRgb(236, 242, 250), MakeRgb(40, 110, 200),  MakeRgb(70, 145, 235), MakeRgb(25, 80, 150),
    MakeRgb(150, 175, 210), MakeRgb(255, 255, 255), MakeRgb(40, 50, 70)};
inline constexpr Scheme kRed{MakeRgb(60, 20, 20),   MakeRgb(170, 40, 40),  MakeRgb(205, 70, 60),
                             MakeRgb(120, 25, 25),  MakeRgb(220, 150, 90), MakeRgb(255, 240, 200),
                             MakeRgb(255, 240, 200)};
inline constexpr ColorRef kDisabledFace = MakeRgb(190, 190, 190);
inline constexpr ColorRef kDisabledText = MakeRgb(120, 120, 120);
inline constexpr ColorRef kWhite = MakeRgb(255, 255, 255);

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

// A caption of a window's background, at its place.
struct Caption {
  const char* text;  // GBK
  Rect rect;
};

// A row of an INI file of the skin set: {file, section, key, value}.
struct IniRow {
  const char* path;
  const char* section;
  const char* key;
  const char* value;
};

// The colours of the kinds of a list (game kinds, match kinds, task types), in turn.
inline constexpr ColorRef kListColors[] = {MakeRgb(40, 110, 200), MakeRgb(60, 170, 80),
                                           MakeRgb(230, 140, 30), MakeRgb(170, 70, 190)};

// ---- text ----------------------------------------------------------------------------

Font LabelFont(int height, bool bold = false);
void CentredText(DeviceContext& dc, const std::string& text, const Rect& r, ColorRef color,
                 const Font& font);
void Rounded(DeviceContext& dc, const Rect& r, int radius, ColorRef fill, ColorRef frame);
// The labels of a row's cells (its label split at '|').
std::vector<std::string> Labels(const Row& row);

// ---- shapes --------------------------------------------------------------------------

void DrawButton4(DeviceContext& dc, const Row& row);
void DrawTabButton4(DeviceContext& dc, const Row& row);
void DrawSlimButton4(DeviceContext& dc, const Row& row);
void DrawCheck4x2(DeviceContext& dc, const Row& row);
void DrawEdit1x3(DeviceContext& dc, const Row& row);
void DrawFieldFrame1x3(DeviceContext& dc, const Row& row);
void DrawEdgeField1x3(DeviceContext& dc, const Row& row);
void DrawBadges(DeviceContext& dc, const Row& row);
void DrawTitledPanel(DeviceContext& dc, const Row& row, int bar);
void DrawPanel(DeviceContext& dc, const Row& row);
void DrawNoticePanel(DeviceContext& dc, const Row& row);
void DrawDot(DeviceContext& dc, const Row& row);
void DrawFrame(DeviceContext& dc, const Row& row);
void DrawStripe(DeviceContext& dc, const Row& row);
void DrawAvatar(DeviceContext& dc, const Row& row);
void DrawWord(DeviceContext& dc, const Row& row);
void DrawScrollBar(DeviceContext& dc, const Row& row);
void DrawKindIcons(DeviceContext& dc, const Row& row);
void DrawSpread(DeviceContext& dc, const Row& row);
void DrawButtonGrid(DeviceContext& dc, const Row& row);
void DrawColumnHeaders(DeviceContext& dc, const Row& row, std::initializer_list<int> widths,
                       int size);
void DrawListHeader(DeviceContext& dc, const Row& row);
void DrawCaptionedPage(DeviceContext& dc, const Row& row, const Caption* captions, size_t count,
                       int bar);

}  // namespace skin_gen

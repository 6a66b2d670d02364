// Drawing onto a Surface: fills, frames, lines, rounded rectangles, pictures (copied or
// alpha-blended, stretched or not) and text. Knows nothing of windows: a window hands its
// paint handler a DeviceContext on the window's surface, clipped to the invalid area.
//
// A DeviceContext borrows its surface, which must outlive it; it is used by one thread at a
// time (the thread that paints). Coordinates are logical: the viewport origin is added to
// every coordinate before drawing (SetViewportOrigin), and nothing is drawn outside the clip
// area (the surface's bounds, narrowed by ClipRect / ClipRegion). Save/Restore keep a stack of
// clip, origin and current font.
//
// Colours are ColorRef (red in the low byte). Text is GBK; it is converted to UTF-8 only
// when it reaches the font engine.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/geometry.h"
#include "platform/gfx/font.h"
#include "platform/gfx/region.h"
#include "platform/gfx/surface.h"

typedef struct _PangoLayout PangoLayout;

namespace platform {

class TextLayout;

// Text layout flags. The values are those of the original system's text-drawing format, so
// a format number given by a skin or a caller (such as 0xA834) means the same here.
enum TextFormat : uint32_t {
  kTextLeft = 0x0,
  kTextTop = 0x0,
  kTextCenter = 0x1,       // centred horizontally
  kTextRight = 0x2,        // right-aligned
  kTextVCenter = 0x4,      // centred vertically (single line only)
  kTextBottom = 0x8,       // bottom-aligned (single line only)
  kTextWordBreak = 0x10,   // break lines at word boundaries to fit the width
  kTextSingleLine = 0x20,  // one line; line breaks are not honoured
  kTextExpandTabs = 0x40,
  kTextNoClip = 0x100,          // drawn even outside the rectangle
  kTextCalcRect = 0x400,        // measure only: the rectangle is set to the text's extent
  kTextNoPrefix = 0x800,        // '&' is shown as it stands (it is never a mnemonic here)
  kTextEditControl = 0x2000,    // measure like an edit control: no partly visible last line
  kTextPathEllipsis = 0x4000,   // cut with "..." in the middle when too wide (a path)
  kTextEndEllipsis = 0x8000,    // cut with "..." at the end when too wide
  kTextWordEllipsis = 0x40000,  // treated as kTextEndEllipsis
};

// The format a text is laid out with when measured on one line (MeasureText without a
// width): drawn with it in the rectangle measured, the drawing takes the layout the measure
// made (one layout per text).
inline constexpr uint32_t kTextAsMeasured = kTextSingleLine | kTextNoPrefix;
// The format to draw a text measured on one line with, in the rectangle measured, for the
// pixels `centred` (kTextCenter, with kTextWordBreak or not) gives: kTextAsMeasured, unless
// the text holds a shortcut marker '&' or a line break, which the two lay out apart.
uint32_t AsMeasuredOr(std::string_view gbkText, uint32_t centred);

// A text whose ink reaches outside its rectangle, drawn neither broken at words, nor
// shortened with an ellipsis, nor unclipped: what lies outside does not show. The tests
// watch for such drawings (the programs set no observer); `ink` is where the text's ink
// would be, in the rectangle's coordinates.
struct CutText {
  std::string gbkText;
  Rect rect;
  Rect ink;
};
// The observer sees every cut text drawn from then on, on the thread that draws it; an
// empty one stops it.
void SetCutTextObserver(std::function<void(const CutText&)> observer);

// How DrawSurface combines source and target pixels.
enum class BlitMode {
  kBlend,  // source over target with the source's per-pixel alpha times the constant alpha
  kCopy,   // the target pixels become the source pixels (alpha included)
};

class DeviceContext {
 public:
  explicit DeviceContext(Surface& target);
  ~DeviceContext();
  DeviceContext(const DeviceContext&) = delete;
  DeviceContext& operator=(const DeviceContext&) = delete;

  Surface& Target() { return target_; }

  // ---- state -------------------------------------------------------------------------
  void Save();
  // Returns to the last Save (does nothing when nothing was saved).
  void Restore();

  // The point of the surface that logical (0, 0) maps to.
  void SetViewportOrigin(Point origin);
  Point ViewportOrigin() const { return origin_; }
  // Narrows the clip area to its intersection with the rectangle / region (logical coords).
  void ClipRect(const Rect& rect);
  void ClipRegion(const Region& region);
  // The clip area's bounds in logical coordinates.
  Rect ClipBounds() const;
  // True when some pixel of the rectangle (logical) may be drawn.
  bool IsVisible(const Rect& rect) const;

  // The font used when DrawText is given the null font. Returns the previous one.
  Font SelectFont(const Font& font);
  const Font& CurrentFont() const;
  // The colour of text drawn without one given (black at first). Returns the previous one.
  ColorRef SetTextColor(ColorRef color);
  ColorRef TextColor() const;

  // ---- shapes ------------------------------------------------------------------------
  // Fills with an opaque colour, or blends it with the given constant alpha (0-255).
  void FillRect(const Rect& rect, ColorRef color, int alpha = 255);
  // Sets the pixels to a premultiplied ARGB value as they stand (no blending), e.g. to clear.
  void FillArgb(const Rect& rect, uint32_t argb);
  // A frame of `width` pixels inside the rectangle.
  void FrameRect(const Rect& rect, ColorRef color, int width = 1);
  // A line from `from` to `to`, the end point excluded, `width` pixels wide.
  void Line(Point from, Point to, ColorRef color, int width = 1);
  // A rectangle with corners rounded by ellipses of ellipseWidth x ellipseHeight: filled
  // with `fill` when given, framed by a `penWidth` frame in `frame` when given.
  struct RoundRectStyle {
    bool hasFill = false;
    ColorRef fill = 0;
    bool hasFrame = true;
    ColorRef frame = 0;
    int penWidth = 1;
  };
  void RoundRect(const Rect& rect, int ellipseWidth, int ellipseHeight,
                 const RoundRectStyle& style);

  // ---- pictures ----------------------------------------------------------------------
  // Draws the source rectangle of `source` into `target` (logical), stretched when the sizes
  // differ. With kBlend the constant alpha (0-255) multiplies the source's own per-pixel
  // alpha; with kCopy the pixels are replaced (the constant alpha is ignored).
  void DrawSurface(const Surface& source, const Rect& sourceRect, const Rect& target,
                   int constantAlpha = 255, BlitMode mode = BlitMode::kBlend);
  // The same without stretching, the source rectangle's top-left drawn at `at`.
  void DrawSurface(const Surface& source, const Rect& sourceRect, Point at, int constantAlpha = 255,
                   BlitMode mode = BlitMode::kBlend);

  // ---- text --------------------------------------------------------------------------
  // Draws `gbkText` in the rectangle with the format flags, in `color`, with a transparent
  // background, in `font` (or the current font when it is null). Returns the height of the
  // text drawn. With kTextCalcRect nothing is drawn and the rectangle's right and bottom are
  // set to the text's extent (its width kept for kTextWordBreak).
  int DrawText(std::string_view gbkText, const Font& font, Rect& rect, uint32_t format,
               ColorRef color);
  int DrawText(std::string_view gbkText, const Font& font, const Rect& rect, uint32_t format,
               ColorRef color);
  // Draws one line with its top-left at `at` (no clipping to a rectangle).
  void TextOut(Point at, std::string_view gbkText, const Font& font, ColorRef color);
  // Outlined text: DrawText in `outlineColor` at the nine offsets (0..2, 0..2) of `rect`, then
  // in `textColor` at (1, 1), each pass clipped to its own offset of the rectangle (unless
  // kTextNoClip). The nine passes are composed as one mask of the outline, kept with the
  // text's layout, so an outlined text costs two composites instead of ten.
  void DrawOutlinedText(std::string_view gbkText, const Font& font, const Rect& rect,
                        uint32_t format, ColorRef textColor, ColorRef outlineColor);
  // DrawText in the current text colour.
  int DrawText(std::string_view gbkText, const Font& font, Rect& rect, uint32_t format) {
    return DrawText(gbkText, font, rect, format, TextColor());
  }
  // The extent of the text on one line (maxWidth < 0) or broken at words to fit maxWidth.
  Size MeasureText(std::string_view gbkText, const Font& font, int maxWidth = -1) const;
  // Pixels from the top of a line of text to its base line.
  int TextBaseline(const Font& font) const;

 private:
  friend class TextLayout;  // draws the text it lays out itself
  // Draws a layout's first line in `color` with the start of its base line at (x, baseline),
  // logical pixels with their fractions. The text engine's lock must be held.
  void ShowLayoutLine(PangoLayout* layout, double x, double baseline, ColorRef color);
  bool Prepare();
  bool CopyOrLayOver(const Surface& source, const Rect& src, const Rect& dst, bool copy);

  struct State;
  struct Impl;
  Surface& target_;
  Point origin_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform

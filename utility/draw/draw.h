// Drawing helpers every window uses: text in a rectangle (plain, outlined, shadowed), text at
// a point, rounded and highlight frames, copies and tiles of pictures, colour-keyed and
// masked copies. They draw on a platform::DeviceContext and leave its state (clip, origin,
// font, text colour) as they found it. Call them on the thread that paints.
//
// Text is GBK and ends at its first zero byte, if any. "font or none": a null
// platform::Font draws in the context's current font. Text is always drawn on a transparent
// background. `format` takes platform::TextFormat flags.
#pragma once

#include <string_view>

#include "platform/geometry.h"
#include "platform/gfx/device_context.h"
#include "platform/gfx/font.h"
#include "platform/gfx/surface.h"
#include "utility/draw/picture.h"

namespace Utility {

using platform::ColorRef;
using platform::DeviceContext;
using platform::Font;
using platform::Rect;
using platform::Surface;

// ---- text ------------------------------------------------------------------------------
void DrawTextInRect(DeviceContext& dc, const Font& font, const Rect& rect, unsigned format,
                    std::string_view text, ColorRef color);
// Nine passes in the outline colour with the rectangle moved by (i, j), i and j from 0 to 2,
// then the text colour moved by (1, 1).
void DrawOutlinedText(DeviceContext& dc, const Font& font, unsigned format, std::string_view text,
                      ColorRef textColor, ColorRef outlineColor, const Rect& rect);
// Where a centred, word-broken text stands best in `rect`: the narrowest rectangle, centred
// in `rect` with its top and bottom, in which the text breaks into as many lines as in the
// whole width, so that the lines come out even and the last one holds no lone character.
// `rect` itself for a text that is not centred and word-broken.
Rect BalancedTextRect(DeviceContext& dc, const Font& font, const Rect& rect, unsigned format,
                      std::string_view text);
// Black moved by (1, 1), then the text colour in the rectangle.
void DrawShadowText(DeviceContext& dc, const Font& font, unsigned format, std::string_view text,
                    ColorRef textColor, const Rect& rect);
void DrawTextAt(DeviceContext& dc, int x, int y, std::string_view text, ColorRef color,
                const Font& font);
void DrawOutlinedTextAt(DeviceContext& dc, const Font& font, int x, int y, ColorRef textColor,
                        ColorRef outlineColor, std::string_view text);
void DrawShadowTextAt(DeviceContext& dc, int x, int y, ColorRef textColor, const Font& font,
                      ColorRef shadowColor, int dx, int dy, std::string_view text);
// When the rectangle is not empty: printf-style text, drawn in the context's current font and
// text colour with kFormattedTextFlags.
inline constexpr unsigned kFormattedTextFlags = 0xA834;
void DrawFormattedText(DeviceContext& dc, const Rect& rect, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// ---- frames ----------------------------------------------------------------------------
// 1-pixel frame, solid fill, corners rounded by 5 x 5 ellipses.
void DrawFilledRoundRect(ColorRef frameColor, DeviceContext& dc, ColorRef fillColor, int left,
                         int top, int right, int bottom);
// 1-pixel hollow frame, corners rounded by 5 x 5 ellipses.
void DrawRoundFrame(ColorRef color, DeviceContext& dc, int left, int top, int right, int bottom);
// 2-pixel hollow square frame in kHighlightFrameColor, inside the rectangle.
inline constexpr ColorRef kHighlightFrameColor = platform::MakeRgb(255, 90, 0);
void DrawHighlightFrame(DeviceContext& dc, int left, int top, int right, int bottom);

// ---- copies and tiles ------------------------------------------------------------------
// Plain copies replace the target pixels (no blending).
void DrawBitmapAt(const Surface& bitmap, DeviceContext& dc, int x, int y, int sourceX, int sourceY);
void DrawBitmapPart(DeviceContext& dc, int x, int y, int width, int height, const Surface& bitmap,
                    int sourceX, int sourceY);
// Repeats the bitmap from (x, y) to the right edge (or down to the bottom edge when
// vertical); the last copy is cut to what is left.
void DrawBitmapTiledAlong(DeviceContext& dc, int x, int y, int right, int bottom,
                          const Surface& bitmap, bool vertical);
// Rows of copies from the top-left corner; copies are cut at the right and bottom edges.
void DrawBitmapTiled(const Surface& bitmap, DeviceContext& dc, int left, int top, int right,
                     int bottom);
// The same with the top-left tileWidth x tileHeight of a source surface as the tile.
void TileDCOverRect(DeviceContext& dc, int left, int top, int right, int bottom,
                    const Surface& source, int tileWidth, int tileHeight);
// Tiles blended at constant alpha 255 with the picture's per-pixel alpha.
void AlphaTileImage(const Picture& picture, DeviceContext& dc, int left, int top, int right,
                    int bottom);
void AlphaTileImagePart(const Picture& picture, DeviceContext& dc, int left, int top, int right,
                        int bottom, int sourceLeft, int sourceTop, int sourceRight,
                        int sourceBottom);

// ---- transparent and masked copies -----------------------------------------------------
inline constexpr ColorRef kMagenta = platform::MakeRgb(255, 0, 255);
// Copies leaving out every pixel of colour kMagenta.
void DrawTransparentMagenta(DeviceContext& dc, const Surface& bitmap, int x, int y);
void DrawTransparentMagentaPart(DeviceContext& dc, const Surface& bitmap, int x, int y, int width,
                                int height, int sourceX, int sourceY);
// Copies a source area, stretched when the sizes differ, leaving out the key colour; key 0
// means the colour of the source's pixel (0, 0).
void DrawTransparentKeyed(DeviceContext& dc, int x, int y, int width, int height,
                          const Surface& source, int sourceX, int sourceY, int sourceWidth,
                          int sourceHeight, ColorRef key);
// The same with the key taken as given (0 is black).
void DrawTransparentStretch(DeviceContext& dc, int x, int y, int width, int height,
                            const Surface& source, int sourceX, int sourceY, int sourceWidth,
                            int sourceHeight, ColorRef key);
// Each colour byte of the target becomes (bitmap * m + target * (255 - m)) / 256, m the
// first (blue) byte of the mask pixel.
void BlendThroughMask(DeviceContext& dc, int x, int y, int width, int height, const Surface& bitmap,
                      int sourceX, int sourceY, const Surface& mask, int maskX, int maskY);
// With a mask: BlendThroughMask; else with `transparent`: the magenta copy; else the plain one.
void DrawBitmapEx(DeviceContext& dc, const Surface& bitmap, int x, int y, bool transparent,
                  const Surface* mask);
void DrawBitmapPartEx(DeviceContext& dc, const Surface& bitmap, int x, int y, int width, int height,
                      int sourceX, int sourceY, bool transparent, const Surface* mask);

}  // namespace Utility

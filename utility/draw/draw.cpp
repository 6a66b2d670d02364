/*
 * Text, frame and picture helpers built on DeviceContext calls. Text passed in as a view is cut at
 * its first zero byte, and layered effects are painted from back to front. Area tiling goes
 * through Tile, which cuts the copies at the edges, while the one-way strip runs its own loop.
 * Colour-keyed copies build a temporary surface in KeyedCopy and draw that; the masked copy reads
 * the target back, mixes in memory and writes the result. Nothing is kept between calls, so the
 * helpers can be used in any order.
 */
#include "utility/draw/draw.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/color_channels.h"

namespace Utility {
namespace {

using platform::Point;
using platform::Region;

// Text ends at its first zero byte, as the callers' zero-terminated strings do.
std::string_view UpToZero(std::string_view text) {
  // The result is a view into the caller's bytes and lives only as long as they do: "ab", a zero
  // byte and "cd" give "ab".
  const size_t zero = text.find('\0');
  return zero == std::string_view::npos ? text : text.substr(0, zero);
}

void Pass(DeviceContext& dc, const Font& font, const Rect& rect, unsigned format,
          std::string_view text, ColorRef color) {
  // DrawText gets a local copy, so the caller's rectangle stays as it was whatever the call does
  // to its argument.
  Rect r = rect;
  dc.DrawText(text, font, r, format, color);
}

// A copy of the source area with every pixel of the key colour (alpha not compared) made
// fully transparent.
Surface KeyedCopy(const Surface& source, const Rect& area, uint32_t keyRgb) {
  Surface out(area.Width(), area.Height());
  for (int y = 0; y < area.Height(); ++y)
    for (int x = 0; x < area.Width(); ++x) {
      const uint32_t p = source.PixelAt(area.left + x, area.top + y);
      // A kept pixel gets alpha 255 whatever the source held, since one stored with alpha 0 would
      // otherwise count as transparent. With key 0xFF00FF, 0x00FF00FF becomes 0 and 0x00FF00FE
      // becomes 0xFFFF00FE.
      out.SetPixel(x, y, (p & 0xFFFFFF) == keyRgb ? 0u : (p | 0xFF000000u));
    }
  return out;
}

// A ColorRef has red in its low byte, a surface pixel has it in bits 16 to 23, so a key must be
// converted before it is compared with pixels. MakeRgb(255, 90, 0) gives 0xFF5A00.
uint32_t RgbOf(ColorRef c) {
  return (uint32_t(platform::RedOf(c)) << 16) | (uint32_t(platform::GreenOf(c)) << 8) |
         uint32_t(platform::BlueOf(c));
}

void Tile(DeviceContext& dc, const Surface& source, const Rect& sourceRect, const Rect& area,
          platform::BlitMode mode) {
  const int tw = sourceRect.Width();
  const int th = sourceRect.Height();
  // The size test also guards the loops below: a tile of zero width or height would never advance
  // them.
  if (tw <= 0 || th <= 0 || area.IsEmpty())
    return;
  // Rows from the top while the row start is not below the bottom edge, copies from the left
  // while x is not right of the right edge; each copy cut at the edges.
  for (int y = area.top; y <= area.bottom; y += th) {
    for (int x = area.left; x <= area.right; x += tw) {
      const int w = std::min(tw, area.right - x);
      const int h = std::min(th, area.bottom - y);
      // Both loops include the far edge, where nothing is left to draw. With 10-pixel tiles over 0
      // to 20, x = 20 gives w = 0 and is skipped; over 0 to 25 the widths are 10, 10 and 5.
      if (w <= 0 || h <= 0)
        continue;
      dc.DrawSurface(source, Rect::FromXYWH(sourceRect.left, sourceRect.top, w, h), Point{x, y},
                     255, mode);
    }
  }
}

}  // namespace

void DrawTextInRect(DeviceContext& dc, const Font& font, const Rect& rect, unsigned format,
                    std::string_view text, ColorRef color) {
  Pass(dc, font, rect, format, UpToZero(text), color);
}

void DrawOutlinedText(DeviceContext& dc, const Font& font, unsigned format, std::string_view text,
                      ColorRef textColor, ColorRef outlineColor, const Rect& rect) {
  dc.DrawOutlinedText(UpToZero(text), font, rect, format, textColor, outlineColor);
}

Rect BalancedTextRect(DeviceContext& dc, const Font& font, const Rect& rect, unsigned format,
                      std::string_view text) {
  text = UpToZero(text);
  const unsigned centred = platform::kTextCenter | platform::kTextWordBreak;
  // Both flags must be set, hence the comparison with the whole mask. The search below works on
  // line breaks, which single-line or empty text does not have, and a width below 2 leaves nothing
  // to narrow.
  if ((format & centred) != centred || (format & platform::kTextSingleLine) || text.empty() ||
      rect.Width() < 2)
    return rect;
  // Measures only: with kTextCalcRect the text is laid out at the given width and its height
  // returned, so the colour 0 is never seen. The height stands for the number of lines.
  const auto height = [&](int width) {
    Rect r{rect.left, rect.top, rect.left + width, rect.bottom};
    return dc.DrawText(text, font, r, format | platform::kTextCalcRect, 0);
  };
  // A narrower rectangle never holds fewer lines: the narrowest with the whole width's count.
  const int full = height(rect.Width());
  // Binary search for the smallest width that fits. The text at width high is never taller than at
  // full width, and each width below low has been ruled out, so high is the answer when they meet.
  // This holds only because narrowing never lowers the height.
  int low = 1, high = rect.Width();
  while (low < high) {
    const int middle = (low + high) / 2;
    if (height(middle) <= full)
      high = middle;
    else
      low = middle + 1;
  }
  // Half of the width saved goes to the left side. In a 200-pixel rectangle with a best width of
  // 120, the text starts 40 pixels in; an odd remainder leaves the extra pixel on the right.
  const int left = rect.left + (rect.Width() - high) / 2;
  return Rect{left, rect.top, left + high, rect.bottom};
}

void DrawShadowText(DeviceContext& dc, const Font& font, unsigned format, std::string_view text,
                    ColorRef textColor, const Rect& rect) {
  text = UpToZero(text);
  // The shadow must come first, so that the coloured text covers it where the two overlap.
  Pass(dc, font, rect.Translated(1, 1), format, text, 0);
  Pass(dc, font, rect, format, text, textColor);
}

void DrawTextAt(DeviceContext& dc, int x, int y, std::string_view text, ColorRef color,
                const Font& font) {
  dc.TextOut({x, y}, UpToZero(text), font, color);
}

void DrawOutlinedTextAt(DeviceContext& dc, const Font& font, int x, int y, ColorRef textColor,
                        ColorRef outlineColor, std::string_view text) {
  // The rectangle is only an anchor with no size: kTextNoClip lets the text run out of it, and
  // without that flag it would be clipped away. kTextNoPrefix keeps an ampersand as an ordinary
  // character.
  dc.DrawOutlinedText(UpToZero(text), font, Rect{x, y, x, y},
                      platform::kTextSingleLine | platform::kTextNoPrefix | platform::kTextNoClip,
                      textColor, outlineColor);
}

void DrawShadowTextAt(DeviceContext& dc, int x, int y, ColorRef textColor, const Font& font,
                      ColorRef shadowColor, int dx, int dy, std::string_view text) {
  text = UpToZero(text);
  // The offset may be negative, which puts the shadow above or to the left; the text is still
  // painted last and stays on top.
  dc.TextOut({x + dx, y + dy}, text, font, shadowColor);
  dc.TextOut({x, y}, text, font, textColor);
}

void DrawFormattedText(DeviceContext& dc, const Rect& rect, const char* format, ...) {
  if (rect.IsEmpty())
    return;
  va_list args;
  va_start(args, format);
  va_list copy;
  // The measuring call uses up its argument list, so it gets a copy and the original remains for
  // the second call.
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text;
  if (n > 0) {
    // vsnprintf returns the length without the terminating zero but writes one, so the buffer is a
    // byte longer and trimmed afterwards. For "%d%%" with 50, n is 3 and the buffer 4. When n is
    // negative (a formatting error) the text stays empty.
    text.resize(size_t(n) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(size_t(n));
  }
  va_end(args);
  Rect r = rect;
  dc.DrawText(text, Font(), r, kFormattedTextFlags);
}

void DrawFilledRoundRect(ColorRef frameColor, DeviceContext& dc, ColorRef fillColor, int left,
                         int top, int right, int bottom) {
  DeviceContext::RoundRectStyle style;
  style.hasFill = true;
  style.fill = fillColor;
  style.frame = frameColor;
  dc.RoundRect({left, top, right, bottom}, 5, 5, style);
}

void DrawRoundFrame(ColorRef color, DeviceContext& dc, int left, int top, int right, int bottom) {
  // hasFill is left at its default, unlike in DrawFilledRoundRect, so the inside is not painted.
  DeviceContext::RoundRectStyle style;
  style.frame = color;
  dc.RoundRect({left, top, right, bottom}, 5, 5, style);
}

void DrawHighlightFrame(DeviceContext& dc, int left, int top, int right, int bottom) {
  dc.FrameRect({left, top, right, bottom}, kHighlightFrameColor, 2);
}

void DrawBitmapAt(const Surface& bitmap, DeviceContext& dc, int x, int y, int sourceX,
                  int sourceY) {
  dc.DrawSurface(bitmap, Rect::FromXYWH(sourceX, sourceY, bitmap.Width(), bitmap.Height()),
                 Point{x, y}, 255, platform::BlitMode::kCopy);
}

void DrawBitmapPart(DeviceContext& dc, int x, int y, int width, int height, const Surface& bitmap,
                    int sourceX, int sourceY) {
  dc.DrawSurface(bitmap, Rect::FromXYWH(sourceX, sourceY, width, height), Point{x, y}, 255,
                 platform::BlitMode::kCopy);
}

void DrawBitmapTiledAlong(DeviceContext& dc, int x, int y, int right, int bottom,
                          const Surface& bitmap, bool vertical) {
  const int w = bitmap.Width();
  const int h = bitmap.Height();
  // A zero step would keep the loops below from ending.
  if (w <= 0 || h <= 0)
    return;
  // Only the running direction is cut: a vertical strip ignores right and keeps the full bitmap
  // width, a horizontal one ignores bottom. A 30-pixel bitmap from x = 0 to right = 70 gives
  // widths 30, 30 and 10.
  if (vertical) {
    for (int ty = y; ty < bottom; ty += h)
      DrawBitmapPart(dc, x, ty, w, std::min(h, bottom - ty), bitmap, 0, 0);
  } else {
    for (int tx = x; tx < right; tx += w)
      DrawBitmapPart(dc, tx, y, std::min(w, right - tx), h, bitmap, 0, 0);
  }
}

void DrawBitmapTiled(const Surface& bitmap, DeviceContext& dc, int left, int top, int right,
                     int bottom) {
  Tile(dc, bitmap, bitmap.Bounds(), {left, top, right, bottom}, platform::BlitMode::kCopy);
}

void TileDCOverRect(DeviceContext& dc, int left, int top, int right, int bottom,
                    const Surface& source, int tileWidth, int tileHeight) {
  // A tile size beyond the source is cut to it, and the pattern then repeats at the smaller size:
  // 64 asked of a 50-pixel source steps by 50.
  Tile(dc, source, Rect{0, 0, tileWidth, tileHeight}.Intersected(source.Bounds()),
       {left, top, right, bottom}, platform::BlitMode::kCopy);
}

void AlphaTileImage(const Picture& picture, DeviceContext& dc, int left, int top, int right,
                    int bottom) {
  Tile(dc, picture.surface, picture.Bounds(), {left, top, right, bottom},
       platform::BlitMode::kBlend);
}

void AlphaTileImagePart(const Picture& picture, DeviceContext& dc, int left, int top, int right,
                        int bottom, int sourceLeft, int sourceTop, int sourceRight,
                        int sourceBottom) {
  // The source is given by its edges, not by width and height. A part wholly outside the picture
  // becomes empty, and Tile then draws nothing.
  const Rect part =
      Rect{sourceLeft, sourceTop, sourceRight, sourceBottom}.Intersected(picture.Bounds());
  Tile(dc, picture.surface, part, {left, top, right, bottom}, platform::BlitMode::kBlend);
}

void DrawTransparentMagenta(DeviceContext& dc, const Surface& bitmap, int x, int y) {
  DrawTransparentMagentaPart(dc, bitmap, x, y, bitmap.Width(), bitmap.Height(), 0, 0);
}

void DrawTransparentMagentaPart(DeviceContext& dc, const Surface& bitmap, int x, int y, int width,
                                int height, int sourceX, int sourceY) {
  const Rect area = Rect::FromXYWH(sourceX, sourceY, width, height);
  if (area.IsEmpty())
    return;
  const Surface part = KeyedCopy(bitmap, area, RgbOf(kMagenta));
  dc.DrawSurface(part, part.Bounds(), Point{x, y});
}

void DrawTransparentStretch(DeviceContext& dc, int x, int y, int width, int height,
                            const Surface& source, int sourceX, int sourceY, int sourceWidth,
                            int sourceHeight, ColorRef key) {
  const Rect area = Rect::FromXYWH(sourceX, sourceY, sourceWidth, sourceHeight);
  if (area.IsEmpty() || width <= 0 || height <= 0)
    return;
  // The key is removed before scaling, so the comparison sees the source's exact colours.
  const Surface part = KeyedCopy(source, area, RgbOf(key));
  dc.DrawSurface(part, part.Bounds(), Rect::FromXYWH(x, y, width, height));
}

void DrawTransparentKeyed(DeviceContext& dc, int x, int y, int width, int height,
                          const Surface& source, int sourceX, int sourceY, int sourceWidth,
                          int sourceHeight, ColorRef key) {
  // The sample comes from the corner of the whole source, not of the source area. Black therefore
  // cannot be named as the key here; DrawTransparentStretch takes it as given.
  if (key == 0) {
    const uint32_t p = source.PixelAt(0, 0);
    key = platform::MakeRgb(platform::RedOfArgb(p), platform::GreenOfArgb(p),
                            platform::BlueOfArgb(p));
  }
  DrawTransparentStretch(dc, x, y, width, height, source, sourceX, sourceY, sourceWidth,
                         sourceHeight, key);
}

void BlendThroughMask(DeviceContext& dc, int x, int y, int width, int height, const Surface& bitmap,
                      int sourceX, int sourceY, const Surface& mask, int maskX, int maskY) {
  if (width <= 0 || height <= 0)
    return;
  // Target pixels are read in surface coordinates, while x and y are relative to the context's
  // origin. The origin is added only for reading, because the DrawSurface call at the end takes
  // context coordinates.
  const Point origin = dc.ViewportOrigin();
  const Surface& target = dc.Target();
  Surface blended(width, height);
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i) {
      const uint32_t t = target.PixelAt(origin.x + x + i, origin.y + y + j);
      const uint32_t b = bitmap.PixelAt(sourceX + i, sourceY + j);
      const uint32_t m = mask.PixelAt(maskX + i, maskY + j) & 0xFF;
      // The target's alpha is carried over unmixed; only the three colour bytes pass through the
      // mask.
      uint32_t out = t & 0xFF000000u;
      for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t tb = (t >> shift) & 0xFF;
        const uint32_t bb = (b >> shift) & 0xFF;
        // With bitmap 200, target 100 and mask 128 this is (25600 + 12700) / 256 = 149. The
        // weights add up to 255, so the result stays within a byte and cannot spill into the next
        // channel.
        out |= ((bb * m + tb * (255 - m)) / 256) << shift;
      }
      blended.SetPixel(i, j, out);
    }
  dc.DrawSurface(blended, blended.Bounds(), Point{x, y}, 255, platform::BlitMode::kCopy);
}

void DrawBitmapPartEx(DeviceContext& dc, const Surface& bitmap, int x, int y, int width, int height,
                      int sourceX, int sourceY, bool transparent, const Surface* mask) {
  // A mask wins over transparent. It is read at the same source offset as the bitmap, so it must
  // be laid out like the bitmap.
  if (mask)
    BlendThroughMask(dc, x, y, width, height, bitmap, sourceX, sourceY, *mask, sourceX, sourceY);
  else if (transparent)
    DrawTransparentMagentaPart(dc, bitmap, x, y, width, height, sourceX, sourceY);
  else
    DrawBitmapPart(dc, x, y, width, height, bitmap, sourceX, sourceY);
}

void DrawBitmapEx(DeviceContext& dc, const Surface& bitmap, int x, int y, bool transparent,
                  const Surface* mask) {
  DrawBitmapPartEx(dc, bitmap, x, y, bitmap.Width(), bitmap.Height(), 0, 0, transparent, mask);
}

}  // namespace Utility

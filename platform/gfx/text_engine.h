// The process-wide text engine behind Font and DeviceContext: fontconfig with our
// fonts.conf, one pango font map and context, and a cache of laid-out texts.
// Internal to platform/gfx; other code uses Font and DeviceContext.
//
// Thread-safety: every function here may be called from any thread; the engine serialises
// its use of pango with one lock (Lock()). Layouts returned by GetLayout may only be used
// while that lock is held.
#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace platform {

struct FontImpl {
  std::string face;  // GBK, as created
  int height = 0;
  int weight = 400;
  bool italic = false;
  bool underline = false;
  double pixelSize = 12;
  double lineHeight = 0;                        // pixels a line takes; 0: the drawing face's own
  PangoFontDescription* description = nullptr;  // owned
  uint64_t serial = 0;                          // unique per font, keys the layout cache
  ~FontImpl();
};

namespace text_engine {

// The family name every face falls back to.
inline constexpr const char* kFallbackFamily = "WenQuanYi Micro Hei";

std::unique_lock<std::mutex> Lock();

// Reads the font setup (the system's fontconfig files and ours) on a thread of its own; the
// first use of the engine waits for what is left of it. Once per process; later calls do
// nothing.
void StartEarly();

// Fills description and pixelSize of a font from its face and height. Takes the lock.
void Describe(FontImpl& font);

inline constexpr int kEllipsizeEnd = 1;
inline constexpr int kEllipsizeMiddle = 2;  // a path: its start and its end stay

// How a text is laid out: one cache entry per distinct request.
struct LayoutRequest {
  const FontImpl* font = nullptr;
  std::string_view gbkText;
  int width = -1;     // pixels; -1: no width (no wrapping, no ellipsis)
  int height = -1;    // pixels; -1: no height limit (only used with wrapping + ellipsis)
  bool wrap = false;  // break at words to fit the width
  int ellipsize = 0;  // 0 none; kEllipsizeEnd or kEllipsizeMiddle: "..." there when too wide
  bool singleLine = false;
  bool prefixes = false;  // '&' marks the next character (underlined); "&&" shows '&'
  int alignment = 0;      // 0 left, 1 centre, 2 right (lines within the width)
};

// A layout for the request, from the cache or new. The lock must be held; the layout stays
// valid while it is held.
PangoLayout* GetLayout(const LayoutRequest& request);
// A new layout for the request, not cached: the caller owns it (g_object_unref with the lock
// held). The lock must be held.
PangoLayout* NewLayout(const LayoutRequest& request);
// The same for a text already in UTF-8 on one line, with no width and no prefixes, aligned
// left. The lock must be held.
PangoLayout* NewLayoutOfUtf8(const FontImpl* font, std::string_view utf8);
// How many layouts were made so far (cached or not), for tests that check that a text is
// not laid out again and again.
uint64_t LayoutsMade();

// A layout's glyphs rendered once into an 8-bit coverage mask, kept with the cached layout:
// drawing an unchanged text again is one mask composite instead of a glyph run (the first
// draw of a layout is a glyph run: `direct`, and the mask is made at the second). `x`, `y`:
// the mask's top-left relative to the layout's origin. `direct`: the layout must be drawn
// as a glyph run (its underlines are painted over the glyphs, which one mask cannot give to
// the pixel). Null surface and not direct: nothing to draw. The lock must be held; the mask
// lives as long as the layout.
struct GlyphMask {
  cairo_surface_t* surface = nullptr;
  int x = 0;
  int y = 0;
  bool direct = false;
};
GlyphMask GetGlyphMask(PangoLayout* layout);

// For an outlined text: the glyph mask (made now, even at the first draw) and the mask of
// the outline, the glyphs laid at the nine offsets (0..2, 0..2) in one, two pixels wider and
// higher, with the same top-left (`glyphs.x`, `glyphs.y`). `outline` is null where the glyph
// mask is (a layout drawn as a glyph run, or nothing to draw). Same lock and lifetime as the
// glyph mask.
struct OutlineMasks {
  GlyphMask glyphs;
  cairo_surface_t* outline = nullptr;
};
OutlineMasks GetOutlineMasks(PangoLayout* layout);

// The text's logical size in pixels (rounded up).
void LayoutPixelSize(PangoLayout* layout, int* width, int* height);

// The family of the installed face that a font resolves to (UTF-8). Takes the lock.
std::string ResolvedFamily(const FontImpl& font);

// Path of our fonts.conf that was loaded, empty when the built-in copy was used.
std::string LoadedConfigPath();
// Our fonts.conf as built in (kept equal to platform/gfx/fonts.conf by a test).
std::string_view BuiltInConfig();

}  // namespace text_engine
}  // namespace platform

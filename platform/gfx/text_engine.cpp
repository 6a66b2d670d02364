#include "platform/gfx/text_engine.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/encoding.h"
#include "platform/gfx/line_breaks.h"
#include "platform/process.h"

namespace platform {
namespace text_engine {
namespace {

// A u8 literal keeps the faces in UTF-8, which fontconfig reads, whatever the execution
// character set of the rest of the code.
constexpr char8_t kBuiltInConfig[] =
    u8R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<!-- The skins name Windows faces. They are matched to the CJK face we install. Loaded on top
     of the system's configuration before the first text is drawn. -->
<fontconfig>
  <alias binding="strong">
    <family>微软雅黑</family>
    <prefer><family>WenQuanYi Micro Hei</family></prefer>
  </alias>
  <alias binding="strong">
    <family>Microsoft YaHei</family>
    <prefer><family>WenQuanYi Micro Hei</family></prefer>
  </alias>
  <alias binding="strong">
    <family>宋体</family>
    <prefer><family>WenQuanYi Micro Hei</family></prefer>
  </alias>
  <alias binding="strong">
    <family>SimSun</family>
    <prefer><family>WenQuanYi Micro Hei</family></prefer>
  </alias>
  <alias binding="strong">
    <family>新宋体</family>
    <prefer><family>WenQuanYi Micro Hei</family></prefer>
  </alias>
  <alias binding="strong">
    <family>黑体</family>
    <prefer><family>WenQuanYi Micro Hei</family></prefer>
  </alias>
</fontconfig>
)";

constexpr size_t kMaxCachedLayouts = 2048;

struct Engine {
  std::mutex mutex;
  FcConfig* config = nullptr;
  PangoFontMap* fontMap = nullptr;
  PangoContext* context = nullptr;
  std::string configPath;
  std::map<std::string, double> cellRatio;  // face (UTF-8) -> em size / (ascent + descent)
  std::unordered_map<std::string, PangoLayout*> layouts;
};

// The system's fontconfig setup plus our fonts.conf: the copy next to the program when there
// is one (so an installation can adjust it), else the built-in copy. Our rules go into the
// process's current configuration, the one pango and cairo use by default, so the system's
// setup is read once at start, not twice.
FcConfig* LoadConfig(std::string* loadedPath) {
  FcConfig* config = FcInit() ? FcConfigGetCurrent() : nullptr;
  if (!config) {
    config = FcConfigCreate();
    FcConfigSetCurrent(config);
  }
  const std::string path = ExecutableFolder() + "fonts.conf";
  if (access(path.c_str(), R_OK) == 0 &&
      FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(path.c_str()), FcFalse)) {
    *loadedPath = path;
  } else {
    FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kBuiltInConfig),
                                   FcFalse);
  }
  return config;
}

Engine& Get() {
  static Engine* engine = [] {
    auto* e = new Engine;  // lives as long as the process; pango objects are never torn down
    e->config = LoadConfig(&e->configPath);
    e->fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (!e->fontMap)
      e->fontMap = pango_cairo_font_map_new();
    if (PANGO_IS_FC_FONT_MAP(e->fontMap))
      pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(e->fontMap), e->config);
    e->context = pango_font_map_create_context(e->fontMap);
    cairo_font_options_t* options = cairo_font_options_create();
    // Grey anti-aliasing: surfaces may be layered windows blended over anything, where
    // sub-pixel colour fringes would show.
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(e->context, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(e->context, 96);
    return e;
  }();
  return *engine;
}

std::atomic<uint64_t> nextSerial{1};

// The em size per cell height (ascent + descent) of the Windows faces the skins name, from
// those faces' own metrics. They are seldom installed here, and the face standing in for one
// has other metrics (WenQuanYi Micro Hei's cell is 1.18 em, Microsoft YaHei's 1.32 em, SimSun's
// 1.0 em): sized by its own cell, a text would be wider or narrower than the box made for it
// and wrap elsewhere. So a named face's height gives the named face's em, whatever face
// draws it, and its lines keep the named face's cell height. Faces are GBK, as created.
struct NamedFace {
  const char* gbkFace;
  double emPerCell;
};
const NamedFace kNamedFaces[] = {
    {"微软雅黑", 2048.0 / 2703.0},
    {"Microsoft YaHei", 2048.0 / 2703.0},
    {"宋体", 1.0},
    {"SimSun", 1.0},
    {"新宋体", 1.0},
    {"NSimSun", 1.0},
    {"黑体", 1.0},
    {"SimHei", 1.0},
};

const NamedFace* FindNamedFace(const std::string& gbkFace) {
  for (const NamedFace& f : kNamedFaces)
    if (gbkFace == f.gbkFace)
      return &f;
  return nullptr;
}

// Em size / cell height of a face, measured once.
double CellRatio(Engine& e, const std::string& family) {
  auto it = e.cellRatio.find(family);
  if (it != e.cellRatio.end())
    return it->second;
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, family.c_str());
  pango_font_description_set_absolute_size(d, 1000.0 * PANGO_SCALE);
  double ratio = 1.0;
  if (PangoFont* font = pango_context_load_font(e.context, d)) {
    PangoFontMetrics* m = pango_font_get_metrics(font, nullptr);
    const int cell = pango_font_metrics_get_ascent(m) + pango_font_metrics_get_descent(m);
    if (cell > 0)
      ratio = 1000.0 * PANGO_SCALE / cell;
    pango_font_metrics_unref(m);
    g_object_unref(font);
  }
  pango_font_description_free(d);
  e.cellRatio.emplace(family, ratio);
  return ratio;
}

// Removes the '&' markers: "&&" stays as one '&', "&x" becomes x underlined.
std::string StripPrefixes(const std::string& utf8, PangoAttrList* attrs) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] != '&') {
      out.push_back(utf8[i]);
      continue;
    }
    if (i + 1 >= utf8.size())
      break;
    if (utf8[i + 1] == '&') {
      out.push_back('&');
      ++i;
      continue;
    }
    // Underline the next character (one UTF-8 sequence).
    size_t len = 1;
    const unsigned char c = static_cast<unsigned char>(utf8[i + 1]);
    if (c >= 0xF0)
      len = 4;
    else if (c >= 0xE0)
      len = 3;
    else if (c >= 0xC0)
      len = 2;
    PangoAttribute* a = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
    a->start_index = unsigned(out.size());
    a->end_index = unsigned(out.size() + len);
    pango_attr_list_insert(attrs, a);
  }
  return out;
}

// The request's fields as fixed-width bytes, then the text: distinct requests give distinct
// keys without formatting numbers on every draw.
std::string CacheKey(const LayoutRequest& r, uint64_t serial) {
  const int32_t fields[] = {r.width,      r.height,   r.wrap,      r.ellipsize,
                            r.singleLine, r.prefixes, r.alignment, 0};
  std::string key;
  key.reserve(sizeof serial + sizeof fields + r.gbkText.size());
  key.append(reinterpret_cast<const char*>(&serial), sizeof serial);
  key.append(reinterpret_cast<const char*>(fields), sizeof fields);
  key.append(r.gbkText);
  return key;
}

// The font's own attributes (underline, a line height), then the text.
void SetLayoutText(PangoLayout* layout, const LayoutRequest& r, std::string_view utf8,
                   PangoAttrList* attrs) {
  if (r.font && r.font->underline) {
    PangoAttribute* a = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
    pango_attr_list_insert(attrs, a);  // whole text
  }
  if (r.font && r.font->lineHeight > 0)
    pango_attr_list_insert(attrs, pango_attr_line_height_new_absolute(
                                      int(std::lround(r.font->lineHeight * PANGO_SCALE))));
  pango_layout_set_text(layout, utf8.data(), int(utf8.size()));
  pango_layout_set_attributes(layout, attrs);
  if (r.singleLine)
    pango_layout_set_single_paragraph_mode(layout, TRUE);
}

std::atomic<uint64_t> layoutsMade{0};

}  // namespace

std::unique_lock<std::mutex> Lock() {
  return std::unique_lock<std::mutex>(Get().mutex);
}

void StartEarly() {
  // Get's static waits for the thread when another asks for the engine meanwhile. The
  // thread ends once the setup is read; it is joined when this function's static is
  // destroyed at exit, so that a return from main with the setup half read does not go on
  // to the libraries' own teardown (fontconfig's, pango's) with the thread still in them.
  // (Statics made after this one are destroyed before the join; the thread touches only
  // the engine, which is never destroyed.)
  struct Early {
    std::thread thread{[] { Get(); }};
    ~Early() { thread.join(); }
  };
  try {
    static Early early;
  } catch (const std::system_error&) {
    // No thread to be had: the setup is read at the engine's first use, as without this.
  }
}

std::string LoadedConfigPath() {
  auto lock = Lock();
  return Get().configPath;
}

std::string_view BuiltInConfig() {
  return {reinterpret_cast<const char*>(kBuiltInConfig), sizeof(kBuiltInConfig) - 1};
}

void Describe(FontImpl& font) {
  Engine& e = Get();
  std::lock_guard<std::mutex> lock(e.mutex);
  std::string family = GbkToUtf8(font.face);
  // A family list cannot hold commas inside a name.
  for (char& c : family)
    if (c == ',')
      c = ' ';
  // The requested face first; when it is not installed fontconfig falls through to ours.
  const std::string families =
      family.empty() ? std::string(kFallbackFamily) : family + "," + kFallbackFamily;
  font.lineHeight = 0;
  if (font.height < 0) {
    font.pixelSize = -double(font.height);
  } else if (font.height > 0) {
    if (const NamedFace* named = FindNamedFace(font.face)) {
      font.pixelSize = font.height * named->emPerCell;
      font.lineHeight = font.height;
    } else {
      font.pixelSize = font.height * CellRatio(e, families);
    }
  } else {
    font.pixelSize = 12;
  }
  font.description = pango_font_description_new();
  pango_font_description_set_family(font.description, families.c_str());
  pango_font_description_set_absolute_size(font.description, font.pixelSize * PANGO_SCALE);
  pango_font_description_set_weight(font.description,
                                    PangoWeight(std::clamp(font.weight, 100, 1000)));
  pango_font_description_set_style(font.description,
                                   font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  font.serial = nextSerial++;
}

std::string ResolvedFamily(const FontImpl& font) {
  Engine& e = Get();
  std::lock_guard<std::mutex> lock(e.mutex);
  std::string family;
  if (PangoFont* f = pango_context_load_font(e.context, font.description)) {
    PangoFontDescription* d = pango_font_describe(f);
    if (const char* name = pango_font_description_get_family(d))
      family = name;
    pango_font_description_free(d);
    g_object_unref(f);
  }
  return family;
}

PangoLayout* NewLayout(const LayoutRequest& r) {
  Engine& e = Get();
  ++layoutsMade;
  PangoLayout* layout = pango_layout_new(e.context);
  if (r.font && r.font->description)
    pango_layout_set_font_description(layout, r.font->description);
  PangoAttrList* attrs = pango_attr_list_new();
  std::string text = GbkToUtf8(r.gbkText);
  if (r.singleLine) {
    for (char& c : text)
      if (c == '\r' || c == '\n')
        c = ' ';
  }
  if (r.prefixes)
    text = StripPrefixes(text, attrs);
  SetLayoutText(layout, r, text, attrs);
  pango_attr_list_unref(attrs);
  if (r.width >= 0 && (r.wrap || r.ellipsize)) {
    pango_layout_set_width(layout, r.width * PANGO_SCALE);
    if (r.wrap)
      pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    if (r.ellipsize) {
      pango_layout_set_ellipsize(
          layout, r.ellipsize == kEllipsizeMiddle ? PANGO_ELLIPSIZE_MIDDLE : PANGO_ELLIPSIZE_END);
      if (r.wrap && !r.singleLine && r.height >= 0)
        pango_layout_set_height(layout, r.height * PANGO_SCALE);
      else
        pango_layout_set_height(layout, -1);  // one line per paragraph
    }
  }
  if (r.wrap && r.width >= 0 && !r.ellipsize)
    PreferReadableBreaks(layout);
  pango_layout_set_alignment(layout, r.alignment == 1   ? PANGO_ALIGN_CENTER
                                     : r.alignment == 2 ? PANGO_ALIGN_RIGHT
                                                        : PANGO_ALIGN_LEFT);
  return layout;
}

PangoLayout* NewLayoutOfUtf8(const FontImpl* font, std::string_view utf8) {
  ++layoutsMade;
  PangoLayout* layout = pango_layout_new(Get().context);
  if (font && font->description)
    pango_layout_set_font_description(layout, font->description);
  PangoAttrList* attrs = pango_attr_list_new();
  LayoutRequest r;
  r.font = font;
  r.singleLine = true;
  SetLayoutText(layout, r, utf8, attrs);
  pango_attr_list_unref(attrs);
  return layout;
}

uint64_t LayoutsMade() {
  return layoutsMade.load(std::memory_order_relaxed);
}

PangoLayout* GetLayout(const LayoutRequest& r) {
  Engine& e = Get();
  const std::string key = CacheKey(r, r.font ? r.font->serial : 0);
  auto it = e.layouts.find(key);
  if (it != e.layouts.end())
    return it->second;
  if (e.layouts.size() >= kMaxCachedLayouts) {
    for (auto& [k, layout] : e.layouts)
      g_object_unref(layout);
    e.layouts.clear();
  }
  PangoLayout* layout = NewLayout(r);
  e.layouts.emplace(key, layout);
  return layout;
}

namespace {

// Glyph images may reach a little past the ink extents the font reports (hinting,
// anti-aliasing): the mask keeps a margin so that nothing is cut.
constexpr int kMaskMargin = 2;
// The widest and highest mask: cairo makes no larger picture (it comes back in an error
// state), and the outline's mask is two pixels more.
constexpr int kMaxMaskSide = 32767 - 2;
constexpr char kMaskKey[] = "gamecentre-glyph-mask";
constexpr char kDrawnOnceKey[] = "gamecentre-drawn-once";
constexpr char kOutlineKey[] = "gamecentre-outline-mask";

bool HasUnderline(PangoLayout* layout) {
  PangoAttrList* attrs = pango_layout_get_attributes(layout);
  if (!attrs)
    return false;
  GSList* list = pango_attr_list_get_attributes(attrs);
  bool found = false;
  for (GSList* it = list; it; it = it->next)
    found = found || static_cast<PangoAttribute*>(it->data)->klass->type == PANGO_ATTR_UNDERLINE;
  g_slist_free_full(list, reinterpret_cast<GDestroyNotify>(pango_attribute_destroy));
  return found;
}

// The part of a rendered mask that has coverage (compositing cost follows the mask's area);
// moves `x`, `y` along. Takes the surface; null when nothing was covered.
cairo_surface_t* TrimToInk(cairo_surface_t* mask, int* x, int* y) {
  const unsigned char* data = cairo_image_surface_get_data(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  const int width = cairo_image_surface_get_width(mask);
  const int height = cairo_image_surface_get_height(mask);
  int left = width, top = height, right = 0, bottom = 0;
  for (int row = 0; row < height; ++row) {
    const unsigned char* line = data + size_t(row) * size_t(stride);
    for (int col = 0; col < width; ++col) {
      if (line[col]) {
        left = std::min(left, col);
        right = std::max(right, col + 1);
        top = std::min(top, row);
        bottom = row + 1;
      }
    }
  }
  if (left == 0 && top == 0 && right == width && bottom == height)
    return mask;
  cairo_surface_t* trimmed = nullptr;
  if (right > left && bottom > top) {
    trimmed = cairo_image_surface_create(CAIRO_FORMAT_A8, right - left, bottom - top);
    unsigned char* to = cairo_image_surface_get_data(trimmed);
    const int toStride = cairo_image_surface_get_stride(trimmed);
    for (int row = top; row < bottom; ++row)
      std::memcpy(to + size_t(row - top) * size_t(toStride),
                  data + size_t(row) * size_t(stride) + left, size_t(right - left));
    cairo_surface_mark_dirty(trimmed);
    *x += left;
    *y += top;
  }
  cairo_surface_destroy(mask);
  return trimmed;
}

void FreeMask(gpointer data) {
  auto* mask = static_cast<GlyphMask*>(data);
  if (mask->surface)
    cairo_surface_destroy(mask->surface);
  delete mask;
}

}  // namespace

namespace {

// The layout's glyph mask, made now when it does not exist yet.
GlyphMask MakeGlyphMask(PangoLayout* layout) {
  if (auto* known = static_cast<GlyphMask*>(g_object_get_data(G_OBJECT(layout), kMaskKey)))
    return *known;
  auto* mask = new GlyphMask;
  PangoRectangle ink;
  pango_layout_get_pixel_extents(layout, &ink, nullptr);
  if (HasUnderline(layout) || ink.width + 2 * kMaskMargin > kMaxMaskSide ||
      ink.height + 2 * kMaskMargin > kMaxMaskSide) {
    // A text wider than a cairo picture can be (a long pasted line) has no mask either: it
    // stays a glyph run, which cairo clips to what shows.
    mask->direct = true;
  } else if (ink.width > 0 && ink.height > 0) {
    mask->x = ink.x - kMaskMargin;
    mask->y = ink.y - kMaskMargin;
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_A8, ink.width + 2 * kMaskMargin, ink.height + 2 * kMaskMargin);
    cairo_t* cr = cairo_create(surface);
    // The same glyph run a drawing context would send, with the same rounding of glyph
    // positions (the offset is whole pixels), so composing the mask in the text's colour
    // gives the pixels of drawing the glyphs directly.
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_move_to(cr, -mask->x, -mask->y);
    pango_cairo_show_layout(cr, layout);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    mask->surface = TrimToInk(surface, &mask->x, &mask->y);
  }
  g_object_set_data_full(G_OBJECT(layout), kMaskKey, mask, FreeMask);
  return *mask;
}

// a * b / 255 rounded, as pixman multiplies 8-bit values.
inline unsigned MulUn8(unsigned a, unsigned b) {
  const unsigned t = a * b + 0x80;
  return ((t >> 8) + t) >> 8;
}

// The coverage of a glyph mask drawn at the nine offsets (0..2, 0..2): one pixel wider on
// every side than the glyphs, each offset laid over the others as "over" lays one pass of
// a colour over the last: what stays uncovered is the product of what each pass leaves
// uncovered. The product runs down the columns (three rows), then along the rows (three
// columns), so each pixel costs four multiplications and no branch.
cairo_surface_t* SpreadMask(cairo_surface_t* glyphs) {
  const int w = cairo_image_surface_get_width(glyphs);
  const int h = cairo_image_surface_get_height(glyphs);
  const int stride = cairo_image_surface_get_stride(glyphs);
  const unsigned char* from = cairo_image_surface_get_data(glyphs);
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_A8, w + 2, h + 2);
  unsigned char* to = cairo_image_surface_get_data(out);
  const int outStride = cairo_image_surface_get_stride(out);
  // What a row of glyphs leaves uncovered, with two rows of nothing above and below.
  auto uncovered = [&](int y, int x) -> unsigned {
    return y < 0 || y >= h ? 255u : 255u - from[size_t(y) * size_t(stride) + size_t(x)];
  };
  // The column products of one output row, two columns of nothing at each end.
  std::vector<unsigned> columns(size_t(w) + 4, 255u);
  for (int y = 0; y < h + 2; ++y) {
    for (int x = 0; x < w; ++x)
      columns[size_t(x) + 2] =
          MulUn8(MulUn8(uncovered(y, x), uncovered(y - 1, x)), uncovered(y - 2, x));
    unsigned char* line = to + size_t(y) * size_t(outStride);
    for (int x = 0; x < w + 2; ++x) {
      const unsigned left =
          MulUn8(MulUn8(columns[size_t(x) + 2], columns[size_t(x) + 1]), columns[size_t(x)]);
      line[x] = static_cast<unsigned char>(255u - left);
    }
  }
  cairo_surface_mark_dirty(out);
  return out;
}

void FreeSurface(gpointer data) {
  cairo_surface_destroy(static_cast<cairo_surface_t*>(data));
}

}  // namespace

GlyphMask GetGlyphMask(PangoLayout* layout) {
  if (auto* known = static_cast<GlyphMask*>(g_object_get_data(G_OBJECT(layout), kMaskKey)))
    return *known;
  // A text drawn once (a changing figure) is cheaper as a glyph run than as mask plus
  // composite: the mask is made when the layout is drawn the second time.
  auto* drawnOnce = g_object_get_data(G_OBJECT(layout), kDrawnOnceKey);
  if (!drawnOnce) {
    g_object_set_data(G_OBJECT(layout), kDrawnOnceKey, layout);
    GlyphMask direct;
    direct.direct = true;
    return direct;
  }
  return MakeGlyphMask(layout);
}

OutlineMasks GetOutlineMasks(PangoLayout* layout) {
  OutlineMasks masks;
  masks.glyphs = MakeGlyphMask(layout);
  if (masks.glyphs.direct || !masks.glyphs.surface)
    return masks;
  auto* outline = static_cast<cairo_surface_t*>(g_object_get_data(G_OBJECT(layout), kOutlineKey));
  if (!outline) {
    outline = SpreadMask(masks.glyphs.surface);
    g_object_set_data_full(G_OBJECT(layout), kOutlineKey, outline, FreeSurface);
  }
  masks.outline = outline;
  return masks;
}

void LayoutPixelSize(PangoLayout* layout, int* width, int* height) {
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  *width = PANGO_PIXELS_CEIL(logical.width);
  *height = PANGO_PIXELS_CEIL(logical.height);
}

}  // namespace text_engine

FontImpl::~FontImpl() {
  if (description)
    pango_font_description_free(description);
}

}  // namespace platform

#include "platform/gfx/text_layout.h"

#include <pango/pango.h>

#include <algorithm>

#include "platform/encoding.h"
#include "platform/gfx/device_context.h"
#include "platform/gfx/text_engine.h"
#include "platform/ui/edit_text.h"

namespace platform {

namespace {

// Characters laid out beyond each side of the area drawn: the glyphs whose ink reaches
// into it from outside (overhangs), and the neighbours that kern with those at its edges.
constexpr size_t kContextChars = 8;
// Drawings kept: the lines a tall field shows at once.
constexpr size_t kKeptDrawings = 64;

constexpr char kReplacement[] = "\xEF\xBF\xBD";

size_t Utf8Length(unsigned char lead) {
  return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

size_t Utf8Count(std::string_view utf8) {
  size_t count = 0;
  for (size_t i = 0; i < utf8.size(); i += Utf8Length(static_cast<unsigned char>(utf8[i])))
    ++count;
  return count;
}

// The text in UTF-8 with one character for each of its GBK characters (`starts`: their
// offsets, then the size), which the conversion of the whole text gives unless a broken
// sequence falls apart into several; then each character is converted alone.
std::string OneForOne(const std::string& gbk, const std::vector<uint32_t>& starts) {
  const size_t count = starts.size() - 1;
  std::string utf8 = GbkToUtf8(gbk);
  if (Utf8Count(utf8) == count)
    return utf8;
  utf8.clear();
  for (size_t c = 0; c < count; ++c) {
    std::string one = GbkToUtf8(std::string_view(gbk).substr(starts[c], starts[c + 1] - starts[c]));
    utf8 += Utf8Count(one) == 1 ? one : kReplacement;
  }
  return utf8;
}

}  // namespace

TextLayout::~TextLayout() {
  ForgetDrawn();
}

void TextLayout::ForgetDrawn() const {
  if (drawn_.empty())
    return;
  auto lock = text_engine::Lock();
  for (const Drawn& d : drawn_)
    g_object_unref(d.layout);
  drawn_.clear();
}

int TextLayout::Pixels(int64_t units) {
  return int(units >= 0 ? (units + PANGO_SCALE - 1) / PANGO_SCALE : -(-units / PANGO_SCALE));
}

void TextLayout::Lay(const Font& font, const Text& text) {
  ForgetDrawn();
  font_ = font ? font : Font::Default();
  gbk_.assign(text.gbk);
  mask_ = text.mask;
  starts_.clear();
  for (size_t i = 0; i < gbk_.size(); i += GbkCharLength(gbk_, i))
    starts_.push_back(uint32_t(i));
  const size_t count = starts_.size();
  starts_.push_back(uint32_t(gbk_.size()));
  auto isLineFeed = [&](size_t c) { return text.lineFeeds && gbk_[starts_[c]] == '\n'; };
  lineChars_.assign(1, 0);
  for (size_t c = 0; c < count; ++c)
    if (isLineFeed(c))
      lineChars_.push_back(uint32_t(c + 1));

  // What pango lays out: the text shown, a character for each character, where a line
  // break that is not one shows as a blank (as a drawing on one line shows it).
  const std::string maskUtf8 = mask_ ? GbkToUtf8(std::string(1, mask_)) : std::string();
  const std::string shown = mask_ ? std::string() : OneForOne(gbk_, starts_);
  std::string laid;
  laid.reserve(mask_ ? count * maskUtf8.size() : shown.size());
  std::vector<uint32_t> laidStarts(count + 1);
  for (size_t c = 0, from = 0; c < count; ++c) {
    laidStarts[c] = uint32_t(laid.size());
    if (isLineFeed(c)) {
      laid += '\n';
      from += mask_ ? 0 : 1;
      continue;
    }
    if (mask_) {
      laid += maskUtf8;
      continue;
    }
    const size_t length = Utf8Length(static_cast<unsigned char>(shown[from]));
    const char ch = shown[from];
    laid += length == 1 && (ch == '\r' || ch == '\n')
                ? std::string_view(" ")
                : std::string_view(shown).substr(from, length);
    from += length;
  }
  laidStarts[count] = uint32_t(laid.size());

  // Each character's advance from the glyph runs of the whole text, then each boundary's x
  // from the start of its line.
  std::vector<int> widths(count, 0);
  baselines_.assign(lineChars_.size(), 0);
  {
    auto lock = text_engine::Lock();
    PangoLayout* layout = text_engine::NewLayoutOfUtf8(font_.Impl(), laid, !text.lineFeeds);
    size_t line = 0;
    for (GSList* l = pango_layout_get_lines_readonly(layout); l; l = l->next) {
      auto* row = static_cast<PangoLayoutLine*>(l->data);
      for (GSList* r = row->runs; r; r = r->next) {
        auto* run = static_cast<PangoGlyphItem*>(r->data);
        const size_t c = size_t(std::upper_bound(laidStarts.begin(), laidStarts.end(),
                                                 uint32_t(run->item->offset)) -
                                laidStarts.begin()) -
                         1;
        if (c + size_t(run->item->num_chars) <= count)
          pango_glyph_item_get_logical_widths(run, laid.c_str(), widths.data() + c);
      }
      // Every line of the text starts a line of pango's, which may break it further at a
      // separator of its own: the base line is that of the line's first part.
      const uint32_t start = uint32_t(row->start_index);
      while (line < lineChars_.size() && laidStarts[lineChars_[line]] < start)
        ++line;
      if (line < lineChars_.size() && laidStarts[lineChars_[line]] == start) {
        PangoRectangle logical;
        pango_layout_line_get_extents(row, nullptr, &logical);
        baselines_[line] = -logical.y;
      }
    }
    g_object_unref(layout);
  }
  x_.assign(count + 1, 0);
  for (size_t c = 0; c < count; ++c)
    x_[c + 1] = isLineFeed(c) ? 0 : x_[c] + widths[c];
}

size_t TextLayout::CharAt(size_t offset) const {
  return size_t(std::upper_bound(starts_.begin(), starts_.end(), uint32_t(offset)) -
                starts_.begin()) -
         1;
}

size_t TextLayout::LineOf(size_t offset) const {
  const size_t c = CharAt(std::min(offset, gbk_.size()));
  return size_t(std::upper_bound(lineChars_.begin(), lineChars_.end(), uint32_t(c)) -
                lineChars_.begin()) -
         1;
}

int TextLayout::XOf(size_t offset) const {
  return Pixels(x_[CharAt(std::min(offset, gbk_.size()))]);
}

size_t TextLayout::OffsetAt(size_t line, int x) const {
  const size_t first = lineChars_[line], last = LastChar(line);
  // The boundaries' pixels rise along the line: the nearest is the first at or right of x,
  // or the one before it, taken back to the first boundary at its pixel.
  const auto begin = x_.begin() + long(first), end = x_.begin() + long(last) + 1;
  const size_t right = size_t(
      std::lower_bound(begin, end, x, [](int64_t units, int px) { return Pixels(units) < px; }) -
      x_.begin());
  size_t best = right;
  if (right == last + 1 || (right > first && x - Pixels(x_[right - 1]) <= Pixels(x_[right]) - x)) {
    best = right - 1;
    while (best > first && Pixels(x_[best - 1]) == Pixels(x_[best]))
      --best;
  }
  return starts_[best];
}

void TextLayout::Draw(DeviceContext& dc, size_t line, Point at, ColorRef color) const {
  const Rect clip = dc.ClipBounds();
  if (clip.IsEmpty())
    return;
  const size_t first = lineChars_[line], last = LastChar(line);
  const int64_t left = int64_t(clip.left - at.x) * PANGO_SCALE;
  const int64_t right = int64_t(clip.right - at.x) * PANGO_SCALE;
  const auto begin = x_.begin() + long(first), end = x_.begin() + long(last) + 1;
  // The character reaching into the area from its left, the first boundary past its right.
  size_t from = size_t(std::upper_bound(begin, end, left) - x_.begin());
  from = from > first ? from - 1 : first;
  size_t to = size_t(std::lower_bound(begin, end, right) - x_.begin());
  from = from > first + kContextChars ? from - kContextChars : first;
  to = std::min(last, to + kContextChars);
  if (from >= to)
    return;
  auto lock = text_engine::Lock();
  auto known = std::find_if(drawn_.begin(), drawn_.end(),
                            [&](const Drawn& d) { return d.first == from && d.end == to; });
  if (known != drawn_.end()) {
    std::rotate(known, known + 1, drawn_.end());
  } else {
    if (drawn_.size() >= kKeptDrawings) {
      g_object_unref(drawn_.front().layout);
      drawn_.erase(drawn_.begin());
    }
    const std::string part = mask_ ? std::string(to - from, mask_)
                                   : gbk_.substr(starts_[from], starts_[to] - starts_[from]);
    text_engine::LayoutRequest request;
    request.font = font_.Impl();
    request.gbkText = part;
    request.singleLine = true;
    drawn_.push_back({from, to, text_engine::NewLayout(request)});
  }
  dc.ShowLayoutLine(drawn_.back().layout,
                    double(int64_t(at.x) * PANGO_SCALE + x_[from]) / PANGO_SCALE,
                    at.y + double(baselines_[line]) / PANGO_SCALE, color);
}

uint64_t TextLayoutsMade() {
  return text_engine::LayoutsMade();
}

}  // namespace platform

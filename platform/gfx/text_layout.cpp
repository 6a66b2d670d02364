#include "platform/gfx/text_layout.h"

#include <pango/pango.h>

#include <algorithm>
#include <string_view>

#include "platform/encoding.h"
#include "platform/gfx/device_context.h"
#include "platform/gfx/text_engine.h"
#include "platform/process_memory.h"
#include "platform/ui/edit_text.h"

namespace platform {

namespace {

// Characters laid out beyond each side of the area drawn: the glyphs whose ink reaches
// into it from outside (overhangs), and the neighbours that kern with those at its edges.
constexpr size_t kContextChars = 8;
// Drawings kept: the lines a tall field shows at once.
constexpr size_t kKeptDrawings = 64;
// Pieces of a line laid out apart: about one in so many places a piece may end at does, the
// few characters before it deciding; none is longer than the longest.
constexpr uint32_t kPieceSpacing = 128;
constexpr size_t kEndWindow = 3;
constexpr size_t kLongestPiece = 2048;
// Bytes of text whose letting go is worth handing freed memory back for.
constexpr size_t kLongText = 256 * 1024;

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
  const Font laidFont = font ? font : Font::Default();
  if (!(laidFont == font_))
    pieces_.clear();
  font_ = laidFont;
  const size_t before = gbk_.size();
  // Made anew, not refilled: a short text after a long one keeps none of the long one's room.
  gbk_ = std::string(text.gbk);
  mask_ = text.mask;
  lineFeeds_ = text.lineFeeds;
  std::vector<uint32_t> starts;
  starts.reserve(gbk_.size() + 1);  // at most a character a byte
  for (size_t i = 0; i < gbk_.size(); i += GbkCharLength(gbk_, i))
    starts.push_back(uint32_t(i));
  const size_t count = starts.size();
  starts.push_back(uint32_t(gbk_.size()));
  starts_ = std::move(starts);
  lineChars_ = std::vector<uint32_t>(1, 0);
  for (size_t c = 0; c < count; ++c)
    if (IsLineFeed(c))
      lineChars_.push_back(uint32_t(c + 1));

  // What pango lays out: the text shown, a character for each character, where a line
  // break that does not end a line shows as a blank (as a drawing on one line shows it).
  std::string laid;
  if (mask_) {
    const std::string mask = GbkToUtf8(std::string(1, mask_));
    laid.reserve(count * mask.size());
    for (size_t c = 0; c < count; ++c)
      laid += IsLineFeed(c) ? std::string_view("\n") : std::string_view(mask);
  } else {
    laid = OneForOne(gbk_, starts_);
    for (char& ch : laid)
      if (ch == '\r' || (ch == '\n' && !lineFeeds_))
        ch = ' ';
  }
  std::vector<uint32_t> laidStarts;
  laidStarts.reserve(count + 1);
  for (size_t i = 0; i < laid.size(); i += Utf8Length(static_cast<unsigned char>(laid[i])))
    laidStarts.push_back(uint32_t(i));
  laidStarts.push_back(uint32_t(laid.size()));

  // Each line in pieces, each piece's advances laid out once for as long as a text holds it
  // (a change lays out again only the pieces it touched), then each boundary's x from the
  // start of its line. A line's base line is its lowest piece's, as a line laid out whole
  // takes the lowest of its runs'.
  ++laidCount_;
  x_ = std::vector<int64_t>(count + 1, 0);
  baselines_ = std::vector<int>(lineChars_.size(), 0);
  for (size_t line = 0; line < lineChars_.size(); ++line) {
    const size_t last = LastChar(line);
    for (size_t first = lineChars_[line]; first < last;) {
      const size_t end = PieceEnd(first, last);
      const Piece& piece = PieceOf(
          std::string_view(laid).substr(laidStarts[first], laidStarts[end] - laidStarts[first]));
      baselines_[line] = std::max(baselines_[line], piece.baseline);
      for (size_t c = first; c < end; ++c)
        x_[c + 1] = x_[c] + piece.widths[c - first];
      first = end;
    }
  }
  std::erase_if(pieces_, [&](const auto& entry) { return entry.second.used != laidCount_; });
  // A long text let go of leaves much freed memory behind (its pieces, their conversions),
  // which the allocator would keep.
  if (before >= kLongText && gbk_.size() < before / 4)
    ReturnFreeMemory();
}

bool TextLayout::IsLineFeed(size_t c) const {
  return lineFeeds_ && gbk_[starts_[c]] == '\n';
}

size_t TextLayout::PieceEnd(size_t first, size_t last) const {
  // A piece ends after a blank or a Chinese character (which no font kerns with what
  // follows), where the few characters before the end say so: the ends depend on the text
  // around them only, so a change moves no end beyond the next one. A text with no such
  // place is cut at a length.
  for (size_t c = first; c < last; ++c) {
    if (c + 1 - first >= kLongestPiece)
      return c + 1;
    const auto lead = static_cast<unsigned char>(gbk_[starts_[c]]);
    const size_t bytes = starts_[c + 1] - starts_[c];
    const bool breaks = lead == ' ' || (bytes == 2 && (lead <= 0xA0 || lead >= 0xAA));
    if (!breaks)
      continue;
    uint32_t hash = 2166136261u;  // FNV-1a over the last characters' bytes
    for (size_t i = starts_[c >= kEndWindow ? c - kEndWindow : 0]; i < starts_[c + 1]; ++i)
      hash = (hash ^ static_cast<unsigned char>(gbk_[i])) * 16777619u;
    if (hash % kPieceSpacing == 0)
      return c + 1;
  }
  return last;
}

const TextLayout::Piece& TextLayout::PieceOf(std::string_view utf8) {
  auto [it, made] = pieces_.try_emplace(std::string(utf8));
  Piece& piece = it->second;
  piece.used = laidCount_;
  if (!made)
    return piece;
  std::vector<uint32_t> starts;
  for (size_t i = 0; i < utf8.size(); i += Utf8Length(static_cast<unsigned char>(utf8[i])))
    starts.push_back(uint32_t(i));
  piece.widths.assign(starts.size(), 0);
  auto lock = text_engine::Lock();
  PangoLayout* layout = text_engine::NewLayoutOfUtf8(font_.Impl(), it->first);
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
  for (GSList* r = line ? line->runs : nullptr; r; r = r->next) {
    auto* run = static_cast<PangoGlyphItem*>(r->data);
    const size_t c =
        size_t(std::upper_bound(starts.begin(), starts.end(), uint32_t(run->item->offset)) -
               starts.begin()) -
        1;
    if (c + size_t(run->item->num_chars) <= starts.size())
      pango_glyph_item_get_logical_widths(run, it->first.c_str(), piece.widths.data() + c);
  }
  piece.baseline = pango_layout_get_baseline(layout);
  g_object_unref(layout);
  return piece;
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

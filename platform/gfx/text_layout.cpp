#include "platform/gfx/text_layout.h"

#include <pango/pango.h>

#include <algorithm>
#include <array>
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
// Pieces of a line laid out apart: a piece ends where a hash of the few dozen bytes before a
// boundary has its top bits clear (about one boundary in 256), so where pieces end depends on
// the text around each end only and an edit moves no end but those near it. A piece is at
// least kShortestPiece characters (a text repeating a short run, whose every period would
// be an end, gives pieces of that length; the same pieces, laid out once) and at most
// kLongestPiece where no end falls (then the next end found puts the pieces back in step),
// or where the next character is a combining mark, twice that (a run of marks with no base).
constexpr int kEndBits = 8;
constexpr size_t kShortestPiece = 32;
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

// A random number for each byte, the hash's table: each byte's bits move up one place with
// each byte after it, so after 64 bytes none is left and the hash depends on the last 64 bytes.
constexpr std::array<uint64_t, 256> kGear = [] {
  std::array<uint64_t, 256> gear{};
  uint64_t state = 0x9E3779B97F4A7C15u;
  for (uint64_t& g : gear) {  // splitmix64
    uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    g = z ^ (z >> 31);
  }
  return gear;
}();

// A character the shaper places on or joins to the one before it: a piece never starts with
// one (laid out alone it would stand apart, on a dotted circle).
bool JoinsThePrevious(gunichar c) {
  return g_unichar_ismark(c) || c == 0x200D || c == 0x200C;  // marks, the joiners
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
  // break that does not end a line shows as a blank (as a drawing on one line shows it). The
  // drawings are made from it too, so what is drawn stands where the positions say.
  laid_ = std::string();  // made anew, as the text
  if (mask_) {
    const std::string mask = GbkToUtf8(std::string(1, mask_));
    laid_.reserve(count * mask.size());
    for (size_t c = 0; c < count; ++c)
      laid_ += IsLineFeed(c) ? std::string_view("\n") : std::string_view(mask);
  } else {
    laid_ = OneForOne(gbk_, starts_);
    laid_.shrink_to_fit();  // kept: without the room the conversion made for the worst case
    for (char& ch : laid_)
      if (ch == '\r' || (ch == '\n' && !lineFeeds_))
        ch = ' ';
  }
  laidStarts_ = std::vector<uint32_t>();
  laidStarts_.reserve(count + 1);
  for (size_t i = 0; i < laid_.size(); i += Utf8Length(static_cast<unsigned char>(laid_[i])))
    laidStarts_.push_back(uint32_t(i));
  laidStarts_.push_back(uint32_t(laid_.size()));

  // Each line in pieces, each piece's advances laid out once for as long as a text holds it
  // (a change lays out again only the pieces it touched), then each boundary's x from the
  // start of its line. A line's base line is its lowest piece's, as a line laid out whole
  // takes the lowest of its runs'.
  ++laidCount_;
  x_ = std::vector<int64_t>(count + 1, 0);
  baselines_ = std::vector<int>(lineChars_.size(), 0);
  for (size_t line = 0; line < lineChars_.size(); ++line) {
    const size_t last = LastChar(line);
    uint64_t hash = 0;
    for (size_t first = lineChars_[line], c = first; c < last; ++c) {
      for (size_t i = laidStarts_[c]; i < laidStarts_[c + 1]; ++i)
        hash = (hash << 1) + kGear[static_cast<unsigned char>(laid_[i])];
      const size_t length = c + 1 - first;
      const bool ends =
          c + 1 == last || length >= 2 * kLongestPiece ||
          (!JoinsThePrevious(g_utf8_get_char(laid_.c_str() + laidStarts_[c + 1])) &&
           (length >= kLongestPiece || (length >= kShortestPiece && hash >> (64 - kEndBits) == 0)));
      if (!ends)
        continue;
      const Piece& piece = PieceOf(line, first, c + 1);
      baselines_[line] = std::max(baselines_[line], piece.baseline);
      for (size_t k = first; k <= c; ++k)
        x_[k + 1] = x_[k] + piece.widths[k - first];
      first = c + 1;
    }
  }
  // Every character's offset in the shown text is wanted while laying out only; the
  // drawings find theirs from every kMarkEvery-th's (a megabyte's would hold megabytes).
  laidMarks_ = std::vector<uint32_t>();
  laidMarks_.reserve(count / kMarkEvery + 1);
  for (size_t c = 0; c <= count; c += kMarkEvery)
    laidMarks_.push_back(laidStarts_[c]);
  laidStarts_ = std::vector<uint32_t>();
  std::erase_if(pieces_, [&](const auto& entry) { return entry.second.used != laidCount_; });
  // A long text let go of leaves much freed memory behind (its pieces, their conversions),
  // which the allocator would keep.
  if (before >= kLongText && gbk_.size() < before / 4)
    ReturnFreeMemory();
}

bool TextLayout::IsLineFeed(size_t c) const {
  return lineFeeds_ && gbk_[starts_[c]] == '\n';
}

const TextLayout::Piece& TextLayout::PieceOf(size_t line, size_t first, size_t end) {
  // The piece is laid out with the character on each side of it in its line: a pair the font
  // kerns or joins across an end keeps its advances (the first character's advance holds the
  // kerning; a ligature's advance is shared out between its characters alike in both pieces).
  // The key says which neighbours the text holds.
  const bool before = first > lineChars_[line], after = end < LastChar(line);
  const size_t from = laidStarts_[before ? first - 1 : first];
  const size_t to = laidStarts_[after ? end + 1 : end];
  std::string key(1, char('0' + int(before) + 2 * int(after)));
  key.append(laid_, from, to - from);
  auto [it, made] = pieces_.try_emplace(std::move(key));
  Piece& piece = it->second;
  piece.used = laidCount_;
  if (!made)
    return piece;
  const std::string_view utf8 = std::string_view(it->first).substr(1);
  std::vector<uint32_t> starts;
  for (size_t i = 0; i < utf8.size(); i += Utf8Length(static_cast<unsigned char>(utf8[i])))
    starts.push_back(uint32_t(i));
  std::vector<int> widths(starts.size(), 0);
  auto lock = text_engine::Lock();
  PangoLayout* layout = text_engine::NewLayoutOfUtf8(font_.Impl(), utf8);
  PangoLayoutLine* pangoLine = pango_layout_get_line_readonly(layout, 0);
  for (GSList* r = pangoLine ? pangoLine->runs : nullptr; r; r = r->next) {
    auto* run = static_cast<PangoGlyphItem*>(r->data);
    const size_t c =
        size_t(std::upper_bound(starts.begin(), starts.end(), uint32_t(run->item->offset)) -
               starts.begin()) -
        1;
    if (c + size_t(run->item->num_chars) <= starts.size())
      pango_glyph_item_get_logical_widths(run, utf8.data(), widths.data() + c);
  }
  piece.widths.assign(widths.begin() + (before ? 1 : 0),
                      widths.begin() + (before ? 1 : 0) + long(end - first));
  piece.baseline = pango_layout_get_baseline(layout);
  g_object_unref(layout);
  return piece;
}

size_t TextLayout::LaidOffset(size_t c) const {
  size_t i = laidMarks_[c / kMarkEvery];
  for (size_t k = c - c % kMarkEvery; k < c; ++k)
    i += Utf8Length(static_cast<unsigned char>(laid_[i]));
  return i;
}

uint32_t TextLayout::CharOfLaid(size_t c) const {
  return g_utf8_get_char(laid_.c_str() + LaidOffset(c));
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
  // Marks drawn with their base, as in the whole line.
  while (from > first && JoinsThePrevious(CharOfLaid(from)))
    --from;
  while (to < last && JoinsThePrevious(CharOfLaid(to)))
    ++to;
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
    const size_t begin = LaidOffset(from);
    const std::string_view part = std::string_view(laid_).substr(begin, LaidOffset(to) - begin);
    drawn_.push_back({from, to, text_engine::NewLayoutOfUtf8(font_.Impl(), part)});
  }
  dc.ShowLayoutLine(drawn_.back().layout,
                    double(int64_t(at.x) * PANGO_SCALE + x_[from]) / PANGO_SCALE,
                    at.y + double(baselines_[line]) / PANGO_SCALE, color);
}

uint64_t TextLayoutsMade() {
  return text_engine::LayoutsMade();
}

}  // namespace platform

#include "platform/gfx/line_breaks.h"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

namespace platform::text_engine {

namespace {

// Punctuation that closes a clause: a line reads well ended after it.
bool ClosesClause(gunichar c) {
  switch (c) {
    case 0x3001:  // 、
    case 0x3002:  // 。
    case 0xFF0C:  // ，
    case 0xFF0E:  // ．
    case 0xFF1A:  // ：
    case 0xFF1B:  // ；
    case 0xFF01:  // ！
    case 0xFF1F:  // ？
    case 0xFF09:  // ）
    case 0x3009:  // 〉
    case 0x300B:  // 》
    case 0x300D:  // 」
    case 0x300F:  // 』
    case 0x3011:  // 】
    case 0x201D:  // ”
    case 0x2026:  // …
      return true;
    default:
      return false;
  }
}

// The layout's text by characters: where each starts (one more for the end) and what it is.
struct Characters {
  explicit Characters(std::string_view utf8) {
    for (const char* p = utf8.data(); p < utf8.data() + utf8.size(); p = g_utf8_next_char(p)) {
      start.push_back(int(p - utf8.data()));
      code.push_back(g_utf8_get_char(p));
    }
    start.push_back(int(utf8.size()));
  }
  int Count() const { return int(code.size()); }
  // The character that starts at byte `index` (the count for the end).
  int At(int index) const {
    return int(std::lower_bound(start.begin(), start.end(), index) - start.begin());
  }
  std::vector<int> start;
  std::vector<gunichar> code;
};

std::atomic<uint64_t> wordLookups{0};

// Marks in `keep` (by character: the boundary before it) the boundaries inside each run of
// two or more characters that ICU's dictionary reads as one Chinese or Japanese word.
void MarkInsideWords(std::string_view utf8, const Characters& chars, std::vector<char>& keep) {
  static std::mutex mutex;
  static UBreakIterator* words = [] {
    UErrorCode error = U_ZERO_ERROR;
    UBreakIterator* it = ubrk_open(UBRK_WORD, "zh", nullptr, 0, &error);
    return U_SUCCESS(error) ? it : nullptr;
  }();
  if (!words)
    return;
  ++wordLookups;
  std::lock_guard<std::mutex> lock(mutex);
  UErrorCode error = U_ZERO_ERROR;
  UText* text = utext_openUTF8(nullptr, utf8.data(), int64_t(utf8.size()), &error);
  if (U_FAILURE(error))
    return;
  ubrk_setUText(words, text, &error);
  if (U_SUCCESS(error)) {
    int32_t from = ubrk_first(words);
    for (int32_t to = ubrk_next(words); to != UBRK_DONE; from = to, to = ubrk_next(words)) {
      const int32_t status = ubrk_getRuleStatus(words);
      if (status < UBRK_WORD_KANA || status >= UBRK_WORD_IDEO_LIMIT)
        continue;
      // UTF-8 offsets: the text was given as UTF-8.
      for (int c = chars.At(from) + 1; c < chars.At(to); ++c)
        keep[size_t(c)] = 1;
    }
  }
  utext_close(text);
}

// Gives the layout `base` and, for each run of boundaries marked in `keep`, one attribute
// that allows no break there. The runs never overlap: pango reads one such attribute at a point.
void Apply(PangoLayout* layout, PangoAttrList* base, const Characters& chars,
           const std::vector<char>& keep) {
  PangoAttrList* list = base ? pango_attr_list_copy(base) : pango_attr_list_new();
  const int n = chars.Count();
  for (int i = 1; i < n; ++i) {
    if (!keep[size_t(i)])
      continue;
    int last = i;
    while (last + 1 < n && keep[size_t(last + 1)])
      ++last;
    // An attribute from character i - 1 to character last keeps boundaries i..last.
    PangoAttribute* attr = pango_attr_allow_breaks_new(FALSE);
    attr->start_index = unsigned(chars.start[size_t(i - 1)]);
    attr->end_index = unsigned(chars.start[size_t(last + 1)]);
    pango_attr_list_insert(list, attr);
    i = last;
  }
  pango_layout_set_attributes(layout, list);
  pango_attr_list_unref(list);
}

int WidestLine(PangoLayout* layout) {
  int widest = 0;
  for (GSList* it = pango_layout_get_lines_readonly(layout); it; it = it->next) {
    PangoRectangle logical;
    pango_layout_line_get_extents(static_cast<PangoLayoutLine*>(it->data), nullptr, &logical);
    widest = std::max(widest, logical.width);
  }
  return widest;
}

bool Fits(PangoLayout* layout, int lines, int width) {
  return pango_layout_get_line_count(layout) <= lines && WidestLine(layout) <= width;
}

}  // namespace

void PreferReadableBreaks(PangoLayout* layout) {
  const int lines = pango_layout_get_line_count(layout);
  const char* text = pango_layout_get_text(layout);
  const std::string_view utf8(text, std::strlen(text));
  const bool ascii = std::all_of(utf8.begin(), utf8.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  // Only the breaks the wrapping chose can move: a text that fits the width line by line,
  // broken only by its own line breaks, keeps them and costs no reading of ICU's dictionaries
  // (some megabytes of a process's memory once read).
  if (lines < 2 || ascii || !pango_layout_is_wrapped(layout))
    return;
  // No line may grow wider than the width, or than the widest already is (a single
  // character wider than the width).
  const int width = std::max(pango_layout_get_width(layout), WidestLine(layout));
  PangoAttrList* base = pango_layout_get_attributes(layout);
  if (base)
    pango_attr_list_ref(base);
  const Characters chars(utf8);
  std::vector<char> keep(size_t(chars.Count()) + 1, 0);

  // 1. Words kept whole.
  MarkInsideWords(utf8, chars, keep);
  if (std::find(keep.begin(), keep.end(), 1) != keep.end()) {
    Apply(layout, base, chars, keep);
    if (!Fits(layout, lines, width)) {
      std::fill(keep.begin(), keep.end(), 0);
      Apply(layout, base, chars, keep);
    }
  }

  // 2. Lines ended after a clause.
  for (int i = 0; i + 1 < pango_layout_get_line_count(layout); ++i) {
    const PangoLayoutLine* line = pango_layout_get_line_readonly(layout, i);
    if (pango_layout_get_line_readonly(layout, i + 1)->is_paragraph_start)
      continue;
    const int first = chars.At(line->start_index);
    const int end = chars.At(line->start_index + line->length);
    if (end <= first + 1 || end >= chars.Count())
      continue;
    const gunichar before = chars.code[size_t(end - 1)];
    if (ClosesClause(before) || g_unichar_isspace(before))
      continue;
    int count = 0;
    const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(layout, &count);
    int at = end - 1;
    while (at > first &&
           !(ClosesClause(chars.code[size_t(at - 1)]) && at < count && attrs[at].is_line_break))
      --at;
    if (at <= first)
      continue;
    const std::vector<char> kept = keep;
    std::fill(keep.begin() + at + 1, keep.begin() + end + 1, 1);
    const int now = pango_layout_get_line_count(layout);
    Apply(layout, base, chars, keep);
    if (!Fits(layout, now, width)) {
      keep = kept;
      Apply(layout, base, chars, keep);
    }
  }
  if (base)
    pango_attr_list_unref(base);
}

uint64_t WordLookups() {
  return wordLookups.load(std::memory_order_relaxed);
}

}  // namespace platform::text_engine

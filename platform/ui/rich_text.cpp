/*
 * A rich text control that holds its text as a flat list of items, one per GBK character, line
 * break or picture. Edits go through InsertItems and DeleteRange and are then reported to Changed,
 * which trims old text, marks links, asks for a new layout, sets the animation timer and calls the
 * owner's callback. Layout is lazy: the geometry methods and painting call it first, and it
 * rebuilds lines_, itemX_ and itemWidth_ from the paragraph of the first change. A paragraph's
 * format is kept on the line break that ends it, and in lastParagraph_ for the last one.
 */
#include "platform/ui/rich_text.h"

#include <algorithm>
#include <cctype>

#include "platform/clock.h"
#include "platform/gfx/device_context.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/edit_text.h"
#include "platform/ui/input.h"
#include "platform/ui/scroll_bars.h"

namespace platform {

namespace {
constexpr ColorRef kHighlight = MakeRgb(0, 120, 215);
constexpr ColorRef kHighlightText = MakeRgb(255, 255, 255);
constexpr int kMargin = 2;  // pixels between the edges and the text
constexpr uint32_t kAnimationTimer = 1;
constexpr int64_t kMinTimerMs = 10;  // the shortest timer the platform runs
constexpr int kWheelLines = 3;
constexpr uint32_t kDrawFlags = kTextNoPrefix | kTextSingleLine | kTextNoClip;

// Printable ASCII without quotes and brackets. A two-byte character or a picture (empty text)
// fails the size test and so ends a link.
bool IsLinkChar(const std::string& ch) {
  if (ch.size() != 1)
    return false;
  const unsigned char c = static_cast<unsigned char>(ch[0]);
  return c > 0x20 && c < 0x7F && c != '"' && c != '<' && c != '>' && c != '[' && c != ']';
}

// Whether an http or https address followed by at least one address character starts at
// `i`; `at(k)` is the character at k (empty for a picture).
template <typename At>
bool StartsLink(At at, size_t size, size_t i) {
  for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
    // At least one item must remain after the scheme, which also keeps the later read at i +
    // scheme.size() inside the text.
    if (i + scheme.size() >= size)
      continue;
    bool match = true;
    for (size_t k = 0; k < scheme.size() && match; ++k)
      match = at(i + k).size() == 1 &&
              std::tolower(static_cast<unsigned char>(at(i + k)[0])) == scheme[k];
    if (match && IsLinkChar(at(i + scheme.size())))
      return true;
  }
  return false;
}
}  // namespace

RichTextControl::Item RichTextControl::TextItem(std::string ch, int format) {
  Item item;
  item.ch = std::move(ch);
  item.format = format;
  return item;
}

// The one-pixel surface is never drawn on; it only gives the measuring device contexts something
// to stand on.
RichTextControl::RichTextControl() : measureSurface_(1, 1) {}

RichTextControl::~RichTextControl() {
  // Destroyed here, while the object is still a RichTextControl: virtual calls made from the base
  // destructor would no longer reach the overrides of this class.
  Destroy();
}

bool RichTextControl::CreateRichText(Window* parent, const Rect& rect, int id, const Style& style) {
  // Stored before Create, so that a handler that runs during creation already finds the new style.
  style_ = style;
  CreateParams p;
  p.parent = parent;
  p.rect = rect;
  p.id = id;
  p.visible = style.visible;
  p.tabStop = style.tabStop && !style.readOnly;
  p.className = "RichEdit20A";
  return Create(p);
}

// ---- formats --------------------------------------------------------------------------

int RichTextControl::FormatOf(const Font& font, ColorRef color) {
  // Items and both measuring caches refer to a format by its index. Entries are therefore only
  // added, never changed or removed, and equal pairs share one index.
  for (size_t i = 0; i < formats_.size(); ++i)
    if (formats_[i].font == font && formats_[i].color == color)
      return int(i);
  formats_.push_back({font, color});
  return int(formats_.size()) - 1;
}

// Items already in the text keep their format. The default serves later insertions, the height of
// empty lines and the caret.
void RichTextControl::SetDefaultFormat(const Font& font, ColorRef color) {
  defaultFont_ = font;
  defaultColor_ = color;
}

// The index of the line break that closes the paragraph of `pos`, which is `pos` itself when a
// break stands there, or items_.size() for the last paragraph, which has none.
size_t RichTextControl::ParagraphEnd(size_t pos) const {
  for (size_t i = pos; i < items_.size(); ++i)
    if (items_[i].ch == "\n")
      return i;
  return items_.size();
}

// Formats each paragraph the selection touches, or the caret's when nothing is selected. With
// "ab\ncd\nef" and the selection 1 to 3, the break at 2 is set, 2 is below 3, so the break at 5 is
// set too: a selection that ends at the start of a paragraph includes it.
void RichTextControl::SetParagraphFormat(const ParagraphFormat& format) {
  for (size_t pos = SelStart();;) {
    const size_t end = ParagraphEnd(pos);
    if (end == items_.size()) {
      lastParagraph_ = format;
      break;
    }
    items_[end].paragraph = format;
    if (end >= SelEnd())
      break;
    pos = end + 1;
  }
  Relayout(SelStart());
  if (IsCreated())
    InvalidateAll(false);
}

ParagraphFormat RichTextControl::CurrentParagraphFormat() const {
  const size_t end = ParagraphEnd(caret_);
  return end == items_.size() ? lastParagraph_ : items_[end].paragraph;
}

void RichTextControl::SetBackgroundColor(ColorRef color) {
  backColor_ = color;
  if (IsCreated())
    InvalidateAll(false);
}

void RichTextControl::SetLinkColor(ColorRef color) {
  linkColor_ = color;
  if (IsCreated())
    InvalidateAll(false);
}

// ---- content ----------------------------------------------------------------------------

void RichTextControl::Changed(size_t from) {
  // Dropping items at the front shifts the index of each one that remains, so links and lines must
  // then be worked out from the start.
  if (DropOldest())
    from = 0;
  FindLinks(from);
  Relayout(from);
  UpdateAnimationTimer();
  if (IsCreated())
    InvalidateAll(false);
  // Called last, when links and the layout request already match the new text.
  if (onTextChanged)
    onTextChanged();
}

void RichTextControl::Clear() {
  items_.clear();
  caret_ = anchor_ = 0;
  scrollY_ = 0;
  lastParagraph_ = ParagraphFormat();
  Changed(0);
  // scrollY_ was reset directly and not through SetScrollY, so the scroll bar has to be told here.
  PublishScroll();
}

// Inserts at the caret and leaves the caret behind the new items. The caller must report the
// change to Changed.
void RichTextControl::InsertItems(std::vector<Item> items) {
  // Read before the insertion, while the caret still stands in the old paragraph. New breaks take
  // this format, so a paragraph that is split keeps it in both halves.
  const ParagraphFormat paragraph = CurrentParagraphFormat();
  for (Item& item : items)
    if (item.ch == "\n")
      item.paragraph = paragraph;
  const size_t at = caret_;
  items_.insert(items_.begin() + long(at), std::make_move_iterator(items.begin()),
                std::make_move_iterator(items.end()));
  // The items were moved out one by one, but the vector keeps its length, so its size still counts
  // them.
  caret_ = anchor_ = at + items.size();
}

// Also drops the selection. As with InsertItems, the caller must call Changed afterwards, since
// lines_ still describes the old items.
void RichTextControl::DeleteRange(size_t start, size_t end) {
  // The paragraph that loses its line break takes the format of the one that follows.
  items_.erase(items_.begin() + long(start), items_.begin() + long(end));
  caret_ = anchor_ = start;
}

// Trims a read-only view that has grown past maxLength_, which counts items and not bytes. Returns
// whether the indices have shifted.
bool RichTextControl::DropOldest() {
  if (!style_.readOnly || maxLength_ == 0 || items_.size() <= maxLength_)
    return false;
  // Down to three quarters at once, so that a full view is laid out anew only now and then.
  const size_t keep = maxLength_ - maxLength_ / 4;
  // The cut falls after the first line break at or beyond the wanted place, so that the text
  // starts with a whole paragraph. With a limit of 1000 and 1001 items, keep is 750 and the search
  // starts at 251; a break at 260 gives a cut of 261 and leaves 740. Without a break the cut is
  // exactly 251.
  size_t cut = ParagraphEnd(items_.size() - keep);
  cut = cut == items_.size() ? items_.size() - keep : cut + 1;
  items_.erase(items_.begin(), items_.begin() + long(cut));
  // Positions move with their items; one that stood in the dropped part goes to the new start.
  caret_ = caret_ > cut ? caret_ - cut : 0;
  anchor_ = anchor_ > cut ? anchor_ - cut : 0;
  return true;
}

// Works on a read-only control too, since the program and not the user adds the text. "a\r\nb\rc"
// becomes a, break, b, break, c.
void RichTextControl::AppendText(std::string_view gbk, ColorRef color) {
  std::vector<Item> items;
  const int format = FormatOf(defaultFont_, color);
  for (size_t i = 0; i < gbk.size();) {
    const size_t n = GbkCharLength(gbk, i);
    // "\r\n" is one line break and so is a "\r" alone, as the system's rich edit reads them.
    if (gbk[i] != '\r')
      items.push_back(TextItem(std::string(gbk.substr(i, n)), format));
    else if (i + 1 == gbk.size() || gbk[i + 1] != '\n')
      items.push_back(TextItem("\n", format));
    i += n;
  }
  const size_t from = items_.size();
  // InsertItems works at the caret, so the caret goes to the end first; any selection is given up.
  caret_ = anchor_ = from;
  InsertItems(std::move(items));
  Changed(from);
  // A read-only view with automatic scrolling follows its newest text, even when the user had
  // scrolled up.
  if (style_.readOnly && style_.autoVScroll)
    ScrollToBottom();
  else
    ScrollCaretIntoView();
}

void RichTextControl::AppendPicture(std::shared_ptr<InlinePicture> picture, int userValue,
                                    bool belowBaseline) {
  if (!picture)
    return;
  Item item;
  // A picture needs a valid format index as well, because Layout and Pieces look up the format of
  // each item.
  item.format = FormatOf(defaultFont_, defaultColor_);
  item.picture = std::move(picture);
  // The picture is brought to the present tick before Changed asks it, through
  // UpdateAnimationTimer, how long its next change is away.
  item.picture->Animate(GetClock().TickMs());
  item.userValue = userValue;
  item.belowBaseline = belowBaseline;
  const size_t from = items_.size();
  caret_ = anchor_ = from;
  InsertItems({std::move(item)});
  Changed(from);
  if (style_.readOnly && style_.autoVScroll)
    ScrollToBottom();
  else
    ScrollCaretIntoView();
}

// Replaces the selection, or inserts at the caret when there is none. `typed` marks input from the
// user, which must respect the read-only style, the byte limit and the accepted characters.
// Returns false when the text was left as it was.
bool RichTextControl::ReplaceSel(std::string_view gbk, bool typed) {
  if (typed && style_.readOnly)
    return false;
  const int format = FormatOf(defaultFont_, defaultColor_);
  std::vector<Item> items;
  size_t bytes = 0;
  for (size_t i = 0; i < gbk.size();) {
    const size_t n = GbkCharLength(gbk, i);
    const unsigned char c = static_cast<unsigned char>(gbk[i]);
    std::string ch(gbk.substr(i, n));
    // The index moves on before the tests below, so that a skipped character cannot stall the
    // loop.
    i += n;
    // Control characters are dropped, tabs included. "\r\n" is thus left as one "\n", which stays
    // when the text comes from the program or the control accepts returns.
    if (n == 1 && c < 0x20 && !(c == '\n' && (style_.wantReturn || !typed)))
      continue;
    // Typed text holds GBK only: a broken byte or a four-byte character is dropped.
    if (typed && ((n == 1 && c >= 0x80) || n == 4))
      continue;
    items.push_back(TextItem(std::move(ch), format));
    bytes += n;
  }
  // Takes the longest run of leading characters that fits, without splitting one. With a limit of
  // 10, 8 bytes present and 2 of them selected, 6 are kept and 4 are free: characters of 2, 1, 1
  // and 2 bytes are cut after the third.
  if (typed && limitBytes_ > 0) {
    size_t selected = 0;
    for (size_t i = SelStart(); i < SelEnd(); ++i)
      selected += items_[i].ch.size();
    const size_t kept = TextBytes() - selected;
    size_t room = kept >= limitBytes_ ? 0 : limitBytes_ - kept;
    size_t keep = 0;
    for (; keep < items.size() && items[keep].ch.size() <= room; ++keep)
      room -= items[keep].ch.size();
    items.resize(keep);
  }
  // When filtering or the limit leaves nothing, the selection must survive. Only an empty string
  // from the program goes on, and it deletes the selection.
  if (items.empty() && (typed || !gbk.empty()))
    return false;
  const size_t from = SelStart();
  DeleteRange(from, SelEnd());
  InsertItems(std::move(items));
  Changed(from);
  ScrollCaretIntoView();
  return true;
}

// Joins neighbouring text of one colour into one piece, even across different fonts, and gives
// each picture a piece of its own.
std::vector<RichTextControl::Piece> RichTextControl::Pieces() const {
  std::vector<Piece> pieces;
  for (const Item& item : items_) {
    if (item.picture) {
      // The piece holds a bare pointer, valid only as long as the item or another owner keeps the
      // picture.
      pieces.push_back(
          {std::string(), formats_[size_t(item.format)].color, item.picture.get(), item.userValue});
      continue;
    }
    const ColorRef color = formats_[size_t(item.format)].color;
    if (pieces.empty() || pieces.back().picture || pieces.back().color != color)
      pieces.push_back({std::string(), color});
    pieces.back().text += item.ch;
  }
  return pieces;
}

// Pictures leave no trace in the text, since their character string is empty.
std::string RichTextControl::GetText() const {
  std::string text;
  for (const Item& item : items_)
    text += item.ch;
  return text;
}

size_t RichTextControl::PictureCount() const {
  return size_t(std::count_if(items_.begin(), items_.end(),
                              [](const Item& i) { return i.picture != nullptr; }));
}

// Bytes in GBK, as limitBytes_ counts them: a line break is one, a picture none.
size_t RichTextControl::TextBytes() const {
  size_t bytes = 0;
  for (const Item& item : items_)
    bytes += item.ch.size();
  return bytes;
}

void RichTextControl::FindLinks(size_t from) {
  // Links end at blanks, so a change is looked at from the start of its paragraph.
  size_t i = std::min(from, items_.size());
  while (i > 0 && items_[i - 1].ch != "\n")
    --i;
  auto at = [this](size_t k) -> const std::string& { return items_[k].ch; };
  while (i < items_.size()) {
    if (!StartsLink(at, items_.size(), i)) {
      // Also clears a mark left from before the change.
      items_[i++].link = false;
      continue;
    }
    // Runs to the first character that cannot belong to a link. Two links therefore never touch,
    // and LinkAt can take a run of marked items as one link.
    while (i < items_.size() && IsLinkChar(items_[i].ch))
      items_[i++].link = true;
  }
}

// ---- caret and selection ------------------------------------------------------------------

void RichTextControl::SetSel(long start, long end) {
  // A negative start drops the selection at the caret; a negative or too large end means the end
  // of the text. In five items, (2, -1) gives anchor 2 and caret 5, and (9, 3) gives anchor 5 and
  // caret 3, a backward selection.
  const long size = long(items_.size());
  if (start < 0) {
    anchor_ = caret_;
  } else {
    anchor_ = size_t(std::min(start, size));
    caret_ = size_t(end < 0 || end > size ? size : end);
  }
  if (IsCreated())
    InvalidateAll(false);
}

std::string RichTextControl::SelectedText() const {
  std::string text;
  for (size_t i = SelStart(); i < SelEnd(); ++i)
    text += items_[i].ch;
  return text;
}

void RichTextControl::Copy() {
  if (SelStart() < SelEnd())
    SetClipboardText(SelectedText());
}

void RichTextControl::Cut() {
  if (style_.readOnly || SelStart() == SelEnd())
    return;
  // Must come before the deletion, as it reads the selected items.
  Copy();
  const size_t from = SelStart();
  DeleteRange(from, SelEnd());
  Changed(from);
}

void RichTextControl::Paste() {
  std::string text;
  // Pasted text counts as typed, so the read-only style, the filter and the byte limit apply to
  // it.
  if (ReadClipboardText(&text))
    ReplaceSel(text, true);
}

// ---- layout -------------------------------------------------------------------------------

Rect RichTextControl::TextArea() const {
  // Scroll bars, where the window has them, take their room from the text, so the wrapping width
  // depends on them.
  Rect area = ClientRect();
  if (const ScrollBars* bars = ScrollBars::Of(*this))
    area = bars->ClientArea();
  return {area.left + kMargin, area.top, area.right - kMargin, area.bottom};
}

int RichTextControl::CharWidth(const Item& item) {
  if (item.picture)
    return item.picture->GetSize().width;
  if (item.ch == "\n")
    return 0;
  // The key can use the format's index because a format never changes once it is added. Pictures
  // are asked for their size each time instead.
  auto key = std::make_pair(item.format, item.ch);
  auto it = widthCache_.find(key);
  if (it != widthCache_.end())
    return it->second;
  DeviceContext dc(measureSurface_);
  const int width = dc.MeasureText(item.ch, formats_[size_t(item.format)].font).width;
  widthCache_[key] = width;
  return width;
}

// Breaks the items into lines and places them. Cheap to call again: with the text and the width
// unchanged it returns at once, so each geometry method can call it first.
void RichTextControl::Layout() {
  const int width = std::max(1, TextArea().Width());
  if (laidOut_ && laidWidth_ == width)
    return;
  // Another width can move each line break, so no earlier line may be kept.
  if (laidWidth_ != width)
    dirtyFrom_ = 0;
  laidOut_ = true;
  laidWidth_ = width;
  // Lines before the paragraph of the first change stay as they are.
  size_t pos = std::min(dirtyFrom_, items_.size());
  // Back to the start of the paragraph, since where a line wraps depends on the items before it.
  while (pos > 0 && items_[pos - 1].ch != "\n")
    --pos;
  dirtyFrom_ = SIZE_MAX;
  // An empty last line goes too: after "ab\n" it starts at 3, and text appended at 3 starts its
  // layout there.
  while (!lines_.empty() && lines_.back().first >= pos)
    lines_.pop_back();
  int top = lines_.empty() ? 0 : lines_.back().top + lines_.back().height;
  itemX_.resize(items_.size(), 0);
  itemWidth_.resize(items_.size(), 0);
  DeviceContext dc(measureSurface_);
  // Gives the height and base line of a format's font, measured once and then cached.
  auto metrics = [&](int format) {
    auto it = metricsCache_.find(format);
    if (it != metricsCache_.end())
      return it->second;
    const Font& font = formats_[size_t(format)].font;
    std::pair<int, int> m{std::max(1, dc.MeasureText("Ag", font).height), dc.TextBaseline(font)};
    metricsCache_[format] = m;
    return m;
  };
  const int defaultFormat = FormatOf(defaultFont_, defaultColor_);
  // The body runs at least once, so that an empty text still gets one line for the caret to stand
  // on.
  do {
    const size_t paragraphEnd = ParagraphEnd(pos);
    const ParagraphFormat paragraph =
        paragraphEnd == items_.size() ? lastParagraph_ : items_[paragraphEnd].paragraph;
    // The line break belongs to the last line of its own paragraph.
    const size_t stop = std::min(items_.size(), paragraphEnd + 1);
    // Lines of this paragraph.
    do {
      Line line;
      line.first = pos;
      int x = paragraph.indent;
      size_t lastSpace = SIZE_MAX;
      for (; pos < stop; ++pos) {
        const int w = CharWidth(items_[pos]);
        // A line takes at least one item even when that is wider than the view; otherwise the loop
        // would never move on. Otherwise the line breaks after its last space. With width 100,
        // items 20 wide and "ab cdef", the "e" at x 100 does not fit; the last space is item 2, so
        // `pos` goes back to 3 and the next line starts with "c".
        if (x + w > width && pos > line.first) {
          if (lastSpace != SIZE_MAX && lastSpace + 1 < pos)
            pos = lastSpace + 1;
          break;
        }
        // Items sent back to the next line by a wrap are placed again there, which overwrites
        // these values.
        itemX_[pos] = x;
        itemWidth_[pos] = w;
        x += w;
        if (items_[pos].ch == " ")
          lastSpace = pos;
      }
      line.end = pos;
      // Height and base line from the content, or the paragraph's exact height.
      int ascent = 0, descent = 0, pictureBelow = 0;
      if (line.first == line.end)
        std::tie(ascent, descent) =
            std::make_pair(metrics(defaultFormat).second,
                           metrics(defaultFormat).first - metrics(defaultFormat).second);
      // A picture normally stands on the base line and raises the ascent; one marked belowBaseline
      // stands on the bottom of the line and is counted apart.
      for (size_t i = line.first; i < line.end; ++i) {
        const auto [h, b] = metrics(items_[i].format);
        if (items_[i].picture) {
          const int ph = items_[i].picture->GetSize().height;
          if (items_[i].belowBaseline)
            pictureBelow = std::max(pictureBelow, ph);
          else
            ascent = std::max(ascent, ph);
          continue;
        }
        ascent = std::max(ascent, b);
        descent = std::max(descent, h - b);
      }
      ascent = std::max(ascent, pictureBelow - descent);
      line.height = ascent + descent;
      // An exact height keeps the text on the line's bottom; a taller picture still fits.
      if (paragraph.lineHeight > 0)
        line.height = std::max(paragraph.lineHeight, pictureBelow);
      // With ascent 13 and descent 3, an exact height of 20 puts the base line at 17. A height of
      // 14 would put it at 11 and push the text above the line, so it is moved down to 13.
      line.baseline = line.height - descent;
      if (line.baseline < ascent && paragraph.lineHeight > 0 && pictureBelow == 0)
        line.baseline = std::min(ascent, line.height);
      line.top = top;
      top += line.height;
      lines_.push_back(line);
    } while (pos < stop);
  } while (pos < items_.size());
  // After a final line break the caret stands on an empty last line.
  if (!items_.empty() && items_.back().ch == "\n") {
    const auto [h, b] = metrics(defaultFormat);
    Line line;
    // The line holds no item. LineOf finds it for the position items_.size() because it is the
    // last one.
    line.first = line.end = items_.size();
    line.height = lastParagraph_.lineHeight > 0 ? lastParagraph_.lineHeight : h;
    line.baseline = line.height - (h - b);
    line.top = top;
    lines_.push_back(line);
  }
}

int RichTextControl::ContentHeight() {
  Layout();
  return lines_.empty() ? 0 : lines_.back().top + lines_.back().height;
}

int RichTextControl::LineOf(size_t pos) {
  Layout();
  // The first line ending after the position (the lines follow one another), else the last.
  const auto after = std::upper_bound(lines_.begin(), lines_.end(), pos,
                                      [](size_t p, const Line& line) { return p < line.end; });
  return after == lines_.end() ? int(lines_.size()) - 1 : int(after - lines_.begin());
}

// The caret's x within the text area: the left edge of the item at `pos`, the right edge of the
// last item when `pos` is behind it, or the indent on an empty line.
int RichTextControl::XOf(size_t pos) {
  Layout();
  const int li = LineOf(pos);
  if (li < 0)
    return CurrentParagraphFormat().indent;
  const Line& line = lines_[size_t(li)];
  if (pos < line.end)
    return itemX_[pos];
  if (line.end > line.first)
    return itemX_[line.end - 1] + itemWidth_[line.end - 1];
  return ParagraphEnd(line.first) == items_.size()
             ? lastParagraph_.indent
             : items_[ParagraphEnd(line.first)].paragraph.indent;
}

Rect RichTextControl::ItemRect(size_t index) {
  Layout();
  const int li = LineOf(index);
  if (li < 0 || index >= items_.size())
    return Rect();
  return ItemRect(index, lines_[size_t(li)]);
}

// For callers that already know the item's line, which saves the search. Layout must be current.
// Text fills the height of its line, so highlights and link hits have no gaps; a picture has its
// own height.
Rect RichTextControl::ItemRect(size_t index, const Line& line) const {
  const Rect area = TextArea();
  const int left = area.left + itemX_[index];
  const int lineTop = area.top + line.top - scrollY_;
  if (const auto& picture = items_[index].picture) {
    const Size s = picture->GetSize();
    const int bottom =
        items_[index].belowBaseline ? lineTop + line.height : lineTop + line.baseline;
    return {left, bottom - s.height, left + s.width, bottom};
  }
  return {left, lineTop, left + itemWidth_[index], lineTop + line.height};
}

// A point above the text gives the first line and one below it the last. Callers must make sure
// that there is a line, since size() - 1 would wrap round.
size_t RichTextControl::LineAtY(int clientY) {
  Layout();
  // The first line reaching below the point (lines stack downwards), else the last.
  const int y = clientY - TextArea().top + scrollY_;
  const auto below =
      std::upper_bound(lines_.begin(), lines_.end(), y,
                       [](int at, const Line& line) { return at < line.top + line.height; });
  return below == lines_.end() ? lines_.size() - 1 : size_t(below - lines_.begin());
}

size_t RichTextControl::PosFromPoint(Point client) {
  Layout();
  if (lines_.empty())
    return 0;
  const Rect area = TextArea();
  const size_t li = LineAtY(client.y);
  const Line& line = lines_[li];
  const int x = client.x - area.left;
  for (size_t i = line.first; i < line.end; ++i) {
    if (items_[i].ch == "\n")
      return i;
    // The middle of an item decides: with an item at x 40 and 20 wide, 49 gives the position
    // before it and 50 the one after.
    if (x < itemX_[i] + itemWidth_[i] / 2)
      return i;
  }
  // Past the end of a wrapped line the caret stays on it, before the next line's first item.
  return line.end > line.first && li + 1 < lines_.size() && line.end == lines_[li + 1].first
             ? line.end - (items_[line.end - 1].ch == "\n" ? 1 : 0)
             : line.end;
}

// ---- scrolling ----------------------------------------------------------------------------

void RichTextControl::SetScrollY(int y) {
  // Keeps the last line from rising above the bottom of the view; ScrollToBottom relies on this
  // clamp and passes the full height.
  const int maxY = std::max(0, ContentHeight() - TextArea().Height());
  y = std::clamp(y, 0, maxY);
  if (y != scrollY_) {
    scrollY_ = y;
    if (IsCreated())
      InvalidateAll(false);
  }
  // Told even when the position stays, as the content or the view may have changed its height.
  PublishScroll();
}

void RichTextControl::ScrollToBottom() {
  SetScrollY(ContentHeight());
}

void RichTextControl::ScrollCaretIntoView() {
  Layout();
  const int li = LineOf(caret_);
  if (li < 0) {
    SetScrollY(0);
    return;
  }
  // Scrolls by the least amount that shows the line. With a view of 100 at 50, a line from 140 to
  // 160 moves the view to 60. Of a line taller than the view, the bottom is shown.
  const Line& line = lines_[size_t(li)];
  const int view = TextArea().Height();
  int y = scrollY_;
  if (line.top < y)
    y = line.top;
  if (line.top + line.height > y + view)
    y = line.top + line.height - view;
  SetScrollY(y);
}

void RichTextControl::PublishScroll() {
  if (!IsCreated())
    return;
  if (!ScrollBars::Of(*this))
    return;
  ScrollInfo info;
  info.mask = kSifAll;
  info.min = 0;
  // The range includes its maximum. With content 300 and a view of 100 it is 299, so the last
  // position is 299 - 100 + 1 = 200, the same as the clamp in SetScrollY.
  info.max = std::max(0, ContentHeight() - 1);
  info.page = uint32_t(std::max(0, TextArea().Height()));
  info.pos = scrollY_;
  SetScrollInfo(*this, kSbVert, info, true);
}

LResult RichTextControl::OnMessage(uint32_t id, WParam wparam, LParam lparam) {
  if (id != kMsgVScroll)
    return Window::OnMessage(id, wparam, lparam);
  const int line = std::max(1, lines_.empty() ? 16 : lines_.back().height);
  // One line less than the view, so that the reader keeps a line in sight from page to page.
  const int page = std::max(1, TextArea().Height() - line);
  // The low 16 bits hold the request, the high 16 bits the position of a dragged thumb.
  switch (uint32_t(wparam & 0xFFFF)) {
    case kSbLineUp:
      SetScrollY(scrollY_ - line);
      break;
    case kSbLineDown:
      SetScrollY(scrollY_ + line);
      break;
    case kSbPageUp:
      SetScrollY(scrollY_ - page);
      break;
    case kSbPageDown:
      SetScrollY(scrollY_ + page);
      break;
    case kSbThumbTrack:
    case kSbThumbPosition:
      SetScrollY(int(uint32_t(wparam) >> 16));
      break;
    case kSbTop:
      SetScrollY(0);
      break;
    case kSbBottom:
      ScrollToBottom();
      break;
    default:
      break;
  }
  return 0;
}

bool RichTextControl::OnMouseWheel(const MouseEvent&, int delta) {
  const int line = lines_.empty() ? 16 : lines_.back().height;
  SetScrollY(scrollY_ - delta / 120 * kWheelLines * line);
  return true;
}

void RichTextControl::OnSize(Size) {
  // A new size can change the wrapping and the largest scroll position, so the position is set
  // again to clamp it and to update the scroll bar.
  Relayout();
  if (style_.readOnly && style_.autoVScroll)
    ScrollToBottom();
  else
    SetScrollY(scrollY_);
}

// ---- animation ----------------------------------------------------------------------------

void RichTextControl::UpdateAnimationTimer() {
  // One timer, due when the next picture changes.
  if (!IsCreated())
    return;
  const uint64_t now = GetClock().TickMs();
  // Negative stands for no change to come. Waits of 80, 40 and -1 give 40; a wait of 3 is raised
  // to kMinTimerMs when the timer is set.
  int64_t next = -1;
  for (const Item& item : items_) {
    if (!item.picture)
      continue;
    const int64_t ms = item.picture->MsUntilChange(now);
    if (ms >= 0 && (next < 0 || ms < next))
      next = ms;
  }
  if (next < 0) {
    if (timerOn_)
      KillTimer(kAnimationTimer);
    timerOn_ = false;
    return;
  }
  timerOn_ = true;
  SetTimer(kAnimationTimer, uint32_t(std::max<int64_t>(next, kMinTimerMs)));
}

void RichTextControl::OnTimer(uint32_t id) {
  if (id != kAnimationTimer)
    return Window::OnTimer(id);
  const uint64_t now = GetClock().TickMs();
  const Rect view = TextArea();
  for (size_t i = 0; i < items_.size(); ++i) {
    // Pictures outside the view advance as well, so that they are up to date when scrolled in;
    // only the visible ones are repainted.
    if (!items_[i].picture || !items_[i].picture->Animate(now))
      continue;
    const Rect r = ItemRect(i);
    if (r.Intersects(view))
      Invalidate(r, false);
  }
  // Sets the timer anew, as the wait until the next change differs from frame to frame.
  UpdateAnimationTimer();
}

// ---- painting -----------------------------------------------------------------------------

void RichTextControl::OnPaint(DeviceContext& dc) {
  // The loop below reads lines_ directly, so the layout has to be current first.
  Layout();
  if (!style_.transparent)
    dc.FillRect(ClientRect(), backColor_);
  const Rect area = TextArea();
  dc.Save();
  dc.ClipRect(area);
  const size_t selStart = SelStart(), selEnd = SelEnd();
  for (const Line& line : lines_) {
    const int top = area.top + line.top - scrollY_;
    if (top + line.height <= area.top)
      continue;
    // Lines are stored from top to bottom, so none after this one can be visible.
    if (top >= area.bottom)
      break;
    // Runs of characters of one format, one selection state and one link state are drawn
    // as one text; pictures one by one.
    for (size_t i = line.first; i < line.end;) {
      const Item& item = items_[i];
      const bool selected = i >= selStart && i < selEnd;
      if (item.picture) {
        const Rect r = ItemRect(i, line);
        if (selected)
          dc.FillRect(r, kHighlight);
        item.picture->Draw(dc, {r.left, r.top});
        ++i;
        continue;
      }
      size_t j = i;
      std::string run;
      // Item i meets all these conditions itself, so the run has at least one item and the outer
      // loop moves on.
      while (j < line.end && !items_[j].picture && items_[j].format == item.format &&
             items_[j].link == item.link && (j >= selStart && j < selEnd) == selected) {
        if (items_[j].ch != "\n")
          run += items_[j].ch;
        ++j;
      }
      const Format& format = formats_[size_t(item.format)];
      const int x = area.left + itemX_[i];
      if (selected) {
        const int right = area.left + itemX_[j - 1] + itemWidth_[j - 1];
        // A line break has no width, so a selected empty line would show nothing; at least 4
        // pixels are filled, such as 30 to 34.
        dc.FillRect({x, top, std::max(right, x + 4), top + line.height}, kHighlight);
      }
      if (!run.empty()) {
        Font font = format.font;
        if (item.link)
          font = Font::Create(font.Face(), font.Height(), font.Weight(), font.Italic(), true);
        const int baseline = dc.TextBaseline(font);
        const ColorRef color = selected ? kHighlightText : item.link ? linkColor_ : format.color;
        // TextOut is given the top of the text, so the font's own base line is taken off: a line
        // base line of 17 and a font base line of 13 start the text 4 pixels down. Fonts of
        // different sizes thus share one base line.
        dc.TextOut({x, top + line.baseline - baseline}, run, font, color);
      }
      i = j;
    }
  }
  // The caret is a bar one pixel wide, shown only where typing would insert at a single point.
  if (HasFocus() && !style_.readOnly && selStart == selEnd) {
    const int li = LineOf(caret_);
    const Line* line = li >= 0 ? &lines_[size_t(li)] : nullptr;
    const int top = area.top + (line ? line->top : 0) - scrollY_;
    const int height = line ? line->height : dc.MeasureText("Ag", defaultFont_).height;
    dc.FillRect(Rect::FromXYWH(area.left + XOf(caret_), top, 1, height), defaultColor_);
  }
  dc.Restore();
}

// ---- input --------------------------------------------------------------------------------

bool RichTextControl::OnKeyDown(const KeyEvent& e) {
  const bool shift = (e.modifiers & kModShift) != 0;
  const bool control = (e.modifiers & kModControl) != 0;
  // Clamps the position, so callers may pass one past the end. With Shift the anchor stays and the
  // selection grows or shrinks.
  auto move = [&](size_t pos) {
    caret_ = std::min(pos, items_.size());
    if (!shift)
      anchor_ = caret_;
    ScrollCaretIntoView();
    InvalidateAll(false);
    return true;
  };
  // Moves by aiming at a point one pixel inside the target line, at the caret's present x. On the
  // first or last line the key is taken without effect.
  auto vertical = [&](int delta) {
    Layout();
    const int li = LineOf(caret_);
    const int target = li + delta;
    if (li < 0 || target < 0 || target >= int(lines_.size()))
      return true;
    const Rect area = TextArea();
    return move(PosFromPoint(
        {area.left + XOf(caret_), area.top + lines_[size_t(target)].top - scrollY_ + 1}));
  };
  switch (e.key) {
    case kKeyLeft:
      return move(caret_ > 0 ? caret_ - 1 : 0);
    case kKeyRight:
      return move(caret_ + 1);
    case kKeyHome:
      return move(control || LineOf(caret_) < 0 ? 0 : lines_[size_t(LineOf(caret_))].first);
    case kKeyEnd: {
      if (control || LineOf(caret_) < 0)
        return move(items_.size());
      const Line& line = lines_[size_t(LineOf(caret_))];
      // Stops before the line break, since the position behind it is already on the next line.
      return move(line.end > line.first && items_[line.end - 1].ch == "\n" ? line.end - 1
                                                                           : line.end);
    }
    case kKeyUp:
      return vertical(-1);
    case kKeyDown:
      return vertical(1);
    case kKeyPageUp:
      // The page keys move the view only; caret and selection stay.
      SetScrollY(scrollY_ - TextArea().Height());
      return true;
    case kKeyPageDown:
      SetScrollY(scrollY_ + TextArea().Height());
      return true;
    case kKeyBack:
    case kKeyDelete: {
      if (style_.readOnly)
        return true;
      size_t start = SelStart(), end = SelEnd();
      // Without a selection, one item beside the caret is taken: the one before it for Back, the
      // one after it for Delete, and none at the edge of the text.
      if (start == end) {
        if (e.key == kKeyBack && start > 0)
          --start;
        else if (e.key == kKeyDelete && end < items_.size())
          ++end;
      }
      if (start < end) {
        DeleteRange(start, end);
        Changed(start);
        ScrollCaretIntoView();
      }
      return true;
    }
    case kKeyEnter:
      if (style_.readOnly || !style_.wantReturn)
        return false;
      ReplaceSel("\n", true);
      return true;
    default:
      break;
  }
  return control && RunEditShortcut(*this, e.key);
}

bool RichTextControl::OnChar(const std::string& gbkText) {
  bool taken = false;
  if (IsTypedControl(gbkText, &taken))
    return taken;
  ReplaceSel(gbkText, true);
  return true;
}

// Unlike PosFromPoint, this does not round to the nearest item: the point must lie inside a link's
// item, so the blank space after a line is no link. SIZE_MAX means none.
size_t RichTextControl::LinkItemAt(Point client) {
  Layout();
  if (lines_.empty())
    return SIZE_MAX;
  // Links are text, drawn within their line: only the line at the point's height can hold it.
  const Line& line = lines_[LineAtY(client.y)];
  for (size_t i = line.first; i < line.end; ++i)
    if (items_[i].link && ItemRect(i, line).Contains(client))
      return i;
  return SIZE_MAX;
}

std::string RichTextControl::LinkAt(Point client) {
  const size_t i = LinkItemAt(client);
  if (i == SIZE_MAX)
    return std::string();
  // Grows over items and not over lines, so a link that wraps is returned whole.
  size_t start = i, end = i;
  while (start > 0 && items_[start - 1].link)
    --start;
  while (end < items_.size() && items_[end].link)
    ++end;
  std::string link;
  for (size_t k = start; k < end; ++k)
    link += items_[k].ch;
  return link;
}

void RichTextControl::OnLButtonDown(const MouseEvent& e) {
  SetFocus();
  const size_t pos = PosFromPoint(e.point);
  caret_ = pos;
  if (!(e.keys & kMouseShift))
    anchor_ = pos;
  // Only whether this is SIZE_MAX matters later: it marks that the button went down on a link, and
  // a drag clears it.
  pressedLink_ = LinkItemAt(e.point) == SIZE_MAX ? SIZE_MAX : pos;
  selecting_ = true;
  // Keeps the mouse messages coming while a drag leaves the window, including the release that
  // ends it.
  SetCapture();
  InvalidateAll(false);
}

void RichTextControl::OnMouseMove(const MouseEvent& e) {
  if (!selecting_ || !(e.keys & kMouseLeft))
    return;
  caret_ = PosFromPoint(e.point);
  if (caret_ != anchor_)
    pressedLink_ = SIZE_MAX;  // a drag selects instead of following the link
  // Lets a drag beyond the upper or lower edge scroll the text along.
  ScrollCaretIntoView();
  InvalidateAll(false);
}

void RichTextControl::OnLButtonUp(const MouseEvent& e) {
  selecting_ = false;
  if (HasCapture())
    ReleaseCapture();
  if (pressedLink_ == SIZE_MAX)
    return;
  pressedLink_ = SIZE_MAX;
  const std::string link = LinkAt(e.point);
  if (link.empty())
    return;
  // The link's whole range is selected and its full text handed on.
  size_t i = PosFromPoint(e.point);
  // On the right half of a link's last character PosFromPoint gives the item after the link. With
  // a link on items 5 to 14 such a click gives 15, and this steps back to 14. At the end of the
  // text the loop below goes back by itself.
  if (i < items_.size() && !items_[i].link && i > 0)
    --i;
  size_t start = i, end = i;
  while (start > 0 && items_[start - 1].link)
    --start;
  while (end < items_.size() && items_[end].link)
    ++end;
  anchor_ = start;
  caret_ = end;
  InvalidateAll(false);
  // Called last, with the selection already set. `link` is a copy and stays whole even if the
  // handler changes the text.
  if (onLinkClicked)
    onLinkClicked(link);
}

void RichTextControl::OnSetFocus(WindowHandle) {
  // The caret is painted only with the focus, so gaining or losing it needs a repaint.
  InvalidateAll(false);
}

void RichTextControl::OnKillFocus(WindowHandle) {
  selecting_ = false;
  InvalidateAll(false);
}

bool RichTextControl::OnSetCursor(Point client) {
  platform::SetCursor(Cursor::Standard(LinkItemAt(client) == SIZE_MAX ? StandardCursor::kIBeam
                                                                      : StandardCursor::kHand));
  return true;
}

}  // namespace platform

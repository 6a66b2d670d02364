// The rich text control: GBK text in runs of colour and font, with pictures inside the text
// (a picture counts as one character and sits on the base line, or with its bottom on the
// line's bottom), paragraphs with a start indent and an exact line height, web links found
// in the text (http and https addresses, underlined, reported when clicked), a caret and a
// selection. An input edits (typed text, Backspace, Delete, the arrows, Ctrl+A/C/X/V, an
// optional limit in GBK bytes that never splits a character); a view is read-only and
// scrolls itself to the bottom when text is appended. Lines wrap at the client width. The
// scroll position is published to the window's scroll bars (platform/ui/scroll_bars.h)
// when it has them, and their notices scroll the text. Animated pictures move on with a
// timer on the platform clock.
//
// User-interface thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/font.h"
#include "platform/gfx/surface.h"
#include "platform/ui/inline_picture.h"
#include "platform/ui/window.h"

namespace platform {

struct ParagraphFormat {
  int indent = 0;      // pixels before every line of the paragraph
  int lineHeight = 0;  // exact height of its lines in pixels; 0: as high as their content
  friend bool operator==(const ParagraphFormat&, const ParagraphFormat&) = default;
};

class RichTextControl : public Window {
 public:
  struct Style {
    bool visible = true;
    bool readOnly = false;
    bool autoVScroll = true;  // a read-only view follows appended text to the bottom
    bool wantReturn = true;   // Enter types a line break (else it is left to the dialog)
    bool tabStop = true;
    bool transparent = false;  // the background is left to the parent
  };

  // What the document holds, in order: runs of text of one format, and pictures.
  struct Piece {
    std::string text;  // GBK; empty for a picture
    ColorRef color = 0;
    const InlinePicture* picture = nullptr;
    int userValue = 0;  // the picture's value given when it was inserted
  };

  RichTextControl();
  ~RichTextControl() override;

  bool CreateRichText(Window* parent, const Rect& rect, int id, const Style& style);

  // ---- formats ----
  // The format of text typed or inserted without one.
  void SetDefaultFormat(const Font& font, ColorRef color);
  const Font& DefaultFont() const { return defaultFont_; }
  ColorRef DefaultColor() const { return defaultColor_; }
  // Sets the paragraph holding the caret (a whole selection's paragraphs) to `format`.
  void SetParagraphFormat(const ParagraphFormat& format);
  ParagraphFormat CurrentParagraphFormat() const;
  void SetBackgroundColor(ColorRef color);
  ColorRef BackgroundColor() const { return backColor_; }
  void SetLinkColor(ColorRef color);

  // ---- content ----
  void Clear();
  // Appends at the end in the colour (default font); the caret ends after it.
  void AppendText(std::string_view gbk, ColorRef color);
  void AppendPicture(std::shared_ptr<InlinePicture> picture, int userValue,
                     bool belowBaseline = false);
  // The selection replaced by text in the default format (the edit rules: read-only,
  // limit and control characters apply only when `typed`).
  bool ReplaceSel(std::string_view gbk, bool typed = false);
  std::vector<Piece> Pieces() const;
  // The text without its pictures.
  std::string GetText() const;
  // Characters (a picture counts one, a double-byte character one).
  size_t Length() const { return items_.size(); }
  size_t PictureCount() const;
  // Bytes that typed text may add up to (pictures count nothing); 0 no limit.
  void SetLimitBytes(size_t bytes) { limitBytes_ = bytes; }
  size_t TextBytes() const;
  // A read-only view keeps at most this many characters: appending drops the oldest whole
  // paragraphs. 0 keeps everything.
  void SetMaxLength(size_t characters) { maxLength_ = characters; }
  void SetReadOnly(bool on) { style_.readOnly = on; }
  bool IsReadOnly() const { return style_.readOnly; }
  const Style& GetStyle() const { return style_; }

  // ---- caret and selection (character positions) ----
  // start < 0 removes the selection; end < 0 or past the end means the end.
  void SetSel(long start, long end);
  size_t SelStart() const { return std::min(caret_, anchor_); }
  size_t SelEnd() const { return std::max(caret_, anchor_); }
  size_t Caret() const { return caret_; }
  std::string SelectedText() const;
  void SelectAll() { SetSel(0, -1); }
  void Copy();
  void Cut();
  void Paste();

  // ---- links ----
  // The link under a client point, empty when none.
  std::string LinkAt(Point client);
  // Called with a link's text (GBK) when the button goes up on it.
  std::function<void(const std::string&)> onLinkClicked;
  // After every change of the text.
  std::function<void()> onTextChanged;

  // ---- scrolling ----
  void ScrollToBottom();
  void ScrollCaretIntoView();
  int ScrollY() const { return scrollY_; }
  void SetScrollY(int y);
  int ContentHeight();
  // Where the item at `index` is drawn (client coordinates, its box), for tests and hit tests.
  Rect ItemRect(size_t index);

 protected:
  void OnPaint(DeviceContext& dc) override;
  bool OnEraseBackground(DeviceContext&) override { return true; }
  bool OnKeyDown(const KeyEvent& e) override;
  bool OnChar(const std::string& gbkText) override;
  void OnLButtonDown(const MouseEvent& e) override;
  void OnLButtonUp(const MouseEvent& e) override;
  void OnMouseMove(const MouseEvent& e) override;
  bool OnMouseWheel(const MouseEvent& e, int delta) override;
  void OnSetFocus(WindowHandle previous) override;
  void OnKillFocus(WindowHandle next) override;
  void OnCaptureLost() override { selecting_ = false; }
  bool OnSetCursor(Point client) override;
  void OnSize(Size) override;
  void OnTimer(uint32_t id) override;
  LResult OnMessage(uint32_t id, WParam wparam, LParam lparam) override;

 private:
  struct Item {
    std::string ch;  // one GBK character; empty for a picture
    int format = 0;  // index into formats_
    std::shared_ptr<InlinePicture> picture;
    int userValue = 0;
    bool belowBaseline = false;
    bool link = false;
    ParagraphFormat paragraph;  // on a line break: the format of the paragraph it ends
  };
  struct Format {
    Font font;
    ColorRef color;
  };
  struct Line {
    size_t first = 0, end = 0;  // items [first, end)
    int top = 0, height = 0, baseline = 0;
  };

  static Item TextItem(std::string ch, int format);
  int FormatOf(const Font& font, ColorRef color);
  void InsertItems(std::vector<Item> items);
  // After a change of the items from `from` on.
  void Changed(size_t from);
  void FindLinks(size_t from);
  void Layout();
  void Relayout(size_t from = 0) {
    laidOut_ = false;
    dirtyFrom_ = std::min(dirtyFrom_, from);
  }
  int CharWidth(const Item& item);
  size_t PosFromPoint(Point client);
  // The line at a client height: the first reaching below it, else the last (lines exist).
  size_t LineAtY(int clientY);
  // The link character under a client point, SIZE_MAX when none.
  size_t LinkItemAt(Point client);
  Rect ItemRect(size_t index, const Line& line) const;
  int LineOf(size_t pos);
  int XOf(size_t pos);
  size_t ParagraphEnd(size_t pos) const;  // index of the line break ending it, or size
  void PublishScroll();
  void UpdateAnimationTimer();
  Rect TextArea() const;
  void DeleteRange(size_t start, size_t end);
  bool DropOldest();

  Style style_;
  std::vector<Item> items_;
  std::vector<Format> formats_;
  ParagraphFormat lastParagraph_;  // the paragraph with no line break after it
  Font defaultFont_;
  ColorRef defaultColor_ = 0;
  ColorRef backColor_ = MakeRgb(255, 255, 255);
  ColorRef linkColor_ = MakeRgb(0, 0, 255);
  size_t caret_ = 0, anchor_ = 0;
  size_t limitBytes_ = 0;
  size_t maxLength_ = 0;
  int scrollY_ = 0;
  bool selecting_ = false;
  bool timerOn_ = false;
  size_t pressedLink_ = SIZE_MAX;

  // Layout, rebuilt when the content or the width changed.
  bool laidOut_ = false;
  int laidWidth_ = -1;
  size_t dirtyFrom_ = 0;  // the first item whose layout changed
  std::vector<Line> lines_;
  std::vector<int> itemX_;
  std::vector<int> itemWidth_;
  std::map<std::pair<int, std::string>, int> widthCache_;
  std::map<int, std::pair<int, int>> metricsCache_;  // format -> height, baseline
  Surface measureSurface_;
};

}  // namespace platform

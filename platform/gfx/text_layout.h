// A text laid out in a font for the controls that place a caret in it, hit-test it and draw
// it again and again (the edits). Every character boundary's position is worked out when the
// text is given, from the glyph runs of the text laid out in pieces (each piece ends after a
// blank or a Chinese character, which no font kerns with what follows; a piece is laid out
// once for as long as a text holds it, so a change lays out again only the pieces it
// touched). Placing the caret at a point or finding where a character stands is then a
// look-up, and a drawing lays out only the characters near the area drawn: none of these
// grows with the text's length.
//
// Offsets are byte offsets into the caller's GBK text, on character boundaries (a GBK
// character is one, two or four bytes). The text is one line, or lines split at '\n'
// (`lineFeeds`), each measured and drawn from its own start. A password field shows one mask
// character (ASCII) for each character. Positions are whole pixels from the start of the
// line, rounded up, as the characters stand in the whole line (a pair of characters the
// font kerns keeps its kerning, but across the end of a piece cut at its greatest length,
// in a line with no blank nor Chinese character for two thousand characters).
//
// One thread at a time (the control's user-interface thread).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/geometry.h"
#include "platform/gfx/font.h"

typedef struct _PangoLayout PangoLayout;

namespace platform {

class DeviceContext;

class TextLayout {
 public:
  struct Text {
    std::string_view gbk;
    char mask = 0;           // shown for every character (a password); 0 shows the text
    bool lineFeeds = false;  // '\n' ends a line; else one line, where '\r' and '\n' are blanks
  };

  TextLayout() = default;
  ~TextLayout();
  TextLayout(const TextLayout&) = delete;
  TextLayout& operator=(const TextLayout&) = delete;

  // Lays the text out in the font (the null font: Font::Default()).
  void Lay(const Font& font, const Text& text);

  // ---- lines ----
  size_t LineCount() const { return lineChars_.size(); }
  size_t LineStart(size_t line) const { return starts_[lineChars_[line]]; }
  // The offset of the line's '\n', or the end of the text.
  size_t LineEnd(size_t line) const { return starts_[LastChar(line)]; }
  // The line holding the offset (a line's end belongs to it).
  size_t LineOf(size_t offset) const;

  // ---- positions ----
  // Pixels from the start of its line to the boundary at or before `offset`.
  int XOf(size_t offset) const;
  int LineWidth(size_t line) const { return Pixels(x_[LastChar(line)]); }
  // The boundary of the line nearest to `x` pixels from its start; of two equally near, the
  // first.
  size_t OffsetAt(size_t line, int x) const;

  // ---- drawing ----
  // Draws a line in `color` with its top-left at `at`, the pixels DrawText gives for the
  // whole line at that point with kTextSingleLine | kTextNoPrefix | kTextNoClip. Only the
  // characters near the device context's clip area are laid out (kept for the next drawings
  // of the same characters, those of a few dozen lines).
  void Draw(DeviceContext& dc, size_t line, Point at, ColorRef color) const;

 private:
  // The character starting at or holding the offset.
  size_t CharAt(size_t offset) const;
  // The boundary ending the line: its '\n' or the end of the text.
  size_t LastChar(size_t line) const {
    return line + 1 < lineChars_.size() ? lineChars_[line + 1] - 1 : starts_.size() - 1;
  }
  static int Pixels(int64_t units);
  void ForgetDrawn() const;
  bool IsLineFeed(size_t c) const;
  // A piece of a line laid out on its own: its characters' advances and its base line, in
  // pango units, kept while the text holds it.
  struct Piece {
    std::vector<int> widths;
    int baseline = 0;
    uint64_t used = 0;  // the last laying out that took it
  };
  // Where the piece of the line from character `first` to `last` starting at `first` ends.
  size_t PieceEnd(size_t first, size_t last) const;
  const Piece& PieceOf(std::string_view utf8);

  Font font_;
  std::string gbk_;
  char mask_ = 0;
  bool lineFeeds_ = false;
  std::vector<uint32_t> starts_;     // each character's offset, then the text's size
  std::vector<int64_t> x_;           // each boundary's x in pango units from its line's start
  std::vector<uint32_t> lineChars_;  // each line's first character
  std::vector<int> baselines_;       // each line's base line below its top, in pango units
  std::unordered_map<std::string, Piece> pieces_;  // by their UTF-8 text
  uint64_t laidCount_ = 0;
  // The characters laid out for the last drawings (of the lines that show), the latest last.
  struct Drawn {
    size_t first, end;
    PangoLayout* layout;
  };
  mutable std::vector<Drawn> drawn_;
};

// Layouts the text engine has made so far (every measuring and drawing of a text not laid
// out before makes one): tests count them to see that a text is not laid out again and again.
uint64_t TextLayoutsMade();

}  // namespace platform

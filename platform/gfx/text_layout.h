// A text laid out in a font for the controls that place a caret in it, hit-test it and draw
// it again and again (the edits). Every character boundary's position is worked out when the
// text is given, from the glyph runs of the text laid out in pieces of a few hundred
// characters, each laid out once for as long as the text holds it: where a piece ends depends
// on the few dozen bytes before the end only (a hash of them), never on where the line or the
// piece before it starts, so a keystroke lays out again the piece it falls in and at most its
// neighbours, however long the text and whether or not it holds blanks. Placing the caret at
// a point or finding where a character stands is then a look-up, and a drawing lays out only
// the characters near the area drawn: none of these grows with the text's length.
//
// Why a piece may end anywhere: a font kerns a pair by the advance of its first glyph, and a
// shaper joins characters into one cluster (a ligature, a base with its combining marks)
// whose advance is shared out among them. A piece is laid out with the character on each side
// of it, and only its own characters' advances are kept, so a pair kerned or joined across
// its end has the advances it has in the whole line; a blank is no exception, as some fonts
// kern a blank with a letter. A piece never begins with a combining mark or a joiner, which
// laid out without its base would stand apart on a dotted circle.
//
// Offsets are byte offsets into the caller's GBK text, on character boundaries (a GBK
// character is one, two or four bytes; a sequence no character stands for is one, shown as
// U+FFFD, in the positions and in the drawing alike). The text is one line, or lines split
// at '\n' (`lineFeeds`), each measured and drawn from its own start. A password field shows
// one mask character (ASCII) for each character. Positions are whole pixels from the start
// of the line, rounded up, as the characters stand in the whole line (a shaper that looks
// further than one character across a piece's end, as some scripts' do, may place those
// characters a little otherwise).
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
  // Where character `c` starts in the shown text; what it shows (a code point).
  size_t LaidOffset(size_t c) const;
  uint32_t CharOfLaid(size_t c) const;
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
  // The piece of the line from character `first` to `end`.
  const Piece& PieceOf(size_t line, size_t first, size_t end);

  Font font_;
  std::string gbk_;
  char mask_ = 0;
  bool lineFeeds_ = false;
  std::vector<uint32_t> starts_;      // each character's offset, then the text's size
  std::string laid_;                  // the text shown, in UTF-8, a character for each
  std::vector<uint32_t> laidStarts_;  // while laying out: each character's offset in it
  static constexpr size_t kMarkEvery = 64;
  std::vector<uint32_t> laidMarks_;  // the offset of every kMarkEvery-th character in it
  std::vector<int64_t> x_;           // each boundary's x in pango units from its line's start
  std::vector<uint32_t> lineChars_;  // each line's first character
  std::vector<int> baselines_;       // each line's base line below its top, in pango units
  // By their UTF-8 text with their neighbours (a digit first says which it holds).
  std::unordered_map<std::string, Piece> pieces_;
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

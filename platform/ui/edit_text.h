// The text model of the edit controls: GBK text with a caret and a selection, kept on
// character boundaries (a GBK character is one byte below 0x80 or a lead byte 0x81-0xFE and
// a trail byte; a character outside GBK is GB18030's four bytes: lead, digit, lead, digit),
// and the insertion rules of an edit: a limit counted in GBK bytes, digits
// only, read-only. Knows nothing of windows or drawing. One thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Length in bytes of the GBK character starting at `pos` (1 for a lone or broken lead byte).
size_t GbkCharLength(std::string_view text, size_t pos);
// The character boundary at or before `pos`.
size_t GbkFloorBoundary(std::string_view text, size_t pos);
// The longest prefix of `text` of at most `maxBytes` bytes that ends on a boundary.
size_t GbkFitPrefix(std::string_view text, size_t maxBytes);
// Number of characters.
size_t GbkCharCount(std::string_view text);

// Shared by the edit controls' keyboard handling.
// Typed text that is one control character (Ctrl+letter, Backspace, Tab, Enter, Escape) is a
// key, not text: true for it, with `taken` telling whether the edit claims it (Tab, Enter
// and Escape are left to the dialog).
bool IsTypedControl(std::string_view gbk, bool* taken);
// The editing shortcuts with Ctrl held (A, C, X, V) run on an edit that has SelectAll,
// Copy, Cut and Paste; false for other keys.
template <typename Edit>
bool RunEditShortcut(Edit& edit, uint32_t key) {
  switch (key) {
    case 'A':
      edit.SelectAll();
      return true;
    case 'C':
      edit.Copy();
      return true;
    case 'X':
      edit.Cut();
      return true;
    case 'V':
      edit.Paste();
      return true;
    default:
      return false;
  }
}

class EditText {
 public:
  // ---- rules ----
  // 0: no limit. Text already longer stays; only insertions are limited. A multi-line
  // text's line break counts two bytes, as the CR LF the text is sent with.
  void SetLimit(size_t bytes) { limit_ = bytes; }
  size_t Limit() const { return limit_; }
  void SetDigitsOnly(bool on) { digitsOnly_ = on; }
  bool DigitsOnly() const { return digitsOnly_; }
  void SetReadOnly(bool on) { readOnly_ = on; }
  bool ReadOnly() const { return readOnly_; }
  void SetMultiLine(bool on) { multiLine_ = on; }

  // ---- text ----
  const std::string& Text() const { return text_; }
  // Changes with every change of the text (a laid-out copy is known stale by it).
  uint64_t Revision() const { return revision_; }
  // Replaces the whole text (the program's own change: limit and filters do not apply,
  // as with an edit's set-text), caret at the start, no selection.
  void SetText(std::string_view gbk);

  // ---- caret and selection (byte offsets on boundaries) ----
  size_t Caret() const { return caret_; }
  size_t Anchor() const { return anchor_; }
  size_t SelStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
  size_t SelEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
  bool HasSelection() const { return caret_ != anchor_; }
  std::string SelectedText() const { return text_.substr(SelStart(), SelEnd() - SelStart()); }
  // Selects [start, end): values past the end mean the end; start < 0 removes the selection
  // (the caret stays); start 0 and end -1 select everything. The caret goes to `end`.
  void SetSel(long start, long end);
  // Moves the caret to `pos` (snapped to a boundary); extends the selection when asked.
  void MoveCaret(size_t pos, bool extend);
  void Left(bool extend);
  void Right(bool extend);
  void Home(bool extend);
  void End(bool extend);
  // The start of the line holding `pos` and the end of it (multi-line texts).
  size_t LineStart(size_t pos) const;
  size_t LineEnd(size_t pos) const;

  // ---- editing: true when the text changed ----
  // Typed or pasted text replacing the selection. Refused (false, nothing changes) when
  // read-only, or digits-only and the text holds a non-digit; cut at the limit, on a
  // character boundary (nothing inserted when nothing fits, but a selection is still
  // replaced only when something is inserted). Line breaks are dropped from single-line
  // texts; other control characters are always dropped.
  bool Insert(std::string_view gbk);
  bool Backspace();
  bool Delete();
  // Removes the selection (read-only: nothing).
  bool DeleteSelection();

 private:
  void Clamp();
  // What `gbk` counts against the limit, and the longest prefix of it that `room` holds.
  size_t LimitedLength(std::string_view gbk) const;
  size_t FitLimitedPrefix(std::string_view gbk, size_t room) const;
  // After every change of the text.
  void Changed();

  std::string text_;
  uint64_t revision_ = 0;
  size_t caret_ = 0;
  size_t anchor_ = 0;
  size_t limit_ = 0;
  bool digitsOnly_ = false;
  bool readOnly_ = false;
  bool multiLine_ = false;
};

}  // namespace platform

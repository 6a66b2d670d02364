// The plain edit control: a child window holding GBK text with a caret and a selection, in
// one line (scrolled sideways to follow the caret) or several (split at line feeds, scrolled
// up and down). It draws itself in the font and colours its owner gives: background, text,
// selected text on a highlight, and a one-pixel caret while it has the focus.
//
// Keyboard: characters (GBK, as the input layer delivers them) replace the selection;
// Left/Right/Home/End (and Up/Down in several lines) move the caret, with Shift they extend
// the selection; Backspace and Delete; Ctrl+A selects all, Ctrl+C copies, Ctrl+X cuts,
// Ctrl+V pastes through the platform clipboard (a password field neither copies nor cuts).
// Tab, Escape and (in one line) Enter are left to the dialog. Mouse: a press places the
// caret (Shift extends), dragging selects.
//
// Every change of the text, by the player or by SetText, calls OnTextChanged (and the
// onTextChanged callback). User-interface thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/font.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/text_layout.h"
#include "platform/ui/edit_text.h"
#include "platform/ui/window.h"

namespace platform {

class EditControl : public Window {
 public:
  struct Style {
    bool visible = true;
    bool password = false;  // shows the password character for each character
    char passwordChar = '*';
    bool digitsOnly = false;  // typed and pasted text must be digits
    bool readOnly = false;
    bool centered = false;  // one line: centred while it fits
    bool multiLine = false;
    bool tabStop = true;
    // One line holding a path: without the focus, a path too wide for the field shows its
    // start and its end with "..." between; with the focus it scrolls as any text.
    bool pathEllipsis = false;
  };

  EditControl();
  ~EditControl() override;

  bool CreateEdit(Window* parent, const Rect& rect, int id, const Style& style);

  // ---- text ----
  void SetText(std::string_view gbk);
  const std::string& GetText() const { return model_.Text(); }
  // Limit in GBK bytes for what the player types or pastes (a multi-line edit counts each
  // line break as two, the CR LF it stands for); 0 none.
  void SetLimitText(size_t bytes) { model_.SetLimit(bytes); }
  size_t LimitText() const { return model_.Limit(); }
  void SetReadOnly(bool on);
  bool IsReadOnly() const { return model_.ReadOnly(); }
  void SetDigitsOnly(bool on) { model_.SetDigitsOnly(on); }
  // 0 shows the text itself.
  void SetPasswordChar(char c);
  char PasswordChar() const { return style_.password ? style_.passwordChar : 0; }
  // What the control shows for its text (the password characters in a password field).
  std::string DisplayText() const;

  // ---- caret and selection (byte offsets) ----
  // Start < 0 removes the selection; end < 0 or past the end means the end.
  void SetSel(long start, long end, bool noScroll = false);
  size_t SelStart() const { return model_.SelStart(); }
  size_t SelEnd() const { return model_.SelEnd(); }
  size_t CaretPos() const { return model_.Caret(); }
  void ReplaceSel(std::string_view gbk);
  void SelectAll() { SetSel(0, -1); }
  void Copy();
  void Cut();
  void Paste();
  // Deletes the selection (nothing without one, or read-only).
  void Clear();
  bool HasSelection() const { return model_.HasSelection(); }
  // Scrolls the caret into view before the field is next drawn or its positions are read.
  void ScrollCaret();
  // Places the caret at the character boundary nearest to a client point.
  void PlaceCaretAt(Point client, bool extend = false);

  // ---- look ----
  void SetFont(const Font& font);
  const Font& GetFont() const { return font_; }
  void SetColors(ColorRef text, ColorRef background);
  ColorRef TextColor() const { return textColor_; }
  ColorRef BackgroundColor() const { return backColor_; }
  // The first shown pixel column (one line) and the first shown line (several).
  int ScrollX();
  int FirstLine();
  // Where the caret is drawn, in client coordinates (its top).
  Point CaretPoint();
  int LineHeight();
  // Part of the one-line text lies outside the field now (scrolled away, or past its end);
  // a path shortened in its middle does not.
  bool TextRunsOut();

  std::function<void()> onTextChanged;

  // What a right click does in every edit of the process (the edit's menu, given by the
  // controls layer); nothing while unset.
  using ContextMenuHook = std::function<void(EditControl& edit, Point screen)>;
  static void SetContextMenuHook(ContextMenuHook hook);

 protected:
  // After every change of the text. Default: the callback.
  virtual void OnTextChanged();

  void OnPaint(DeviceContext& dc) override;
  bool OnEraseBackground(DeviceContext&) override { return true; }
  bool OnKeyDown(const KeyEvent& e) override;
  bool OnChar(const std::string& gbkText) override;
  void OnLButtonDown(const MouseEvent& e) override;
  void OnLButtonDblClk(const MouseEvent& e) override;
  void OnLButtonUp(const MouseEvent& e) override;
  void OnRButtonUp(const MouseEvent& e) override;
  void OnMouseMove(const MouseEvent& e) override;
  void OnSetFocus(WindowHandle previous) override;
  void OnKillFocus(WindowHandle next) override;
  void OnCaptureLost() override { selecting_ = false; }
  bool OnSetCursor(Point client) override;
  void OnSize(Size) override { ScrollCaret(); }

 private:
  struct Line {
    size_t start;  // byte offsets into the text
    size_t end;
  };
  // The text as shown, laid out once for every change of the text, the font or the
  // password character: positions are looked up in it, and only what shows is drawn.
  const TextLayout& Laid();
  bool LaidIsCurrent() const;
  Line LineAt(int index);
  int LineCount();
  int LineOf(size_t pos);
  // Display text of a piece of the text (password characters, or the text).
  std::string Shown(size_t start, size_t end) const;
  // Where the lines start, in client pixels.
  int LineLeft();
  int XOf(size_t pos);
  size_t PosFromPoint(Point p);
  int AlignOffset();
  // Scrolls the caret into view if ScrollCaret asked for it since.
  void SettleScroll();
  // A path field without the focus whose text is too wide: drawn shortened in its middle.
  bool ShowsPathEllipsis();
  void Changed();
  void MoveVertically(int lines, bool extend);

  EditText model_;
  Style style_;
  Font font_;
  ColorRef textColor_ = 0;
  ColorRef backColor_ = MakeRgb(255, 255, 255);
  int scrollX_ = 0;
  int firstLine_ = 0;
  bool selecting_ = false;
  bool scrollPending_ = false;
  Surface measureSurface_;
  TextLayout layout_;
  bool laid_ = false;
  uint64_t laidRevision_ = 0;
  Font laidFont_;
  char laidMask_ = 0;
  bool laidLineFeeds_ = false;
};

}  // namespace platform

// Edits holding long texts, such as text pasted from other programs, which reaches every edit:
// a click, a caret move, a selection and a paint lay out nothing that grows with the text, in
// every kind of edit; clicks land on the boundaries of mixed Chinese and ASCII text; a
// megabyte pasted into a field stays usable (drawn, its caret moved, keys held down, a
// selection dragged).
#include <gtest/gtest.h>
#include <time.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/combo_box.h"
#include "controls/my_edit.h"
#include "controls/rich_edit_ctrl_ex.h"
#include "platform/gfx/text_layout.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/edit_control.h"
#include "platform/ui/edit_text.h"
#include "tests/controls/controls_test_support.h"
#include "tests/support/paste_over.h"

namespace controls::testing {
namespace {

namespace Input = platform::Input;
using platform::Point;

// `chars` characters of mixed Chinese and ASCII, with a line feed every `line` characters
// (0: none).
std::string MixedText(size_t chars, size_t line = 0) {
  static const char* const kPieces[] = {"帐", "号", "a", "b", "c", "1", "中", "文", "x", " "};
  std::string text;
  for (size_t i = 0; i < chars; ++i)
    text += line && i % line == line - 1 ? "\n" : kPieces[i % 10];
  return text;
}

bool OnBoundary(const std::string& text, size_t pos) {
  return platform::GbkFloorBoundary(text, pos) == pos;
}

class LongTextTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    owner.Make({100, 100, 700, 500});
    owner.Activate();
    platform::ClearClipboard();
  }
  void TearDown() override {
    platform::ClearClipboard();
    UiFixture::TearDown();
  }
  // Pastes the text over everything the focused field holds.
  void PasteOver(platform::Window& field, const std::string& text) {
    testsupport::PressPasteOver(field, text);
    Pump();
  }
  // Text layouts made by `action` and the paint after it.
  uint64_t LayoutsMadeBy(const std::function<void()>& action) {
    Pump();
    const uint64_t before = platform::TextLayoutsMade();
    action();
    Pump();
    return platform::TextLayoutsMade() - before;
  }
  void Click(platform::Window& field, Point client) {
    const Point at = field.ClientToScreen(client);
    Input::MouseMove(at);
    Input::ButtonDown(platform::MouseButton::kLeft, at);
    Input::ButtonUp(platform::MouseButton::kLeft, at);
  }
  void Key(uint32_t key, uint32_t modifiers = 0) {
    Input::SetModifiers(modifiers);
    Input::KeyDown(key);
    Input::SetModifiers(0);
  }
  void Drag(platform::Window& field, Point from, Point to) {
    const Point a = field.ClientToScreen(from), b = field.ClientToScreen(to);
    Input::MouseMove(a);
    Input::ButtonDown(platform::MouseButton::kLeft, a);
    Input::MouseMove(b);
    Input::ButtonUp(platform::MouseButton::kLeft, b);
  }

  RecordingOwner owner;
};

// Every kind of edit, holding a text four times as long as another: a click, caret moves, a
// selection by keys and by the mouse, each with the paint after it, lay out at most what
// shows, however long the text.
TEST_F(LongTextTest, AClickLaysOutNoMoreInALongTextThanInAShortOne) {
  WriteGrid(dir.Path("editbkg.png"), 200, 30, 1, 3);
  WriteGrid(dir.Path("btn_cmbx.png"), 18, 20, 4, 1);
  const platform::Font font = platform::Font::Create("微软雅黑", 16);
  platform::EditControl plain, lines, password;
  platform::EditControl::Style style;
  ASSERT_TRUE(plain.CreateEdit(&owner, {10, 10, 250, 30}, 1, style));
  style.multiLine = true;
  ASSERT_TRUE(lines.CreateEdit(&owner, {10, 40, 250, 120}, 2, style));
  style = {};
  style.password = true;
  ASSERT_TRUE(password.CreateEdit(&owner, {10, 130, 250, 150}, 3, style));
  for (platform::EditControl* e : {&plain, &lines, &password})
    e->SetFont(font);
  CMyComboBox combo;
  ASSERT_TRUE(combo.Create(&owner, 4));
  combo.Move({10, 160, 250, 180});
  combo.Init(dir.Folder(), "btn_cmbx.png", 0xFFFFFF, 0, true, true);
  CMyEdit framed;
  ASSERT_TRUE(framed.CreateWnd(&owner));
  MyEditStyle framedStyle;
  framedStyle.picture = dir.Path("editbkg.png");
  framedStyle.style = WS_VISIBLE;
  framedStyle.rect = {10, 5, 190, 25};
  ASSERT_TRUE(framed.Create(framedStyle));
  framed.SetPosition({300, 10});
  framed.Show(platform::ShowMode::kShowNoActivate);
  CRichEditCtrlEx rich;
  ASSERT_TRUE(rich.Create(&owner, 6, false));
  rich.Move({300, 60, 540, 200});

  const struct {
    const char* name;
    platform::Window* field;
    size_t line;  // a line feed every so many characters
    // Layouts an action may make: what shows, when it scrolls; the chat text draws a line
    // as runs of one look, and a selection across a line makes three of it.
    uint64_t most;
  } kinds[] = {
      {"one line", &plain, 0, 2},
      {"several lines", &lines, 40, 2},
      {"password", &password, 0, 2},
      {"combo box", &combo.Edit(), 0, 2},
      {"skinned edit", framed.InnerEdit(), 0, 2},
      {"rich text input", &rich, 40, 4},
  };
  for (const auto& kind : kinds) {
    for (const size_t chars : {500, 2000}) {
      SCOPED_TRACE(std::string(kind.name) + ", " + std::to_string(chars) + " characters");
      platform::Window& field = *kind.field;
      PasteOver(field, MixedText(chars, kind.line));
      const int w = field.GetSize().width, h = field.GetSize().height;
      const struct {
        const char* what;
        std::function<void()> action;
      } actions[] = {
          {"click",
           [&] {
             Click(field, {w / 2, h / 2});
           }},
          {"caret moved", [&] { Key(platform::kKeyRight); }},
          {"selected by keys", [&] { Key(platform::kKeyLeft, platform::kModShift); }},
          {"selected by the mouse",
           [&] {
             Drag(field, {w / 3, h / 2}, {2 * w / 3, h / 2});
           }},
          {"clicked again",
           [&] {
             Click(field, {w / 4, h / 2});
           }},
      };
      for (const auto& a : actions)
        EXPECT_LE(LayoutsMadeBy(a.action), kind.most) << a.what;
    }
  }
}

// A click at a boundary's place puts the caret on that boundary, and a click just right of
// it too: offsets stay on the boundaries of double-byte characters, in a field scrolled to
// its end, in a password field and on the second line of several.
TEST_F(LongTextTest, ClicksLandOnTheBoundariesOfMixedText) {
  const platform::Font font = platform::Font::Create("微软雅黑", 16);
  platform::EditControl plain, password, lines;
  platform::EditControl::Style style;
  ASSERT_TRUE(plain.CreateEdit(&owner, {10, 10, 130, 30}, 1, style));
  style.password = true;
  ASSERT_TRUE(password.CreateEdit(&owner, {10, 40, 130, 60}, 2, style));
  style = {};
  style.multiLine = true;
  ASSERT_TRUE(lines.CreateEdit(&owner, {10, 70, 400, 130}, 3, style));
  const std::string mixed = "帐号abc中文123，。密码xyz全角１２３";
  const struct {
    const char* name;
    platform::EditControl* edit;
    std::string text;
    size_t from;  // the first offset looked at
  } cases[] = {
      {"scrolled to its end", &plain, mixed, 0},
      {"password", &password, mixed, 0},
      {"second line", &lines, "first line\n" + mixed, 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::EditControl& edit = *c.edit;
    edit.SetFont(font);
    edit.SetText(c.text);
    edit.SetFocus();
    edit.SetSel(0xFFFF, 0xFFFF);
    Pump();
    const int y = edit.CaretPoint().y + edit.LineHeight() / 2;
    std::vector<size_t> boundaries;
    for (size_t b = c.from; b < c.text.size(); b += platform::GbkCharLength(c.text, b))
      boundaries.push_back(b);
    boundaries.push_back(c.text.size());
    int checked = 0;
    for (const size_t b : boundaries) {
      edit.SetSel(long(b), long(b), true);
      const int x = edit.CaretPoint().x;
      // Out of view, or where a caret placed there scrolls the field.
      if (x < 1 || x + 1 >= edit.GetSize().width - 2)
        continue;
      SCOPED_TRACE(b);
      Click(edit, {x, y});
      EXPECT_EQ(edit.CaretPos(), b);
      Click(edit, {x + 1, y});
      EXPECT_EQ(edit.CaretPos(), b) << "just right of it";
      EXPECT_TRUE(OnBoundary(c.text, edit.CaretPos()));
      ++checked;
    }
    EXPECT_GE(checked, 8) << "boundaries in view";
  }
}

// A megabyte pasted into a field: it is drawn at both ends, the caret moves with keys held
// down (each key taken before the text is laid out again once), the mouse selects by dragging
// past the field's edge, which scrolls it, and every position stays on a boundary.
TEST_F(LongTextTest, AMegabytePastedStaysUsable) {
  platform::EditControl edit;
  ASSERT_TRUE(edit.CreateEdit(&owner, {10, 10, 310, 32}, 1, {}));
  edit.SetFont(platform::Font::Create("微软雅黑", 16));
  edit.SetColors(platform::MakeRgb(0, 0, 0), platform::MakeRgb(255, 255, 255));
  std::string text = MixedText(800 * 1024);
  ASSERT_GE(text.size(), size_t(1) << 20);
  PasteOver(edit, text);
  ASSERT_EQ(edit.GetText(), text);
  EXPECT_EQ(edit.CaretPos(), text.size());
  auto inked = [&] {
    owner.UpdateNow();
    const Point at = edit.RectInParent().TopLeft();
    int n = 0;
    for (int y = 0; y < 22; ++y)
      for (int x = 0; x < 300; ++x)
        n += owner.GetSurface().PixelAt(at.x + x, at.y + y) != 0xFFFFFFFFu;
    return n;
  };
  EXPECT_GT(edit.ScrollX(), 1000000) << "scrolled to the end";
  EXPECT_GT(inked(), 100) << "its end drawn";

  Key(platform::kKeyHome);
  EXPECT_EQ(edit.ScrollX(), 0);
  EXPECT_GT(inked(), 100) << "its start drawn";
  Click(edit, {150, 11});
  const size_t clicked = edit.CaretPos();
  EXPECT_GT(clicked, 0u);
  EXPECT_TRUE(OnBoundary(text, clicked));

  // Keys held down: thirty repeats before the field is drawn again.
  const uint64_t moved = LayoutsMadeBy([&] {
    for (int i = 0; i < 30; ++i)
      Key(platform::kKeyRight);
  });
  size_t expected = clicked;
  for (int i = 0; i < 30; ++i)
    expected += platform::GbkCharLength(text, expected);
  EXPECT_EQ(edit.CaretPos(), expected);
  EXPECT_LE(moved, 2u);
  const uint64_t deleted = LayoutsMadeBy([&] {
    for (int i = 0; i < 30; ++i)
      Key(platform::kKeyBack);
  });
  EXPECT_EQ(edit.GetText(), text.substr(0, clicked) + text.substr(expected));
  EXPECT_EQ(edit.CaretPos(), clicked);
  EXPECT_LE(deleted, 3u) << "laid out once after the thirty keys, then what shows";
  text = edit.GetText();

  // A drag past the right edge selects on and scrolls.
  const int scrolled = edit.ScrollX();
  Drag(edit, {100, 11}, {360, 11});
  EXPECT_TRUE(edit.HasSelection());
  EXPECT_GT(edit.ScrollX(), scrolled);
  EXPECT_TRUE(OnBoundary(text, edit.SelStart()));
  EXPECT_TRUE(OnBoundary(text, edit.SelEnd()));
  EXPECT_GT(inked(), 100);

  Key(platform::kKeyEnd, platform::kModShift);
  EXPECT_EQ(edit.SelEnd(), text.size());
  EXPECT_GT(inked(), 100) << "its end drawn, selected";

  // A short text pasted over it shows whole, from its first character.
  PasteOver(edit, "player1");
  EXPECT_EQ(edit.GetText(), "player1");
  EXPECT_EQ(edit.ScrollX(), 0);
}

// A megabyte of wide letters selected whole: the highlight, millions of pixels long, shows
// across the field wherever it is scrolled to.
TEST_F(LongTextTest, AMegabyteSelectedWholeShowsItsHighlight) {
  platform::EditControl edit;
  ASSERT_TRUE(edit.CreateEdit(&owner, {10, 10, 310, 32}, 1, {}));
  edit.SetFont(platform::Font::Create("微软雅黑", 16));
  edit.SetColors(platform::MakeRgb(0, 0, 0), platform::MakeRgb(255, 255, 255));
  PasteOver(edit, std::string(size_t(1) << 20, 'W'));
  const auto highlighted = [&] {
    owner.UpdateNow();
    const Point at = edit.RectInParent().TopLeft();
    int n = 0;
    for (int y = 0; y < 22; ++y)
      for (int x = 0; x < 300; ++x)
        n += (owner.GetSurface().PixelAt(at.x + x, at.y + y) & 0xFFFFFFu) == 0x0078D7u;
    return n;
  };
  Key('A', platform::kModControl);
  ASSERT_EQ(edit.SelEnd() - edit.SelStart(), size_t(1) << 20);
  EXPECT_GT(highlighted(), 1000) << "at the end";
  Key(platform::kKeyEnd);
  Key(platform::kKeyHome, platform::kModShift);
  ASSERT_EQ(edit.SelEnd() - edit.SelStart(), size_t(1) << 20);
  EXPECT_EQ(edit.ScrollX(), 0);
  EXPECT_GT(highlighted(), 1000) << "at the start";
}

// The chat text holding a long link: a click on it and the pointer's moves over it cost less
// than laying the text out once (the link is looked for on the line under the pointer, not in
// every character's line).
TEST_F(LongTextTest, AClickOnALongLinkCostsLessThanLayingTheTextOut) {
  CRichEditCtrlEx view;
  ASSERT_TRUE(view.Create(&owner, 7, false));  // an input: a view keeps only its last lines
  view.Move({0, 0, 300, 200});
  std::string link = "http://example.com/";
  while (link.size() < 100000)
    link += "abcdefghij";
  view.AppendText(link, 0);
  Pump();
  auto cpuMs = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
  };
  // One pass over the text: laid out again for a new width.
  double start = cpuMs();
  view.Move({0, 0, 301, 200});
  const int height = view.ContentHeight();
  const double layOut = cpuMs() - start;
  ASSERT_GT(height, 1000) << "hundreds of lines";
  std::string opened;
  view.onLinkClicked = [&](const std::string& l) { opened = l; };
  const Point on = view.ClientToScreen(Point{100, 100});
  start = cpuMs();
  Input::MouseMove(on);
  Input::ButtonDown(platform::MouseButton::kLeft, on);
  Input::ButtonUp(platform::MouseButton::kLeft, on);
  const double click = cpuMs() - start;
  EXPECT_EQ(opened, link);
  EXPECT_LT(click, layOut);
}

}  // namespace
}  // namespace controls::testing

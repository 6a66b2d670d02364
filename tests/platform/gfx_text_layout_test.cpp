// A text laid out once for an edit: the positions of its character boundaries (GBK offsets,
// one, two or four bytes a character), its lines, a password's mask, the nearest boundary to
// a point, and its drawing, which gives the pixels of drawing the whole line while laying out
// only what shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/device_context.h"
#include "platform/gfx/text_layout.h"
#include "platform/ui/edit_text.h"

namespace platform {
namespace {

constexpr uint32_t kLineFormat = kTextSingleLine | kTextNoPrefix | kTextNoClip;

int Measure(std::string_view gbk, const Font& font) {
  Surface probe(1, 1);
  return DeviceContext(probe).MeasureText(gbk, font).width;
}

std::vector<size_t> Boundaries(std::string_view gbk) {
  std::vector<size_t> at;
  for (size_t i = 0; i < gbk.size(); i += GbkCharLength(gbk, i))
    at.push_back(i);
  at.push_back(gbk.size());
  return at;
}

int DifferentPixels(const Surface& a, const Surface& b) {
  int n = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      n += a.PixelAt(x, y) != b.PixelAt(x, y);
  return n;
}

// Every boundary of mixed Chinese and ASCII text stands where the text before it ends when
// measured alone (the texts hold no pair the font kerns), an offset inside a double-byte
// character reads as the boundary before it, and the nearest boundary to each boundary's
// pixel is that boundary.
TEST(TextLayoutTest, BoundariesOfMixedTextStandWhereTheirPrefixEnds) {
  const char* texts[] = {
      "帐号abc中文123", "a中b文c，。xyz", "请输入帐号 player_01 密码", "１２３ｑｗｅ全角", "", "x"};
  for (const Font& font : {Font::Create("微软雅黑", 16), Font::Create("宋体", 12), Font()}) {
    for (const char* text : texts) {
      SCOPED_TRACE(std::string(text) + " in " + font.Face());
      TextLayout laid;
      laid.Lay(font, {text});
      ASSERT_EQ(laid.LineCount(), 1u);
      EXPECT_EQ(laid.LineEnd(0), std::string_view(text).size());
      const std::vector<size_t> at = Boundaries(text);
      for (size_t k = 0; k < at.size(); ++k) {
        const int x = laid.XOf(at[k]);
        EXPECT_EQ(x, Measure(std::string_view(text).substr(0, at[k]), font)) << at[k];
        EXPECT_EQ(laid.OffsetAt(0, x), at[k]);
        if (k + 1 < at.size() && at[k + 1] - at[k] == 2) {
          EXPECT_EQ(laid.XOf(at[k] + 1), x) << "inside a double-byte character";
          // Left of a character's middle is its start, right of it its end.
          const int next = laid.XOf(at[k + 1]);
          EXPECT_EQ(laid.OffsetAt(0, x + (next - x) / 2 - 1), at[k]);
          EXPECT_EQ(laid.OffsetAt(0, next - (next - x) / 2 + 1), at[k + 1]);
        }
      }
      EXPECT_EQ(laid.LineWidth(0), Measure(text, font));
      EXPECT_EQ(laid.OffsetAt(0, -50), 0u);
      EXPECT_EQ(laid.OffsetAt(0, 100000), std::string_view(text).size());
    }
  }
}

// Text an edit may be given by the program that the player could not type: a four-byte
// character, a lone lead byte, a four-byte sequence that names no character (which the
// conversion breaks into several), carriage returns. Each is one character, and every
// boundary has a place.
TEST(TextLayoutTest, BytesOutsideGbkAreOneCharacterEach) {
  const struct {
    const char* name;
    std::string text;
    size_t characters;
  } cases[] = {
      {"four-byte character",
       "a\x95\x32\x82\x36"
       "b",
       3},
      {"lone lead byte", "a\x81", 2},
      {"four bytes naming nothing",
       "a\xFE\x39\xFE\x39"
       "b中",
       4},
      {"carriage return shows as a blank", "a\rb", 3},
  };
  const Font font = Font::Create("微软雅黑", 16);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TextLayout laid;
    laid.Lay(font, {c.text});
    const std::vector<size_t> at = Boundaries(c.text);
    ASSERT_EQ(at.size(), c.characters + 1);
    for (size_t k = 0; k + 1 < at.size(); ++k) {
      EXPECT_LT(laid.XOf(at[k]), laid.XOf(at[k + 1])) << "every character has a width";
      EXPECT_EQ(laid.OffsetAt(0, laid.XOf(at[k])), at[k]);
    }
  }
  TextLayout laid;
  laid.Lay(font, {"a\rb"});
  EXPECT_EQ(laid.XOf(2), Measure("a ", font));
}

// A password shows a mask character for each character, whatever its bytes; lines split at
// line feeds, each measured from its own start (a single line shows a line feed as a blank).
TEST(TextLayoutTest, PasswordsAndLines) {
  const Font font = Font::Create("微软雅黑", 16);
  const std::string secret = "密a码1中";
  TextLayout password;
  password.Lay(font, {secret, '*'});
  const std::vector<size_t> at = Boundaries(secret);
  for (size_t k = 0; k < at.size(); ++k)
    EXPECT_EQ(password.XOf(at[k]), Measure(std::string(k, '*'), font)) << k;

  const std::string text = "第一行\nsecond\n\n第四 line";
  TextLayout lines;
  lines.Lay(font, {text, 0, true});
  ASSERT_EQ(lines.LineCount(), 4u);
  const size_t starts[] = {0, 7, 14, 15};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines.LineStart(i), starts[i]);
    EXPECT_EQ(lines.LineEnd(i), i < 3 ? starts[i + 1] - 1 : text.size());
    EXPECT_EQ(lines.LineOf(lines.LineStart(i)), i);
    EXPECT_EQ(lines.LineOf(lines.LineEnd(i)), i) << "a line's end is in it";
    EXPECT_EQ(lines.XOf(lines.LineStart(i)), 0);
    const std::string_view line =
        std::string_view(text).substr(starts[i], lines.LineEnd(i) - starts[i]);
    EXPECT_EQ(lines.LineWidth(i), Measure(line, font));
    EXPECT_EQ(lines.OffsetAt(i, 100000), lines.LineEnd(i));
    EXPECT_EQ(lines.OffsetAt(i, 0), starts[i]);
  }
  EXPECT_EQ(lines.XOf(9), Measure("se", font));
  TextLayout one;
  one.Lay(font, {"ab\ncd"});
  EXPECT_EQ(one.LineCount(), 1u);
  EXPECT_EQ(one.XOf(4), Measure("ab c", font));
}

// Drawn anywhere along the line (scrolled), in any clip, a laid-out line gives the pixels of
// drawing the whole line: faces whose Chinese falls back to another face (a taller one, whose
// base line the whole line takes even where only Latin shows), a face with an exact line
// height, a password, and an underlined face.
TEST(TextLayoutTest, DrawingWhatShowsGivesThePixelsOfTheWholeLine) {
  std::string longText;
  for (int i = 0; i < 40; ++i)
    longText += "player" + std::to_string(i) + (i % 7 == 3 ? "中文帐号" : " ");
  const struct {
    const char* name;
    Font font;
    char mask;
  } cases[] = {
      {"CJK face", Font::Create("微软雅黑", 16), 0},
      {"Latin face with a taller Chinese fallback", Font::Create("DejaVu Sans", -14), 0},
      {"exact line height", Font::Create("宋体", 14), 0},
      {"password", Font::Create("微软雅黑", 16), '*'},
      {"underlined", Font::Create("微软雅黑", 16, kFontWeightBold, false, true), 0},
  };
  for (const auto& c : cases) {
    TextLayout laid;
    laid.Lay(c.font, {longText, c.mask});
    const std::string shown = c.mask ? std::string(GbkCharCount(longText), c.mask) : longText;
    for (const int scroll : {0, 37, 611, 1500, laid.LineWidth(0) - 150}) {
      for (const Rect clip : {Rect{0, 0, 200, 30}, Rect{45, 3, 97, 30}}) {
        SCOPED_TRACE(std::string(c.name) + " scrolled " + std::to_string(scroll) + " clip " +
                     std::to_string(clip.left));
        Surface whole(200, 30), part(200, 30);
        whole.Fill(0xFFFFFFFF);
        part.Fill(0xFFFFFFFF);
        {
          DeviceContext dc(whole);
          dc.ClipRect(clip);
          dc.DrawText(shown, c.font, Rect{1 - scroll, 4, 100000, 24}, kLineFormat,
                      MakeRgb(0, 0, 0));
        }
        {
          DeviceContext dc(part);
          dc.ClipRect(clip);
          laid.Draw(dc, 0, {1 - scroll, 4}, MakeRgb(0, 0, 0));
        }
        Surface blank(200, 30);
        blank.Fill(0xFFFFFFFF);
        ASSERT_GT(DifferentPixels(whole, blank), 0) << "something drawn";
        EXPECT_EQ(DifferentPixels(whole, part), 0);
      }
    }
  }
}

// A long text is laid out in pieces, each once for as long as the text holds it: laying the
// same text out again lays out nothing, a change lays out again only the pieces it touched
// and gives the positions a new layout gives, which are those of the text's prefixes.
// Looking positions up lays nothing out; a drawing lays out what shows once, and again only
// when other characters show.
TEST(TextLayoutTest, OnlyWhatChangedAndWhatShowsAreLaidOut) {
  std::string text;
  for (int i = 0; i < 600; ++i)
    text += "中文" + std::to_string(i * 7919 % 1000) + (i % 3 ? " " : "");
  const Font font = Font::Create("微软雅黑", 16);
  const uint64_t before = TextLayoutsMade();
  TextLayout laid;
  laid.Lay(font, {text});
  const uint64_t pieces = TextLayoutsMade() - before;
  EXPECT_GT(pieces, 4u) << "laid out in pieces";
  uint64_t mark = TextLayoutsMade();
  laid.Lay(font, {text});
  EXPECT_EQ(TextLayoutsMade(), mark);
  const std::vector<size_t> at = Boundaries(text);
  for (size_t k = 0; k < at.size(); k += 97)
    EXPECT_EQ(laid.XOf(at[k]), Measure(std::string_view(text).substr(0, at[k]), font)) << at[k];

  std::string changed = text;
  changed.insert(at[at.size() / 2], "帐号x");
  mark = TextLayoutsMade();
  laid.Lay(font, {changed});
  EXPECT_LE(TextLayoutsMade() - mark, 2u) << "the pieces around the change";
  TextLayout fresh;
  fresh.Lay(font, {changed});
  for (const size_t b : Boundaries(changed))
    ASSERT_EQ(laid.XOf(b), fresh.XOf(b)) << b;

  mark = TextLayoutsMade();
  for (size_t i = 0; i < changed.size(); i += 97)
    laid.OffsetAt(0, laid.XOf(i));
  EXPECT_EQ(TextLayoutsMade(), mark);
  Surface s(200, 30);
  DeviceContext dc(s);
  laid.Draw(dc, 0, {-5000, 4}, 0);
  laid.Draw(dc, 0, {-5000, 4}, MakeRgb(255, 0, 0));
  EXPECT_EQ(TextLayoutsMade() - mark, 1u);
  laid.Draw(dc, 0, {-9000, 4}, 0);
  EXPECT_EQ(TextLayoutsMade() - mark, 2u);
}

// A line longer than pango's coordinates reach (about two million pixels) keeps exact
// positions to its end, and its end is drawn.
TEST(TextLayoutTest, ALineOfMillionsOfPixelsKeepsItsPositions) {
  const Font font = Font::Create("微软雅黑", 16);
  const int width = Measure("m", font);
  ASSERT_GT(width, 0);
  const size_t count = size_t(3'000'000 / width) + 1;
  const std::string text(count, 'm');
  TextLayout laid;
  laid.Lay(font, {text});
  EXPECT_EQ(laid.LineWidth(0), int(count) * width);
  EXPECT_EQ(laid.XOf(count - 10), int(count - 10) * width);
  EXPECT_EQ(laid.OffsetAt(0, int(count - 10) * width + width / 3), count - 10);
  Surface s(200, 30), blank(200, 30);
  s.Fill(0xFFFFFFFF);
  blank.Fill(0xFFFFFFFF);
  {
    DeviceContext dc(s);
    laid.Draw(dc, 0, {199 - laid.LineWidth(0), 4}, 0);
  }
  EXPECT_GT(DifferentPixels(s, blank), 0);
}

}  // namespace
}  // namespace platform

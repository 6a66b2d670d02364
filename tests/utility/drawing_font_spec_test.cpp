/*
 * Checks how a comma-separated font spec becomes a font record, a font and a cache entry. One
 * table runs each spec through both the parser and the font creator, so the two must agree on
 * which specs are rejected. The later tests cover the byte limit on face names, the getters of a
 * created font, and a cache keyed by the spec's text.
 */
#include <gtest/gtest.h>

#include "utility/draw/font_spec.h"

namespace Utility {
namespace {

TEST(DrawingFontSpec, ParsesFieldsAsTheSkinsWriteThem) {
  struct Case {
    const char* spec;
    // When false, the fields after it are placeholders that are never compared.
    bool makesFont;
    const char* face;
    int height, weight;
    bool underline, italic;
  };
  // The third field must be present, though it may hold nonsense: "宋体,12" gives no font, while
  // "宋体,12,yes" gives weight 100. Flags are read as numbers, so "1x" still counts as 1.
  const Case cases[] = {
      {"微软雅黑,16,0", true, "微软雅黑", 16, 100, false, false},
      {"宋体,12,1,1", true, "宋体", 12, 700, true, false},
      {"宋体,12,1,0,1", true, "宋体", 12, 700, false, true},
      {"宋体,,0", true, "宋体", 0, 100, false, false},     // empty height
      {"宋体,12,2", true, "宋体", 12, 100, false, false},  // bold only when 1
      {"宋体,12,yes", true, "宋体", 12, 100, false, false},
      {"宋体, 14px,  1", true, "宋体", 14, 700, false, false},      // spaces, stops at non-digit
      {"宋体,-12,0", true, "宋体", -12, 100, false, false},         // a sign, as atoi reads it
      {" Arial ,12,0,1x,1", true, " Arial ", 12, 100, true, true},  // face not trimmed
      {",12,0", true, "", 12, 100, false, false},
      {"宋体,12,0,,", true, "宋体", 12, 100, false, false},
      {"宋体,12", false, "", 0, 0, false, false},
      {"宋体", false, "", 0, 0, false, false},
      {"", false, "", 0, 0, false, false},
  };
  for (const Case& c : cases) {
    const std::optional<FontRecord> r = ParseFontSpec(c.spec);
    ASSERT_EQ(r.has_value(), c.makesFont) << c.spec;
    EXPECT_EQ(CreateFontFromSpec(c.spec).IsNull(), !c.makesFont) << c.spec;
    // A rejected spec leaves the optional empty, so it must not be dereferenced below.
    if (!r)
      continue;
    EXPECT_EQ(r->face, c.face) << c.spec;
    EXPECT_EQ(r->height, c.height) << c.spec;
    EXPECT_EQ(r->weight, c.weight) << c.spec;
    EXPECT_EQ(r->underline, c.underline) << c.spec;
    EXPECT_EQ(r->italic, c.italic) << c.spec;
    EXPECT_EQ(r->charSet, 134);
  }
}

TEST(DrawingFontSpec, FaceIsCutTo31Bytes) {
  const std::string ascii(40, 'F');
  EXPECT_EQ(ParseFontSpec(ascii + ",12,0")->face, std::string(31, 'F'));
  // Exactly 31 bytes is the longest face that survives uncut.
  EXPECT_EQ(ParseFontSpec(std::string(31, 'G') + ",12,0")->face, std::string(31, 'G'));
  // Sixteen two-byte characters: 31 bytes would split the last one, so 15 are kept.
  std::string wide;
  // Gives 16 * 2 = 32 bytes, one over the limit.
  for (int i = 0; i < 16; ++i)
    wide += "黑";
  const std::string face = ParseFontSpec(wide + ",12,0")->face;
  EXPECT_EQ(face.size(), 30u);
  EXPECT_EQ(face, wide.substr(0, 30));
  // "A" + 15 two-byte characters is exactly 31 bytes and is kept whole.
  const std::string mixed = "A" + wide.substr(0, 30);
  EXPECT_EQ(ParseFontSpec(mixed + ",12,0")->face, mixed);
}

TEST(DrawingFontSpec, FontCarriesTheRecord) {
  const platform::Font f = CreateFontFromSpec("微软雅黑,18,1,1,1");
  // Stops here on a null font, before its getters are used.
  ASSERT_FALSE(f.IsNull());
  EXPECT_EQ(f.Face(), "微软雅黑");
  EXPECT_EQ(f.Height(), 18);
  EXPECT_EQ(f.Weight(), 700);
  EXPECT_TRUE(f.Underline());
  EXPECT_TRUE(f.Italic());
}

TEST(DrawingFontSpec, CacheCreatesOncePerSpecAndKeepsNoFont) {
  FontCache cache;
  const platform::Font a = cache.Get("微软雅黑,16,0");
  EXPECT_FALSE(a.IsNull());
  EXPECT_EQ(cache.Get("微软雅黑,16,0"), a);    // the same shared font
  // The extra ",0" only spells out underline off, which is already the default, yet the cache
  // compares text, not parsed records.
  EXPECT_NE(cache.Get("微软雅黑,16,0,0"), a);  // other bytes, other entry
  EXPECT_EQ(cache.Size(), 2u);
  EXPECT_TRUE(cache.Get("宋体,12").IsNull());
  EXPECT_TRUE(cache.Get("宋体,12").IsNull());
  EXPECT_EQ(cache.Size(), 3u);  // the null result is stored once
  cache.Clear();
  EXPECT_EQ(cache.Size(), 0u);
}

}  // namespace
}  // namespace Utility

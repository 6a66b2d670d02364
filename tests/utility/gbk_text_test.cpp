// The GBK-aware name compare and cut shared by the profile readers, the archive reader and
// the font records.
#include "utility/text/gbk_text.h"

#include <gtest/gtest.h>

namespace {

TEST(GbkTextTest, EqualsNoCaseFoldsOnlyAsciiLetters) {
  struct Case {
    std::string_view a;
    std::string_view b;
    bool equal;
  } cases[] = {
      {"UserConfig", "userconfig", true},
      {"Games", "GAMES", true},
      {"", "", true},
      {"key1", "key2", false},
      {"key", "keys", false},
      {"\xD6\xD0Key", "\xD6\xD0kEY", true},  // 中 followed by ASCII letters
      // 0x8141 and 0x8161 are different characters whose trail bytes are 'A' and 'a'.
      {"\x81\x41", "\x81\x61", false},
      {"x\x81\x41y", "X\x81\x61Y", false},
      {"ab\x81", "AB\x81", true},  // a lone lead byte at the end is an ordinary byte
      {"[", "{", false},           // neighbours of the letters are not folded
      {"@", "`", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utility::GbkEqualsNoCase(c.a, c.b), c.equal) << c.a << " | " << c.b;
    EXPECT_EQ(Utility::GbkEqualsNoCase(c.b, c.a), c.equal) << c.b << " | " << c.a;
    // The fold keys the settings file's indexes: equal folds exactly for equal names.
    EXPECT_EQ(Utility::GbkFoldNoCase(c.a) == Utility::GbkFoldNoCase(c.b), c.equal)
        << c.a << " | " << c.b;
  }
  EXPECT_EQ(Utility::GbkFoldNoCase("Key\xD6\x41Z"), "key\xD6\x41z");
}

TEST(GbkTextTest, CutNeverSplitsADoubleByteCharacter) {
  struct Case {
    std::string_view text;
    size_t limit;
    std::string_view expected;
  } cases[] = {
      {"abcdef", 3, "abc"},
      {"abc", 10, "abc"},
      {"abc", 0, ""},
      {"a\xD6\xD0z", 2, "a"},  // the cut would fall inside 中
      {"a\xD6\xD0z", 3, "a\xD6\xD0"},
      {"\xD6\xD0\xCE\xC4", 3, "\xD6\xD0"},
      {"\x81\x5C\x81\x5C", 1, ""},  // a trail byte 0x5C is still part of its character
      {"ab\xD6", 3, "ab\xD6"},      // a lone lead byte at the end counts as one byte
  };
  for (const Case& c : cases)
    EXPECT_EQ(Utility::CutGbk(c.text, c.limit), c.expected) << c.text << " / " << c.limit;
}

}  // namespace

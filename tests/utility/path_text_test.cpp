/*
 * Runs tables of paths through the helpers that join, split, trim and convert path text, comparing
 * the results byte for byte. Both separators are covered, and which one a helper looks for changes
 * its result. Several rows hold double-byte characters whose second byte is 0x5C, the code of the
 * backslash: a helper that looked at single bytes would cut such a character in half.
 */
#include "utility/text/path_text.h"

#include <gtest/gtest.h>

namespace {

// Each leading ".." takes one folder off the base: "../../f" on "/a/b/c" drops c and then b,
// leaving "/a/f".
TEST(PathTextTest, CombinePath) {
  struct Case {
    const char* relative;
    const char* base;
    const char* expected;
  } cases[] = {
      {"..\\x\\y.txt", "C:\\a\\b", "C:\\a\\x\\y.txt"},
      {"./x", "a/b", "a/b/x"},
      {"x/y.txt", "a/b/", "a/b/x/y.txt"},
      {"../../f", "/a/b/c", "/a/f"},
      {"../f", "../up", "../f"},
      {"../f", "..", "../../f"},              // a last folder ".." gets another ".."
      {"\\root\\f", "C:\\a", "C:\\root\\f"},  // a leading separator restarts at the root
      {"D:\\other", "C:\\a", "D:\\other"},    // a drive on the relative text wins
      {"x/y", "a\\b", "a\\b\\x\\y"},          // one backslash makes every separator one
      {"name", "", "name"},
      {"sub/\x81\x5C/f", "a", "a/sub/\x81\x5C/f"},  // 乗 keeps its 0x5C trail byte
  };
  for (const Case& c : cases)
    EXPECT_EQ(CombinePath(c.relative, c.base), c.expected) << c.relative << " | " << c.base;
}

// The directory keeps its closing separator, so directory and name put together give the path
// again; without a separator the directory is empty.
TEST(PathTextTest, PartsOfAPath) {
  struct Case {
    const char* path;
    const char* dir;
    const char* name;
  } cases[] = {
      {"C:\\a\\b.txt", "C:\\a\\", "b.txt"},
      {"a/b/c.txt", "a/b/", "c.txt"},
      {"a/b\\c.txt", "a/b\\", "c.txt"},  // the backslash is preferred
      {"plain", "", "plain"},
      {"dir\\\x81\x5C", "dir\\", "\x81\x5C"},  // 乗's trail byte is no separator
      {"\xD5\x5C", "", "\xD5\x5C"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetDirectoryPart(c.path), c.dir) << c.path;
    EXPECT_EQ(GetFileNamePart(c.path), c.name) << c.path;
  }
}

TEST(PathTextTest, TrailingSeparatorsAndSlashConversion) {
  struct Case {
    const char* in;
    const char* appendBackslash;
    const char* removeBackslash;
    const char* appendSlash;
    const char* removeSlash;
  } cases[] = {
      {"a\\b  ", "a\\b\\", "a\\b", "a\\b/", "a\\b"},
      {"a\\b\\ \t", "a\\b\\", "a\\b", "a\\b\\/", "a\\b\\"},
      {"a/b/", "a/b/\\", "a/b/", "a/b/", "a/b"},
      {"\x81\x5C", "\x81\x5C\\", "\x81\x5C", "\x81\x5C/", "\x81\x5C"},
      {"", "\\", "", "/", ""},
  };
  for (const Case& c : cases) {
    std::string s = c.in;
    AppendBackslash(s);
    EXPECT_EQ(s, c.appendBackslash) << c.in;
    // The helpers change the string in place, so each one starts again from the input.
    s = c.in;
    RemoveTrailingBackslash(s);
    EXPECT_EQ(s, c.removeBackslash) << c.in;
    s = c.in;
    AppendSlash(s);
    EXPECT_EQ(s, c.appendSlash) << c.in;
    s = c.in;
    RemoveTrailingSlash(s);
    EXPECT_EQ(s, c.removeSlash) << c.in;
  }
  // Of the two 0x5C bytes in a row, the first belongs to the character and stays; the second is a
  // separator and is turned.
  EXPECT_EQ(ToForwardSlashes("a\\b\\\x81\x5C\\c"), "a/b/\x81\x5C/c");
  EXPECT_EQ(ToBackslashes("a/b/\xB1\xED"), "a\\b\\\xB1\xED");
  EXPECT_TRUE(IsDotName("."));
  EXPECT_FALSE(IsDotName(".."));
  EXPECT_TRUE(IsDotDotName(".."));
  EXPECT_FALSE(IsDotDotName("..."));
}

}  // namespace

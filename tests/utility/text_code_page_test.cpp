#include <gtest/gtest.h>

#include <cstring>

#include "utility/text/code_page.h"
#include "utility/text/text_format.h"

namespace {

using V = std::vector<std::string>;

TEST(TextFormatTest, FormatStringHasNoLengthLimit) {
  EXPECT_EQ(FormatString("%sUserConfig/%s.ini", "/opt/gc/", "\xD3\xC3\xBB\xA7"),
            "/opt/gc/UserConfig/\xD3\xC3\xBB\xA7.ini");
  std::string longText(5000, 'z');
  std::string formatted = FormatString("[%s]%d", longText.c_str(), 42);
  EXPECT_EQ(formatted.size(), 5004u);
  EXPECT_EQ(formatted.substr(formatted.size() - 4), "z]42");
}

TEST(TextFormatTest, SplitStringKeepsEmptyFields) {
  struct Case {
    const char* text;
    V fields;
  } cases[] = {
      {"", {}},
      {",", {"", ""}},
      {"a,,b", {"a", "", "b"}},
      {"255,0,", {"255", "0", ""}},
      {" a , b", {" a ", " b"}},
      {"\xB1\x2C,x", {"\xB1", "", "x"}},  // bytes are cut as they are
  };
  for (const Case& c : cases) {
    V out{"stale"};
    EXPECT_EQ(SplitString(c.text, ',', out), int(c.fields.size())) << c.text;
    EXPECT_EQ(out, c.fields) << c.text;
  }
}

TEST(TextFormatTest, SplitByStringAndPairs) {
  V out{"stale"};
  SplitByString("a|#|b|#||#|c", "|#|", out);
  EXPECT_EQ(out, (V{"a", "b", "", "c"}));
  SplitByString("a|#|", "|#|", out);
  EXPECT_EQ(out, (V{"a"}));
  SplitByString("", "|#|", out);
  EXPECT_TRUE(out.empty());

  auto pairs = ParsePairs("1,2,30x,-4,5");
  ASSERT_EQ(pairs.size(), 2u);  // five fields make two pairs
  EXPECT_EQ(pairs[0], std::make_pair(1, 2));
  EXPECT_EQ(pairs[1], std::make_pair(30, -4));
  EXPECT_TRUE(ParsePairs("").empty());
}

TEST(TextFormatTest, Hexadecimal) {
  const unsigned char bytes[] = {0x00, 0xAB, 0x7F};
  char out[6] = {'-', '-', '-', '-', '-', '-'};
  EXPECT_TRUE(HexEncode(out, bytes, 2));
  EXPECT_EQ(std::string(out, 6), "00AB--");  // no terminator written
  EXPECT_EQ(HexEncode(bytes, 3), "00AB7F");
  EXPECT_EQ(HexDigit(15), 'F');
  EXPECT_EQ(HexDigit(16), '?');
  EXPECT_EQ(HexDigit(-1), '?');
  EXPECT_EQ(HexValue('a'), 63);  // lower case is not accepted
  EXPECT_EQ(HexValue('F'), 15);

  struct Case {
    const char* text;
    size_t length, limit;
    std::vector<unsigned char> bytes;
  } cases[] = {
      {"00AB7F", 6, 10, {0x00, 0xAB, 0x7F}},
      {"00AB7", 5, 10, {0x00, 0xAB}},          // half a pair is not read
      {"00AB7F", 6, 2, {0x00, 0xAB}},          // byte limit
      {"0A\0B", 4, 10, {0x0A}},                // stops at a NUL
      {"zz", 2, 10, {uint8_t(63 * 16 + 63)}},  // bad digits give wrong bytes, no error
  };
  for (const Case& c : cases) {
    unsigned char buf[16] = {};
    size_t count = 99;
    EXPECT_TRUE(HexDecode(c.length, c.limit, c.text, buf, &count));
    EXPECT_EQ(std::vector<unsigned char>(buf, buf + count), c.bytes) << c.text;
  }
}

// UTF-8 expectations are written as bytes: plain literals in this code are GBK.
TEST(CodePageTest, GbkUtf8RoundTrips) {
  struct Case {
    const char* gbk;
    const char* utf8;
  } cases[] = {
      {"\xA1\xA4", "\xC2\xB7"},                          // middle dot: two UTF-8 bytes
      {"\xD6\xD0", "\xE4\xB8\xAD"},                      // 中: three
      {"a\\\x81\x5C\\b", "a\\\xE4\xB9\x97\\b"},          // 乗 with a 0x5C trail byte
      {"\xD5\x5C\xD5\x5C", "\xE8\xAA\xA0\xE8\xAA\xA0"},  // 誠誠
      {"plain ascii", "plain ascii"},
      {"\xBD\xF1\xCC\xEC", "\xE4\xBB\x8A\xE5\xA4\xA9"},  // 今天
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnsiToUtf8(c.gbk), c.utf8) << c.gbk;
    std::string out = "stale";
    AnsiToUtf8(out, c.gbk, std::strlen(c.gbk));
    EXPECT_EQ(out, c.utf8);
    EXPECT_EQ(Utf8ToAnsi(c.utf8), c.gbk);
    Utf8ToAnsi3(out, c.utf8, std::strlen(c.utf8));
    EXPECT_EQ(out, c.gbk);
  }
  std::string out = "stale";
  AnsiToUtf8(out, nullptr, 3);
  EXPECT_EQ(out, "");
  EXPECT_EQ(Utf8ToAnsi(static_cast<const char*>(nullptr)), "");
  EXPECT_EQ(AnsiToWide("\xD6\xD0\xCE\xC4"), u"\u4E2D\u6587");
}

TEST(CodePageTest, Utf8SequencesOfEveryLengthConvert) {
  // One-, two-, three- and four-byte sequences in a row: none may swallow its neighbour.
  const char utf8[] = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80z";
  std::string gbk;
  Utf8ToAnsi3(gbk, utf8, sizeof utf8 - 1);
  ASSERT_GE(gbk.size(), 2u);
  EXPECT_EQ(gbk.front(), 'a');
  EXPECT_EQ(gbk.back(), 'z');
  EXPECT_NE(gbk.find("\xA8\xA6\xD6\xD0"), std::string::npos);  // é then 中 in GBK
  EXPECT_EQ(AnsiToUtf8(gbk), utf8);                            // the emoji survives through GB18030
}

}  // namespace

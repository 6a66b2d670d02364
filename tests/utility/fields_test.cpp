// The text, number and field helpers, case tables against known answers.
#include "utility/text/fields.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/gfx/device_context.h"
#include "platform/gfx/font.h"
#include "platform/gfx/surface.h"
#include "platform/ui/clipboard.h"

namespace {

using namespace Utility;

// Grouping stops after eleven digits: 99999999999 gets commas, 100000000000 comes out plain. The
// sign is no digit, so -999 gets no comma. INT64_MIN has no positive counterpart in int64_t, which
// rules out negating first.
TEST(FieldsNumbers, FormatThousands) {
  const struct {
    int64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {-999, "-999"},
      {100001, "100,001"},
      {999999, "999,999"},
      {1000000, "1,000,000"},
      {-1234567, "-1,234,567"},
      {999999999, "999,999,999"},
      {1000000000, "1,000,000,000"},
      {99999999999, "99,999,999,999"},
      {100000000000, "100000000000"},
      {-100000000000, "-100000000000"},
      {INT64_MIN, "-9223372036854775808"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatThousands(c.value), c.text) << c.value;
}

// Zero, a negative and 10000000000000, one above the largest number spelled here, give an empty
// text. A gap of zeros between digits is read as one 零, as in 100010000; trailing zeros add
// nothing, so 200000000 is just 贰亿.
TEST(FieldsNumbers, ChineseCapitalNumber) {
  const struct {
    int64_t value;
    const char* text;
  } cases[] = {
      {0, ""},
      {5, "伍"},
      {10, "壹拾"},
      {20, "贰拾"},
      {105, "壹佰零伍"},
      {1010, "壹仟零壹拾"},
      {10000, "壹万"},
      {100001, "壹拾万零壹"},
      {123456789, "壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖"},
      {100010000, "壹亿零壹万"},
      {200000000, "贰亿"},
      {1000000000000, "壹万亿"},
      {9999999999999, "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖"},
      {-5, ""},
      {10000000000000, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ToChineseCapitalNumber(c.value), c.text) << c.value;
}

TEST(FieldsNumbers, IPv4RoundTripAndSpill) {
  const struct {
    const char* text;
    uint32_t value;
    const char* formatted;
  } cases[] = {
      {"192.168.1.20", 0xC0A80114u, "192.168.1.20"},
      {"127.0.0.1", 0x7F000001u, "127.0.0.1"},
      {"10.1", 0x0A010000u, "10.1.0.0"},
      {"", 0u, "0.0.0.0"},
      {"1.2.3.256", 0x01020400u, "1.2.4.0"},  // 256 spills into the third field
      {"1.2.3.4.5", 0x01020304u, "1.2.3.4"},  // a fifth part is ignored
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseIPv4(c.text), c.value) << c.text;
    EXPECT_EQ(FormatIPv4(ParseIPv4(c.text)), c.formatted) << c.text;
  }
}

TEST(FieldsNumbers, HexDigits) {
  const std::string digits = "0123456789ABCDEF";
  for (int v = 0; v < 16; ++v) {
    EXPECT_EQ(HexDigitChar(v), digits[v]);
    EXPECT_EQ(HexDigitValue(digits[v]), v);
  }
  // The letter rule runs on past 'F': 71 - 55 gives 16, not an error value.
  EXPECT_EQ(HexDigitValue('G'), 'G' - 55);
}

// The limit counts bytes, and a character that would be halved is dropped whole: "a中b" cut at 2
// leaves "a". As a second byte may be ASCII (丂 is 0x81 0x40), characters can only be told apart by
// walking from the start.
TEST(FieldsTexts, TruncateMbcs) {
  const std::string two = "中文";  // two GBK characters, four bytes
  // The byte counts below need literals stored as GBK; in UTF-8 these two characters would take
  // six bytes.
  ASSERT_EQ(two.size(), 4u);
  const std::string mixed = "a中b";  // a, two bytes, b
  const struct {
    std::string text;
    size_t n;
    std::string expected;
  } cases[] = {
      {"", 3, ""},
      {"abc", 0, ""},
      {"abc", 5, "abc"},
      {"abcdef", 3, "abc"},
      {two, 3, two.substr(0, 2)},
      {two, 2, two.substr(0, 2)},
      {two, 1, ""},
      {two, 4, two},
      {mixed, 2, "a"},
      {mixed, 3, mixed.substr(0, 3)},
      {"丂中", 3, "丂"},  // the first character's second byte is ASCII
  };
  for (const auto& c : cases)
    EXPECT_EQ(TruncateMbcs(c.text, c.n), c.expected) << c.text << " " << c.n;
}

TEST(FieldsTexts, CaseConvertersTouchOnlyAscii) {
  const std::string text = "aZ中09x";
  EXPECT_EQ(ToUpperAscii(text), "AZ中09X");
  EXPECT_EQ(ToLowerAscii(text), "az中09x");
}

// MaskEmail hides only what lies between the third character and the '@', so short names and text
// without '@' stay. MaskText ignores the '@' and keeps the length: twelve characters become three
// plus nine stars.
TEST(FieldsTexts, Masks) {
  const struct {
    const char* text;
    const char* email;
    const char* masked;
  } cases[] = {
      {"abcdef@x.com", "abc***@x.com", "abc*********"},
      {"ab@x.com", "ab@x.com", "ab@*****"},
      {"a@b@c", "a@b@c", "a@b**"},
      {"abc", "abc", "abc"},
      {"abcd", "abcd", "abc*"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MaskEmail(c.text), c.email) << c.text;
    EXPECT_EQ(MaskText(c.text), c.masked) << c.text;
  }
}

// The encoder escapes even '-', '_', '.' and '~', and writes a blank as %20. The decoder accepts
// more than that: '+' for a blank and hex digits in either case.
TEST(FieldsTexts, UrlEncodeAndDecode) {
  EXPECT_EQ(UrlEncode("a b"), "a%20b");
  EXPECT_EQ(UrlEncode("A9-_.~"), "A9%2D%5F%2E%7E");
  EXPECT_EQ(UrlEncode("中"), "%D6%D0");
  const struct {
    const char* text;
    // A std::string, because %00 decodes to a real zero byte, which would end a C string early.
    std::string decoded;
  } cases[] = {
      {"a+b", "a b"},   {"%41%4a%4A", "AJJ"}, {"%D6%D0", "中"},
      {"100%", "100%"},  // a cut-off escape stays as it is
      {"1%4", "1%4"},   {"%zz1", "%zz1"},     {"%00x", std::string("\0x", 2)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(UrlDecode(c.text), c.decoded) << c.text;
  const std::string every = "a b/中?&=+%";
  EXPECT_EQ(UrlDecode(UrlEncode(every)), every);
}

TEST(FieldsTexts, GetUrlHost) {
  const struct {
    const char* text;
    const char* host;
  } cases[] = {
      {"http://www.example.com/a/b", "www.example.com"},
      {"   http://host:8080/x y", "host:8080"},
      {"http://host", "host"},
      {"http://", ""},
      {"https://host/", ""},
      {"HTTP://host/", ""},
      {"x http://host/", ""},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetUrlHost(c.text), c.host) << c.text;
}

// An empty text passes the checks that ask about all characters and fails the two that look for
// one, HasNonAscii and HasOneAt. A lone lead byte satisfies IsAllNonAscii but not HasNonAscii, so
// neither can be derived from the other.
TEST(FieldsChecks, CharacterClasses) {
  const std::string lead = "中";
  const struct {
    std::string text;
    bool digits, nonAscii, allNonAscii, email, emailOrNonAscii, oneAt;
  } cases[] = {
      {"", true, false, true, true, true, false},
      {"0123", true, false, false, true, true, false},
      {"12a", false, false, false, true, true, false},
      {lead.substr(0, 1), false, false, true, false, true, false},
      {lead, false, true, true, false, true, false},
      {"a" + lead, false, true, false, false, true, false},
      {"me@x.cn", false, false, false, true, true, true},
      {"me@x@cn", false, false, false, true, true, false},
      {"me_x@cn", false, false, false, false, false, true},
      {"@", false, false, false, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsAllDigits(c.text), c.digits);
    EXPECT_EQ(HasNonAscii(c.text), c.nonAscii);
    EXPECT_EQ(IsAllNonAscii(c.text), c.allNonAscii);
    EXPECT_EQ(IsEmailChars(c.text), c.email);
    EXPECT_EQ(IsEmailCharsOrNonAscii(c.text), c.emailOrNonAscii);
    EXPECT_EQ(HasOneAt(c.text), c.oneAt);
  }
}

TEST(FieldsChecks, Dates) {
  const struct {
    int year, month, day;
    bool valid;
  } cases[] = {
      {2000, 2, 29, true}, {1900, 2, 29, false}, {2024, 2, 29, true},  {2023, 2, 29, false},
      {2023, 2, 28, true}, {2023, 4, 31, false}, {2023, 12, 31, true}, {2023, 13, 1, false},
      {2023, 0, 1, false}, {2023, 1, 0, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsValidDate(c.year, c.month, c.day), c.valid)
        << c.year << "-" << c.month << "-" << c.day;
  EXPECT_TRUE(IsLeapYear(2400));
  EXPECT_FALSE(IsLeapYear(2100));
}

// The check character of 17 digits, from the definition of ISO 7064 MOD 11-2: digit i
// (0-based) weighs 2^(17-i), the check value weighs 1, and the whole sum is 1 modulo 11;
// "X" stands for the value 10.
char CheckCharacter(const std::string& digits17) {
  int sum = 0;
  // Reducing each weight first keeps the sum small without changing its remainder; the weights run
  // from 2^17 mod 11 = 7 down to 2. The text must hold at least 17 digits.
  for (size_t i = 0; i < 17; ++i)
    sum += (digits17[i] - '0') * ((1 << (17 - i)) % 11);
  // Eleven candidates cover every remainder, so exactly one fits: a sum that leaves 2 needs 10, as
  // 2 + 10 = 12 leaves 1, and gives 'X'.
  for (int check = 0; check <= 10; ++check)
    if ((sum + check) % 11 == 1)
      return check == 10 ? 'X' : char('0' + check);
  return '?';
}

TEST(FieldsChecks, IdNumbers) {
  const std::string base = "11010519491231002";  // born 1949-12-31
  const char check = CheckCharacter(base);
  const std::string good = base + check;
  const char wrong = check == '0' ? '1' : '0';
  // A number whose check character is 'X'.
  std::string xBase;
  // Each step of the last digit adds 2 to the sum, so ten serials reach ten of the eleven
  // remainders. The next tens digit shifts them by 4, so 'X' turns up within twenty tries.
  for (int n = 0; n < 100 && xBase.empty(); ++n) {
    char tail[4];
    std::snprintf(tail, sizeof tail, "%03d", n);
    const std::string candidate = "11010520000229" + std::string(tail);
    if (CheckCharacter(candidate) == 'X')
      xBase = candidate;
  }
  ASSERT_FALSE(xBase.empty());
  // A 15-digit number carries a two-digit year, read as 19xx, and no check character. With 18
  // characters the check character must fit as well, and only a capital X counts.
  const struct {
    std::string text;
    bool valid;
  } cases[] = {
      {good, true},
      {base + wrong, false},
      {xBase + "X", true},
      {xBase + "x", false},
      {"110105491231002", true},   // 15 digits, 1949-12-31
      {"11010549123100A", false},  // a letter at the end of a 15-digit number
      {"110105490229002", false},  // 1949-02-29
      {"110105000229002", false},  // "00" is 1900, which has no February 29
      {"1101054912310", false},
      {"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsValidIdNumber(c.text), c.valid) << c.text;
  // February 29 in an 18-character number passes only in a leap year, in any order.
  const std::string leap = "11010520000229123";
  const std::string plain = "11010520010229123";
  // The check characters are right, so only the date can fail. Asking about 2001 again after 2000
  // would reveal a 29-day February left over from the call between.
  EXPECT_FALSE(IsValidIdNumber(plain + CheckCharacter(plain)));
  EXPECT_TRUE(IsValidIdNumber(leap + CheckCharacter(leap)));
  EXPECT_FALSE(IsValidIdNumber(plain + CheckCharacter(plain)));
}

TEST(FieldsTexts, CopyTextToClipboardReplacesWhatWasThere) {
  platform::SetClipboardText("older text");
  EXPECT_TRUE(CopyTextToClipboard("中文 id 123"));
  EXPECT_TRUE(platform::ClipboardHasText());
  EXPECT_EQ(platform::GetClipboardText(), "中文 id 123");
  platform::ClearClipboard();
}

TEST(FieldsMeasure, LinesAddHeightsAndTakeWidestLine) {
  platform::Surface surface(200, 200);
  platform::DeviceContext dc(surface);
  const platform::Font font = platform::Font::Create("微软雅黑", 16);
  const platform::Size one = dc.MeasureText("abc", font);
  const platform::Size wide = dc.MeasureText("abcdefgh", font);
  ASSERT_GT(one.height, 0);
  // With equal widths, the check below could not tell the widest line from the first.
  ASSERT_GT(wide.width, one.width);

  const platform::Size two = MeasureTextLines(dc, &font, "abc\nabcdefgh");
  EXPECT_EQ(two.width, wide.width);
  EXPECT_EQ(two.height, one.height + wide.height);
  // Empty text still counts as one line with a height, and so does what follows a closing line
  // break.
  const platform::Size empty = MeasureTextLines(dc, &font, "");
  EXPECT_EQ(empty.width, 0);
  EXPECT_GT(empty.height, 0);
  const platform::Size blankLine = MeasureTextLines(dc, &font, "abc\n");
  EXPECT_EQ(blankLine.height, one.height + empty.height);
  // The context's own font is back afterwards.
  EXPECT_TRUE(dc.CurrentFont() != font);
}

}  // namespace

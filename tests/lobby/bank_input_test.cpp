// What the bank's pages read from their edits before anything is sent: typed amounts,
// the safe password's checks and digests, and the transfer limits' labels.
#include <gtest/gtest.h>

#include <string>

#include "lobby/bank/bank_input.h"
#include "lobby/bank/bank_password_pages.h"
#include "lobby/bank/transfer_wnd.h"

namespace lobby {
namespace {

// A character other than 0-9 anywhere makes the whole text 0 ("12a" is 0, not 12), so a caller
// can't tell bad text from an empty field. Leading zeros drop out, and 2147483647 is the last
// amount that fits: one more gives kAmountBeyondField instead of wrapping round.
TEST(BankAmount, OnlyAsciiDigitsMakeAnAmountAndNothingPassesTheField) {
  struct Case {
    std::string text;
    int64_t amount;
  } cases[] = {
      {"", 0},
      {"0", 0},
      {"000500", 500},
      {"2147483647", 2147483647},
      {"2147483648", kAmountBeyondField},
      {"99999999999999999999999", kAmountBeyondField},
      {"12a", 0},
      {"-5", 0},
      {"+5", 0},
      {" 5", 0},
      {"\xA3\xB1", 0},  // a full-width 1 (GBK)
      {"1e3", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseAmount(c.text), c.amount) << c.text;
}

// An empty password still has a digest, the MD5 of zero bytes. A page that means "no password"
// therefore has to send an empty string itself, as the change page does for its old password.
TEST(BankAmount, APasswordLeavesAsTheUpperCaseMd5OfItsBytes) {
  EXPECT_EQ(PasswordDigest("888888"), "21557495541508B13B0D535B0559EB42");
  EXPECT_EQ(PasswordDigest(""), "D495655882F9D46F63A4F23FEACB0C09");
}

// The rows go from missing input to a mismatch to the length limits of 6 and 16, both inclusive.
// The four Chinese characters pass the minimum of six, so the length is counted in bytes.
TEST(BankPasswords, TheSetPageChecksInItsOrder) {
  struct Case {
    std::string password, repeated;
    std::string refusal;  // empty: sent
    // False while something is missing or the two differ; true once they match, whether the length
    // is then refused or the password is sent.
    bool clear;
  } cases[] = {
      {"", "", "请输入密码", false},
      {"abcdef", "", "请重复新密码", false},
      {"abcdef", "abcdeF", "新密码两次输入不同，请重新输入", false},
      {"abcde", "abcde", "密码少于6个字符，请重新输入", true},
      {"abcdef", "abcdef", "", true},
      {"abcdefghijklmnop", "abcdefghijklmnop", "", true},
      {"abcdefghijklmnopq", "abcdefghijklmnopq", "密码超过16个字符，请重新输入", true},
      {"密码密码", "密码密码", "", true},  // this page takes Chinese
  };
  for (const Case& c : cases) {
    const PasswordSubmission s = CheckSetPassword(c.password, c.repeated);
    EXPECT_EQ(s.refusal, c.refusal) << c.password;
    EXPECT_EQ(s.refusalKind, c.refusal.empty() ? 0 : kNoticePlain) << c.password;
    EXPECT_EQ(s.clear, c.clear) << c.password;
    // This page has no old password to ask for, so the old digest stays empty even when the new
    // one is sent.
    EXPECT_EQ(s.oldDigest, "");
    EXPECT_EQ(s.newDigest, c.refusal.empty() ? PasswordDigest(c.password) : "") << c.password;
  }
}

// Without a safe password, a typed old one is refused with its own kind, while an empty old one
// goes through. Unlike the set page, this one refuses Chinese.
TEST(BankPasswords, TheChangePageChecksInItsOrder) {
  struct Case {
    bool has;
    std::string old, password, repeated;
    int32_t kind;  // 0: sent
    std::string refusal;
    bool clear;
  } cases[] = {
      {true, "", "abcdef", "abcdef", kNoticePlain, "请输入旧的安全密码", false},
      {false, "888888", "abcdef", "abcdef", kNoticeSetSafePassword, "请先设置安全密码", false},
      {true, "888888", "", "", kNoticePlain, "请输入新密码。", false},
      {true, "888888", "abcdef", "", kNoticePlain, "请重复新密码。", false},
      {true, "888888", "abcdef", "abcdeF", kNoticePlain, "新密码两次输入不同，请重新输入", false},
      {true, "888888", "888888", "888888", kNoticePlain, "新旧密码不能相同，请重新输入", false},
      {true, "888888", "密码密码", "密码密码", kNoticePlain, "密码中有中文，请重新输入！", true},
      {true, "888888", "abcde", "abcde", kNoticePlain, "密码少于6个字符，请重新输入！", true},
      {true, "888888", "abcdefghijklmnopq", "abcdefghijklmnopq", kNoticePlain,
       "密码超过16个字符，请重新输入！", true},
      {true, "888888", "abcdef", "abcdef", 0, "", true},
      {false, "", "abcdef", "abcdef", 0, "", true},
  };
  for (const Case& c : cases) {
    const PasswordSubmission s = CheckChangePassword(c.has, c.old, c.password, c.repeated);
    EXPECT_EQ(s.refusal, c.refusal) << c.password;
    EXPECT_EQ(s.refusalKind, c.kind) << c.password;
    EXPECT_EQ(s.clear, c.clear) << c.password;
    if (c.kind == 0) {
      EXPECT_EQ(s.newDigest, PasswordDigest(c.password));
      // No old password travels as an empty string, not as the MD5 of zero bytes.
      EXPECT_EQ(s.oldDigest, c.old.empty() ? "" : PasswordDigest(c.old));
    }
  }
}

// Amounts are cut to whole ten thousands, so 15000 reads "1W". value5 decides how value6 reads: as
// an amount at first (20000 is "2W"), as a percentage once value5 is 1 (5 is "5 %").
TEST(BankTransferLimits, TheLabelsShowTenThousandsOrAShare) {
  BankTransferConfig c;
  c.value[4] = 15000;
  c.value6 = 20000;
  EXPECT_EQ(TransferLimitText(c), "1W");
  EXPECT_EQ(TransferShareText(c), "2W");
  c.value5 = 1;
  c.value6 = 5;
  EXPECT_EQ(TransferShareText(c), "5 %");
}

}  // namespace
}  // namespace lobby

// The web-link, web-login and machine tokens, compared with the tokens the test centre
// makes for the same texts, and the page addresses built from them.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "lobby/web/web_link_token.h"
#include "tests/lobby/centre_tokens.h"
#include "utility/crypto/base64.h"
#include "utility/crypto/xor_scrambler.h"

namespace {

using webtest::CentreTokens;

// Undoes a token: Base64 gives back the scrambled bytes, and a second XOR with the same key
// restores the text, since XOR is its own inverse.
std::string Unscramble(const std::string& token) {
  const std::string bytes = Base64Decode(token);
  // Sized before the call because XorBuffer writes through a raw pointer and cannot grow the
  // string.
  std::string text(bytes.size(), '\0');
  XorBuffer(bytes.size(), text.data(), bytes.data(), SCRAMBLE_KEY);
  return text;
}

TEST(WebLinkToken, MatchesTheCentresTokens) {
  const std::string digest = "E10ADC3949BA59ABBE56E057F20F883E";
  const std::string mac = "00-1A-2B-3C-4D-5E";
  // With "1|" in front this makes a text of 2002 bytes, past the 1024 that get scrambled, so the
  // cut must match the centre's too.
  const std::string longAccount(2000, 'q');
  const struct {
    std::string token;
    std::string text;
  } cases[] = {
      {WebLink::MakeWebLinkToken(123, "abc"), "123|abc"},
      {WebLink::MakeWebLinkToken(-42, "abc"), "-42|abc"},
      {WebLink::MakeWebLinkToken(2147483647, digest), "2147483647|" + digest},
      {WebLink::MakeWebLinkToken(7, "玩家"), "7|玩家"},
      {WebLink::MakeWebLoginToken("player1", digest), "player1|" + digest},
      {WebLink::MakeWebLoginToken("玩家一", digest), "玩家一|" + digest},
      {WebLink::MakeMachineToken(mac), mac},
      {WebLink::MakeWebLinkToken(1, longAccount), "1|" + longAccount},
  };
  // Kept in the order of the cases, as tokens and cases are paired by index below.
  std::vector<std::string> texts;
  for (const auto& c : cases)
    texts.push_back(c.text);
  const std::vector<std::string> expected = CentreTokens(texts);
  // Must stop the test here: with fewer tokens than cases, the loop would read past the end of
  // expected.
  ASSERT_EQ(expected.size(), std::size(cases));
  // The failure message shows only the first 40 bytes of the text, which keeps the long account
  // out of the log.
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(cases[i].token, expected[i]) << cases[i].text.substr(0, 40);
}

TEST(WebLinkToken, LengthsAndLimits) {
  // 7 bytes: two whole groups and one byte, which Base64 pads with two "=".
  const std::string small = WebLink::MakeWebLinkToken(123, "abc");
  EXPECT_EQ(small.size(), 12u);
  EXPECT_EQ(small.substr(10), "==");
  EXPECT_EQ(Unscramble(small), "123|abc");
  EXPECT_EQ(Unscramble(WebLink::MakeWebLinkToken(-5, "x")), "-5|x");
  // 17 bytes make six groups of three, the last one padded, so 6 * 4 = 24 characters.
  EXPECT_EQ(WebLink::MakeMachineToken("00-1A-2B-3C-4D-5E").size(), 24u);
  // An empty text yields an empty token, without any padding.
  EXPECT_EQ(WebLink::MakeMachineToken(""), "");
  // At most 1024 bytes are scrambled.
  EXPECT_EQ(Unscramble(WebLink::ScrambleToken(std::string(3000, 'z'))), std::string(1024, 'z'));
}

TEST(WebLinkToken, PageAddresses) {
  // This token ends in "==", and the addresses below expect it unchanged, so percent-encoding it
  // would fail here.
  const std::string token = WebLink::MakeWebLinkToken(123, "abc");
  // The two suffixes differ when off: the layout adds nothing, while the skin still names blue.
  const struct {
    std::string address;
    std::string expected;
  } cases[] = {
      {WebLink::PageAddress("http://h/q?t=", token, WebLink::SmallLayoutSuffix(true)),
       "http://h/q?t=" + token + "&r=min"},
      {WebLink::PageAddress("http://h/q?t=", token, WebLink::SmallLayoutSuffix(false)),
       "http://h/q?t=" + token},
      {WebLink::PageAddress("http://h/r?m=", token, WebLink::SkinSuffix(true)),
       "http://h/r?m=" + token + "&skin=red"},
      {WebLink::PageAddress("http://h/r?m=", token, WebLink::SkinSuffix(false)),
       "http://h/r?m=" + token + "&skin=blue"},
      {WebLink::PageAddress("", token), token},  // a missing link leaves the token alone
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.address, c.expected);
}

}  // namespace

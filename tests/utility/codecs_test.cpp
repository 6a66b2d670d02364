// MD5, Base64, the repeating-key XOR scrambler and the copied-data scrambler.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/command_output.h"
#include "utility/crypto/base64.h"
#include "utility/crypto/data_scrambler.h"
#include "utility/crypto/data_scrambler_keys.h"
#include "utility/crypto/md5.h"
#include "utility/crypto/xor_scrambler.h"

namespace {

std::string RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (auto& c : s)
    c = char(gen());
  return s;
}

std::string ToHex(std::string_view bytes) {
  std::string out(bytes.size() * 2, '\0');
  HexEncode(bytes.data(), bytes.size(), out.data());
  return out;
}

// Runs a Python expression over `input` (fed on stdin as bytes) and returns its stdout:
// an independent implementation to compare against.
std::string Python(const std::string& program, const std::string& input) {
  return testsupport::CommandOutput("python3 -c '" + program + "'", input);
}

TEST(MD5Test, Rfc1321Vectors) {
  struct Case {
    const char* text;
    const char* digest;
  } cases[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"a", "0CC175B9C0F1B6A831C399E269772661"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "D174AB98D277D9F5A5611C2C9F419D9F"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57EDF4A22BE3C955AC49DA2E2107B67A"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MD5HexString(c.text), c.digest) << c.text;
    char buffer[128] = {};
    std::strcpy(buffer, c.text);
    ASSERT_TRUE(MD5String(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, c.digest) << c.text;
  }
}

TEST(MD5Test, PiecewiseUpdatesMatchOneUpdateAcrossBlockBoundaries) {
  std::string data = RandomBytes(1000, 1);
  for (size_t split : {0, 1, 55, 56, 63, 64, 65, 119, 128, 999}) {
    MD5Context whole, parts;
    MD5Init(&whole);
    MD5Update(&whole, data.data(), data.size());
    MD5Init(&parts);
    MD5Update(&parts, data.data(), split);
    MD5Update(&parts, data.data() + split, data.size() - split);
    uint8_t a[16], b[16];
    MD5Final(a, &whole);
    MD5Final(b, &parts);
    EXPECT_EQ(0, std::memcmp(a, b, 16)) << "split at " << split;
    EXPECT_EQ(whole.state[0], 0u);  // the first state word is cleared after the digest
  }
}

TEST(MD5Test, MatchesPythonHashlibOnLongInputs) {
  for (size_t n : {55, 56, 64, 4096 + 7}) {
    std::string data = RandomBytes(n, uint32_t(n));
    std::string expected = Python(
        "import sys,hashlib; print(hashlib.md5(sys.stdin.buffer.read()).hexdigest().upper(), "
        "end=\"\")",
        data);
    EXPECT_EQ(MD5HexString(data), expected) << n;
  }
}

TEST(MD5Test, StringOverwritesALongerTextAndRefusesSmallBuffers) {
  char buffer[64];
  std::memset(buffer, 'x', sizeof buffer);
  std::memcpy(buffer, "0123456789012345678901234567890123456789", 40);
  buffer[40] = '\0';
  ASSERT_TRUE(MD5String(buffer, sizeof buffer));
  EXPECT_EQ(std::strlen(buffer), 32u);
  EXPECT_EQ(std::string(buffer), MD5HexString("0123456789012345678901234567890123456789"));

  char small[32] = "abc";
  EXPECT_FALSE(MD5String(small, sizeof small));
  EXPECT_STREQ(small, "abc");
}

TEST(Base64Test, Rfc4648Vectors) {
  struct Case {
    const char* plain;
    const char* encoded;
  } cases[] = {{"", ""},
               {"f", "Zg=="},
               {"fo", "Zm8="},
               {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="},
               {"fooba", "Zm9vYmE="},
               {"foobar", "Zm9vYmFy"}};
  for (const Case& c : cases) {
    EXPECT_EQ(Base64Encode(std::string_view(c.plain)), c.encoded);
    EXPECT_EQ(Base64Decode(c.encoded), c.plain);
  }
}

TEST(Base64Test, BinaryRoundTripAndPython) {
  std::string data = RandomBytes(1001, 7);
  data[3] = '\0';
  std::string encoded = Base64Encode(data);
  EXPECT_EQ(
      encoded,
      Python(
          "import sys,base64; print(base64.b64encode(sys.stdin.buffer.read()).decode(), end=\"\")",
          data));
  EXPECT_EQ(encoded.find('\n'), std::string::npos);
  EXPECT_EQ(Base64Decode(encoded), data);
}

TEST(Base64Test, DecodeStopsAtTheFirstCharacterOutsideTheAlphabet) {
  struct Case {
    const char* text;
    std::string bytes;
  } cases[] = {
      {"Zm9v\nYmFy", "foo"},                       // a line break ends the text
      {"Zm9vYg==Zm9v", "foob"}, {"Zm9vY", "foo"},  // one leftover character gives nothing
      {"Zm9vYmE", "fooba"},     {"*Zm9v", ""},
      {"Zm 9v", "f"},  // two characters before the blank give one byte
  };
  for (const Case& c : cases)
    EXPECT_EQ(Base64Decode(c.text), c.bytes) << c.text;
}

TEST(XorBufferTest, KeyIsTheSharedElevenCharacterValue) {
  EXPECT_EQ(std::string(SCRAMBLE_KEY), "$?*wm719*?$");
  EXPECT_EQ(sizeof SCRAMBLE_KEY - 1, 11u);
}

TEST(XorBufferTest, RepeatsTheKeyAndRoundTrips) {
  std::string input = RandomBytes(40, 3);
  std::string out(input.size(), '\0');
  XorBuffer(input.size(), out.data(), input.data(), SCRAMBLE_KEY);
  for (size_t i = 0; i < input.size(); ++i) {
    ASSERT_EQ(uint8_t(out[i]), uint8_t(input[i] ^ SCRAMBLE_KEY[i % 11])) << i;
  }
  // Byte 11 is combined with key character 0.
  EXPECT_EQ(uint8_t(out[11] ^ input[11]), uint8_t('$'));
  std::string back(input.size(), '\0');
  XorBuffer(out.size(), back.data(), out.data(), SCRAMBLE_KEY);
  EXPECT_EQ(back, input);

  // The test centre's scrambler, written independently, must give the same bytes.
  std::string python = Python(std::string("import sys; sys.path.insert(0, \"") + TEST_SOURCE_DIR +
                                  "/tests/peers\"); from gamecentre.link import scramble; "
                                  "sys.stdout.write(scramble(sys.stdin.buffer.read(), "
                                  "b\"$?*wm719*?$\").hex())",
                              input);
  std::string expectedHex = ToHex(out);
  for (auto& c : expectedHex)
    c = char(std::tolower(c));
  EXPECT_EQ(python, expectedHex);
}

// Every length around the vector and word widths and the key's turn, short and long keys, through
// the test centre's own scrambler; in place and copied alike. One interpreter answers every case (a
// line "key-hex input-hex" each), so a loaded machine does not start sixty of them.
TEST(XorBufferTest, MatchesTheTestCentreForLengthsAndKeys) {
  const std::string keys[] = {SCRAMBLE_KEY, "k", "0123456789abcdefg", std::string(300, 'q') + "z"};
  std::string cases;
  std::vector<std::string> expected;
  for (const std::string& key : keys) {
    for (size_t n :
         {1u, 15u, 16u, 17u, 21u, 22u, 23u, 31u, 33u, 64u, 127u, 135u, 301u, 911u, 1023u, 10200u}) {
      SCOPED_TRACE(::testing::Message() << "key of " << key.size() << ", " << n << " bytes");
      const std::string input = RandomBytes(n, uint32_t(n + key.size()));
      std::string out(n, '\0');
      XorBuffer(n, out.data(), input.data(), key);
      std::string inPlace = input;
      XorBuffer(n, inPlace.data(), inPlace.data(), key);
      EXPECT_EQ(inPlace, out);
      cases += ToHex(key) + " " + ToHex(input) + "\n";
      std::string expectedHex = ToHex(out);
      for (auto& c : expectedHex)
        c = char(std::tolower(c));
      expected.push_back(expectedHex);
    }
  }
  std::string python =
      Python(std::string("import sys; sys.path.insert(0, \"") + TEST_SOURCE_DIR +
                 "/tests/peers\"); from gamecentre.link import scramble\n"
                 "for line in sys.stdin:\n"
                 "    key, data = line.split()\n"
                 "    print(scramble(bytes.fromhex(data), bytes.fromhex(key)).hex())",
             cases);
  std::vector<std::string> answers;
  std::istringstream lines(python);
  for (std::string line; std::getline(lines, line);)
    answers.push_back(line);
  ASSERT_EQ(answers.size(), expected.size()) << python;
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(answers[i], expected[i]) << "case " << i;
}

TEST(XorBufferTest, EdgeCases) {
  std::string input = "abcdef";
  std::string out = "zzzzzzzz";
  XorBuffer(0, out.data(), input.data(), SCRAMBLE_KEY);  // length 0 does nothing
  EXPECT_EQ(out, "zzzzzzzz");
  XorBuffer(6, out.data(), input.data(), "");  // empty key copies
  EXPECT_EQ(out, "abcdefzz");
  // In place: the same buffer as input and output still scrambles (and unscrambles).
  std::string inPlace = input;
  XorBuffer(inPlace.size(), inPlace.data(), inPlace.data(), SCRAMBLE_KEY);
  std::string copied(input.size(), '\0');
  XorBuffer(input.size(), copied.data(), input.data(), SCRAMBLE_KEY);
  EXPECT_EQ(inPlace, copied);
  XorBuffer(inPlace.size(), inPlace.data(), inPlace.data(), SCRAMBLE_KEY);
  EXPECT_EQ(inPlace, input);
}

TEST(DataScramblerTest, SubstitutionTableIsAPermutation) {
  std::vector<bool> seen(256, false);
  for (uint8_t v : DataScramblerKeys::kSubstitution)
    seen[v] = true;
  for (int i = 0; i < 256; ++i) {
    EXPECT_TRUE(seen[i]) << i;
    EXPECT_EQ(DataScramblerKeys::kInverse[DataScramblerKeys::kSubstitution[i]], i);
  }
}

TEST(DataScramblerTest, RoundTripsEveryLengthAndIsDeterministic) {
  std::string original = RandomBytes(300, 11);
  for (int len = 0; len <= 300; ++len) {
    std::string a = original.substr(0, len);
    std::string b = a;
    ScrambleData(a.data(), len);
    ScrambleData(b.data(), len);
    EXPECT_EQ(a, b) << len;
    if (len >= 4) {
      EXPECT_NE(a, original.substr(0, len)) << len;
    }
    UnscrambleData(a.data(), len);
    ASSERT_EQ(a, original.substr(0, len)) << len;
  }
}

// The scrambler as first defined, one step at a time: substitute every byte, then combine
// each whole little-endian word with a key that follows from the previous scrambled word.
std::string ReferenceScramble(std::string bytes) {
  for (auto& c : bytes)
    c = char(DataScramblerKeys::kSubstitution[uint8_t(c)]);
  uint32_t key = DataScramblerKeys::kSeed;
  for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    uint32_t w = 0;
    for (int b = 0; b < 4; ++b)
      w |= uint32_t(uint8_t(bytes[i + size_t(b)])) << (8 * b);
    w ^= key;
    for (int b = 0; b < 4; ++b)
      bytes[i + size_t(b)] = char(w >> (8 * b));
    key = DataScramblerKeyStep(w);
  }
  return bytes;
}

TEST(DataScramblerTest, MatchesTheStepByStepDefinition) {
  for (size_t n : {1u, 3u, 4u, 5u, 8u, 63u, 64u, 65u, 1021u, 10240u, 10243u}) {
    const std::string original = RandomBytes(n, uint32_t(n));
    std::string block = original;
    ScrambleData(block.data(), int(n));
    ASSERT_EQ(block, ReferenceScramble(original)) << n;
    UnscrambleData(block.data(), int(n));
    EXPECT_EQ(block, original) << n;
  }
}

TEST(DataScramblerTest, ShortBlocksAndTailsAreOnlySubstituted) {
  std::string original = RandomBytes(11, 5);  // two words and a tail of 3
  std::string block = original;
  ScrambleData(block.data(), int(block.size()));
  for (size_t i = 8; i < 11; ++i) {
    EXPECT_EQ(uint8_t(block[i]), DataScramblerKeys::kSubstitution[uint8_t(original[i])]) << i;
  }
  for (int len = 1; len <= 3; ++len) {
    std::string small = original.substr(0, len);
    ScrambleData(small.data(), len);
    for (int i = 0; i < len; ++i) {
      EXPECT_EQ(uint8_t(small[i]), DataScramblerKeys::kSubstitution[uint8_t(original[i])]);
    }
  }
}

TEST(DataScramblerTest, WordChainFollowsTheKeyStep) {
  // Each key word derives from the previous scrambled word: the first word is XORed with
  // the seed, the second with the step of the first scrambled word.
  std::string original = RandomBytes(8, 9);
  std::string block = original;
  ScrambleData(block.data(), 8);
  auto word = [](const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 |
           uint32_t(uint8_t(s[at + 2])) << 16 | uint32_t(uint8_t(s[at + 3])) << 24;
  };
  std::string substituted = original;
  for (auto& c : substituted)
    c = char(DataScramblerKeys::kSubstitution[uint8_t(c)]);
  EXPECT_EQ(word(block, 0), word(substituted, 0) ^ DataScramblerKeys::kSeed);
  EXPECT_EQ(word(block, 4), word(substituted, 4) ^ DataScramblerKeyStep(word(block, 0)));
  // The step: low half from the low 16 bits' product shifted down, high half from the high
  // 16 bits' product with its low half cleared, then XOR with the seed.
  uint32_t w = 0x12345678u;
  uint32_t lo =
      ((0x5678u * DataScramblerKeys::kMultiplier + DataScramblerKeys::kAddend) >> 16) & 0xffffu;
  uint32_t hi =
      (0x1234u * DataScramblerKeys::kMultiplier + DataScramblerKeys::kAddend) & 0xffff0000u;
  EXPECT_EQ(DataScramblerKeyStep(w), (hi | lo) ^ DataScramblerKeys::kSeed);
}

TEST(DataScramblerTest, ADamagedWordSpoilsOnlyItselfAndTheNext) {
  std::string original = RandomBytes(32, 21);
  std::string block = original;
  ScrambleData(block.data(), 32);
  block[9] ^= 0x40;  // inside word 2
  UnscrambleData(block.data(), 32);
  for (size_t i = 0; i < 32; ++i) {
    bool damaged = i >= 8 && i < 16;
    if (damaged)
      continue;
    EXPECT_EQ(block[i], original[i]) << i;
  }
  EXPECT_NE(block.substr(8, 4), original.substr(8, 4));
}

}  // namespace

// The echo request of Base::Ping: layout, filler and the Internet checksum.
#include "base/ping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

uint8_t At(const std::string& bytes, size_t i) {
  return uint8_t(bytes[i]);
}

TEST(IcmpChecksumTest, MatchesTheWorkedExampleOfRfc1071) {
  // RFC 1071, section 3: these bytes sum to dd f2, so the checksum field holds 22 0d.
  const uint8_t bytes[] = {0x00, 0x01, 0xf2, 0x03, 0xf4, 0xf5, 0xf6, 0xf7};
  const uint16_t sum = Base::IcmpChecksum(bytes, sizeof bytes);
  EXPECT_EQ(sum & 0xFF, 0x22);
  EXPECT_EQ(sum >> 8, 0x0d);
}

TEST(IcmpChecksumTest, AnOddLastByteIsPaddedWithZero) {
  const uint8_t odd[] = {0x12, 0x34, 0x56};
  const uint8_t padded[] = {0x12, 0x34, 0x56, 0x00};
  EXPECT_EQ(Base::IcmpChecksum(odd, sizeof odd), Base::IcmpChecksum(padded, sizeof padded));
}

TEST(EchoRequestTest, LaysOutTheSixtyFourBytes) {
  const std::string m = Base::MakeEchoRequest(0xBEEF, 0x01020304);
  ASSERT_EQ(m.size(), 64u);
  EXPECT_EQ(At(m, 0), 8);  // echo request
  EXPECT_EQ(At(m, 1), 0);
  EXPECT_EQ(At(m, 4) | At(m, 5) << 8, 0xBEEF);
  EXPECT_EQ(At(m, 6) | At(m, 7), 0);  // sequence 0
  EXPECT_EQ(std::vector<uint8_t>(m.begin() + 8, m.begin() + 12),
            (std::vector<uint8_t>{0x04, 0x03, 0x02, 0x01}));
  for (size_t i = 12; i < 64; i += 4)
    EXPECT_EQ(std::vector<uint8_t>(m.begin() + i, m.begin() + i + 4),
              (std::vector<uint8_t>{0xEF, 0xBE, 0xAD, 0xDE}))
        << i;
  // A message that carries its checksum sums to zero.
  EXPECT_EQ(Base::IcmpChecksum(m.data(), m.size()), 0);
}

}  // namespace

// Header layout and packet detection. Wire compatibility itself is
// checked against the Python peer in link_test.cpp.
#include <gtest/gtest.h>

#include <string>

#include "net/packet_header.h"

namespace {

// A packet is whole once avail reaches the 20-byte header plus length: with length 5, 24 bytes
// still wait and 25 make a packet. Length 10200 is the largest accepted. The 32767 row has just
// the header available and still expects kBad, so an oversized length must be rejected before
// waiting for its body.
TEST(PacketHeaderTest, FindsPacketsOnlyWhenWholeAndWithinBounds) {
  struct Case {
    int16_t length;
    int avail;
    ParseResult expected;
  };
  const Case cases[] = {
      {0, 19, ParseResult::kNeedMore},
      {0, 20, ParseResult::kPacket},
      {5, 24, ParseResult::kNeedMore},
      {5, 25, ParseResult::kPacket},
      // A negative length is no packet: the caller waits, however many bytes follow.
      {-1, 20, ParseResult::kNeedMore},
      {-32768, 40, ParseResult::kNeedMore},
      {10200, 10219, ParseResult::kNeedMore},
      {10200, 10220, ParseResult::kPacket},
      {10201, 10221, ParseResult::kBad},
      {32767, 20, ParseResult::kBad},
  };
  // Larger than the biggest avail in the table, 10221, so the bytes claimed as available really
  // exist.
  std::string buffer(10300, '\0');
  for (const Case& c : cases) {
    PacketHeader h;
    h.length = c.length;
    h.type = 77;
    h.Write(buffer.data());
    PacketHeader out;
    EXPECT_EQ(PeekPacket(buffer.data(), c.avail, &out), c.expected) << c.length << "/" << c.avail;
    if (c.expected == ParseResult::kPacket) {
      EXPECT_EQ(out.length, c.length);
      EXPECT_EQ(out.type, 77);
    }
  }
}

TEST(PacketHeaderTest, ParametersTravelAsLowThenHighHalves) {
  PacketHeader h;
  h.length = 0x0102;
  h.type = -2;
  h.param1 = 0x1122334455667788LL;
  h.param2 = -1;
  char raw[20];
  h.Write(raw);
  // Multi-byte values go low byte first: 0x0102 becomes 02 01, and param1 puts its low half
  // 0x55667788 before 0x11223344.
  const unsigned char expected[20] = {0x02, 0x01, 0xFE, 0xFF, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33,
                                      0x22, 0x11, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  // The explicit length makes the comparison cover all 20 bytes.
  EXPECT_EQ(std::string(raw, 20), std::string(reinterpret_cast<const char*>(expected), 20));
  PacketHeader back = PacketHeader::Read(raw);
  EXPECT_EQ(back.length, h.length);
  EXPECT_EQ(back.type, h.type);
  EXPECT_EQ(back.param1, h.param1);
  EXPECT_EQ(back.param2, h.param2);
}

}  // namespace

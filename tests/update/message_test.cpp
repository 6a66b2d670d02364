/*
 * Checks the message buffer that carries a 16-byte header followed by a payload. Writes go through
 * WriteBytes, which pads between pieces and enlarges the buffer; reads go through ReadInt with a
 * cursor the caller keeps. NextFrame then decides whether raw bytes hold a complete frame, and a
 * Message built over those bytes reads them back.
 */
#include "update/shared/message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using IPC::Message;

TEST(MessageTest, NewMessageHeaderIsLittleEndianAndSerialsCount) {
  Message m(-2, 0xF001, 2);
  EXPECT_EQ(m.PayloadSize(), 0u);
  EXPECT_EQ(m.Capacity(), 64);
  m.SetSerial();
  const uint32_t first = m.Serial();
  EXPECT_GT(first, 1000u);
  Message n(-2, 0xFFFF, 2);
  n.SetSerial();
  EXPECT_EQ(n.Serial(), first + 1);
  // Payload size 0, routing -2, type 0xFFFF and the 2, low byte first. The serial at offset 12
  // varies with earlier messages, so it is checked apart.
  const uint8_t expected[12] = {0, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0};
  EXPECT_EQ(std::memcmp(n.Data(), expected, sizeof expected), 0);
  EXPECT_EQ(n.Data()[12], uint8_t(first + 1));
}

TEST(MessageTest, BufferGrowsToTwiceOrWhatIsNeededInStepsOf64) {
  struct Case {
    std::vector<size_t> writes;
    ptrdiff_t capacity;
    // Fill between writes counts, trailing fill does not: {1, 1, 1} lands at offsets 0, 4 and 8,
    // giving 9.
    uint32_t payload;
  } cases[] = {
      {{4}, 64, 4},         {{48}, 64, 48},      {{49}, 128, 49},  // 16 + 49 > 64: twice 64
      {{4128}, 4160, 4128},  // 16 + 4128 = 4144, rounded up to 4160
      {{3, 4}, 64, 8},       // the second write starts at the next multiple of 4
      {{1, 1, 1}, 64, 9},   {{40, 40}, 128, 80},
  };
  for (const Case& c : cases) {
    Message m(-2, 0xF001, 2);
    for (size_t n : c.writes)
      ASSERT_TRUE(m.WriteBytes(std::vector<uint8_t>(n, 0xAB).data(), n));
    EXPECT_EQ(m.Capacity(), c.capacity);
    EXPECT_EQ(m.PayloadSize(), c.payload);
    EXPECT_EQ(m.FrameSize(), 16u + c.payload);
  }
}

TEST(MessageTest, FillBytesAreZeroAndLaterWritesStartOnAWordBoundary) {
  Message m(-2, 0xF001, 2);
  const uint8_t three[3] = {1, 2, 3};
  const uint8_t four[4] = {4, 5, 6, 7};
  ASSERT_TRUE(m.WriteBytes(three, 3));
  EXPECT_EQ(m.PayloadSize(), 3u);
  EXPECT_EQ(m.Payload()[3], 0);  // the fill byte, not counted
  ASSERT_TRUE(m.WriteBytes(four, 4));
  // The second write turns the fill byte into payload: 3 + 1 + 4 = 8.
  const std::vector<uint8_t> payload(m.Payload(), m.Payload() + m.PayloadSize());
  EXPECT_EQ(payload, (std::vector<uint8_t>{1, 2, 3, 0, 4, 5, 6, 7}));
}

TEST(MessageTest, ReadIntStaysInsideThePayload) {
  Message m(-2, 0xFFFF, 2);
  const uint8_t bytes[6] = {0x78, 0x56, 0x34, 0x12, 9, 9};
  ASSERT_TRUE(m.WriteBytes(bytes, sizeof bytes));
  size_t cursor = 0;
  uint32_t value = 0;
  ASSERT_TRUE(m.ReadInt(&cursor, &value));
  EXPECT_EQ(value, 0x12345678u);
  EXPECT_EQ(cursor, 4u);
  // A marker value, to show that a failed read leaves both value and cursor alone.
  value = 77;
  EXPECT_FALSE(m.ReadInt(&cursor, &value));  // two bytes left
  EXPECT_EQ(value, 77u);
  EXPECT_EQ(cursor, 4u);

  Message shortOne(-2, 0xFFFF, 2);
  ASSERT_TRUE(shortOne.WriteBytes(bytes, 3));
  cursor = 0;
  // The limit is the payload size of 3, even though a fill byte follows in the buffer.
  EXPECT_FALSE(shortOne.ReadInt(&cursor, &value));
  EXPECT_EQ(value, 77u);
}

TEST(MessageTest, NextFrameNeedsTheWholeFrame) {
  Message m(-2, 0xF001, 2);
  ASSERT_TRUE(m.WriteBytes("abcdef", 6));
  std::vector<uint8_t> wire(m.Data(), m.Data() + m.FrameSize());
  // Lengths below 16 cut the header itself, those from 16 to 21 the payload.
  for (size_t have = 0; have < wire.size(); ++have)
    EXPECT_FALSE(Message::NextFrame(wire.data(), wire.data() + have)) << have;
  EXPECT_EQ(Message::NextFrame(wire.data(), wire.data() + wire.size()), 22u);
  wire.push_back(0x55);  // the start of the next frame is not part of this one
  EXPECT_EQ(Message::NextFrame(wire.data(), wire.data() + wire.size()), 22u);

  // A size near the top of the range must not wrap around.
  std::vector<uint8_t> huge = {0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF,
                               1,    0xF0, 2,    0,    0,    0,    0,    0};
  // In 32 bits 0xFFFFFFFF + 16 would wrap to 15, and these 16 bytes would pass as a whole frame.
  EXPECT_FALSE(Message::NextFrame(huge.data(), huge.data() + huge.size()));

  Message view(wire.data(), 22);
  // Capacity -1 marks a message over existing bytes, which refuses writes.
  EXPECT_EQ(view.Capacity(), -1);
  EXPECT_EQ(view.PayloadSize(), 6u);
  EXPECT_EQ(view.Type(), 0xF001);
  EXPECT_EQ(view.Routing(), -2);
  EXPECT_EQ(std::memcmp(view.Payload(), "abcdef", 6), 0);
  EXPECT_FALSE(view.WriteBytes("x", 1));
}

}  // namespace

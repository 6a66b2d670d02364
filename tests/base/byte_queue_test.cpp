// The send queue's byte block: what is put back in front must come out first, whatever room
// the block has in front of its bytes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/byte_queue.h"

namespace {

std::string Contents(const Base::CByteQueue& q) {
  return std::string(q.Data(), q.Size());
}

void Append(Base::CByteQueue& q, const std::string& s) {
  q.Append(s.data(), s.size());
}

TEST(ByteQueueTest, PrependedBytesComeOutFirst) {
  struct Case {
    const char* name;
    std::function<void(Base::CByteQueue&)> before;
    std::string prepended;
    std::string expected;
  };
  const std::string long_(5000, 'L');
  const std::vector<Case> cases = {
      {"empty", [](Base::CByteQueue&) {}, "front", "front"},
      {"room in front",
       [](Base::CByteQueue& q) {
         Append(q, "0123456789abc");
         q.Consume(10);
       },
       "xyz", "xyzabc"},
      {"no room in front",
       [](Base::CByteQueue& q) {
         Append(q, "0123456789abc");
         q.Consume(2);
       },
       "xyz", "xyz23456789abc"},
      {"no room and longer than the block",
       [](Base::CByteQueue& q) {
         Append(q, "0123");
         q.Consume(1);
       },
       long_, long_ + "123"},
      {"after everything was consumed",
       [](Base::CByteQueue& q) {
         Append(q, "0123");
         q.Consume(4);
       },
       "xy", "xy"},
      {"nothing put back",
       [](Base::CByteQueue& q) {
         Append(q, "0123");
         q.Consume(1);
       },
       "", "123"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Base::CByteQueue q;
    c.before(q);
    q.Prepend(c.prepended.data(), c.prepended.size());
    EXPECT_EQ(Contents(q), c.expected);
    // What is added afterwards goes behind, and the queue drains in order.
    Append(q, "+tail");
    EXPECT_EQ(Contents(q), c.expected + "+tail");
    q.Consume(1);
    EXPECT_EQ(Contents(q), (c.expected + "+tail").substr(1));
    q.Consume(q.Size());
    EXPECT_TRUE(q.Empty());
  }
}

}  // namespace

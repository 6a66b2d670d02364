#include <gtest/gtest.h>

#include "utility/random.h"

namespace {

TEST(RandomTest, SequenceFromSeedZero) {
  Utility::CRandom random;
  random.SetSeed(0);
  // The step from 0 gives the state 2531011, whose bits 16..30 are 38.
  EXPECT_EQ(random.Next(), 38);
  EXPECT_EQ(random.Next(), 7719);
  // Further values follow the same step, computed here independently of the class.
  uint32_t state = 2531011u * 214013u + 2531011u;
  state = state * 214013u + 2531011u;
  EXPECT_EQ(random.Next(), int((state >> 16) & 0x7fff));
}

TEST(RandomTest, BoundedValues) {
  Utility::CRandom random;
  random.SetSeed(12345);
  for (int i = 0; i < 1000; ++i)
    EXPECT_EQ(random.Next(1), 0);
  Utility::CRandom a, b, unbounded;
  a.SetSeed(99);
  b.SetSeed(99);
  unbounded.SetSeed(99);
  for (int n : {2, 3, 7, 100, 32768, 1000000}) {
    for (int i = 0; i < 200; ++i) {
      int x = a.Next(n);
      EXPECT_EQ(x, b.Next(n));
      EXPECT_EQ(x, unbounded.Next() % n);  // the same step, then the 15-bit value modulo n
      EXPECT_GE(x, 0);
      EXPECT_LT(x, n);
      EXPECT_LE(x, 32767);
    }
  }
}

TEST(RandomTest, RandomizeGivesDifferentSeedsOverTime) {
  // Two generators made a moment apart almost never share their first eight values.
  Utility::CRandom a;
  Utility::CRandom b;
  bool differ = false;
  for (int i = 0; i < 8; ++i)
    differ |= a.Next() != b.Next();
  EXPECT_TRUE(differ);
}

}  // namespace

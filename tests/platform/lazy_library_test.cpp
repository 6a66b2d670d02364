// Libraries opened at first use: the table is filled on the first call and given again on
// every later one; a missing library or function gives no table, the first time and every
// time after, without being looked for again.
#include <gtest/gtest.h>

#include <iterator>

#include "platform/lazy_library.h"

namespace {

using platform::LoadLibraryOnce;
using platform::SharedLibrary;

struct Maths {
  double (*cosine)(double) = nullptr;
  double (*sine)(double) = nullptr;
};

struct FillCase {
  const char* library;
  const char* sine;  // the name looked up for Maths::sine
  bool complete;
};

constexpr FillCase kFillCases[] = {
    {"libm.so.6", "sin", true},
    {"libm.so.6", "no_such_function_here", false},
    {"/nonexistent/libm.so.6", "sin", false},
};

int g_fills[std::size(kFillCases)];

template <int Case>
bool FillMaths(Maths& m) {
  ++g_fills[Case];
  const SharedLibrary libm(kFillCases[Case].library);
  return libm.Find("cos", m.cosine) && libm.Find(kFillCases[Case].sine, m.sine);
}

TEST(LazyLibrary, FillsOnceAndRemembersAFailure) {
  using Load = const Maths* (*)();
  const Load loads[] = {LoadLibraryOnce<Maths, FillMaths<0>>, LoadLibraryOnce<Maths, FillMaths<1>>,
                        LoadLibraryOnce<Maths, FillMaths<2>>};
  for (int i = 0; i < int(std::size(kFillCases)); ++i) {
    SCOPED_TRACE(i);
    const Maths* first = loads[i]();
    const Maths* again = loads[i]();
    EXPECT_EQ(g_fills[i], 1);
    EXPECT_EQ(again, first);
    ASSERT_EQ(first != nullptr, kFillCases[i].complete);
    if (first) {
      EXPECT_DOUBLE_EQ(first->cosine(0.0), 1.0);
      EXPECT_DOUBLE_EQ(first->sine(0.0), 0.0);
    }
  }
}

TEST(LazyLibrary, WhatIsMissingIsFoundAsNull) {
  const SharedLibrary libm("libm.so.6");
  const SharedLibrary missing("/nonexistent/libm.so.6");
  double (*function)(double) = nullptr;
  EXPECT_TRUE(libm.Find("cos", function));
  ASSERT_NE(function, nullptr);
  EXPECT_DOUBLE_EQ(function(0.0), 1.0);
  // A function found before is not left behind by a failed look-up.
  EXPECT_FALSE(libm.Find("no_such_function_here", function));
  EXPECT_EQ(function, nullptr);
  EXPECT_TRUE(libm.Find("cos", function));
  EXPECT_FALSE(missing.Find("cos", function));
  EXPECT_EQ(function, nullptr);
}

}  // namespace

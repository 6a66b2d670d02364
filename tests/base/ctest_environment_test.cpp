// The environment cmake/Folders.cmake gives every test: under CTest all its entries arrive
// (a test run by hand has nothing to check).
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Entries() {
  std::vector<std::string> out;
  const std::string all = TEST_ENVIRONMENT;
  size_t start = 0;
  while (start <= all.size()) {
    const size_t end = std::min(all.find('|', start), all.size());
    if (end > start)
      out.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// Whether `entry` ("NAME=value") is set in this process's environment.
bool Holds(const std::string& entry) {
  const size_t equals = entry.find('=');
  if (equals == std::string::npos)
    return false;
  const char* value = std::getenv(entry.substr(0, equals).c_str());
  return value && entry.substr(equals + 1) == value;
}

// The first entry always reached the tests, even when a list handed on badly kept only it:
// it tells a run by CTest from one by hand, and then every other entry must hold too.
TEST(CTestEnvironment, EveryEntryArrives) {
  const std::vector<std::string> entries = Entries();
  ASSERT_GE(entries.size(), 2u) << TEST_ENVIRONMENT;
  if (!Holds(entries.front()))
    GTEST_SKIP() << "not run by CTest: " << entries.front() << " is not set";
  for (const std::string& entry : entries)
    EXPECT_TRUE(Holds(entry)) << entry;
}

}  // namespace

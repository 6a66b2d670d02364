// What the connection to $DISPLAY comes to, with no X server of the test's own: none named
// (headless), one that refuses, and one that takes the connection and never answers, given
// up after the bound instead of waited for without end.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/x11/display.h"
#include "tests/support/silent_display.h"

namespace {

using namespace std::chrono_literals;
using Reach = platform::x11::Display::Reach;

// $DISPLAY for the test, and back as it was after it.
class DisplayVariable {
 public:
  DisplayVariable() {
    if (const char* old = std::getenv("DISPLAY"))
      old_ = old;
  }
  ~DisplayVariable() {
    if (old_)
      setenv("DISPLAY", old_->c_str(), 1);
    else
      unsetenv("DISPLAY");
  }
  void Set(const std::string& name) {
    if (name.empty())
      unsetenv("DISPLAY");
    else
      setenv("DISPLAY", name.c_str(), 1);
  }

 private:
  std::optional<std::string> old_;
};

TEST(X11ConnectTest, ADisplayNamedButNotAnsweringIsToldApartWithinTheBound) {
  testsupport::SilentDisplay silent, refusing;
  ASSERT_TRUE(silent.Start());
  ASSERT_TRUE(refusing.Start(/*refusing=*/true));
  DisplayVariable display;
  constexpr auto kBound = 500ms;
  const struct {
    const char* what;
    std::string name;
    Reach reach;
  } cases[] = {
      {"none named", "", Reach::kUnset},
      {"refusing", refusing.Name(), Reach::kRefused},
      {"silent", silent.Name(), Reach::kSilent},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    display.Set(c.name);
    Reach reach = Reach::kConnected;
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(platform::x11::Display::ConnectIfPresent(&reach, kBound), nullptr);
    const auto took = std::chrono::steady_clock::now() - before;
    EXPECT_EQ(reach, c.reach);
    if (c.reach == Reach::kSilent) {
      EXPECT_GE(took, kBound);
      EXPECT_LT(took, 30s) << "waited far beyond the bound";
    }
  }
  // The connection was made and its setup asked for: the wait was the server's answer.
  const auto deadline = std::chrono::steady_clock::now() + 1min;
  while (silent.Waiting() == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(10ms);
  EXPECT_EQ(silent.Waiting(), 1);
}

// A process that can start no thread (out of memory for the thread's stack here) cannot ask
// the display within a bound: the connection counts as refused, and a line says why; nothing
// is thrown out of the program's start.
TEST(X11ConnectTest, NoThreadToConnectWithIsARefusalWithALine) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers reserve address space beyond any small limit";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto connectWithoutRoomForAThread = [] {
    // Room for small allocations only, not for a thread's stack.
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%ld", &pages) != 1)
        pages = 0;
      std::fclose(statm);
    }
    if (pages <= 0)
      std::_Exit(2);
    const rlim_t room = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (1 << 20);
    const rlimit limit{room, room};
    if (setrlimit(RLIMIT_AS, &limit) != 0)
      std::_Exit(3);
    Reach reach = Reach::kConnected;
    const bool none = platform::x11::Display::Connect(":4093", true, 1s, &reach) == nullptr;
    std::_Exit(none && reach == Reach::kRefused ? 0 : 1);
  };
  EXPECT_EXIT(connectWithoutRoomForAThread(), ::testing::ExitedWithCode(0),
              "cannot start a thread to open the display :4093");
}

}  // namespace

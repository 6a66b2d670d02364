// What the connection to $DISPLAY comes to, with no X server of the test's own: none named
// (headless), one that refuses, and one that takes the connection and never answers, given
// up after the bound instead of waited for without end.
#include <chrono>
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

}  // namespace

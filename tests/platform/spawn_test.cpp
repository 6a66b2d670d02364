// Starting a helper program with the caller's descriptors and environment: the arguments
// arrive byte for byte, the environment is exactly the one given, and the web views'
// helper gets GTK's quiet settings only where there is no desktop bus to use.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/process.h"
#include "platform/spawn.h"
#include "platform/web/helper_program.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a new folder of its own, which holds the output file, the sockets and the
// missing paths it needs. A child's output travels through a file there, so no pipe has to be
// drained while the child runs.
class SpawnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/spawn_test_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root_ = name;
  }
  void TearDown() override { fs::remove_all(root_); }

  // Runs `program` with its standard output into a file and returns what it wrote.
  std::string Output(const std::string& program, const std::vector<std::string>& args,
                     const std::vector<std::string>& environment) {
    const std::string out = (root_ / "out").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child opens this file as its descriptor 1; the test's own standard output is untouched.
    // O_TRUNC lets one test call Output repeatedly without reading leftovers of a longer earlier
    // output.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const pid_t pid = platform::SpawnProgram(program, args, actions, environment);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_GT(pid, 0);
    // The file is complete only once the child has ended, so the wait must come before the read. A
    // non-zero exit or a minute's timeout fails the test.
    EXPECT_EQ(platform::WaitProcess(pid, 60000), std::optional<int>(0));
    std::ifstream in(out, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path root_;
};

TEST_F(SpawnTest, ArgumentsAndEnvironmentArriveAsGiven) {
  // printf repeats its format for each argument, so three arguments give three bars. The empty one
  // shows only as the last bar: were it dropped, the text would end in a single bar.
  EXPECT_EQ(Output("/usr/bin/printf", {"%s|", "a b", "$(touch x);'\"", ""}, {}),
            "a b|$(touch x);'\"||");
  // A shell on the way would have run the touch and left x in the working folder.
  EXPECT_FALSE(fs::exists("x"));
  // The whole output is compared, so a single inherited variable, such as PATH, would add a line
  // and fail.
  EXPECT_EQ(Output("/usr/bin/env", {}, {"ONLY=1", "SECOND=a b"}), "ONLY=1\nSECOND=a b\n");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  EXPECT_EQ(platform::SpawnProgram((root_ / "missing").string(), {}, actions, {}), 0);
  posix_spawn_file_actions_destroy(&actions);
}

// The variables a case sets (nullopt: unset) and restores afterwards.
class ScopedVariables {
 public:
  // List each name once: values are restored first to last, so a second entry for a name would put
  // back what the first one had set.
  explicit ScopedVariables(
      const std::vector<std::pair<std::string, std::optional<std::string>>>& set) {
    for (const auto& [name, value] : set) {
      const char* old = getenv(name.c_str());
      // Copied before the change below, since setenv may invalidate getenv's pointer. nullopt
      // keeps "was unset" apart from "was empty".
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }
  ~ScopedVariables() {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Matches the whole NAME=value entry, so the same name with another value does not count.
bool Has(const std::vector<std::string>& environment, const std::string& entry) {
  return std::find(environment.begin(), environment.end(), entry) != environment.end();
}

TEST_F(SpawnTest, TheHelperIsQuietOnlyWithoutADesktopBus) {
  // A runtime folder whose "bus" is a listening socket, as a session's is.
  const fs::path withBus = root_ / "with";
  fs::create_directory(withBus);
  const int bus = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = (withBus / "bus").string();
  // Strictly less, because copy writes no terminator: the zeroed address must keep one byte for
  // it.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(bind(bus, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const fs::path withoutBus = root_ / "without";
  fs::create_directory(withoutBus);

  // An address that leads nowhere still counts as a bus. With the player's "keyfile" the bridge
  // setting is still expected, but not the memory backend.
  const struct {
    const char* what;
    std::optional<std::string> busAddress, runtime, backend;
    bool quiet;               // the helper gets the quiet settings
    const char* keptBackend;  // the player's own, kept
  } cases[] = {
      {"no bus", std::nullopt, withoutBus.string(), std::nullopt, true, nullptr},
      {"no runtime folder", std::nullopt, std::nullopt, std::nullopt, true, nullptr},
      {"the player's backend", std::nullopt, withoutBus.string(), "keyfile", true, "keyfile"},
      {"a bus address", "unix:path=/nowhere", withoutBus.string(), std::nullopt, false, nullptr},
      {"the session's bus", std::nullopt, withBus.string(), std::nullopt, false, nullptr},
  };
  for (const auto& c : cases) {
    // Lives until the end of the round, so both environments read below see the case's values.
    // NO_AT_BRIDGE starts unset each time, or a value from the tester's own session could decide
    // the check.
    ScopedVariables variables({{"DBUS_SESSION_BUS_ADDRESS", c.busAddress},
                               {"XDG_RUNTIME_DIR", c.runtime},
                               {"GSETTINGS_BACKEND", c.backend},
                               {"NO_AT_BRIDGE", std::nullopt}});
    const std::vector<std::string> environment = platform::web::HelperEnvironment();
    EXPECT_EQ(Has(environment, "GSETTINGS_BACKEND=memory"), c.quiet && !c.keptBackend) << c.what;
    EXPECT_EQ(Has(environment, "NO_AT_BRIDGE=1"), c.quiet) << c.what;
    if (c.keptBackend) {
      EXPECT_TRUE(Has(environment, std::string("GSETTINGS_BACKEND=") + c.keptBackend)) << c.what;
    }
    // Everything else is the caller's.
    for (const std::string& entry : platform::CurrentEnvironment())
      EXPECT_TRUE(Has(environment, entry)) << c.what << ": " << entry;
  }
  close(bus);
}

}  // namespace

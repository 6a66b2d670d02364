// Starting, finding and ending our programs, and the per-user single-instance lock.
// The child processes are this test binary itself, hard-linked under other names into
// scratch folders and started with a role in argv[1].
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/process.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// The role of a child copy of this binary: "--child-sleep <ready-file>" installs the
// terminate handler, creates the ready file and waits; "--child-args <out-file> ..."
// writes its arguments NUL-separated; "--child-lock <name>" exits 0 when it gets the lock
// and 1 when not. Runs before main, so gtest never sees these arguments.
std::vector<std::string> OwnArgs() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i] == '\0') {
      out.push_back(all.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

std::string Utf8(const char8_t* text) {
  return reinterpret_cast<const char*>(text);
}

int RunChildRole() {
  std::vector<std::string> a = OwnArgs();
  if (a.size() < 3)
    return 0;
  if (a[1] == "--child-sleep") {
    ExitZeroOnTerminate();
    std::ofstream(a[2]) << getpid();
    for (int i = 0; i < 300; ++i)
      usleep(100 * 1000);
    _exit(3);
  }
  if (a[1] == "--child-args") {
    std::ofstream out(a[2], std::ios::binary);
    for (size_t i = 3; i < a.size(); ++i)
      out << a[i] << '\0';
    out.close();
    _exit(0);
  }
  if (a[1] == "--child-state") {
    // The blocked and ignored signals and the open descriptors beyond 0-2 it was started
    // with, one line each.
    std::ifstream status("/proc/self/status");
    std::string blocked, ignored;
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("SigBlk:", 0) == 0)
        blocked = line;
      if (line.rfind("SigIgn:", 0) == 0)
        ignored = line;
    }
    std::string descriptors;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd"))
      if (std::stoi(entry.path().filename().string()) > 2) {
        std::error_code error;
        descriptors += fs::read_symlink(entry.path(), error).string() + ' ';
      }
    std::ofstream out(a[2]);
    out << blocked << '\n' << ignored << '\n' << descriptors << '\n';
    out.close();
    _exit(0);
  }
  if (a[1] == "--child-starter" && a.size() >= 4) {
    // Starts a sleeper that ends with this process or outlives it, names it, and waits.
    const ChildLifetime lifetime =
        a[2] == "tied" ? ChildLifetime::kEndsWithUs : ChildLifetime::kOutlivesUs;
    const pid_t sleeper = StartProcess("/bin/sleep", {"120"}, lifetime);
    std::ofstream(a[3] + ".tmp") << sleeper;
    fs::rename(a[3] + ".tmp", a[3]);
    for (int i = 0; i < 1200; ++i)
      usleep(100 * 1000);
    _exit(3);
  }
  if (a[1] == "--child-lock") {
    SingleInstanceLock lock;
    _exit(lock.Acquire(a[2]) ? 0 : 1);
  }
  return 0;
}
const int kChildRole = RunChildRole();

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(TEST_BINARY_DIR) / "process_test" /
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(root_);
    fs::create_directories(root_);
    // Locks of the tests must not meet a real lobby's locks.
    const char* old = getenv("XDG_RUNTIME_DIR");
    oldXdg_ = old ? std::optional<std::string>(old) : std::nullopt;
    fs::create_directories(root_ / "run");
    fs::permissions(root_ / "run", fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
  }
  void TearDown() override {
    for (pid_t pid : started_) {
      kill(pid, SIGKILL);
      WaitProcess(pid, 2000);
    }
    if (oldXdg_) {
      setenv("XDG_RUNTIME_DIR", oldXdg_->c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
    fs::remove_all(root_);
  }

  // This binary under `name` in folder `sub` of the scratch folder.
  std::string Program(const std::string& sub, const std::string& name) {
    fs::create_directories(root_ / sub);
    fs::path target = root_ / sub / name;
    if (link(ExecutablePath().c_str(), target.c_str()) != 0) {
      fs::copy_file(ExecutablePath(), target);
    }
    return target.string();
  }

  // Starts `program` sleeping and waits until it can be terminated cleanly.
  pid_t StartSleeper(const std::string& program) {
    std::string ready = program + ".ready";
    pid_t pid = StartProcess(program, {"--child-sleep", ready});
    EXPECT_GT(pid, 0);
    if (pid > 0)
      started_.push_back(pid);
    for (int i = 0; i < 6000 && !fs::exists(ready); ++i)  // a minute
      usleep(10 * 1000);
    EXPECT_TRUE(fs::exists(ready)) << program;
    return pid;
  }

  std::string Folder(const std::string& sub) { return (root_ / sub).string() + "/"; }

  void Forget(pid_t pid) { std::erase(started_, pid); }

  fs::path root_;
  std::optional<std::string> oldXdg_;
  std::vector<pid_t> started_;
};

TEST(ProcessNames, ExeSuffixIsDropped) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"Splashy.exe", "Splashy"}, {"Stowkeep.EXE", "Stowkeep"}, {"Splashy", "Splashy"},
               {".exe", ".exe"},           {"a.exe.exe", "a.exe"},       {"", ""}};
  for (const Case& c : cases)
    EXPECT_EQ(StripExeSuffix(c.in), c.out) << c.in;
}

TEST(ProcessNames, OwnExecutableIsKnown) {
  std::string exe = ExecutablePath();
  ASSERT_FALSE(exe.empty());
  EXPECT_EQ(ExecutableFolder() + fs::path(exe).filename().string(), exe);
  EXPECT_EQ(ProcessExecutable(getpid()), exe);
  // The listing holds this process under its file name.
  std::vector<std::string> names = ListProcessNames();
  EXPECT_NE(std::find(names.begin(), names.end(), fs::path(exe).filename().string()), names.end());
}

TEST_F(ProcessTest, FindsOnlyInTheGivenFolderByFileNameSubstring) {
  pid_t mine = StartSleeper(Program("ours", "MySplashy"));
  pid_t stranger = StartSleeper(Program("elsewhere", "Splashy"));
  ASSERT_GT(mine, 0);
  ASSERT_GT(stranger, 0);

  EXPECT_EQ(FindProcessByName("Splashy.exe", Folder("ours")), mine);
  EXPECT_EQ(FindProcessByName("Splashy", Folder("ours")), mine);
  EXPECT_EQ(FindProcessByName("Splashy.exe", Folder("elsewhere")), stranger);
  // Case matters, and another name or folder finds nothing.
  EXPECT_EQ(FindProcessByName("splashy.exe", Folder("ours")), 0);
  EXPECT_EQ(FindProcessByName("Stowkeep.exe", Folder("ours")), 0);
  fs::create_directories(root_ / "empty");
  EXPECT_EQ(FindProcessByName("Splashy.exe", Folder("empty")), 0);
  // The process's folder must be the folder itself, not a parent of it.
  EXPECT_EQ(FindProcessByName("Splashy.exe", root_.string()), 0);
}

TEST_F(ProcessTest, FindReturnsTheLowestIdOfSeveral) {
  pid_t a = StartSleeper(Program("ours", "Splashy"));
  pid_t b = StartSleeper(Program("ours", "MySplashy"));
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  EXPECT_EQ(FindProcessByName("Splashy.exe", Folder("ours")), std::min(a, b));
}

TEST_F(ProcessTest, OneLookFindsSeveralNames) {
  pid_t splashy = StartSleeper(Program("ours", "MySplashy"));
  pid_t glimwort = StartSleeper(Program("ours", "Glimwort"));
  pid_t stranger = StartSleeper(Program("elsewhere", "Stowkeep"));
  ASSERT_GT(splashy, 0);
  ASSERT_GT(glimwort, 0);
  ASSERT_GT(stranger, 0);
  // Each name gets what FindProcessByName gives it; a name found twice, an empty name, a
  // name of another folder and an unknown name in their places.
  const std::vector<pid_t> found = FindProcessesByName(
      {"Glimwort.exe", "Splashy.exe", "Stowkeep.exe", "", "Splashy", "Missing"}, Folder("ours"));
  EXPECT_EQ(found, (std::vector<pid_t>{glimwort, splashy, 0, 0, splashy, 0}));
  EXPECT_EQ(FindProcessesByName({"Splashy.exe"}, root_.string() + "/missing/"),
            (std::vector<pid_t>{0}));
}

TEST_F(ProcessTest, AStartedProgramIsHeldUntilItEnds) {
  StartedProgram program;
  EXPECT_FALSE(program.IsRunning());
  EXPECT_FALSE(program.Terminate());
  const std::string ready = root_.string() + "/held.ready";
  ASSERT_TRUE(program.Start(Program("ours", "Splashy"), {"--child-sleep", ready}));
  EXPECT_TRUE(program.IsRunning());
  for (int i = 0; i < 6000 && !fs::exists(ready); ++i)  // a minute
    usleep(10 * 1000);
  ASSERT_TRUE(fs::exists(ready));
  const pid_t pid = FindProcessByName("Splashy", Folder("ours"));
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(program.Terminate());
  EXPECT_FALSE(program.IsRunning());  // forgotten
  // Reaped in the background: gone from the process list.
  bool gone = false;
  for (int i = 0; i < 6000 && !(gone = ProcessExecutable(pid).empty()); ++i)
    usleep(10 * 1000);
  EXPECT_TRUE(gone);

  // A program that ends by itself is seen to have ended.
  ASSERT_TRUE(program.Start("/bin/true", {}));
  bool ended = false;
  for (int i = 0; i < 6000 && !(ended = !program.IsRunning()); ++i)
    usleep(10 * 1000);
  EXPECT_TRUE(ended);
  EXPECT_FALSE(program.Start(root_.string() + "/no-such-program", {}));
  EXPECT_FALSE(program.IsRunning());
}

TEST_F(ProcessTest, TerminateEndsOurProgramWithExitCodeZeroAndSparesStrangers) {
  pid_t mine = StartSleeper(Program("ours", "Splashy"));
  pid_t stranger = StartSleeper(Program("elsewhere", "Splashy"));
  ASSERT_GT(mine, 0);
  ASSERT_GT(stranger, 0);

  // A process outside the folder is never signalled, even by its id.
  EXPECT_FALSE(TerminateOurProcess(stranger, Folder("ours")));
  EXPECT_FALSE(TerminateOurProcess(getpid(), ExecutableFolder()));

  EXPECT_TRUE(TerminateProcessByName("Splashy.exe", Folder("ours")));
  EXPECT_EQ(WaitProcess(mine, 60000), std::optional<int>(0));
  Forget(mine);
  // The stranger still runs; nothing is left to find in our folder.
  EXPECT_FALSE(WaitProcess(stranger, 50).has_value());
  EXPECT_FALSE(TerminateProcessByName("Splashy.exe", Folder("ours")));
}

TEST_F(ProcessTest, ArgumentsArriveByteForByte) {
  const std::string program = Program("ours", "Splashy");
  for (ChildLifetime lifetime : {ChildLifetime::kOutlivesUs, ChildLifetime::kEndsWithUs}) {
    SCOPED_TRACE(lifetime == ChildLifetime::kEndsWithUs ? "tied" : "free");
    std::string out = (root_ / "args.out").string();
    // GBK text, '#' separators, blanks, shell characters and an empty argument.
    std::vector<std::string> args = {
        "--child-args", out, "1#60#\xD5\xFD\xD4\xDA\xBC\xD3\xD4\xD8", "a b", "$(touch x);'\"", ""};
    pid_t pid = StartProcess(program, args, lifetime);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitProcess(pid, 60000), std::optional<int>(0));
    std::ifstream in(out, std::ios::binary);
    std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string want;
    for (size_t i = 2; i < args.size(); ++i)
      want += args[i] + '\0';
    EXPECT_EQ(got, want);
    EXPECT_FALSE(fs::exists(root_ / "x"));
    fs::remove(out);
  }
}

// A started program begins clean whatever the starting thread had: no signal blocked or
// ignored, none of our descriptors (a lock, a socket) open.
TEST_F(ProcessTest, AStartedProgramGetsNoSignalStateOrDescriptorOfOurs) {
  sigset_t usr1, old;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &usr1, &old), 0);
  struct sigaction ignore {
  }, before{};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGUSR2, &ignore, &before), 0);
  const int open = ::open("/dev/null", O_RDONLY);  // inherited unless we close it
  ASSERT_GE(open, 0);
  const std::string program = Program("ours", "Splashy");
  for (ChildLifetime lifetime : {ChildLifetime::kOutlivesUs, ChildLifetime::kEndsWithUs}) {
    SCOPED_TRACE(lifetime == ChildLifetime::kEndsWithUs ? "tied" : "free");
    const std::string out = (root_ / "state.out").string();
    pid_t pid = StartProcess(program, {"--child-state", out}, lifetime);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitProcess(pid, 60000), std::optional<int>(0));
    std::ifstream in(out);
    std::string blocked, ignored, descriptors;
    std::getline(in, blocked);
    std::getline(in, ignored);
    std::getline(in, descriptors);
    EXPECT_EQ(blocked, "SigBlk:\t0000000000000000");
    // The C library's own signals (32 and up) are its business; none of the others.
    ASSERT_EQ(ignored.rfind("SigIgn:\t", 0), 0u) << ignored;
    EXPECT_EQ(std::stoull(ignored.substr(8), nullptr, 16) & 0x7FFFFFFFull, 0u) << ignored;
    // The listing's own descriptor of /proc/self/fd is the one open beyond 0-2.
    EXPECT_EQ(descriptors.find("/dev/null"), std::string::npos) << descriptors;
    fs::remove(out);
  }
  close(open);
  sigaction(SIGUSR2, &before, nullptr);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

TEST_F(ProcessTest, StartOfAMissingProgramFails) {
  EXPECT_EQ(StartProcess((root_ / "nothere").string(), {}), 0);
  EXPECT_EQ(StartProcess("", {}), 0);
}

TEST_F(ProcessTest, SingleInstanceAcrossProcesses) {
  const std::string name = "dromu游戏中心大厅";  // GBK bytes, as the lobby names it
  std::string child = Program("ours", "Lobby");
  SingleInstanceLock first;
  ASSERT_TRUE(first.Acquire(name));
  EXPECT_TRUE(first.IsHeld());
  // The lock file lives in the private runtime folder under the UTF-8 name.
  EXPECT_EQ(SingleInstanceLock::LockPathFor(name),
            (root_ / "run" / "gamecentre").string() + "/" + Utf8(u8"dromu游戏中心大厅.lock"));

  // A second holder in this process and a second process are both refused.
  SingleInstanceLock second;
  EXPECT_FALSE(second.Acquire(name));
  pid_t pid = StartProcess(child, {"--child-lock", name});
  EXPECT_EQ(WaitProcess(pid, 60000), std::optional<int>(1));
  // Another name is free.
  pid = StartProcess(child, {"--child-lock", "other"});
  EXPECT_EQ(WaitProcess(pid, 60000), std::optional<int>(0));

  // A child started while the lock is held does not keep it after the holder lets go
  // (the restart path: release, then start the new lobby).
  pid_t sleeper = StartSleeper(Program("ours", "Splashy"));
  first.Release();
  EXPECT_FALSE(first.IsHeld());
  pid = StartProcess(child, {"--child-lock", name});
  EXPECT_EQ(WaitProcess(pid, 60000), std::optional<int>(0));
  EXPECT_TRUE(second.Acquire(name));
  (void)sleeper;
}

TEST_F(ProcessTest, LockIsReleasedWhenTheHolderDies) {
  const std::string name = "held-by-child";
  EXPECT_FALSE(SingleInstanceLock::IsHeldElsewhere(name));
  // A forked holder that is killed: the kernel frees the lock, nobody cleans up.
  pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    SingleInstanceLock lock;
    if (!lock.Acquire(name))
      _exit(2);
    std::ofstream((root_ / "held").string()) << 1;
    pause();
    _exit(0);
  }
  started_.push_back(holder);
  for (int i = 0; i < 6000 && !fs::exists(root_ / "held"); ++i)  // a minute
    usleep(10 * 1000);
  ASSERT_TRUE(fs::exists(root_ / "held"));
  // The probe sees the holder, again and again: it takes nothing itself.
  EXPECT_TRUE(SingleInstanceLock::IsHeldElsewhere(name));
  EXPECT_TRUE(SingleInstanceLock::IsHeldElsewhere(name));
  EXPECT_FALSE(SingleInstanceLock::IsHeldElsewhere("another-name"));
  SingleInstanceLock mine;
  EXPECT_FALSE(mine.Acquire(name));
  kill(holder, SIGKILL);
  WaitProcess(holder, 5000);
  Forget(holder);
  EXPECT_FALSE(SingleInstanceLock::IsHeldElsewhere(name));
  EXPECT_TRUE(mine.Acquire(name));
  // This process's own hold is not another process's.
  EXPECT_FALSE(SingleInstanceLock::IsHeldElsewhere(name));
}

// True when `pid` has ended (gone, or a zombie nobody reaps in this container).
bool HasEnded(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z' ||
         stat[close + 2] == 'X';
}

// A program started to end with us is killed by the kernel when we end, however we end
// (here: killed ourselves); one started to outlive us runs on.
TEST_F(ProcessTest, ProgramsTiedToUsEndWhenWeEnd) {
  const std::string program = Program("ours", "Lobby");
  for (const char* lifetime : {"tied", "free"}) {
    SCOPED_TRACE(lifetime);
    const std::string named = (root_ / (std::string(lifetime) + ".pid")).string();
    const pid_t starter = StartProcess(program, {"--child-starter", lifetime, named});
    ASSERT_GT(starter, 0);
    started_.push_back(starter);
    for (int i = 0; i < 6000 && !fs::exists(named); ++i)  // a minute
      usleep(10 * 1000);
    pid_t sleeper = 0;
    std::ifstream(named) >> sleeper;
    ASSERT_GT(sleeper, 0);
    started_.push_back(sleeper);  // ended by the tear-down whatever happens
    ASSERT_FALSE(HasEnded(sleeper));

    kill(starter, SIGKILL);
    EXPECT_TRUE(WaitProcess(starter, 60000).has_value());
    Forget(starter);
    if (std::string(lifetime) == "tied") {
      bool ended = false;
      for (int i = 0; i < 6000 && !(ended = HasEnded(sleeper)); ++i)
        usleep(10 * 1000);
      EXPECT_TRUE(ended);
    } else {
      EXPECT_FALSE(HasEnded(sleeper));
    }
  }
  // A tied start of a missing program fails like any other.
  EXPECT_EQ(StartProcess(root_.string() + "/no-such-program", {}, ChildLifetime::kEndsWithUs), 0);
}

// Without a session runtime folder, locks and sockets live in a private folder of the home
// folder: a fixed name in the shared temporary folder could be made first by another user
// and stop the lobby from starting. A lock that cannot be had for such a reason says so,
// apart from one another process holds.
TEST_F(ProcessTest, RuntimeFolderFallsBackToAPrivateFolderAtHome) {
  const char* oldHome = getenv("HOME");
  const std::string savedHome = oldHome ? oldHome : "";
  const fs::path home = root_ / "home";
  fs::create_directories(home);
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_RUNTIME_DIR");

  const std::string folder = UserRuntimeFolder();
  EXPECT_EQ(folder, (home / ".cache" / "gamecentre-run").string() + "/");
  struct stat st;
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  SingleInstanceLock mine, other;
  EXPECT_EQ(mine.TryAcquire("lobby"), SingleInstanceLock::Result::kAcquired);
  EXPECT_EQ(other.TryAcquire("lobby"), SingleInstanceLock::Result::kHeldElsewhere);
  EXPECT_EQ(other.FailureReason(), "");
  EXPECT_NE(mine.LockPathFor("lobby").find(folder), std::string::npos);

  // A folder others may write to is not used: the lock is unavailable, with a reason.
  ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
  SingleInstanceLock refused;
  EXPECT_EQ(refused.TryAcquire("novate"), SingleInstanceLock::Result::kUnavailable);
  EXPECT_NE(refused.FailureReason(), "");
  ASSERT_EQ(chmod(folder.c_str(), 0700), 0);

  if (oldHome)
    setenv("HOME", savedHome.c_str(), 1);
  else
    unsetenv("HOME");
}

TEST_F(ProcessTest, RuntimeFolderMustBePrivate) {
  std::string folder = UserRuntimeFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder, (root_ / "run" / "gamecentre").string() + "/");
  struct stat st;
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // Open for others to read or enter, it is closed again; open for others to write, it
  // may hold their files and is refused (and no lock is made there).
  const struct {
    mode_t mode;
    bool kept;
  } kCases[] = {
      {0700, true},  {0750, true},  {0755, true},  {0711, true},
      {0770, false}, {0730, false}, {0703, false}, {0777, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::Message() << std::oct << c.mode);
    ASSERT_EQ(chmod(folder.c_str(), c.mode), 0);
    EXPECT_EQ(UserRuntimeFolder(), c.kept ? folder : "");
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.kept ? 0700u : c.mode);
  }
  SingleInstanceLock lock;
  EXPECT_FALSE(lock.Acquire("x"));

  // Replaced by a link, it is refused.
  fs::remove_all(folder);
  fs::create_directories(root_ / "real");
  fs::permissions(root_ / "real", fs::perms::owner_all, fs::perm_options::replace);
  fs::create_directory_symlink(root_ / "real", root_ / "run" / "gamecentre");
  EXPECT_EQ(UserRuntimeFolder(), "");
}

}  // namespace

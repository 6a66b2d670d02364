// Start-up time under Xvfb: from starting the lobby to its login panel painted on the
// screen, against `xmessage` from start to its text painted, in the same run. Each start is
// watched by an X client of our own: it waits for the program's first window to be mapped
// and then for that window to show more than one colour (our windows are black until the
// first present; xmessage's until it has drawn its text on its background). Beside the times
// it counts what load does not change, read from /proc the moment the window is seen
// painted: the process's page faults and the shared libraries it has mapped.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "tests/benchmarks/bench_folders.h"
#include "tests/platform/x11_test_support.h"

// Xlib last (its macros).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 15;
constexpr char kXmessage[] = "/usr/bin/xmessage";

// A program folder of its own for the lobby: the built skins, the program hard-linked in.
struct ProgramFolder {
  fs::path root = fs::temp_directory_path() / ("start_bench_" + std::to_string(getpid()));
  std::string lobby;
  ProgramFolder() {
    fs::remove_all(root);
    fs::create_directories(root / "prog");
    fs::create_directories(root / "run");
    fs::permissions(root / "run", fs::perms::owner_all, fs::perm_options::replace);
    for (const char* skin : {"resource", "otherres", "head"})
      fs::create_directory_symlink(lobby_bench::ProgramsFolder() / skin, root / "prog" / skin);
    lobby = (root / "prog" / "Lobby").string();
    if (link((lobby_bench::ProgramsFolder() / "Lobby").c_str(), lobby.c_str()) != 0)
      fs::copy_file(lobby_bench::ProgramsFolder() / "Lobby", lobby);
    setenv("XDG_RUNTIME_DIR", (root / "run").c_str(), 1);
  }
  ~ProgramFolder() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

// True when the window shows at least two colours (sampled on every fourth row).
bool Painted(::Display* dpy, ::Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(dpy, w, &a) || a.map_state != IsViewable || a.width < 2)
    return false;
  for (int y = 0; y < a.height; y += 4) {
    XImage* row = XGetImage(dpy, w, 0, y, unsigned(a.width), 1, AllPlanes, ZPixmap);
    if (!row)
      return false;
    const unsigned long first = XGetPixel(row, 0, 0);
    bool differs = false;
    for (int x = 1; x < a.width && !differs; ++x)
      differs = XGetPixel(row, x, 0) != first;
    XDestroyImage(row);
    if (differs)
      return true;
  }
  return false;
}

int IgnoreErrors(::Display*, XErrorEvent*) {
  return 0;
}

// What a start cost the kernel by its first painted window.
struct Counts {
  double faults = -1;     // minor and major page faults
  double libraries = -1;  // distinct shared objects mapped (".so" in the file name)
};

Counts CountsOf(pid_t pid) {
  Counts c;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (std::getline(stat, line)) {
    // The fields after the command's closing parenthesis: state is the 3rd field, minflt
    // the 10th and majflt the 12th.
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::vector<std::string> f{std::istream_iterator<std::string>(rest), {}};
    if (f.size() > 9)
      c.faults = std::stod(f[7]) + std::stod(f[9]);
  }
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::set<std::string> libraries;
  while (std::getline(maps, line)) {
    const auto slash = line.find('/');
    if (slash != std::string::npos && line.find(".so", slash) != std::string::npos)
      libraries.insert(line.substr(slash));
  }
  if (maps.eof())
    c.libraries = double(libraries.size());
  return c;
}

// Milliseconds from starting `program` to its first mapped window painted; -1 on failure.
// `counts` gets the process's counts at that moment.
double TimeToPainted(::Display* dpy, const std::string& program,
                     const std::vector<std::string>& args, Counts& counts) {
  XSync(dpy, True);  // forget the events of earlier runs
  const auto start = Clock::now();
  const pid_t pid = platform::StartProcess(program, args);
  if (pid <= 0)
    return -1;
  double ms = -1;
  std::vector<::Window> mapped;
  while (Clock::now() - start < std::chrono::seconds(20)) {
    while (XPending(dpy) > 0) {
      XEvent e;
      XNextEvent(dpy, &e);
      if (e.type == MapNotify)
        mapped.push_back(e.xmap.window);
    }
    bool done = false;
    for (::Window w : mapped)
      done = done || Painted(dpy, w);
    if (done) {
      ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      counts = CountsOf(pid);
      break;
    }
    usleep(200);
  }
  kill(pid, SIGKILL);
  platform::WaitProcess(pid, 5000);
  return ms;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v[v.size() / 2];
}

void BM_StartToLoginPanel(benchmark::State& state) {
  x11_test::Xvfb xvfb;
  if (!xvfb.Start()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  setenv("DISPLAY", xvfb.Name().c_str(), 1);
  ::Display* dpy = XOpenDisplay(xvfb.Name().c_str());
  if (!dpy) {
    state.SkipWithError("no connection to Xvfb");
    return;
  }
  XSetErrorHandler(IgnoreErrors);
  XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
  ProgramFolder folder;
  std::vector<double> lobby, xmessage, lobby_faults, xmessage_faults, lobby_libraries,
      xmessage_libraries;
  for (auto _ : state) {
    for (int i = 0; i < kRuns; ++i) {
      Counts c;
      xmessage.push_back(TimeToPainted(dpy, kXmessage, {"-center", "Start"}, c));
      xmessage_faults.push_back(c.faults);
      xmessage_libraries.push_back(c.libraries);
      lobby.push_back(TimeToPainted(dpy, folder.lobby, {}, c));
      lobby_faults.push_back(c.faults);
      lobby_libraries.push_back(c.libraries);
    }
    state.SetIterationTime(Median(lobby) / 1000);
  }
  XCloseDisplay(dpy);
  state.counters["lobby_ms"] = Median(lobby);
  state.counters["xmessage_ms"] = Median(xmessage);
  state.counters["ratio"] = Median(lobby) / Median(xmessage);
  state.counters["lobby_faults"] = Median(lobby_faults);
  state.counters["xmessage_faults"] = Median(xmessage_faults);
  state.counters["lobby_libraries"] = Median(lobby_libraries);
  state.counters["xmessage_libraries"] = Median(xmessage_libraries);
}
BENCHMARK(BM_StartToLoginPanel)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

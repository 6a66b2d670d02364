// Start-up time under Xvfb: from starting the lobby to its login panel painted on the
// screen, against `xmessage` from start to its text painted, in the same run. Each start is
// watched by an X client of our own: it waits for the program's first window to be mapped
// and then for that window to show more than one colour (our windows are black until the
// first present; xmessage's until it has drawn its text on its background).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/process.h"
#include "tests/platform/x11_test_support.h"

// Xlib last (its macros).
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 15;
constexpr char kXmessage[] = "/usr/bin/xmessage";

fs::path BinFolder() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return fs::path(std::string(buf, n > 0 ? size_t(n) : 0)).parent_path();
}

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
      fs::create_directory_symlink(BinFolder() / skin, root / "prog" / skin);
    lobby = (root / "prog" / "Lobby").string();
    if (link((BinFolder() / "Lobby").c_str(), lobby.c_str()) != 0)
      fs::copy_file(BinFolder() / "Lobby", lobby);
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

// Milliseconds from starting `program` to its first mapped window painted; -1 on failure.
double TimeToPainted(::Display* dpy, const std::string& program,
                     const std::vector<std::string>& args) {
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
  std::vector<double> lobby, xmessage;
  for (auto _ : state) {
    for (int i = 0; i < kRuns; ++i) {
      xmessage.push_back(TimeToPainted(dpy, kXmessage, {"-center", "Start"}));
      lobby.push_back(TimeToPainted(dpy, folder.lobby, {}));
    }
    state.SetIterationTime(Median(lobby) / 1000);
  }
  XCloseDisplay(dpy);
  state.counters["lobby_ms"] = Median(lobby);
  state.counters["xmessage_ms"] = Median(xmessage);
  state.counters["ratio"] = Median(lobby) / Median(xmessage);
}
BENCHMARK(BM_StartToLoginPanel)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

// An update of 2,000 files (200 MB) from the test centre's local update server: the
// updater's task (list, transfers with their checks, install) against curl fetching the
// same zips plus unzip. Each side runs in a child process, so that its peak memory is its
// own. Run by hand:
//   update_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>

#include "tests/updater/updater_test_support.h"

namespace {

using namespace updatertest;

constexpr int kFolders = 20;
constexpr int kFilesPerFolder = 100;
constexpr size_t kFileSize = 100 * 1000;

// Built once: the files, the update on the server's folder, the server.
struct Setup {
  ScratchFolder src, root;
  UpdateServer server;
  BuiltUpdate built;
  bool ok = false;

  Setup() {
    std::mt19937 gen(7);
    std::string data(kFileSize, '\0');
    for (int f = 0; f < kFolders; ++f) {
      for (int i = 0; i < kFilesPerFolder; ++i) {
        // Half random bytes, half text: zips of about two thirds the size.
        for (size_t b = 0; b < kFileSize; ++b)
          data[b] = b % 2 ? char(gen()) : char('a' + b % 26);
        WriteFile(src / ("d" + std::to_string(f) + "/f" + std::to_string(i) + ".bin"), data);
      }
    }
    built = BuildUpdate(src.Path(), root / "Update/Game", "Game");
    ok = built.ok && server.Start(root.Path(), true);
  }
};

// Made by the first benchmark that asks; its folders and server go when the program ends
// (the children end with _exit and leave them alone).
Setup& Shared() {
  static Setup setup;
  return setup;
}

// Runs `work` in a child process; its wall time in seconds and peak resident memory in MB.
template <typename Work>
std::pair<double, double> InChild(Work work) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0)
    _exit(work() ? 0 : 1);
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return {-1, -1};
  return {seconds, double(usage.ru_maxrss) / 1024.0};
}

// The shared setup, or null (the benchmark marked skipped) when it failed.
Setup* Ready(benchmark::State& state) {
  Setup& setup = Shared();
  if (setup.ok)
    return &setup;
  state.SkipWithError("no update server");
  return nullptr;
}

void Report(benchmark::State& state, std::pair<double, double> result) {
  if (result.first < 0) {
    state.SkipWithError("the update failed");
    return;
  }
  state.SetIterationTime(result.first);
  state.counters["peak_MB"] = result.second;
  state.counters["MB_per_s"] = double(kFolders * kFilesPerFolder * kFileSize) / 1e6 / result.first;
}

void BM_NovateTask(benchmark::State& state) {
  Setup* ready = Ready(state);
  if (!ready)
    return;
  Setup& setup = *ready;
  for (auto _ : state) {
    ScratchFolder program;
    Report(state, InChild([&] {
             CTaskManager manager(program.Path());
             manager.AddServer("", setup.server.Base(), 0, 0);
             int id = GameTask::Add(manager);
             return manager.GetTask(id)->Run() == 1;
           }));
  }
}
BENCHMARK(BM_NovateTask)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_CurlAndUnzip(benchmark::State& state) {
  Setup* ready = Ready(state);
  if (!ready)
    return;
  Setup& setup = *ready;
  for (auto _ : state) {
    ScratchFolder program;
    // One curl for every zip (the list first), then unzip folder by folder.
    std::string config = program / "curl.cfg";
    {
      std::ofstream out(config);
      out << "url = \"" << setup.server.Base() << "Update/Game/Game.xml.zip\"\n"
          << "output = \"" << program.Path() << "Game.xml.zip\"\n";
      for (auto& zip : setup.built.zips) {
        out << "url = \"" << setup.server.Base() << "Update/Game/" << zip.first << "\"\n"
            << "output = \"" << program.Path() << "tmp/" << zip.first << "\"\n";
      }
    }
    std::string script = "mkdir -p '" + program.Path() + "games' && curl -s --create-dirs -K '" +
                         config + "' && unzip -oq '" + program.Path() + "Game.xml.zip' -d '" +
                         program.Path() + "'";
    for (int f = 0; f < kFolders; ++f) {
      std::string d = "d" + std::to_string(f);
      script += " && unzip -qqo '" + program.Path() + "tmp/" + d + "/*.zip' -d '" + program.Path() +
                "games/" + d + "'";
    }
    Report(state, InChild([&] { return std::system(script.c_str()) == 0; }));
  }
}
BENCHMARK(BM_CurlAndUnzip)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

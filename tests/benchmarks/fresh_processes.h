// A player's sign-in is always the first of its process, and so is the first room entry after
// it: what a bench times after a warm-up in one process misses the work of each first time.
// The first of a process is timed here by running this bench program again, once per sample,
// with one run of a bench of its own (a filter and the bench's runs variable set to 1); each
// such process writes its counters into a file of the parent, which gives their median and
// range.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "tests/benchmarks/lobby_bench_support.h"
#include "tests/support/dated_files.h"

extern char** environ;

namespace lobby_bench {

// The counters of one process, by name.
using Sample = std::map<std::string, double>;

// The file a process started by FirstOfProcesses writes its counters into.
constexpr char kSampleVariable[] = "LOBBY_BENCH_SAMPLE";

// Whether this process is one that FirstOfProcesses started.
inline bool IsSampleProcess() {
  const char* file = std::getenv(kSampleVariable);
  return file && *file;
}

// In a process started by FirstOfProcesses: writes `counters`, one "name value" a line.
// Nothing otherwise.
inline void WriteSample(const benchmark::UserCounters& counters) {
  if (!IsSampleProcess())
    return;
  std::ofstream out(std::getenv(kSampleVariable));
  out.precision(17);
  for (const auto& [name, counter] : counters)
    out << name << ' ' << counter.value << '\n';
}

namespace fresh_detail {

inline bool ReadSample(const std::string& file, Sample* sample) {
  std::ifstream in(file);
  std::string name;
  double value = 0;
  while (in >> name >> value)
    (*sample)[name] = value;
  return !sample->empty();
}

// Runs this program with `args` and `variables` added to the environment, its standard output
// and error into `output`; its exit code, or -1 when it could not start or ran past `limit` (it is
// then killed).
inline int RunSelf(const std::vector<std::string>& args, const std::vector<std::string>& variables,
                   const std::string& output, std::chrono::minutes limit) {
  std::vector<std::string> argStore{SelfProgram().string()};
  if (argStore[0].empty())
    return -1;
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argStore)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStore;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    const bool replaced =
        std::any_of(variables.begin(), variables.end(), [&](const std::string& v) {
          return entry.compare(0, v.find('=') + 1, v, 0, v.find('=') + 1) == 0;
        });
    if (!replaced)
      envStore.push_back(entry);
  }
  envStore.insert(envStore.end(), variables.begin(), variables.end());
  std::vector<char*> envp;
  for (std::string& e : envStore)
    envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = 0;
  const int failed =
      posix_spawn(&pid, argStore[0].c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0)
    return -1;
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid)
      break;
    if (done < 0)
      return -1;
    if (std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace fresh_detail

// Runs the benches of this program that `filter` selects, once in each of `processes` new
// processes, with `runsVariable`=1 (one run of each kind), and collects each process's counters
// into `*samples`. False when a process failed or wrote none; `*failed` then holds its output.
inline bool FirstOfProcesses(const std::string& filter, const std::string& runsVariable,
                             int processes, std::vector<Sample>* samples, std::string* failed) {
  const testsupport::ScratchFolder folder("first_of_processes_");
  if (folder.Path().empty()) {
    *failed = "no temporary folder";
    return false;
  }
  for (int i = 0; i < processes; ++i) {
    const std::string sample = folder.Path() + "/sample" + std::to_string(i);
    const std::string output = folder.Path() + "/output" + std::to_string(i);
    const int code = fresh_detail::RunSelf({"--benchmark_filter=" + filter},
                                           {runsVariable + "=1", kSampleVariable + ("=" + sample)},
                                           output, std::chrono::minutes(5));
    Sample one;
    if (code != 0 || !fresh_detail::ReadSample(sample, &one)) {
      std::ifstream in(output);
      std::ostringstream text;
      text << "process " << i + 1 << " of " << processes << " of " << SelfProgram().string()
           << " (exit " << code
           << ", -1: not started or past its time) gave no counters: " << in.rdbuf();
      *failed = text.str();
      return false;
    }
    samples->push_back(std::move(one));
  }
  return true;
}

// The values of `name` in the samples that have it.
inline std::vector<double> Values(const std::vector<Sample>& samples, const std::string& name) {
  std::vector<double> values;
  for (const Sample& sample : samples)
    if (auto it = sample.find(name); it != sample.end())
      values.push_back(it->second);
  return values;
}

// Adds to each sample the lobby's time against the minimal client's second turn in its
// process (`lobby_ms` / `minimal_again_ms`), as "warm_ratio": a new Python process's first
// exchange carries the interpreter's own first-time work, which is not the exchange's.
inline void AddWarmRatios(std::vector<Sample>* samples) {
  for (Sample& sample : *samples) {
    auto lobby = sample.find("lobby_ms"), again = sample.find("minimal_again_ms");
    if (lobby != sample.end() && again != sample.end() && again->second > 0)
      sample["warm_ratio"] = lobby->second / again->second;
  }
}

// Sets `name` to the median of the samples' values of `name` and `name`_min and `name`_max to
// their range; nothing when no sample has it.
inline void ReportSpread(benchmark::State& state, const std::vector<Sample>& samples,
                         const std::string& name) {
  const std::vector<double> values = Values(samples, name);
  if (values.empty())
    return;
  state.counters[name] = Median(values);
  state.counters[name + "_min"] = *std::min_element(values.begin(), values.end());
  state.counters[name + "_max"] = *std::max_element(values.begin(), values.end());
}

}  // namespace lobby_bench

// Throughput of the support library: log lines queued from several threads, MD5 (against
// the system's md5sum on the same file), the XOR scrambler and the copied-data scrambler
// (against memcpy of the same bytes). Run by hand:
//   build/bin/support_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/log_thread.h"
#include "utility/crypto/data_scrambler.h"
#include "utility/crypto/md5.h"
#include "utility/crypto/xor_scrambler.h"

namespace {

// Times in-memory work over pseudo-random bytes made before the loop, so that filling them stays
// out of the figures. The generator has a fixed seed, so equal sizes give equal bytes and runs can
// be compared. Each benchmark turns its pass count into bytes or items after the loop, from which
// the library derives a rate. The two file benchmarks read one temporary file, which HashFile
// makes on its first call. The log benchmarks start a writer before lines are queued and stop it
// before its folder is deleted.
std::vector<uint8_t> RandomBuffer(size_t size) {
  std::vector<uint8_t> data(size);
  std::mt19937 gen(1);
  for (auto& b : data)
    b = uint8_t(gen());
  return data;
}

void BM_MD5(benchmark::State& state) {
  std::vector<uint8_t> data = RandomBuffer(size_t(state.range(0)));
  uint8_t digest[16];
  for (auto _ : state) {
    MD5Context context;
    MD5Init(&context);
    MD5Update(&context, data.data(), data.size());
    MD5Final(digest, &context);
    // Makes the digest count as used, so the compiler cannot drop the hashing as dead work.
    benchmark::DoNotOptimize(digest);
  }
  // The product is taken in 64 bits: at 64 << 20 bytes a pass, 32 passes already reach 2^31.
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
// A 64-byte message costs two MD5 blocks, as padding and length need a second one, so the small
// case shows the fixed cost per digest and the large one the bulk speed.
BENCHMARK(BM_MD5)->Arg(64)->Arg(64 << 20);

// The floor for the scramblers: copying the same bytes.
void BM_Memcpy(benchmark::State& state) {
  std::vector<uint8_t> data = RandomBuffer(size_t(state.range(0)));
  std::vector<uint8_t> out(data.size());
  for (auto _ : state) {
    std::memcpy(out.data(), data.data(), data.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Memcpy)->Arg(10240)->Arg(64 << 20);

void BM_XorBuffer(benchmark::State& state) {
  std::vector<uint8_t> data = RandomBuffer(size_t(state.range(0)));
  std::vector<uint8_t> out(data.size());
  for (auto _ : state) {
    XorBuffer(data.size(), out.data(), data.data(), SCRAMBLE_KEY);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_XorBuffer)->Arg(1024)->Arg(10240)->Arg(64 << 20);

void BM_ScrambleData(benchmark::State& state) {
  std::vector<uint8_t> data = RandomBuffer(size_t(state.range(0)));
  for (auto _ : state) {
    // data is not refilled between passes: whatever one pass leaves in it is the next one's input.
    ScrambleData(data.data(), int(data.size()));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ScrambleData)->Arg(10240);

void BM_UnscrambleData(benchmark::State& state) {
  std::vector<uint8_t> data = RandomBuffer(size_t(state.range(0)));
  for (auto _ : state) {
    UnscrambleData(data.data(), int(data.size()));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_UnscrambleData)->Arg(10240);

// A 256 MB file hashed by the system's md5sum and by MD5 over 1 MB reads.
constexpr int64_t kHashFileSize = int64_t(256) << 20;

// The static's initialiser runs once, on the first call, so a run whose filter leaves out both
// file benchmarks never writes the file. The process id in the name keeps simultaneous runs apart.
const std::filesystem::path& HashFile() {
  static const std::filesystem::path path = [] {
    auto p =
        std::filesystem::temp_directory_path() / ("support_bench_md5_" + std::to_string(getpid()));
    std::vector<uint8_t> block = RandomBuffer(1 << 20);
    std::ofstream out(p, std::ios::binary);
    // 256 << 20 shifted back by 20 gives 256 writes of the same 1 MB block. The stream closes as
    // the lambda returns, so callers get the path of a flushed file.
    for (int64_t i = 0; i < kHashFileSize >> 20; ++i)
      out.write(reinterpret_cast<const char*>(block.data()), std::streamsize(block.size()));
    std::atexit([] { std::filesystem::remove(HashFile()); });
    return p;
  }();
  return path;
}

void BM_Md5sumFile(benchmark::State& state) {
  // Built before the loop, so that making the file is not timed here. The quotes keep a path with
  // spaces in one piece.
  const std::string command = "md5sum '" + HashFile().string() + "' > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("md5sum failed");
      break;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kHashFileSize);
}
// The hashing happens in another process, whose CPU time is not charged to this one, so the rate
// has to come from wall time.
BENCHMARK(BM_Md5sumFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MD5File(benchmark::State& state) {
  std::vector<char> buffer(1 << 20);
  uint8_t digest[16];
  for (auto _ : state) {
    std::ifstream in(HashFile(), std::ios::binary);
    MD5Context context;
    MD5Init(&context);
    // A read that hits the end fails but may still have delivered bytes, hence the gcount test.
    // This file gives 256 full reads, then one with a count of 0 that ends the loop.
    while (in.read(buffer.data(), std::streamsize(buffer.size())) || in.gcount() > 0)
      MD5Update(&context, buffer.data(), size_t(in.gcount()));
    MD5Final(digest, &context);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kHashFileSize);
}
BENCHMARK(BM_MD5File)->Unit(benchmark::kMillisecond)->UseRealTime();

// One writer for all threads of the benchmark, writing into a temporary folder.
struct LogFixture {
  std::filesystem::path root;
  std::unique_ptr<Base::CLogThread> log;
};
LogFixture* g_log = nullptr;

void BM_LogQueue(benchmark::State& state) {
  if (state.thread_index() == 0) {
    g_log = new LogFixture;
    g_log->root =
        std::filesystem::temp_directory_path() / ("support_bench_log_" + std::to_string(getpid()));
    std::filesystem::create_directories(g_log->root);
    g_log->log = std::make_unique<Base::CLogThread>(g_log->root.string() + "/", "Bench");
    g_log->log->StartWriter();
    g_log->log->SetThreshold(0);
  }
  // The benchmark library starts the timed loop of every thread together, after thread
  // 0's set-up above.
  int n = 0;
  for (auto _ : state) {
    g_log->log->Putf(1, "CBench::Line thread = %d, n = %d, text = %s", state.thread_index(), n++,
                     "some details of the event");
  }
  // Each thread reports its own passes and the library adds them up: 4 threads with 1,000 passes
  // each make 4,000 lines.
  state.SetItemsProcessed(state.iterations());
  // The threads also meet when the timed loop ends, so none is still inside Putf when thread 0
  // takes the shared writer down.
  if (state.thread_index() == 0) {
    g_log->log->StopWriter();
    std::filesystem::remove_all(g_log->root);
    delete g_log;
    g_log = nullptr;
  }
}
BENCHMARK(BM_LogQueue)->Threads(1)->Threads(4)->UseRealTime();

// Lines the worker gets onto the disk per second while 4 threads queue without pause (the
// queue stays full, so the worker never idles; what does not fit is dropped at the bound).
void BM_LogWritten(benchmark::State& state) {
  auto root = std::filesystem::temp_directory_path() /
              ("support_bench_written_" + std::to_string(getpid()));
  std::filesystem::create_directories(root);
  std::atomic<int64_t> offered{0};
  for (auto _ : state) {
    Base::CLogThread log(root.string() + "/", "Bench");
    log.StartWriter();
    log.SetThreshold(0);
    std::atomic<bool> go{true};
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
      // t is captured by value because the loop changes it; the rest are references, so log, go
      // and offered must outlive the threads.
      writers.emplace_back([&log, &go, &offered, t] {
        int64_t n = 0;
        while (go.load(std::memory_order_relaxed)) {
          log.Putf(1, "CBench::Line thread = %d, n = %lld", t, static_cast<long long>(n++));
        }
        // Added once per thread at the end, so that the threads do not contend for the shared
        // counter on every line.
        offered += n;
      });
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // The threads use log by reference, so they are told to finish and joined before the writer
    // stops. Destroying an unjoined std::thread would end the program.
    go = false;
    for (auto& w : writers)
      w.join();
    log.StopWriter();
  }
  size_t lines = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    if (!e.is_regular_file())
      continue;
    std::ifstream in(e.path());
    std::string line;
    while (std::getline(in, line))
      ++lines;
  }
  // Both rates divide by the whole pass, including the joins and StopWriter, not just the
  // one-second sleep: 3,000,000 lines in a pass of 1.5 s show as 2,000,000 per second.
  state.counters["offered_per_s"] =
      benchmark::Counter(double(offered.load()), benchmark::Counter::kIsRate);
  state.counters["written_per_s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_LogWritten)->Iterations(1)->UseRealTime();

}  // namespace

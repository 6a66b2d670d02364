// Runs a fuzz target without libFuzzer: every file of the seed corpora given on the command
// line, then random mutations of them (bytes flipped, cut, repeated, spliced) until the
// time is up. A CTest runs each target this way for a few seconds, so that the targets
// keep building and their seeds keep passing; scripts/fuzz.sh runs them under libFuzzer
// for real. A crash, a sanitizer report or an abort fails the run.
//
//   fuzz_<name> [--seconds N] [--seed N] corpus-folder-or-file...
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_target.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Run(const Bytes& input) {
  LLVMFuzzerTestOneInput(input.empty() ? nullptr : input.data(), input.size());
}

Bytes Mutate(const std::vector<Bytes>& seeds, std::mt19937_64& random) {
  Bytes out = seeds[random() % seeds.size()];
  const int steps = 1 + int(random() % 4);
  for (int i = 0; i < steps; ++i) {
    const size_t size = out.size();
    switch (random() % 6) {
      case 0:  // flip a bit
        if (size)
          out[random() % size] ^= uint8_t(1u << (random() % 8));
        break;
      case 1:  // an interesting byte
        if (size) {
          static const uint8_t kBytes[] = {0, 0xFF, 0x7F, 0x80, '<', '>', '/', '{', '}', '\n'};
          out[random() % size] = kBytes[random() % sizeof kBytes];
        }
        break;
      case 2:  // cut the end
        if (size)
          out.resize(random() % size);
        break;
      case 3: {  // repeat a piece
        if (!size)
          break;
        const size_t from = random() % size;
        const size_t length = std::min<size_t>(1 + random() % 64, size - from);
        const Bytes piece(out.begin() + long(from), out.begin() + long(from + length));
        const size_t times = 1 + random() % 32;
        for (size_t t = 0; t < times && out.size() < (1u << 20); ++t)
          out.insert(out.begin() + long(random() % (out.size() + 1)), piece.begin(), piece.end());
        break;
      }
      case 4: {  // splice another seed in
        const Bytes& other = seeds[random() % seeds.size()];
        if (!other.empty()) {
          const size_t at = size ? random() % size : 0;
          out.resize(at);
          out.insert(out.end(), other.begin() + long(random() % other.size()), other.end());
        }
        break;
      }
      default:  // erase a byte
        if (size)
          out.erase(out.begin() + long(random() % size));
        break;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 2;
  uint64_t seed = 1;
  std::vector<Bytes> seeds;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (std::filesystem::is_directory(argv[i])) {
      for (const auto& entry : std::filesystem::directory_iterator(argv[i]))
        if (entry.is_regular_file())
          seeds.push_back(ReadBytes(entry.path()));
    } else {
      seeds.push_back(ReadBytes(argv[i]));
    }
  }
  if (seeds.empty()) {
    std::fprintf(stderr, "no seeds given\n");
    return 2;
  }
  for (const Bytes& s : seeds)
    Run(s);
  Run({});
  std::mt19937_64 random(seed);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  size_t runs = seeds.size() + 1;
  while (std::chrono::steady_clock::now() < end) {
    Run(Mutate(seeds, random));
    ++runs;
  }
  std::printf("%zu inputs, %zu seeds, no crash\n", runs, seeds.size());
  return 0;
}

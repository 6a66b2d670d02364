/*
 * Writes a shell script that poses as the updater, and steers the Python peer it starts through
 * files in the program folder. Install must come first: it sets the folder the other methods read
 * from and opens the FIFO that Command writes to. Events come back through a log that WaitFor
 * reads anew at each look.
 */
#include "tests/support/updater_stand_in.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace testsupport {

namespace {

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line))
    lines.push_back(line);
  return lines;
}

}  // namespace

UpdaterStandIn::~UpdaterStandIn() {
  if (fifo_ >= 0)
    close(fifo_);
}

bool UpdaterStandIn::Install(const std::string& programFolder, bool endsWhenAskedToClose) {
  // File names are appended directly, so the folder must end in a slash. The script puts it in
  // single quotes, so it may contain none.
  folder_ = programFolder;
  const std::string fifo = folder_ + "updater.in";
  unlink(fifo.c_str());
  unlink((folder_ + "updater.log").c_str());
  unlink((folder_ + "updater-starts.log").c_str());
  if (mkfifo(fifo.c_str(), 0600) != 0)
    return false;
  // Read and write: the open does not wait for a reader, and the peer never sees the end
  // of its input while the test runs.
  fifo_ = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
  if (fifo_ < 0)
    return false;
  const std::string script = folder_ + "Novate";
  {
    // The block closes the stream before anything runs the script, as Linux refuses to execute a
    // file still open for writing.
    std::ofstream out(script);
    out << "#!/bin/sh\n"
        << "echo \"$0 $*\" >> '" << folder_ << "updater-starts.log'\n"
        << "exec python3 -u '" << TEST_SOURCE_DIR
        << "/tests/peers/gamecentre/updater.py' --exit-on-close"
        << (endsWhenAskedToClose ? " --end-on-close-message" : "") << " < '" << fifo << "' >> '"
        << folder_ << "updater.log' 2>&1\n";
    if (!out)
      return false;
  }
  return chmod(script.c_str(), 0755) == 0;
}

void UpdaterStandIn::Command(const std::string& line) {
  const std::string text = line + "\n";
  ssize_t ignored = write(fifo_, text.data(), text.size());
  (void)ignored;
}

std::string UpdaterStandIn::WaitFor(const std::string& prefix, const std::function<void()>& pump,
                                    std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const std::vector<std::string> lines = Lines();
    // cursor_ moves only on a match: lines passed over by a wait that fails can still be found,
    // those before a match cannot.
    for (size_t i = cursor_; i < lines.size(); ++i) {
      if (lines[i].rfind(prefix, 0) == 0) {
        cursor_ = i + 1;
        return lines[i];
      }
    }
    if (std::chrono::steady_clock::now() >= end)
      return {};
    if (pump)
      pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::vector<std::string> UpdaterStandIn::Lines() const {
  return ReadLines(folder_ + "updater.log");
}

std::vector<std::string> UpdaterStandIn::Starts() const {
  return ReadLines(folder_ + "updater-starts.log");
}

std::string HexText(const std::string& text) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  // unsigned char keeps the shift from giving a negative index for bytes above 127; 0xE9 becomes
  // "e9".
  for (unsigned char c : text) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out.empty() ? "-" : out;
}

}  // namespace testsupport

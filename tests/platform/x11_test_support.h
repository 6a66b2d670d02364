// An Xvfb server of a test's own and screenshots of it, for the display tests.
#pragma once

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/gfx/surface.h"
#include "platform/process.h"

// Xlib's own declarations, without the macros its header brings into every display test.
struct _XDisplay;
extern "C" _XDisplay* XOpenDisplay(const char*);
extern "C" int XCloseDisplay(_XDisplay*);

namespace x11_test {

inline constexpr char kXvfb[] = "/usr/bin/Xvfb";
inline constexpr char kImport[] = "/usr/bin/import";

// An Xvfb server of our own on a free display number, 1280 x 1024 unless asked otherwise,
// black root. It ends itself when its last client goes, so a crashed test leaves no server
// behind.
class Xvfb {
 public:
  bool Start(const std::string& screen = "1280x1024x24") {
    for (int n = 180 + getpid() % 300, tries = 0; tries < 40; ++n, ++tries) {
      std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
      struct stat st;
      if (stat(socket.c_str(), &st) == 0 || stat(lock.c_str(), &st) == 0) {
        continue;
      }
      name_ = ":" + std::to_string(n);
      pid_ = platform::StartProcess(
          kXvfb, {name_, "-screen", "0", screen, "-nolisten", "tcp", "-br", "-terminate"});
      if (pid_ <= 0) {
        return false;
      }
      // The number is ours once the server's lock file names our process (two tests may
      // have tried the same number; the lock file decides) and its socket is there.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
      while (std::chrono::steady_clock::now() < deadline) {
        if (LockOwner(lock) == pid_ && stat(socket.c_str(), &st) == 0 &&
            (keeper_ = XOpenDisplay(name_.c_str())) != nullptr) {
          return true;
        }
        if (platform::WaitProcess(pid_, 10).has_value()) {
          pid_ = 0;  // it ended (the number was taken): try the next one
          break;
        }
      }
      Stop();
    }
    return false;
  }
  void Stop() {
    if (keeper_) {
      XCloseDisplay(keeper_);
      keeper_ = nullptr;
    }
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      if (!platform::WaitProcess(pid_, 3000)) {
        kill(pid_, SIGKILL);
        platform::WaitProcess(pid_, 3000);
      }
      pid_ = 0;
    }
  }
  ~Xvfb() { Stop(); }
  const std::string& Name() const { return name_; }

 private:
  static pid_t LockOwner(const std::string& lock) {
    FILE* f = std::fopen(lock.c_str(), "r");
    if (!f) {
      return 0;
    }
    long pid = 0;
    if (std::fscanf(f, "%ld", &pid) != 1) {
      pid = 0;
    }
    std::fclose(f);
    return pid_t(pid);
  }

  std::string name_;
  pid_t pid_ = 0;
  // The server ends when its last client goes: this connection keeps it up while the
  // programs a test starts are still on their way to their first connection (a screenshot
  // taken before would otherwise end it), and goes with the test if the test crashes.
  _XDisplay* keeper_ = nullptr;
};

// The whole screen as 0xRRGGBB words, through ImageMagick.
struct Shot {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;
  uint32_t At(int x, int y) const {
    return x < 0 || y < 0 || x >= width || y >= height ? 0xFFFFFFFFu : rgb[size_t(y) * width + x];
  }
};

inline Shot Screenshot(const std::string& display) {
  Shot shot;
  std::string cmd =
      std::string(kImport) + " -display " + display + " -window root -depth 8 ppm:- 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p)
    return shot;
  int maxval = 0;
  if (fscanf(p, "P6 %d %d %d", &shot.width, &shot.height, &maxval) == 3 && maxval == 255 &&
      shot.width > 0 && shot.height > 0 && shot.width <= 8192 && shot.height <= 8192) {
    fgetc(p);
    std::vector<unsigned char> bytes(size_t(shot.width) * shot.height * 3);
    if (fread(bytes.data(), 1, bytes.size(), p) == bytes.size()) {
      shot.rgb.resize(size_t(shot.width) * shot.height);
      for (size_t i = 0; i < shot.rgb.size(); ++i) {
        shot.rgb[i] =
            (uint32_t(bytes[i * 3]) << 16) | (uint32_t(bytes[i * 3 + 1]) << 8) | bytes[i * 3 + 2];
      }
    }
  }
  pclose(p);
  if (shot.rgb.size() != size_t(shot.width) * size_t(shot.height))
    shot = Shot();
  return shot;
}

// The screen's rectangle `r` of a screenshot as a picture.
inline platform::Surface Cut(const Shot& shot, const platform::Rect& r) {
  platform::Surface out(r.Width(), r.Height());
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x)
      out.SetPixel(x, y, 0xFF000000u | shot.At(r.left + x, r.top + y));
  return out;
}

}  // namespace x11_test

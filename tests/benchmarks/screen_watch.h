// What the player sees and does, from X connections of the bench's own: the mouse and the
// keyboard through the server's test extension (the lobby reads them from the server as it
// reads a player's), and a recording of a rectangle of the screen as the server shows it,
// read back whenever something is drawn, that tells when the picture the rectangle ends with
// was first on the screen. Parts of the rectangle that still move when everything has
// settled (the ticker's scroll) are left out of that comparison.
#pragma once

#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

// Xlib last (its macros).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

namespace screen_watch {

using Clock = std::chrono::steady_clock;

// A rectangle of the screen, in the server's root coordinates.
struct Area {
  int x = 0, y = 0, width = 0, height = 0;
};

// The player's mouse and keyboard.
class Player {
 public:
  ~Player() {
    if (dpy_)
      XCloseDisplay(dpy_);
  }
  // False when the server cannot be reached or has no test extension.
  bool Open(const std::string& display) {
    dpy_ = XOpenDisplay(display.c_str());
    int event = 0, error = 0, major = 0, minor = 0;
    return dpy_ && XTestQueryExtension(dpy_, &event, &error, &major, &minor);
  }
  // The pointer to (x, y), untimed: the server has it there when this returns.
  void MoveTo(int x, int y) {
    XTestFakeMotionEvent(dpy_, -1, x, y, CurrentTime);
    XSync(dpy_, False);
  }
  // A left click where the pointer is; the time it was pressed.
  Clock::time_point Click() {
    const Clock::time_point at = Clock::now();
    XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
    XFlush(dpy_);
    return at;
  }
  // Return pressed and let go; the time it was pressed. The key goes to the window with the
  // server's keyboard focus (the one under the pointer when no window manager sets it).
  Clock::time_point PressReturn() {
    const KeyCode key = XKeysymToKeycode(dpy_, XK_Return);
    const Clock::time_point at = Clock::now();
    XTestFakeKeyEvent(dpy_, key, True, CurrentTime);
    XTestFakeKeyEvent(dpy_, key, False, CurrentTime);
    XFlush(dpy_);
    return at;
  }

 private:
  ::Display* dpy_ = nullptr;
};

// One reading of the rectangle that differed from the one before: when it was asked for,
// and a hash of every tile of the rectangle.
struct Frame {
  Clock::time_point at;
  std::vector<uint64_t> tiles;
};

inline constexpr int kTile = 16;

// Reads `area` of the screen back on a thread of its own, from a connection of its own,
// from Start to Stop, keeping every reading that differs from the one before. The server
// tells the connection when anything is drawn on the screen (damage reports of the root,
// which cover every window's drawing); each report is followed by one reading, into memory
// shared with the server, and a reading that shows a change is dated by the report that
// asked for it (the moment the server drew). Nothing is read while nothing is drawn.
class Recorder {
 public:
  ~Recorder() { Stop(); }
  bool Start(const std::string& display, Area area) {
    Stop();
    area_ = area;
    frames_.clear();
    cpuNs_ = 0;
    reads_ = 0;
    readTime_ = {};
    dpy_ = XOpenDisplay(display.c_str());
    int event = 0, error = 0;
    if (!dpy_ || !XDamageQueryExtension(dpy_, &event, &error) || !XShmQueryExtension(dpy_))
      return false;
    damageEvent_ = event + XDamageNotify;
    ::Window root = DefaultRootWindow(dpy_);
    image_ = XShmCreateImage(dpy_, DefaultVisual(dpy_, DefaultScreen(dpy_)),
                             unsigned(DefaultDepth(dpy_, DefaultScreen(dpy_))), ZPixmap, nullptr,
                             &shm_, unsigned(area.width), unsigned(area.height));
    if (!image_)
      return false;
    shm_.shmid = shmget(IPC_PRIVATE, size_t(image_->bytes_per_line) * size_t(image_->height),
                        IPC_CREAT | 0600);
    if (shm_.shmid < 0)
      return false;
    shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
    shm_.readOnly = False;
    const bool attached = shm_.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(dpy_, &shm_);
    if (attached)
      XSync(dpy_, False);
    // The segment goes once both sides have let it go (or at once when they never held it).
    shmctl(shm_.shmid, IPC_RMID, nullptr);
    if (!attached)
      return false;
    damage_ = XDamageCreate(dpy_, root, XDamageReportNonEmpty);
    XSync(dpy_, False);
    // The first reading is taken before Start returns: it is what the screen showed before.
    Read(Clock::now());
    stop_ = false;
    thread_ = std::thread([this] { Watch(); });
    return !frames_.empty();
  }
  void Stop() {
    stop_ = true;
    if (thread_.joinable())
      thread_.join();
    if (dpy_) {
      if (damage_)
        XDamageDestroy(dpy_, damage_);
      if (image_) {
        XShmDetach(dpy_, &shm_);
        XSync(dpy_, False);
      }
      XCloseDisplay(dpy_);
      dpy_ = nullptr;
    }
    if (image_) {
      if (shm_.shmaddr && shm_.shmaddr != reinterpret_cast<char*>(-1))
        shmdt(shm_.shmaddr);
      image_->data = nullptr;
      XDestroyImage(image_);
      image_ = nullptr;
    }
    damage_ = 0;
    shm_ = {};
  }
  // After Stop.
  const std::vector<Frame>& Frames() const { return frames_; }
  // The processor time the reading thread has taken so far, in milliseconds (any thread).
  double ProcessorMs() const { return double(cpuNs_.load()) / 1e6; }
  // The mean time one reading took, in milliseconds.
  double ReadMs() const {
    return reads_ ? std::chrono::duration<double, std::milli>(readTime_).count() / reads_ : -1;
  }

 private:
  void Watch() {
    const int fd = ConnectionNumber(dpy_);
    while (!stop_) {
      if (XPending(dpy_) == 0) {
        pollfd wait{fd, POLLIN, 0};
        poll(&wait, 1, 5);
        if (XPending(dpy_) == 0)
          continue;
      }
      bool drawn = false;
      Clock::time_point at = Clock::now();
      while (XPending(dpy_) > 0) {
        XEvent e;
        XNextEvent(dpy_, &e);
        drawn = drawn || e.type == damageEvent_;
      }
      if (!drawn)
        continue;
      // What is drawn from here on asks for the next reading.
      XDamageSubtract(dpy_, damage_, None, None);
      Read(at);
      timespec used{};
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
      cpuNs_ = int64_t(used.tv_sec) * 1000000000 + used.tv_nsec;
    }
  }
  void Read(Clock::time_point at) {
    const Clock::time_point begin = Clock::now();
    const bool read =
        XShmGetImage(dpy_, DefaultRootWindow(dpy_), image_, area_.x, area_.y, AllPlanes);
    readTime_ += Clock::now() - begin;
    ++reads_;
    if (!read)
      return;
    const int across = (area_.width + kTile - 1) / kTile;
    const int down = (area_.height + kTile - 1) / kTile;
    std::vector<uint64_t> tiles(size_t(across) * size_t(down), 1469598103934665603ull);
    const int bytesPerPixel = image_->bits_per_pixel / 8;
    for (int y = 0; y < area_.height; ++y) {
      const auto* row =
          reinterpret_cast<const unsigned char*>(image_->data) + size_t(y) * image_->bytes_per_line;
      uint64_t* tileRow = &tiles[size_t(y / kTile) * size_t(across)];
      for (int x = 0; x < area_.width; ++x) {
        uint32_t pixel = 0;
        std::memcpy(&pixel, row + x * bytesPerPixel, size_t(std::min(bytesPerPixel, 4)));
        uint64_t& h = tileRow[x / kTile];
        h = (h ^ (pixel & 0xFFFFFFu)) * 1099511628211ull;
      }
    }
    if (frames_.empty() || frames_.back().tiles != tiles)
      frames_.push_back({at, std::move(tiles)});
  }

  Area area_;
  ::Display* dpy_ = nullptr;
  XImage* image_ = nullptr;
  XShmSegmentInfo shm_{};
  Damage damage_ = 0;
  int damageEvent_ = 0;
  std::atomic<bool> stop_{true};
  std::atomic<int64_t> cpuNs_{0};
  std::thread thread_;
  std::vector<Frame> frames_;
  int reads_ = 0;
  Clock::duration readTime_{};
};

// The tiles of a recording of `recorded` that `part` of the screen touches.
inline std::vector<bool> TilesOf(Area recorded, Area part) {
  const int across = (recorded.width + kTile - 1) / kTile;
  const int down = (recorded.height + kTile - 1) / kTile;
  std::vector<bool> tiles(size_t(across) * size_t(down), false);
  const int left = std::max(part.x - recorded.x, 0), top = std::max(part.y - recorded.y, 0);
  const int right = std::min(part.x + part.width - recorded.x, recorded.width);
  const int bottom = std::min(part.y + part.height - recorded.y, recorded.height);
  for (int y = top / kTile; y < down && y * kTile < bottom; ++y)
    for (int x = left / kTile; x < across && x * kTile < right; ++x)
      tiles[size_t(y) * size_t(across) + size_t(x)] = true;
  return tiles;
}

// The tiles that changed more than once from `still` to the end of the recording: what moves
// by itself (a picture that comes late changes its tiles once and is not left out).
inline std::vector<bool> MovingTiles(const std::vector<Frame>& frames, Clock::time_point still) {
  const size_t tiles = frames.empty() ? 0 : frames.back().tiles.size();
  std::vector<int> changes(tiles, 0);
  for (size_t i = 1; i < frames.size(); ++i)
    if (frames[i].at >= still)
      for (size_t t = 0; t < tiles; ++t)
        changes[t] += frames[i].tiles[t] != frames[i - 1].tiles[t];
  std::vector<bool> moving(tiles, false);
  for (size_t t = 0; t < tiles; ++t)
    moving[t] = changes[t] > 1;
  return moving;
}

// When the picture the recording ends with was first on the screen, in milliseconds from
// `from`: the time of the first reading after the first one whose tiles, those not `leftOut`,
// all look as they do at the end (a window that flashed over the picture later, such as a
// wait screen that came up after the tables and went again, does not make it later). Negative
// when the rectangle never changed from its first reading, the one taken before the player
// acted.
inline double FirstSightOfTheEnd(const std::vector<Frame>& frames, Clock::time_point from,
                                 const std::vector<bool>& leftOut) {
  if (frames.size() < 2)
    return -1;
  const std::vector<uint64_t>& end = frames.back().tiles;
  auto asAtTheEnd = [&](const Frame& f) {
    for (size_t t = 0; t < end.size(); ++t)
      if (!(t < leftOut.size() && leftOut[t]) && f.tiles[t] != end[t])
        return false;
    return true;
  };
  if (asAtTheEnd(frames.front()))
    return -1;
  size_t first = 1;
  while (!asAtTheEnd(frames[first]))
    ++first;
  return std::chrono::duration<double, std::milli>(frames[first].at - from).count();
}

// How many of the tiles are set.
inline size_t Count(const std::vector<bool>& tiles) {
  return size_t(std::count(tiles.begin(), tiles.end(), true));
}

// With SCREEN_WATCH_FRAMES set, every reading of a recording of `recorded` is printed to the
// standard error stream: its time from `from` and the screen rectangle of the tiles it changed.
inline void PrintFrames(const std::vector<Frame>& frames, Clock::time_point from, Area recorded) {
  if (!std::getenv("SCREEN_WATCH_FRAMES"))
    return;
  const int across = (recorded.width + kTile - 1) / kTile;
  for (size_t i = 0; i < frames.size(); ++i) {
    int left = across, top = 1 << 30, right = -1, bottom = -1;
    for (size_t t = 0; i > 0 && t < frames[i].tiles.size(); ++t)
      if (frames[i].tiles[t] != frames[i - 1].tiles[t]) {
        const int x = int(t) % across, y = int(t) / across;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    std::fprintf(stderr, "reading %8.1f ms: changed %d,%d-%d,%d\n",
                 std::chrono::duration<double, std::milli>(frames[i].at - from).count(),
                 recorded.x + left * kTile, recorded.y + top * kTile,
                 recorded.x + (right + 1) * kTile, recorded.y + (bottom + 1) * kTile);
  }
}

}  // namespace screen_watch

#include "platform/audio.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/audio_library.h"
#include "platform/files.h"

namespace platform::audio {
namespace {

constexpr int kFirstChannels = 16;
constexpr int kChunkFrames = 1024;  // about 23 ms at 44100 Hz
constexpr int kFullVolume = 10000;
constexpr int kDefaultRestMs = 3000;

using SteadyClock = std::chrono::steady_clock;

struct StreamEntry {
  Mix_Chunk* chunk = nullptr;
  int channel = -1;  // the channel of its latest play, -1 when none
};

// A channel is busy from its play until the notifier has taken its finish notice, so a
// notice can never be taken for a later play on the same channel.
struct ChannelEntry {
  bool busy = false;
  Stream stream = kNoStream;
  bool notify = false;  // an end notice was asked for this play
  bool halted = false;  // stopped, freed or superseded: the finish is no end
};

struct Layer {
  // Tables; held while calling into the mixer, never while running the end handler.
  std::mutex lock;
  bool open = false;  // Open was called and Close was not
  // The output device itself: its mixing thread wakes every buffer (about 43 times a
  // second) even in silence, so it is closed once nothing has played for `restMs` and
  // opened again for the next stream or play. Its format never changes (no changes are
  // allowed when it opens), so the decoded streams stay valid while it is closed.
  bool deviceUp = false;
  int frequency = 44100;
  int decoding = 0;  // streams being decoded: they need the device
  std::string driver;
  std::unordered_map<Stream, StreamEntry> streams;
  std::vector<ChannelEntry> channels;
  Stream nextStream = 1;
  int volume = kFullVolume;

  // Finished channels, filled on the mixing thread. Held for the queue only.
  std::mutex queueLock;
  std::condition_variable queueChanged;
  std::deque<int> finished;
  bool stopNotifier = false;
  bool restPending = false;  // the notifier closes the device at `restAt` if it is still idle
  SteadyClock::time_point restAt;
  int restMs = kDefaultRestMs;
  std::thread notifier;

  // Held while the handler runs; recursive so the handler may replace itself.
  std::recursive_mutex handlerLock;
  EndHandler handler;
};

// SDL's functions; loaded by Open, so only for a layer that was opened once.
const AudioLibrary& Sdl() {
  return *LoadAudioLibrary();
}

// Never destroyed: the mixing thread may still call in while the process ends.
Layer& L() {
  static Layer* layer = new Layer;
  return *layer;
}

// SDL's mixing thread, with the device locked: only queue the channel.
void OnChannelFinished(int channel) {
  Layer& l = L();
  {
    std::lock_guard<std::mutex> guard(l.queueLock);
    l.finished.push_back(channel);
  }
  l.queueChanged.notify_one();
}

// With the table lock held: nothing plays, is paused or waits for its finish notice, and no
// stream is being decoded.
bool IdleLocked(const Layer& l) {
  if (l.decoding > 0)
    return false;
  for (const ChannelEntry& c : l.channels)
    if (c.busy)
      return false;
  return true;
}

// With the table lock held: the device closes after the rest time unless something plays
// meanwhile.
void ScheduleRestLocked(Layer& l) {
  if (!l.deviceUp || !IdleLocked(l))
    return;
  {
    std::lock_guard<std::mutex> queue(l.queueLock);
    l.restPending = true;
    l.restAt = SteadyClock::now() + std::chrono::milliseconds(l.restMs);
  }
  l.queueChanged.notify_one();
}

void CloseDeviceLocked(Layer& l) {
  if (!l.deviceUp)
    return;
  Sdl().channelFinished(nullptr);
  Sdl().closeAudio();
  Sdl().quitSubSystem(SDL_INIT_AUDIO);
  l.deviceUp = false;
}

// The notifier's rest: closes an idle device.
void RestDevice() {
  Layer& l = L();
  std::lock_guard<std::mutex> guard(l.lock);
  if (l.open && IdleLocked(l))
    CloseDeviceLocked(l);
}

void RunNotifier() {
  Layer& l = L();
  for (;;) {
    int channel;
    {
      std::unique_lock<std::mutex> guard(l.queueLock);
      auto ready = [&] { return l.stopNotifier || !l.finished.empty(); };
      while (!ready()) {
        if (!l.restPending) {
          l.queueChanged.wait(guard);
        } else if (l.queueChanged.wait_until(guard, l.restAt) == std::cv_status::timeout &&
                   l.restPending && SteadyClock::now() >= l.restAt) {
          l.restPending = false;
          guard.unlock();
          RestDevice();
          guard.lock();
        }
      }
      if (l.finished.empty())
        return;
      channel = l.finished.front();
      l.finished.pop_front();
    }
    Stream ended = kNoStream;
    {
      std::lock_guard<std::mutex> guard(l.lock);
      if (channel < 0 || size_t(channel) >= l.channels.size() || !l.channels[channel].busy)
        continue;
      ChannelEntry& c = l.channels[size_t(channel)];
      auto it = l.streams.find(c.stream);
      if (it != l.streams.end() && it->second.channel == channel)
        it->second.channel = -1;
      if (c.notify && !c.halted)
        ended = c.stream;
      c = ChannelEntry{};
      ScheduleRestLocked(l);
    }
    if (ended != kNoStream) {
      std::lock_guard<std::recursive_mutex> guard(l.handlerLock);
      if (l.handler)
        l.handler(ended);
    }
  }
}

int ToMixerVolume(int volume) {
  return (volume * MIX_MAX_VOLUME + kFullVolume / 2) / kFullVolume;
}

bool TryOpenDevice(int frequency) {
  if (Sdl().initSubSystem(SDL_INIT_AUDIO) != 0)
    return false;
  // No changes allowed: SDL converts to what the device takes, and the format the streams
  // are decoded to stays the same each time the device opens.
  if (Sdl().openAudioDevice(frequency, AUDIO_S16SYS, 2, kChunkFrames, nullptr, 0) != 0) {
    Sdl().quitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

// With the table lock held: the device is open, with the channels, the finish notices and
// the volume it had.
bool DeviceUpLocked(Layer& l) {
  if (l.deviceUp)
    return true;
  if (!TryOpenDevice(l.frequency))
    return false;
  if (!l.channels.empty())
    Sdl().allocateChannels(int(l.channels.size()));
  Sdl().channelFinished(OnChannelFinished);
  Sdl().masterVolume(ToMixerVolume(l.volume));
  l.deviceUp = true;
  return true;
}

// With the table lock held: the stream's channel while that play is still its own.
int LiveChannel(const Layer& l, const StreamEntry& entry) {
  if (entry.channel < 0)
    return -1;
  const ChannelEntry& c = l.channels[size_t(entry.channel)];
  return c.halted ? -1 : entry.channel;
}

// With the table lock held: ends the stream's play, if any, without an end notice.
void HaltLocked(Layer& l, StreamEntry& entry) {
  if (entry.channel < 0)
    return;
  l.channels[size_t(entry.channel)].halted = true;
  Sdl().haltChannel(entry.channel);
}

// With the table lock held: a free channel, growing the mixer's set when all are busy.
int FreeChannelLocked(Layer& l) {
  for (size_t i = 0; i < l.channels.size(); ++i)
    if (!l.channels[i].busy)
      return int(i);
  const int grown = int(l.channels.size()) * 2;
  if (Sdl().allocateChannels(grown) != grown)
    return -1;
  const int first = int(l.channels.size());
  l.channels.resize(size_t(grown));
  return first;
}

// Runs `action(layer, entry)` under the table lock; `unknown` for a stream not made.
template <class Result, class Action>
Result WithStream(Stream stream, Result unknown, Action action) {
  Layer& l = L();
  std::lock_guard<std::mutex> guard(l.lock);
  auto it = l.streams.find(stream);
  return it == l.streams.end() ? unknown : action(l, it->second);
}

// Pauses a playing stream or resumes a paused one; false when it is in neither state.
bool SetPaused(Stream stream, bool pause) {
  return WithStream(stream, false, [pause](Layer& l, StreamEntry& entry) {
    const int live = LiveChannel(l, entry);
    if (live < 0 || !Sdl().playing(live) || (Sdl().paused(live) != 0) == pause)
      return false;
    if (pause)
      Sdl().pause(live);
    else
      Sdl().resume(live);
    return true;
  });
}

}  // namespace

void LoadAhead() {
  // The loading ends by itself; the thread is joined when this function's static is
  // destroyed at exit, so that the process's end never meets the loader half done.
  struct Ahead {
    std::thread thread{[] { LoadAudioLibrary(); }};
    ~Ahead() { thread.join(); }
  };
  try {
    static Ahead ahead;
  } catch (const std::system_error&) {
    // No thread to be had: Open loads the libraries as without this.
  }
}

bool Open(int frequency) {
  Layer& l = L();
  std::lock_guard<std::mutex> guard(l.lock);
  if (l.open)
    return true;
  if (!LoadAudioLibrary())
    return false;
  Sdl().mixInit(MIX_INIT_MP3 | MIX_INIT_OGG);
  QuietAlsaErrors();
  l.frequency = frequency;
  l.channels.clear();
  if (!DeviceUpLocked(l)) {
    Sdl().setHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (!DeviceUpLocked(l))
      return false;
  }
  const char* driver = Sdl().getCurrentAudioDriver();
  l.driver = driver ? driver : "";
  l.channels.assign(size_t(Sdl().allocateChannels(kFirstChannels)), ChannelEntry{});
  {
    std::lock_guard<std::mutex> queue(l.queueLock);
    l.finished.clear();
    l.stopNotifier = false;
    l.restPending = false;
  }
  l.notifier = std::thread(RunNotifier);
  l.open = true;
  ScheduleRestLocked(l);
  // A program that ends with the sound open would leave SDL's mixing thread and the notifier
  // running through its exit, closing the device under the exit's feet; the layer closes
  // itself first.
  static const bool closesAtExit = std::atexit([] { Close(); }) == 0;
  (void)closesAtExit;
  return true;
}

void Close() {
  Layer& l = L();
  {
    std::lock_guard<std::mutex> guard(l.lock);
    if (!l.open)
      return;
    for (auto& [id, entry] : l.streams) {
      HaltLocked(l, entry);
      Sdl().freeChunk(entry.chunk);
    }
    l.streams.clear();
    CloseDeviceLocked(l);
    if (Sdl().wasInit(SDL_INIT_EVERYTHING) == 0)
      Sdl().quit();  // nothing else of SDL in use: free what it keeps (hints, driver state)
    l.channels.clear();
    l.driver.clear();
    l.open = false;
  }
  {
    std::lock_guard<std::mutex> queue(l.queueLock);
    l.stopNotifier = true;
    l.restPending = false;
    l.finished.clear();
  }
  l.queueChanged.notify_one();
  if (l.notifier.joinable())
    l.notifier.join();
}

bool IsOpen() {
  Layer& l = L();
  std::lock_guard<std::mutex> guard(l.lock);
  return l.open;
}

std::string DriverName() {
  Layer& l = L();
  std::lock_guard<std::mutex> guard(l.lock);
  return l.driver;
}

void SetEndHandler(EndHandler handler) {
  Layer& l = L();
  std::lock_guard<std::recursive_mutex> guard(l.handlerLock);
  l.handler = std::move(handler);
}

Stream CreateStream(std::string_view gbkPath) {
  Layer& l = L();
  const std::string diskPath = ResolvePath(gbkPath);
  if (diskPath.empty() || !IsRegularFile(gbkPath))
    return kNoStream;
  // The mixer decodes to the open device's format.
  {
    std::lock_guard<std::mutex> guard(l.lock);
    if (!l.open || !DeviceUpLocked(l))
      return kNoStream;
    ++l.decoding;
  }
  // Decoding takes a while; the notifier and the other callers need not wait for it.
  // The mixer is given the file without ownership: it does not close a file whose format
  // it does not know.
  Mix_Chunk* chunk = nullptr;
  if (SDL_RWops* file = Sdl().rwFromFile(diskPath.c_str(), "rb")) {
    chunk = Sdl().loadWavRw(file, 0);
    Sdl().rwClose(file);
  }
  std::lock_guard<std::mutex> guard(l.lock);
  --l.decoding;
  ScheduleRestLocked(l);
  if (!chunk)
    return kNoStream;
  if (!l.open) {  // closed meanwhile
    Sdl().freeChunk(chunk);
    return kNoStream;
  }
  Stream id = l.nextStream++;
  if (id == kNoStream)
    id = l.nextStream++;
  l.streams[id] = StreamEntry{chunk, -1};
  return id;
}

bool FreeStream(Stream stream) {
  Layer& l = L();
  std::lock_guard<std::mutex> guard(l.lock);
  auto it = l.streams.find(stream);
  if (it == l.streams.end())
    return false;
  HaltLocked(l, it->second);
  Sdl().freeChunk(it->second.chunk);
  l.streams.erase(it);
  return true;
}

bool Pause(Stream stream) {
  return SetPaused(stream, true);
}

bool Resume(Stream stream) {
  return SetPaused(stream, false);
}

bool Stop(Stream stream) {
  return WithStream(stream, false, [](Layer& l, StreamEntry& entry) {
    HaltLocked(l, entry);
    return true;
  });
}

StreamState GetState(Stream stream) {
  return WithStream(stream, StreamState::kStopped, [](Layer& l, StreamEntry& entry) {
    const int live = LiveChannel(l, entry);
    if (live < 0 || !Sdl().playing(live))
      return StreamState::kStopped;
    return Sdl().paused(live) ? StreamState::kPaused : StreamState::kPlaying;
  });
}

bool Play(Stream stream, bool notifyEnd) {
  return WithStream(stream, false, [stream, notifyEnd](Layer& l, StreamEntry& entry) {
    const int live = LiveChannel(l, entry);
    if (live >= 0 && Sdl().playing(live)) {
      if (Sdl().paused(live))
        Sdl().resume(live);
      l.channels[size_t(live)].notify = l.channels[size_t(live)].notify || notifyEnd;
      return true;
    }
    // Ended (its finish notice may still be queued) or never played: start it anew.
    if (entry.channel >= 0)
      l.channels[size_t(entry.channel)].halted = true;
    if (!DeviceUpLocked(l))
      return false;
    const int channel = FreeChannelLocked(l);
    if (channel < 0)
      return false;
    l.channels[size_t(channel)] = ChannelEntry{true, stream, notifyEnd, false};
    if (Sdl().playChannel(channel, entry.chunk, 0) != channel) {
      l.channels[size_t(channel)] = ChannelEntry{};
      entry.channel = -1;
      ScheduleRestLocked(l);
      return false;
    }
    entry.channel = channel;
    return true;
  });
}

int StreamCount() {
  Layer& l = L();
  std::lock_guard<std::mutex> guard(l.lock);
  return int(l.streams.size());
}

void SetGlobalVolume(int volume) {
  Layer& l = L();
  std::lock_guard<std::mutex> guard(l.lock);
  l.volume = volume < 0 ? 0 : volume > kFullVolume ? kFullVolume : volume;
  if (l.deviceUp)
    Sdl().masterVolume(ToMixerVolume(l.volume));
}

int GlobalVolume() {
  Layer& l = L();
  std::lock_guard<std::mutex> guard(l.lock);
  return l.volume;
}

bool DeviceRunning() {
  Layer& l = L();
  std::lock_guard<std::mutex> guard(l.lock);
  return l.deviceUp;
}

void SetRestDelay(int milliseconds) {
  Layer& l = L();
  std::lock_guard<std::mutex> guard(l.lock);
  l.restMs = milliseconds < 0 ? 0 : milliseconds;
  ScheduleRestLocked(l);
}

}  // namespace platform::audio

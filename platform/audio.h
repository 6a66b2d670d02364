// Sound output on SDL2_mixer: one output device, streams made from sound files
// (MP3, WAV, OGG), each played on a mixer channel of its own, with play, pause, resume,
// stop, free, a state query, one global volume and a one-time notice when a stream that
// asked for it plays to its end.
//
// A stream is decoded whole when it is made, so playing it never waits for the disk; it
// then holds about 10 MB per minute of sound (44100 Hz, 16-bit stereo).
//
// SDL2 and SDL2_mixer are loaded by the first Open, not with the program (a program that
// never opens the sound never loads them); when they cannot be loaded, Open fails.
//
// The output device is open only while it is needed: its mixing thread wakes for every
// buffer even in silence, so once nothing has played, been paused or been decoded for the
// rest delay (3 seconds) the device closes, and the next stream or play opens it again.
// The layer stays open meanwhile (IsOpen, DriverName, the streams and the volume are kept).
//
// Threads: every function may be called from any thread except Open and Close, which the
// thread that owns the device calls; the layer keeps its tables under one lock. End notices are not
// run on SDL's mixing thread, which holds the device lock while it mixes (a handler there that
// waited for a lock held by a thread that is calling into the mixer would never return): the mixing
// thread only queues the finished channel, and the layer's own notifier thread runs the end
// handler, holding none of the layer's locks, so the handler may call back into this layer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform::audio {

using Stream = uint32_t;
inline constexpr Stream kNoStream = 0;

enum class StreamState { kStopped, kPlaying, kPaused };

// Called on the notifier thread with a stream that played to its end after Play with
// `notifyEnd`. A stream that is stopped, freed or played again first gets no notice.
using EndHandler = std::function<void(Stream)>;

// Opens the default output device at `frequency` Hz (16-bit stereo). When no real device
// can be opened, SDL's "dummy" driver is used: it plays nothing audible but consumes the
// sound in real time, so streams still end when they would. True when a device is open
// (also when it was open already).
bool Open(int frequency = 44100);
// Loads SDL2 and SDL2_mixer on a thread of their own, so that a later Open finds them loaded
// (or waits only for what is left of the loading) instead of loading them itself. For a
// program that knows it will open the sound soon. Any thread; only the first call counts.
void LoadAhead();
// Stops and frees every stream and closes the device. The end handler stays set. A layer
// still open when the program exits is closed by the exit, before anything the program
// registered earlier to run at its exit.
void Close();
bool IsOpen();
// The SDL audio driver in use ("pulseaudio", "alsa", "dummy", ...); empty when closed.
std::string DriverName();
// Whether the output device itself is open now (see above).
bool DeviceRunning();
// How long the device stays open once nothing plays, in milliseconds (tests shorten it).
void SetRestDelay(int milliseconds);

// Replaces the end handler (an empty one drops the notices). Returns once no call of the
// previous handler is running, unless called from the handler itself.
void SetEndHandler(EndHandler handler);

// A stream of the whole file at `gbkPath` (resolved through the file layer), or kNoStream
// when the device is closed or the file cannot be read or decoded.
Stream CreateStream(std::string_view gbkPath);
// Stops the stream if it plays and frees it; false for an unknown stream.
bool FreeStream(Stream stream);

// Without restart: a playing stream goes on, a paused one resumes, a stopped one starts
// from its beginning. `notifyEnd` asks for one end notice for this play. False for an
// unknown stream or when no channel can be had.
bool Play(Stream stream, bool notifyEnd);
// False unless the stream was playing.
bool Pause(Stream stream);
// False unless the stream was paused.
bool Resume(Stream stream);
// Stops a playing or paused stream (no end notice); false for an unknown stream.
bool Stop(Stream stream);
// kStopped also for an unknown stream.
StreamState GetState(Stream stream);
// Streams made and not yet freed.
int StreamCount();

// The global stream volume, 0 (silent) to 10000 (full); values outside are clamped. It
// starts at 10000.
void SetGlobalVolume(int volume);
int GlobalVolume();

}  // namespace platform::audio

// The sound player: one-shot sound effects played from files, and background music kept in
// groups of tracks, of which one track picked at random plays at a time and the next random
// track starts when it ends. Output goes through the platform's audio layer
// (platform/audio.h).
//
// The player has its own random generator: it starts at state 0 and is never reseeded, so
// the first pick after start takes the value 38 (with three tracks: the third).
//
// Threads: the user-interface thread calls every operation; the audio layer's notifier
// thread calls the end handler. The groups and the random state are used under the sound
// lock only; the two switches are atomic and read without it.
#pragma once

#include <atomic>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/lock.h"
#include "platform/audio.h"
#include "utility/random.h"

class CSoundPlayer {
 public:
  using Stream = platform::audio::Stream;

  CSoundPlayer();
  // Frees every group; stops the end notices meant for this player.
  ~CSoundPlayer();
  CSoundPlayer(const CSoundPlayer&) = delete;
  CSoundPlayer& operator=(const CSoundPlayer&) = delete;

  // Opens the output device at 44100 Hz and routes the end notices to this player. True
  // when the device is open; the player then runs.
  bool Init();
  bool IsRunning() const { return running_.load(); }
  // Sound effects off and music off.
  void Reset();

  void SetEffectsOn(bool on) { effectsOn_.store(on); }
  bool EffectsOn() const { return effectsOn_.load(); }
  bool MusicOn() const { return musicOn_.load(); }

  // Volume 0-100 sets the global stream volume to volume x 100; other values change
  // nothing.
  void SetVolume(int volume);

  // When effects are on: plays the file once; the stream is freed at its end.
  void PlayFile(std::string_view path);
  // A stream of the file, or platform::audio::kNoStream.
  Stream CreateStream(std::string_view path);

  // When `group` is not loaded: loads each file as a stream (files that fail are left out),
  // keeps the list as the group, picks a member at random and, when music is on, plays it.
  // A group already loaded is left as it is.
  void PlayRandom(int group, const std::vector<std::string>& paths);
  // Stops and frees every stream of the group and forgets it; nothing for an unknown group.
  void FreeGroup(int group);
  // Only when the switch changes: music off pauses every playing track; music on resumes
  // every paused track, and starts a random member of each group in which none resumed.
  void SetMusicOn(bool on);

  // The streams of a loaded group in file order (empty for an unknown group).
  std::vector<Stream> GroupStreams(int group) const;

  // The process-wide player that the lobby's windows share.
  static CSoundPlayer& Instance();

 private:
  // Notifier thread: a track ended.
  void OnStreamEnd(Stream stream);
  // Under the lock: a random member of a non-empty list, started with an end notice when
  // music is on.
  void PlayRandomMemberLocked(const std::vector<Stream>& streams);

  std::atomic<bool> running_{false};
  std::atomic<bool> effectsOn_{false};
  std::atomic<bool> musicOn_{false};
  mutable CCritSec lock_;
  std::map<int, std::vector<Stream>> groups_;
  Utility::CRandom random_;
};

// The operations under the names the windows use, on CSoundPlayer::Instance().
bool Sound_Init();
void Sound_Reset();
void Sound_SetEffectsOn(bool on);
bool Sound_EffectsOn();
void Sound_SetVolume(int volume);
void Sound_PlayFile(std::string_view path);
platform::audio::Stream Sound_CreateStream(std::string_view path);
void Sound_PlayRandom(int group, const std::vector<std::string>& paths);
void Sound_FreeGroup(int group);
void Sound_SetMusicOn(bool on);

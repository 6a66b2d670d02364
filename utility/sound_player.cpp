#include "utility/sound_player.h"

#include "base/log_thread.h"

namespace audio = platform::audio;

namespace {

constexpr int kFrequency = 44100;
constexpr int kMaxVolume = 100;
constexpr int kVolumeScale = 100;  // the audio layer's volume runs 0-10000

// The player the audio layer's end notices go to; the latest that was initialised.
std::atomic<CSoundPlayer*> g_noticeOwner{nullptr};

}  // namespace

CSoundPlayer::CSoundPlayer() {
  random_.SetSeed(0);
}

CSoundPlayer::~CSoundPlayer() {
  CSoundPlayer* self = this;
  if (g_noticeOwner.compare_exchange_strong(self, nullptr))
    audio::SetEndHandler(nullptr);  // returns once no notice for this player runs
  std::vector<int> ids;
  {
    CAutoLock guard(lock_);
    for (const auto& [id, streams] : groups_)
      ids.push_back(id);
  }
  for (int id : ids)
    FreeGroup(id);
}

bool CSoundPlayer::Init() {
  if (!audio::Open(kFrequency))
    return false;
  // A machine without a sound card is normal: the device plays silently, and the log says
  // so once.
  static std::atomic<bool> told{false};
  if (audio::DriverName() == "dummy" && !told.exchange(true))
    Base::CLogThread::Write(Base::CLogThread::kInfo,
                            "CSoundPlayer::Init no sound device, sounds play silently");
  g_noticeOwner.store(this);
  audio::SetEndHandler([this](Stream stream) { OnStreamEnd(stream); });
  running_.store(true);
  return true;
}

void CSoundPlayer::Reset() {
  effectsOn_.store(false);
  musicOn_.store(false);
}

void CSoundPlayer::SetVolume(int volume) {
  if (volume < 0 || volume > kMaxVolume)
    return;
  audio::SetGlobalVolume(volume * kVolumeScale);
}

void CSoundPlayer::PlayFile(std::string_view path) {
  if (!effectsOn_.load())
    return;
  const Stream stream = audio::CreateStream(path);
  if (stream == audio::kNoStream)
    return;
  // The end notice frees it; a stream that cannot start would never end.
  if (!audio::Play(stream, true))
    audio::FreeStream(stream);
}

CSoundPlayer::Stream CSoundPlayer::CreateStream(std::string_view path) {
  return audio::CreateStream(path);
}

void CSoundPlayer::PlayRandom(int group, const std::vector<std::string>& paths) {
  {
    CAutoLock guard(lock_);
    if (groups_.count(group))
      return;
  }
  // Decoding takes a while: the end handler must not wait for it.
  std::vector<Stream> streams;
  for (const std::string& path : paths) {
    const Stream stream = audio::CreateStream(path);
    if (stream != audio::kNoStream)
      streams.push_back(stream);
  }
  CAutoLock guard(lock_);
  if (groups_.count(group)) {  // loaded meanwhile by a re-entrant call
    for (Stream stream : streams)
      audio::FreeStream(stream);
    return;
  }
  groups_[group] = streams;
  if (!streams.empty())
    PlayRandomMemberLocked(streams);
}

void CSoundPlayer::FreeGroup(int group) {
  CAutoLock guard(lock_);
  auto it = groups_.find(group);
  if (it == groups_.end())
    return;
  for (Stream stream : it->second) {
    if (audio::GetState(stream) == audio::StreamState::kPlaying)
      audio::Stop(stream);
    audio::FreeStream(stream);
  }
  groups_.erase(it);
}

void CSoundPlayer::SetMusicOn(bool on) {
  CAutoLock guard(lock_);
  if (musicOn_.load() == on)
    return;
  musicOn_.store(on);
  for (const auto& [id, streams] : groups_) {
    int resumed = 0;
    for (Stream stream : streams) {
      if (on && audio::Resume(stream))
        ++resumed;
      else if (!on)
        audio::Pause(stream);
    }
    if (on && resumed == 0 && !streams.empty())
      PlayRandomMemberLocked(streams);
  }
}

std::vector<CSoundPlayer::Stream> CSoundPlayer::GroupStreams(int group) const {
  CAutoLock guard(lock_);
  auto it = groups_.find(group);
  return it == groups_.end() ? std::vector<Stream>() : it->second;
}

CSoundPlayer& CSoundPlayer::Instance() {
  static CSoundPlayer* player = new CSoundPlayer;  // lives until the process ends
  return *player;
}

void CSoundPlayer::OnStreamEnd(Stream stream) {
  CAutoLock guard(lock_);
  for (const auto& [id, streams] : groups_) {
    for (Stream member : streams) {
      if (member == stream) {
        // The ended track stays in its group for a later pick.
        const std::vector<Stream> copy = streams;
        PlayRandomMemberLocked(copy);
        return;
      }
    }
  }
  audio::FreeStream(stream);  // a sound effect
}

void CSoundPlayer::PlayRandomMemberLocked(const std::vector<Stream>& streams) {
  const Stream pick = streams[size_t(random_.Next(int(streams.size())))];
  if (musicOn_.load())
    audio::Play(pick, true);
}

bool Sound_Init() {
  return CSoundPlayer::Instance().Init();
}
void Sound_Reset() {
  CSoundPlayer::Instance().Reset();
}
void Sound_SetEffectsOn(bool on) {
  CSoundPlayer::Instance().SetEffectsOn(on);
}
bool Sound_EffectsOn() {
  return CSoundPlayer::Instance().EffectsOn();
}
void Sound_SetVolume(int volume) {
  CSoundPlayer::Instance().SetVolume(volume);
}
void Sound_PlayFile(std::string_view path) {
  CSoundPlayer::Instance().PlayFile(path);
}
platform::audio::Stream Sound_CreateStream(std::string_view path) {
  return CSoundPlayer::Instance().CreateStream(path);
}
void Sound_PlayRandom(int group, const std::vector<std::string>& paths) {
  CSoundPlayer::Instance().PlayRandom(group, paths);
}
void Sound_FreeGroup(int group) {
  CSoundPlayer::Instance().FreeGroup(group);
}
void Sound_SetMusicOn(bool on) {
  CSoundPlayer::Instance().SetMusicOn(on);
}

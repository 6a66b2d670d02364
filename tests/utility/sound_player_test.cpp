// The sound player on SDL's "dummy" audio driver, which consumes sound in real time, so
// tracks end when they would on a real device. The WAV files are made by the tests.
#include "utility/sound_player.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace audio = platform::audio;
namespace fs = std::filesystem;
using State = audio::StreamState;

namespace {

// Polls `done` until it holds or a minute has passed (reached only on failure).
bool Eventually(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(char((value >> (8 * i)) & 0xFF));
}

// A mono 8-bit PCM WAV file of `ms` milliseconds of silence at 8000 Hz.
void WriteWav(const fs::path& path, int ms) {
  const uint32_t rate = 8000;
  const uint32_t samples = rate * uint32_t(ms) / 1000;
  std::string data;
  data += "RIFF";
  PutLe(data, 36 + samples, 4);
  data += "WAVEfmt ";
  PutLe(data, 16, 4);
  PutLe(data, 1, 2);     // PCM
  PutLe(data, 1, 2);     // mono
  PutLe(data, rate, 4);  // sample rate
  PutLe(data, rate, 4);  // bytes per second
  PutLe(data, 1, 2);     // block align
  PutLe(data, 8, 2);     // bits per sample
  data += "data";
  PutLe(data, samples, 4);
  data.append(samples, char(0x80));  // 8-bit silence
  std::ofstream(path, std::ios::binary) << data;
}

class SoundPlayerTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // silent and the same on every machine
    folder_ = fs::temp_directory_path() / ("sound_player_test_" + std::to_string(getpid()));
    fs::create_directories(folder_);
    WriteWav(folder_ / "short.wav", 60);
    WriteWav(folder_ / "long.wav", 60000);
  }
  static void TearDownTestSuite() {
    audio::Close();
    fs::remove_all(folder_);
  }
  void SetUp() override { ASSERT_TRUE(player_.Init()); }

  static std::string Wav(const char* name) { return (folder_ / name).string(); }
  std::vector<std::string> Tracks(std::vector<const char*> names) {
    std::vector<std::string> paths;
    for (const char* name : names)
      paths.push_back(Wav(name));
    return paths;
  }
  std::vector<State> States(int group) {
    std::vector<State> states;
    for (audio::Stream s : player_.GroupStreams(group))
      states.push_back(audio::GetState(s));
    return states;
  }

  static fs::path folder_;
  CSoundPlayer player_;
};

fs::path SoundPlayerTest::folder_;

constexpr State P = State::kPlaying;
constexpr State S = State::kStopped;
constexpr State Z = State::kPaused;

TEST_F(SoundPlayerTest, OpensADeviceOnTheDummyDriver) {
  EXPECT_TRUE(player_.IsRunning());
  EXPECT_EQ(audio::DriverName(), "dummy");
  EXPECT_FALSE(player_.MusicOn());
  EXPECT_FALSE(player_.EffectsOn());
}

TEST_F(SoundPlayerTest, FirstPickOfThreeTracksIsTheThird) {
  player_.SetMusicOn(true);
  player_.PlayRandom(7, Tracks({"long.wav", "long.wav", "long.wav"}));
  EXPECT_EQ(States(7), (std::vector<State>{S, S, P}));
}

TEST_F(SoundPlayerTest, ALoadedGroupPlaysNothingNew) {
  player_.SetMusicOn(true);
  player_.PlayRandom(1, Tracks({"long.wav", "long.wav", "long.wav"}));
  const std::vector<audio::Stream> loaded = player_.GroupStreams(1);
  const int streams = audio::StreamCount();
  player_.PlayRandom(1, Tracks({"long.wav", "long.wav"}));
  EXPECT_EQ(player_.GroupStreams(1), loaded);
  EXPECT_EQ(audio::StreamCount(), streams);
  EXPECT_EQ(States(1), (std::vector<State>{S, S, P}));
}

TEST_F(SoundPlayerTest, MusicOffLoadsWithoutPlayingAndMusicOnStartsARandomMember) {
  player_.PlayRandom(2, Tracks({"long.wav", "long.wav", "long.wav"}));
  EXPECT_EQ(States(2), (std::vector<State>{S, S, S}));
  // The load took the first value (38); the second (7719) picks the first of three.
  player_.SetMusicOn(true);
  EXPECT_EQ(States(2), (std::vector<State>{P, S, S}));
}

TEST_F(SoundPlayerTest, MusicOffPausesAndOnResumesTheSameTrack) {
  player_.SetMusicOn(true);
  player_.PlayRandom(3, Tracks({"long.wav", "long.wav", "long.wav"}));
  player_.PlayRandom(4, Tracks({"long.wav", "long.wav"}));
  EXPECT_EQ(States(3), (std::vector<State>{S, S, P}));
  EXPECT_EQ(States(4), (std::vector<State>{S, P}));  // 7719 % 2
  player_.SetMusicOn(false);
  EXPECT_EQ(States(3), (std::vector<State>{S, S, Z}));
  EXPECT_EQ(States(4), (std::vector<State>{S, Z}));
  player_.SetMusicOn(false);  // no change, nothing done
  EXPECT_EQ(States(3), (std::vector<State>{S, S, Z}));
  player_.SetMusicOn(true);
  EXPECT_EQ(States(3), (std::vector<State>{S, S, P}));
  EXPECT_EQ(States(4), (std::vector<State>{S, P}));
}

TEST_F(SoundPlayerTest, VolumeAbove100OrBelow0ChangesNothing) {
  struct Case {
    int volume;
    int expected;
  };
  player_.SetVolume(30);
  for (Case c : {Case{101, 3000}, Case{-1, 3000}, Case{100, 10000}, Case{0, 0}, Case{50, 5000},
                 Case{1000, 5000}}) {
    player_.SetVolume(c.volume);
    EXPECT_EQ(audio::GlobalVolume(), c.expected) << c.volume;
  }
}

TEST_F(SoundPlayerTest, AnEndedTrackStartsTheNextRandomPick) {
  player_.SetMusicOn(true);
  // The first pick (38 % 2) is the short track; when it ends, 7719 % 2 picks the long one.
  player_.PlayRandom(5, Tracks({"short.wav", "long.wav"}));
  EXPECT_EQ(audio::GetState(player_.GroupStreams(5)[0]), P);
  EXPECT_TRUE(Eventually([&] { return States(5) == std::vector<State>{S, P}; }));
  EXPECT_EQ(player_.GroupStreams(5).size(), 2u);  // the ended track stays in its group
}

TEST_F(SoundPlayerTest, AnEffectIsFreedAtItsEnd) {
  const int before = audio::StreamCount();
  player_.PlayFile(Wav("short.wav"));
  EXPECT_EQ(audio::StreamCount(), before);  // effects are off
  player_.SetEffectsOn(true);
  player_.PlayFile(Wav("short.wav"));
  EXPECT_EQ(audio::StreamCount(), before + 1);
  EXPECT_TRUE(Eventually([&] { return audio::StreamCount() == before; }));
}

TEST_F(SoundPlayerTest, FilesThatFailAreLeftOutOfTheGroup) {
  std::ofstream(folder_ / "noise.wav") << "not a sound";
  player_.SetMusicOn(true);
  player_.PlayRandom(6, Tracks({"missing.wav", "noise.wav", "long.wav"}));
  ASSERT_EQ(player_.GroupStreams(6).size(), 1u);
  EXPECT_EQ(States(6), (std::vector<State>{P}));
  player_.PlayRandom(8, Tracks({"missing.wav"}));
  EXPECT_TRUE(player_.GroupStreams(8).empty());
}

TEST_F(SoundPlayerTest, PlaysAFileWithAGbkName) {
  const std::string diskName(reinterpret_cast<const char*>(u8"背景音乐.wav"));
  WriteWav(folder_ / diskName, 60000);
  player_.SetMusicOn(true);
  player_.PlayRandom(10, {(folder_.string() + "/背景音乐.wav")});  // GBK, as the lobby holds it
  EXPECT_EQ(States(10), (std::vector<State>{P}));
}

TEST_F(SoundPlayerTest, FreeGroupStopsFreesAndForgets) {
  player_.SetMusicOn(true);
  player_.PlayRandom(9, Tracks({"long.wav", "long.wav"}));
  const int before = audio::StreamCount();
  const std::vector<audio::Stream> streams = player_.GroupStreams(9);
  player_.FreeGroup(9);
  player_.FreeGroup(9);  // unknown now: nothing
  EXPECT_TRUE(player_.GroupStreams(9).empty());
  EXPECT_EQ(audio::StreamCount(), before - 2);
  for (audio::Stream s : streams)
    EXPECT_FALSE(audio::Play(s, false));
  // The group can be loaded again and plays.
  player_.PlayRandom(9, Tracks({"long.wav"}));
  EXPECT_EQ(States(9), (std::vector<State>{P}));
}

TEST_F(SoundPlayerTest, TheDeviceRestsWhileNothingPlaysAndOpensForTheNextSound) {
  audio::SetRestDelay(30);
  // Nothing plays: the device closes, the player stays ready.
  EXPECT_TRUE(Eventually([] { return !audio::DeviceRunning(); }));
  EXPECT_TRUE(audio::IsOpen());
  EXPECT_EQ(audio::DriverName(), "dummy");
  // A track loaded while the device rests plays, and pausing it keeps the device: an effect
  // that plays to its end (longer than the rest delay) does not take it away.
  player_.SetMusicOn(true);
  player_.PlayRandom(11, Tracks({"long.wav"}));
  EXPECT_EQ(States(11), (std::vector<State>{P}));
  EXPECT_TRUE(audio::DeviceRunning());
  player_.SetMusicOn(false);
  player_.SetEffectsOn(true);
  const int before = audio::StreamCount();
  player_.PlayFile(Wav("short.wav"));
  ASSERT_EQ(audio::StreamCount(), before + 1);
  EXPECT_TRUE(Eventually([&] { return audio::StreamCount() == before; }));
  EXPECT_TRUE(audio::DeviceRunning());
  player_.SetMusicOn(true);
  EXPECT_EQ(States(11), (std::vector<State>{P})) << "the same track goes on";
  // Freed, nothing is left to play: the device rests again; an effect opens it once more.
  player_.FreeGroup(11);
  EXPECT_TRUE(Eventually([] { return !audio::DeviceRunning(); }));
  const int none = audio::StreamCount();
  player_.PlayFile(Wav("short.wav"));
  EXPECT_EQ(audio::StreamCount(), none + 1);
  EXPECT_TRUE(Eventually([&] { return audio::StreamCount() == none; }));
  EXPECT_TRUE(Eventually([] { return !audio::DeviceRunning(); }));
  audio::SetRestDelay(3000);
}

TEST_F(SoundPlayerTest, ResetTurnsBothSwitchesOff) {
  player_.SetEffectsOn(true);
  player_.SetMusicOn(true);
  player_.Reset();
  EXPECT_FALSE(player_.EffectsOn());
  EXPECT_FALSE(player_.MusicOn());
}

}  // namespace

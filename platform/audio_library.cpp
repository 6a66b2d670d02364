#include "platform/audio_library.h"

#include "platform/lazy_library.h"

namespace platform::audio {
namespace {

// The shared objects of SDL 2's and SDL_mixer 2's current interfaces.
constexpr char kSdl[] = "libSDL2-2.0.so.0";
constexpr char kMixer[] = "libSDL2_mixer-2.0.so.0";
constexpr char kAlsa[] = "libasound.so.2";

bool FindSdl(const SharedLibrary& sdl, AudioLibrary& a) {
  return sdl.Find("SDL_InitSubSystem", a.initSubSystem) &&
         sdl.Find("SDL_QuitSubSystem", a.quitSubSystem) && sdl.Find("SDL_WasInit", a.wasInit) &&
         sdl.Find("SDL_Quit", a.quit) &&
         sdl.Find("SDL_SetHintWithPriority", a.setHintWithPriority) &&
         sdl.Find("SDL_GetCurrentAudioDriver", a.getCurrentAudioDriver) &&
         sdl.Find("SDL_RWFromFile", a.rwFromFile) && sdl.Find("SDL_RWclose", a.rwClose);
}

bool FindMixer(const SharedLibrary& mixer, AudioLibrary& a) {
  return mixer.Find("Mix_Init", a.mixInit) &&
         mixer.Find("Mix_OpenAudioDevice", a.openAudioDevice) &&
         mixer.Find("Mix_CloseAudio", a.closeAudio) &&
         mixer.Find("Mix_AllocateChannels", a.allocateChannels) &&
         mixer.Find("Mix_ChannelFinished", a.channelFinished) &&
         mixer.Find("Mix_MasterVolume", a.masterVolume) &&
         mixer.Find("Mix_LoadWAV_RW", a.loadWavRw) && mixer.Find("Mix_FreeChunk", a.freeChunk) &&
         mixer.Find("Mix_PlayChannel", a.playChannel) &&
         mixer.Find("Mix_HaltChannel", a.haltChannel) && mixer.Find("Mix_Pause", a.pause) &&
         mixer.Find("Mix_Resume", a.resume) && mixer.Find("Mix_Playing", a.playing) &&
         mixer.Find("Mix_Paused", a.paused);
}

// Without either library the lobby plays no sound: said once, with the package to install.
constexpr char kWithoutSound[] = "no sound is played";

bool FindAudio(AudioLibrary& a) {
  const SharedLibrary sdl(kSdl);
  if (!FindSdl(sdl, a)) {
    TellMissingLibrary(sdl, "libsdl2-2.0-0", kWithoutSound);
    return false;
  }
  const SharedLibrary mixer(kMixer);
  if (!FindMixer(mixer, a)) {
    TellMissingLibrary(mixer, "libsdl2-mixer-2.0-0", kWithoutSound);
    return false;
  }
  return true;
}

// The one function of ALSA that the sound layer calls.
struct AlsaLibrary {
  int (*setErrorHandler)(AlsaErrorHandler) = nullptr;
};

bool FindAlsa(AlsaLibrary& a) {
  return SharedLibrary(kAlsa).Find("snd_lib_error_set_handler", a.setErrorHandler);
}

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

const AudioLibrary* LoadAudioLibrary() {
  return LoadLibraryOnce<AudioLibrary, FindAudio>();
}

void QuietAlsaErrors() {
  // SDL has loaded ALSA by now where it uses it; opening it here again only takes a
  // reference.
  if (const AlsaLibrary* alsa = LoadLibraryOnce<AlsaLibrary, FindAlsa>())
    alsa->setErrorHandler(IgnoreAlsaError);
}

}  // namespace platform::audio
